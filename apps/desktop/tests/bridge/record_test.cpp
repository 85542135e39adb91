/*
 * Pins the JSON text of the records handed to the page: the summary of an open document and the
 * outcome of an input job. The records are filled by hand and serialized, then compared as text,
 * which also fixes member order and number format. An absent record, passed as an empty optional,
 * becomes null.
 */
#include "bridge/record.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

Uuid id_di_prova() {
  // The first four bytes zero: the text keeps the group "00000000" and is lower case.
  return *Uuid::parse("00000000-ABCD-4EF0-8123-0123456789AB");
}

TEST(Record, DocumentSummaryWithTrickyNumbers) {
  // Each page probes a limit of number output. 612.0 keeps its decimal point, 1.0 / 3.0 gets the
  // digits needed to read it back, NaN and infinity become null because JSON has no such numbers,
  // 5e-324 is the smallest positive double, and -0.0 keeps its sign. The last index is the largest
  // 32-bit value.
  DocumentSummaryDto d{.id = id_di_prova(),
                       .file_name = "Brief \"M\xC3\xBCller\"\n.pdf",
                       .pages = {{0, 612.0, 792.0},
                                 {1, 0.1, 1.0 / 3.0},
                                 {2, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()},
                                 {3, 1e300, 5e-324},
                                 {4294967295u, -0.0, 841.8897637795275}},
                       .firmato = true,
                       .troncato = false,
                       .privacy_massima = true};
  EXPECT_EQ(serialize_document_summary(d).dump(),
            R"({"id":"00000000-abcd-4ef0-8123-0123456789ab","file_name":"Brief \"Müller\"\n.pdf","pages":[)"
            R"({"index":0,"width_pt":612.0,"height_pt":792.0},)"
            R"({"index":1,"width_pt":0.1,"height_pt":0.3333333333333333},)"
            R"({"index":2,"width_pt":null,"height_pt":null},)"
            R"({"index":3,"width_pt":1e+300,"height_pt":5e-324},)"
            R"({"index":4294967295,"width_pt":-0.0,"height_pt":841.8897637795275}],)"
            R"("firmato":true,"troncato":false,"privacy_massima":true})");
  // Every finite number reads back to the same value.
  const auto letto = nlohmann::json::parse(serialize_document_summary(d).dump());
  EXPECT_EQ(letto["pages"][4]["height_pt"].get<double>(), 841.8897637795275);
  EXPECT_EQ(letto["pages"][3]["height_pt"].get<double>(), 5e-324);
  EXPECT_EQ(serialize_document_summary(std::optional<DocumentSummaryDto>{}).dump(), "null");
}

TEST(Record, NothingOpenedListsEveryRefusal) {
  // documento and blocco are not set and come out as null, as does a missing dettaglio.
  // byte_estratti holds the largest 64-bit value and must appear with all twenty digits, not
  // rounded as a floating-point number.
  EsitoIngresso e{.esito = Esito::Nessuno,
                  .non_trattati = {{"a.zip \xE2\x80\xBA x/b.pdf", MotivoNonTrattato::Doppione, "b.pdf"},
                                   {"link", MotivoNonTrattato::LinkSimbolico, std::nullopt},
                                   {"c.docx", MotivoNonTrattato::TipoNonSupportato, "docx"}},
                  .residui = 2,
                  .documenti = 0,
                  .byte_estratti = 18446744073709551615u};
  EXPECT_EQ(serializza_esito_ingresso(e).dump(),
            R"({"esito":"nessuno","documento":null,"blocco":null,"non_trattati":[)"
            R"({"origine":"a.zip › x/b.pdf","motivo":"doppione","dettaglio":"b.pdf"},)"
            R"({"origine":"link","motivo":"link_simbolico","dettaglio":null},)"
            R"({"origine":"c.docx","motivo":"tipo_non_supportato","dettaglio":"docx"}],)"
            R"("residui":2,"documenti":0,"byte_estratti":18446744073709551615})");
}

TEST(Record, AnOutcomeInTheBatchCarriesTheBatchView) {
  // An ordered object keeps righe before max_file; a sorting one would turn them round and break
  // the text below. The view is embedded unchanged under blocco.
  nlohmann::ordered_json vista;
  vista["righe"] = nlohmann::ordered_json::array();
  vista["max_file"] = 200;
  const EsitoIngresso e{.esito = Esito::Blocco, .blocco = vista, .documenti = 1};
  EXPECT_EQ(serializza_esito_ingresso(e).dump(),
            R"({"esito":"blocco","documento":null,"blocco":{"righe":[],"max_file":200},"non_trattati":[],)"
            R"("residui":0,"documenti":1,"byte_estratti":0})");
  EXPECT_EQ(serializza_esito_ingresso(std::optional<EsitoIngresso>{}).dump(), "null");
}

}  // namespace
}  // namespace quarvelo
