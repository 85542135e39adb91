// The records the page reads, written by the back end's own serialisers into the build's test
// artefacts (test-artefacts/json/). The page's unit tests load these files, so a member renamed on
// either side breaks a test.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge/codici_errore.hpp"
#include "bridge/codici_export.hpp"
#include "bridge/errore_ipc.hpp"
#include "bridge/record.hpp"
#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/motivi.hpp"
#include "sessions/blocco.hpp"
#include "sessions/selezione.hpp"

namespace quarvelo {
namespace {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Opens the file afresh on each call, so a rerun replaces the earlier artefact. Because the value
// is an ordered_json, the members land in the file in the order the serialiser inserted them,
// indented by two spaces.
void scrivi(const std::string& nome, const ordered_json& valore) {
  const fs::path cartella = fs::path(QUARVELO_ARTEFATTI) / "json";
  fs::create_directories(cartella);
  std::ofstream(cartella / nome) << valore.dump(2) << '\n';
}

// Shared by the document and the input outcome tests, so both artefacts carry the same awkward
// values: a file name full of markup characters, pages of both orientations, and a third page
// whose width is not a number.
DocumentSummaryDto riassunto() {
  DocumentSummaryDto d;
  d.id = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  d.file_name = "<img src=x onerror=alert(1)>.pdf";
  d.pages = {{0, 595, 842}, {1, 842, 595}, {2, std::nan(""), 842}};
  d.firmato = true;
  return d;
}

// Items come back in insertion order, so comparing this vector with an expected list checks the
// order of the members as well as their names; an added, dropped or moved member fails the
// comparison.
std::vector<std::string> chiavi(const ordered_json& oggetto) {
  std::vector<std::string> k;
  for (const auto& [chiave, _] : oggetto.items()) k.push_back(chiave);
  return k;
}

TEST(JsonPagina, DocumentSummary) {
  const ordered_json j = serialize_document_summary(riassunto());
  EXPECT_EQ(chiavi(j),
            (std::vector<std::string>{"id", "file_name", "pages", "firmato", "troncato", "privacy_massima"}));
  // nlohmann keeps a NaN as a number in memory and prints it as null only when dumping. This check
  // on the value itself therefore passes only if the serialiser has already stored a null.
  EXPECT_TRUE(j["pages"][2]["width_pt"].is_null());
  scrivi("documento.json", j);
}

TEST(JsonPagina, InputOutcomes) {
  EsitoIngresso singolo;
  singolo.esito = Esito::Singolo;
  singolo.documento = riassunto();
  singolo.documenti = 1;
  EsitoIngresso nessuno;
  // The last member of an item is optional text; the third item leaves it out, so the artefact
  // covers items with and without it.
  nessuno.non_trattati = {{"archivio.zip › a/b.docx", MotivoNonTrattato::TipoNonSupportato, "DOCX"},
                          {"copia.pdf", MotivoNonTrattato::Doppione, "originale.pdf"},
                          {"foto.heic", MotivoNonTrattato::TipoNonRiconosciuto, std::nullopt}};
  nessuno.residui = 3;
  // The braces make an array, since neither element is a pair starting with a string: index 0 is
  // the single document, index 1 the outcome with refused items.
  const ordered_json j = {serializza_esito_ingresso(singolo), serializza_esito_ingresso(nessuno)};
  EXPECT_EQ(chiavi(j[0]), (std::vector<std::string>{"esito", "documento", "blocco", "non_trattati", "residui",
                                                    "documenti", "byte_estratti"}));
  scrivi("esiti_ingresso.json", j);
}

TEST(JsonPagina, BatchViews) {
  DatiBlocco dati;
  Riga riga;
  riga.id = 7;
  dati.righe.push_back(riga);
  // Here each element is a string and a value, so the braces make an object. The row's state was
  // never set, so the check below pins the default state's code.
  const ordered_json j = {{"blocco", vista_blocco(dati)}, {"riga", vista_riga(riga)}};
  EXPECT_EQ(j["riga"]["stato"], "in_attesa");
  scrivi("blocco.json", j);
}

// Goes through the dumped text and parses it again, so the artefact gets the envelope as its JSON
// text reads, with the members in the order of that text.
ordered_json in_json(ErroreIpc e) { return ordered_json::parse(errore_in_json(std::move(e)).dump()); }

// The envelopes whose text names parameters, as the converters build them: every engine failure, every
// export failure and the inspector's; and a batch row whose export failed on a page, as its view
// carries it.
ordered_json buste_con_parametri() {
  using K = EngineErrorKind;
  ordered_json buste = ordered_json::array();
  const EngineError motore[] = {
      EngineError::page_out_of_range(6, 3),
      EngineError::with_text(K::RenderFailed, "bitmap"),
      EngineError::with_text(K::ExtractionFailed, "testo"),
      EngineError::with_text(K::LibraryUnavailable, "libpdfium.so mancante"),
      EngineError::ocr_unavailable("tesseract mancante", {"deu", "ita"}),
      EngineError::with_text(K::OcrFailed, "uscita 1"),
      EngineError::with_text(K::Pdfium, "FPDF_ERR_FORMAT"),
  };
  for (const EngineError& e : motore) buste.push_back(in_json(errore_da_motore(e)));
  using E = ErroreExport;
  const E esportazione[] = {
      E{E::MotorePagina{3, EngineError::bare(K::Malformed)}},
      E{E::RasterIncoerente{1, 10, 12, 2, 2}},
      E{E::PaginaTroppoGrande{9}},
      E{E::Io{"/home/anna/Brief.pdf", std::make_error_code(std::errc::no_space_on_device)}},
  };
  for (const E& e : esportazione) buste.push_back(in_json(errore_da_export(e)));
  buste.push_back(in_json(errore_verifica(ErroreIspezione{ErroreIspezione::NonIspezionabile{"cifrato"}})));
  // A row keeps its error code and its parameters in separate fields, so the parameters are taken
  // from an envelope built for the same kind of export failure.
  Riga riga{.id = 2, .stato = RigaStato::Errore, .errore = "export_motore_pagina"};
  riga.errore_parametri = parametri_errore(errore_da_export(E{E::MotorePagina{4, EngineError::bare(K::Malformed)}}));
  // The entry is wrapped in an object with the single member "riga", which sets it apart from the
  // bare envelopes before it in the same array.
  buste.push_back({{"riga", vista_riga(riga)}});
  return buste;
}

// Every category and code an envelope can carry, and two envelopes as a rejection carries them.
TEST(JsonPagina, Envelopes) {
  ordered_json codici = ordered_json::array();
  for (const CodiceErrore& c : codici_errore()) codici.push_back({{"category", c.category}, {"code", c.code}});
  // A fatal check: with 40 codes or fewer the test ends here and errori.json is not written from a
  // truncated list.
  ASSERT_GT(codici.size(), 40u);
  ErroreIpc fuori{"motore", "pagina_fuori_intervallo", {}, "pagina 7 fuori intervallo: il documento ne ha 3"};
  // The inner call runs first, so "page" is added before "count"; each call returns the envelope
  // that the next one takes.
  fuori = con_parametro_numero(con_parametro_numero(std::move(fuori), "page", 7), "count", 3);
  const ordered_json buste = {ordered_json::parse(errore_in_json(errore_password_richiesta()).dump()),
                              ordered_json::parse(errore_in_json(fuori).dump())};
  // An envelope without parameters leaves the member out altogether instead of carrying an empty
  // one.
  EXPECT_FALSE(buste[0].contains("params"));
  scrivi("errori.json", {{"codici", codici}, {"buste", buste}, {"con_parametri", buste_con_parametri()}});
}

// Every code the page turns into a text: row states and motives, refused input items, the kinds of
// findings, the batch's check boxes and the reasons of findings with their suffix parts.
TEST(JsonPagina, CodesShownAsTexts) {
  ordered_json stati = ordered_json::array();
  // Walks the enum by its integer values, which needs the enumerators to be contiguous and these
  // two to be the first and last. The size check below expects 9, so a state inserted between them
  // fails the test, while one added after the last is not visited until this bound moves.
  for (auto s = static_cast<int>(RigaStato::InAttesa); s <= static_cast<int>(RigaStato::EsportatoAMano); ++s) {
    stati.push_back(codice(static_cast<RigaStato>(s)));
  }
  ordered_json motivi = ordered_json::array();
  for (auto m = static_cast<int>(MotivoRiga::Rilevazione); m <= static_cast<int>(MotivoRiga::Modificato); ++m) {
    motivi.push_back(codice(static_cast<MotivoRiga>(m)));
  }
  ordered_json non_trattati = ordered_json::array();
  for (auto m = static_cast<int>(MotivoNonTrattato::TipoNonSupportato);
       m <= static_cast<int>(MotivoNonTrattato::CartellaIlleggibile); ++m) {
    non_trattati.push_back(codice_motivo(static_cast<MotivoNonTrattato>(m)));
  }
  ordered_json tipi = ordered_json::array();
  // Kinds run from 0 to ENTITY_KIND_COUNT - 1. The list is checked below by its last code instead
  // of its size, so a new kind at the end also needs that expectation changed.
  for (int k = 0; k < ENTITY_KIND_COUNT; ++k) tipi.push_back(EntityKind(static_cast<EntityKindValue>(k)).kind_code());
  ordered_json caselle = ordered_json::array();
  for (const Casella& c : catalogo_caselle()) caselle.push_back(c.codice);
  ordered_json motivi_rilevazione = ordered_json::array();
  // Reasons and suffix parts go into one flat list, the suffixes last; the artefact does not mark
  // where one table ends.
  for (const ReasonText& r : REASON_TEXTS) motivi_rilevazione.push_back(r.code);
  for (const ReasonText& r : REASON_SUFFIXES) motivi_rilevazione.push_back(r.code);
  // These checks are not fatal, so codici.json is still written when a count is off.
  EXPECT_EQ(stati.size(), 9u);
  EXPECT_EQ(motivi.size(), 12u);
  EXPECT_EQ(non_trattati.size(), 13u);
  EXPECT_EQ(tipi.back(), "cercato_da_te");
  scrivi("codici.json", {{"stati_riga", stati},
                         {"motivi_riga", motivi},
                         {"non_trattati", non_trattati},
                         {"tipi", tipi},
                         {"caselle", caselle},
                         {"motivi", motivi_rilevazione}});
}

}  // namespace
}  // namespace quarvelo
