/*
 * Checks how an error envelope is built up, written and recognised. The parameter helpers take an
 * envelope and return it with one more entry, so calls can be chained. errore_in_json writes
 * sorted keys, errore_in_json_ordinato a fixed order with params before message; both leave out
 * empty params.
 */
#include "bridge/errore_ipc.hpp"

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

// Base envelope without parameters. The quotation marks in its message make the dumps show that
// text is escaped.
ErroreIpc pagina() {
  return ErroreIpc{.category = "motore", .code = "pagina_fuori_intervallo", .params = {}, .message = "m \"x\""};
}

TEST(ErroreIpc, RejectionJsonIsKeySortedAndOmitsEmptyParams) {
  EXPECT_EQ(
      errore_in_json(
          ErroreIpc{
              .category = "sessione", .code = "documento_sconosciuto", .params = {}, .message = "documento non aperto"})
          .dump(),
      R"({"category":"sessione","code":"documento_sconosciuto","message":"documento non aperto"})");
  ErroreIpc e = parametro_numero(pagina(), "page", 7);
  // page is stored before count, yet count comes first in the output because the keys are sorted.
  // Numbers are written as strings.
  e = con_parametro_numero(std::move(e), "count", 4);
  EXPECT_EQ(errore_in_json(e).dump(), R"({"category":"motore","code":"pagina_fuori_intervallo","message":"m \"x\"",)"
                                      R"("params":{"count":"4","page":"7"}})");
}

TEST(ErroreIpc, EventJsonKeepsTheFixedMemberOrder) {
  ErroreIpc e = parametro_reason(pagina(), "r");
  EXPECT_EQ(errore_in_json_ordinato(e).dump(),
            R"({"category":"motore","code":"pagina_fuori_intervallo","params":{"reason":"r"},"message":"m \"x\""})");
  EXPECT_EQ(errore_in_json_ordinato(pagina()).dump(),
            R"({"category":"motore","code":"pagina_fuori_intervallo","message":"m \"x\""})");
  // The same four members with the same values on both roads.
  EXPECT_EQ(nlohmann::json::parse(errore_in_json_ordinato(e).dump()), errore_in_json(e));
}

TEST(ErroreIpc, AParameterStoredTwiceKeepsTheLaterValue) {
  ErroreIpc e = parametro_numero(pagina(), "page", 1);
  // The second page replaces the first, leaving two entries. Both values are the largest of their
  // width, 32 and 64 bits, and keep all their digits as text.
  e = parametro_numero(std::move(e), "page", 4294967295u);
  e = con_parametro_numero(std::move(e), "count", 18446744073709551615u);
  ASSERT_EQ(e.params.size(), 2u);
  EXPECT_EQ(e.params.at("page"), "4294967295");
  EXPECT_EQ(e.params.at("count"), "18446744073709551615");
}

TEST(ErroreIpc, PageRecognisesAnEnvelopeByCategoryAndMessage) {
  using nlohmann::json;
  EXPECT_TRUE(is_errore_ipc(errore_in_json(pagina())));
  // An empty message is enough, but both members must be there and category must be a string.
  EXPECT_TRUE(is_errore_ipc(json{{"category", "x"}, {"message", ""}}));
  EXPECT_FALSE(is_errore_ipc(json("Command x not found")));
  EXPECT_FALSE(is_errore_ipc(json{{"category", "x"}}));
  EXPECT_FALSE(is_errore_ipc(json{{"category", 1}, {"message", "m"}}));
}

}  // namespace
}  // namespace quarvelo
