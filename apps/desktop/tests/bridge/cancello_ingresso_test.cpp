/*
 * Checks the gate that lets one intake job run at a time. occupa_ingresso takes the shared flag
 * occupato, asks the given checks and returns either an admission or a refusal code; the admission
 * owns the flag and clears it when it is destroyed or released. The stop flag fermo is reset on
 * admission. The tests cover racing callers, the order of the checks, a check that throws and the
 * moving of an admission.
 */
#include "bridge/cancello_ingresso.hpp"

#include <barrier>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

// Gives an admission and a refusal one comparable text. Called on a temporary, it leaves an
// admission to die, and its flag to clear, at the end of that statement.
std::string_view codice(const std::expected<AmmissioneIngresso, ErroreIpc>& esito) {
  return esito ? std::string_view("ammesso") : esito.error().code;
}

TEST(CancelloIngresso, ThirtyTwoRacingThreadsAdmitExactlyOne) {
  // A race depends on timing, so it is run again several times.
  for (int giro = 0; giro < 20; ++giro) {
    // fermo starts raised so that its clearing by the winner can be observed.
    std::atomic<bool> occupato = false, fermo = true;
    std::barrier partenza(32);
    std::atomic<int> ammessi = 0, rifiutati = 0;
    // Each thread writes only its own slot, so no lock is needed. The slots also outlive the
    // threads: if the winner's admission died with its thread, the flag would clear and a late
    // thread could be admitted as a second one.
    std::vector<std::optional<AmmissioneIngresso>> tenute(32);
    std::vector<std::thread> thread;
    for (int i = 0; i < 32; ++i) {
      thread.emplace_back([&, i] {
        // Holds the threads until all 32 have arrived, so that they compete for the flag together.
        partenza.arrive_and_wait();
        auto esito = occupa_ingresso(occupato, fermo, {});
        if (esito) {
          ++ammessi;
          tenute[i].emplace(std::move(*esito));
        } else {
          EXPECT_EQ(esito.error().code, "ingresso_in_corso");
          ++rifiutati;
        }
      });
    }
    for (auto& t : thread) t.join();
    EXPECT_EQ(ammessi, 1);
    EXPECT_EQ(rifiutati, 31);
    // The refusals left the winner's flag in place; the winner's stop flag was cleared.
    EXPECT_TRUE(occupato);
    EXPECT_FALSE(fermo);
    // Destroying the one held admission is what clears the flag.
    tenute.clear();
    EXPECT_FALSE(occupato);
  }
}

TEST(CancelloIngresso, RefusalsInTheirOrderClearTheFlag) {
  std::atomic<bool> occupato = false, fermo = false;
  bool blocco = false, analisi = true, password = true;
  // The checks capture by reference, so changing the variables below changes their answers.
  const ControlliIngresso controlli{[&] { return blocco; }, [&] { return analisi; }, [&] { return password; }};
  // The analysis check comes before the password check.
  EXPECT_EQ(codice(occupa_ingresso(occupato, fermo, controlli)), "ingresso_rilevazione_in_corso");
  EXPECT_FALSE(occupato);
  analisi = false;
  EXPECT_EQ(codice(occupa_ingresso(occupato, fermo, controlli)), "ingresso_attesa_password");
  EXPECT_FALSE(occupato);
  // password is still true here, so this shows that the batch check comes before the password
  // check.
  blocco = true;
  EXPECT_EQ(codice(occupa_ingresso(occupato, fermo, controlli)), "ingresso_blocco_occupato");
  EXPECT_FALSE(occupato);
  blocco = password = false;
  {
    auto ammissione = occupa_ingresso(occupato, fermo, controlli);
    EXPECT_EQ(codice(ammissione), "ammesso");
    EXPECT_TRUE(occupato);
    // The second caller is turned away without clearing the flag, which belongs to the first.
    EXPECT_EQ(codice(occupa_ingresso(occupato, fermo, controlli)), "ingresso_in_corso");
    EXPECT_TRUE(occupato);
  }
  EXPECT_FALSE(occupato);
}

TEST(CancelloIngresso, AStopAskedBeforeTheAdmissionDoesNotStopTheNewJob) {
  std::atomic<bool> occupato = false, fermo = true;
  auto ammissione = occupa_ingresso(occupato, fermo, {});
  ASSERT_TRUE(ammissione);
  EXPECT_FALSE(fermo);
}

TEST(CancelloIngresso, ACheckThatThrowsLeavesTheFlagClear) {
  std::atomic<bool> occupato = false, fermo = false;
  const ControlliIngresso controlli{[]() -> bool { throw std::runtime_error("x"); }, {}, {}};
  EXPECT_THROW(occupa_ingresso(occupato, fermo, controlli), std::runtime_error);
  EXPECT_FALSE(occupato);
  // Moving the admission hands the flag over without clearing it.
  auto prima = occupa_ingresso(occupato, fermo, {});
  ASSERT_TRUE(prima);
  AmmissioneIngresso seconda = std::move(*prima);
  // Destroys the moved-from admission; the flag must stay up because seconda now owns it.
  prima = std::unexpected(ErroreIpc{});
  EXPECT_TRUE(occupato);
  seconda.rilascia();
  EXPECT_FALSE(occupato);
}

}  // namespace
}  // namespace quarvelo
