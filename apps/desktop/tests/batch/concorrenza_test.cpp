// A preparation and an export of the batch while the window polls the batch state, reviews rows and
// asks for summaries: run under ThreadSanitizer by the tsan preset, and in the normal build as a
// plain test.

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "blocco_fixture.hpp"

namespace quarvelo::testing {
namespace {

class BatchConcurrency : public BloccoTest {};

TEST_F(BatchConcurrency, PreparationAndExportWhileTheWindowPolls) {
  for (const char* nome : {"a.pdf", "b.pdf", "c.pdf"}) aggiungi(nome, lettera());
  scegli_cartella();
  std::atomic<bool> fine{false};
  std::atomic<int> giri{0};
  auto finestra = std::async(std::launch::async, [&] {
    while (!fine) {
      const auto stato = blocco_stato(app_, blocco_, std::string("it"));
      EXPECT_EQ(stato["blocco"]["righe"].size(), 3u);
      for (const auto& riga : stato["blocco"]["righe"]) {
        if (riga["id_documento"].is_string())
          (void)document_summary(app_, *Uuid::parse(riga["id_documento"].get<std::string>()));
      }
      (void)blocco_rivedi(app_, blocco_, 0, {});
      ++giri;
    }
  });
  ASSERT_TRUE(prepara());
  ASSERT_TRUE(esporta({0, 1, 2}));
  fine = true;
  finestra.get();
  EXPECT_GT(giri.load(), 0);
  for (std::uint32_t id = 0; id < 3; ++id) EXPECT_EQ(riga(id).stato, RigaStato::Esportato) << id;
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

}  // namespace
}  // namespace quarvelo::testing
