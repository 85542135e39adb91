/*
 * Pins down which argument lists ask for the installation self-check and the exact line reported
 * for a failed start.
 */
#include "shell/programma.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quarvelo {
namespace {

TEST(Programma, OnlyTheExactOptionSelectsTheSelfCheck) {
  using Argv = std::vector<const char*>;
  EXPECT_TRUE(chiede_verifica_installazione(Argv{"quarvelo", "a.pdf", "--verifica-installazione"}));
  // The option counts even in first place, where a program name usually stands.
  EXPECT_TRUE(chiede_verifica_installazione(Argv{"--verifica-installazione"}));
  EXPECT_FALSE(chiede_verifica_installazione(Argv{"quarvelo"}));
  EXPECT_FALSE(chiede_verifica_installazione(Argv{"quarvelo", "--Verifica-installazione"}));
  // Whole arguments are compared, so an appended value is no match.
  EXPECT_FALSE(chiede_verifica_installazione(Argv{"quarvelo", "--verifica-installazione=1"}));
  // The newline belongs to the returned text.
  EXPECT_EQ(riga_avvio_fallito("nessun display"), "Quarvelo non si e' potuto avviare: nessun display\n");
}

}  // namespace
}  // namespace quarvelo
