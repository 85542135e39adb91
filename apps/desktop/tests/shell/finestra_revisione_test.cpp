// The review of one letter through the real window under a virtual display, driven through the page's
// own command client: the file is chosen in the real file dialog, the findings are reviewed, an area
// drawn and a word redacted everywhere, and the exported file is checked with poppler: no text left,
// and black exactly where the chosen boxes are.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <ranges>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "quarvelo/export/page_words.hpp"
#include "quarvelo/export/raster_export.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "quarvelo/test-support/pdf_layout.hpp"
#include "review/comandi_revisione.hpp"
#include "sessions/app_state.hpp"
#include "shell/applicazione_gtk.hpp"
#include "shell/finestra_di_prova.hpp"

namespace quarvelo {
std::span<const RisorsaWeb> risorse_prova();

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

ApplicazioneGtk* applicazione = nullptr;
std::shared_ptr<AppState> stato_app;

// A command through the page's client: its answer, or a test failure with what it was rejected with.
json chiama(const std::string& comando, const json& argomenti = json::object()) {
  const json r = js("return await prova.chiama(" + json(comando).dump() + ", " + argomenti.dump() + ");");
  EXPECT_EQ(r["risolta"], true) << comando << ": " << r["valore"].dump();
  return r["valore"];
}

// Picks the file in the shown dialog as a user would, and accepts.
void scegli_nel_dialogo(const fs::path& file) {
  GtkFileChooser* dialogo = nullptr;
  ASSERT_TRUE(attendi_che([&] { return (dialogo = dialogo_aperto()) != nullptr; }));
  gtk_file_chooser_set_filename(dialogo, file.c_str());
  ASSERT_TRUE(attendi_che([&] {
    gchar* scelto = gtk_file_chooser_get_filename(dialogo);
    const bool ok = scelto != nullptr && file == scelto;
    g_free(scelto);
    return ok;
  }));
  gtk_dialog_response(GTK_DIALOG(dialogo), GTK_RESPONSE_ACCEPT);
}

// A one-page letter: its text, and two filled form fields the analysis reports.
std::string lettera() {
  using namespace testing;
  PageLayout pagina;
  double y = 760;
  for (const char* riga : {"Studio legale Brenni", "Via Nassa 5", "6900 Lugano", "Lugano, 3 marzo",
                           "Gentile signora, le scriviamo per la pratica aperta a Lugano."}) {
    pagina.texts.push_back(PlacedText{.text = riga, .x = 72, .y = y});
    y -= 24;
  }
  pagina.fields.push_back(FormField{.name = "Cognome", .rect = {72, 560, 250, 580}, .value = "Rossi"});
  pagina.fields.push_back(FormField{.name = "Indirizzo", .rect = {72, 520, 250, 540}, .value = "Via Roma 12"});
  return make_layout_pdf(DocumentLayout{.pages = {pagina}});
}

// An RGB image read from poppler's PPM output.
struct Immagine {
  int larghezza = 0, altezza = 0;
  std::string rgb;
  bool nero(int x, int y) const {
    const auto* p =
        reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (static_cast<std::size_t>(y) * larghezza + x);
    return p[0] < 40 && p[1] < 40 && p[2] < 40;
  }
  // The share of black pixels inside the rectangle (in pixels at 72 dpi, i.e. points), shrunk by `margine`.
  double quota_nera(const json& r, double margine) const {
    int neri = 0, tutti = 0;
    for (int y = static_cast<int>(r["y0"].get<double>() + margine); y < r["y1"].get<double>() - margine; ++y) {
      for (int x = static_cast<int>(r["x0"].get<double>() + margine); x < r["x1"].get<double>() - margine; ++x) {
        ++tutti;
        neri += nero(x, y) ? 1 : 0;
      }
    }
    return tutti == 0 ? 0 : static_cast<double>(neri) / tutti;
  }
};

Immagine disegna(const fs::path& pdf, const fs::path& cartella) {
  int stato = -1;
  testing::run_command("pdftoppm -r 72 -singlefile '" + pdf.string() + "' '" + (cartella / "pagina").string() + "'",
                       &stato);
  EXPECT_EQ(stato, 0);
  std::ifstream in(cartella / "pagina.ppm", std::ios::binary);
  std::string magia;
  int massimo = 0;
  Immagine im;
  in >> magia >> im.larghezza >> im.altezza >> massimo;
  in.get();
  im.rgb.resize(static_cast<std::size_t>(3) * im.larghezza * im.altezza);
  in.read(im.rgb.data(), static_cast<std::streamsize>(im.rgb.size()));
  EXPECT_EQ(magia, "P6");
  return im;
}

// Opens the letter as the user does: the page calls the command, the user picks the file in the
// dialog. The page's answer.
json apri_lettera(const fs::path& file) {
  js("window.aperto = prova.chiama('open_document'); return true;");
  scegli_nel_dialogo(file);
  return js("return await window.aperto;");
}

TEST(FinestraRevisione, ALetterFromOpeningToExport) {
  testing::TempDir cartella;
  const fs::path file = cartella.write("Lettera.pdf", lettera());

  const json aperto = apri_lettera(file);
  ASSERT_EQ(aperto["risolta"], true) << aperto.dump();
  const json sommario = aperto["valore"];
  EXPECT_EQ(sommario["file_name"], "Lettera.pdf");
  EXPECT_EQ(sommario["pages"], json::parse(R"([{"index":0,"width_pt":595.0,"height_pt":842.0}])"));
  const std::string id = sommario["id"];

  // The analysis of the document, as the page asks for it; its answer is the view the list gives.
  json stato = chiama("detect_entities", {{"documentId", id}});
  EXPECT_EQ(stato, chiama("list_entities", {{"documentId", id}}));
  std::map<std::string, json> per_testo;
  for (const json& e : stato["entities"]) per_testo[e["text"]] = e;
  ASSERT_TRUE(per_testo.contains("Rossi")) << stato.dump();
  ASSERT_TRUE(per_testo.contains("Via Roma 12")) << stato.dump();

  // Review: the surname is rejected, an area is drawn over the sender's street, a word is redacted
  // everywhere.
  stato =
      chiama("set_entity_review", {{"documentId", id}, {"entityId", per_testo["Rossi"]["id"]}, {"accepted", false}});
  const json area = {{"x0", 60}, {"y0", 90}, {"x1", 260}, {"y1", 110}};
  chiama("add_redaction", {{"documentId", id}, {"page", 0}, {"rect", area}});
  const json parole = chiama("page_words", {{"documentId", id}, {"page", 0}});
  std::string scelta;
  for (const json& p : parole) {
    if (p["text"] == "Lugano,") scelta = p["text"];
  }
  ASSERT_EQ(scelta, "Lugano,");
  EXPECT_EQ(chiama("count_everywhere", {{"documentId", id}, {"text", scelta}}), 3);
  const json ovunque = chiama("redact_everywhere", {{"documentId", id}, {"text", scelta}});
  EXPECT_EQ(ovunque["found"], 3);
  const json scatole = chiama("list_redactions", {{"documentId", id}});
  std::map<std::string, int> origini;
  for (const json& r : scatole) ++origini[r["origin"]];
  EXPECT_EQ(origini["ovunque"], 3);
  EXPECT_EQ(origini["manuale_area"], 1);
  EXPECT_GE(origini["automatica"], 1);

  // The export of the reviewed session, as the export command renders and publishes it.
  const fs::path uscita = cartella.path() / "Lettera anonimizzata.pdf";
  {
    auto sessioni = stato_app->announce_and_lock();
    const DocumentSession* s = sessioni.find(*Uuid::parse(id));
    ASSERT_NE(s, nullptr);
    const EngineDocument& documento = s->document;
    const auto esito = write_raster_pdf(documento, page_words_of(documento, s->ocr_words), s->path, s->redactions, 150,
                                        OpzioniRaster{.privacy_massima = s->privacy_massima}, uscita);
    ASSERT_TRUE(esito) << esito.error().message();
  }

  // Nothing of the text survives, and the chosen boxes, only they, are black.
  int stato_testo = -1;
  const std::string testo = testing::run_command("pdftotext '" + uscita.string() + "' -", &stato_testo);
  EXPECT_EQ(stato_testo, 0);
  EXPECT_EQ(testo.find_first_not_of(" \n\f"), std::string::npos) << testo;
  EXPECT_NE(testing::run_command("pdftotext '" + file.string() + "' -").find("Lugano"), std::string::npos);
  const Immagine im = disegna(uscita, cartella.path());
  ASSERT_EQ(im.larghezza, 595);
  for (const json& r : scatole) EXPECT_GT(im.quota_nera(r, 1.5), 0.99) << r.dump();
  // Every word no box touches stays readable, and so does the rejected surname.
  const auto sotto_una_scatola = [&](const json& p) {
    return std::ranges::any_of(scatole, [&](const json& r) {
      return p["x0"].get<double>() < r["x1"].get<double>() && r["x0"].get<double>() < p["x1"].get<double>() &&
             p["y0"].get<double>() < r["y1"].get<double>() && r["y0"].get<double>() < p["y1"].get<double>();
    });
  };
  int leggibili = 0;
  for (const json& p : parole) {
    if (sotto_una_scatola(p)) continue;
    EXPECT_LT(im.quota_nera(p, 0), 0.6) << p["text"];
    ++leggibili;
  }
  EXPECT_GE(leggibili, 8);
  EXPECT_LT(im.quota_nera(per_testo["Rossi"]["rects"][0], 0), 0.6);
  // White paper elsewhere.
  EXPECT_LT(im.quota_nera(json{{"x0", 300}, {"y0", 300}, {"x1", 580}, {"y1", 820}}, 0), 0.001);

  EXPECT_EQ(chiama("close_document", {{"documentId", id}}), true);
  EXPECT_EQ(stato_app->lock_demand.value(), 0);
}

// A long analysis: the web view drops the script context a message came with once the page has been
// quiet for ten seconds. The analysis is held back past that (the sessions stay locked) and its answer
// must still reach the page, and the window must go on answering the calls that follow (a damaged
// heap shows there).
TEST(FinestraRevisione, AnAnalysisAnsweredAfterAQuietPage) {
  testing::TempDir cartella;
  const json aperto = apri_lettera(cartella.write("Lettera.pdf", lettera()));
  ASSERT_EQ(aperto["risolta"], true) << aperto.dump();
  const std::string id = aperto["valore"]["id"];

  {
    auto trattenute = stato_app->announce_and_lock();
    js("window.analisi = prova.chiama('detect_entities', " + json{{"documentId", id}}.dump() + "); return true;");
    attendi(std::chrono::seconds(12));
  }
  const json analisi = js("return await window.analisi;", 120);
  ASSERT_EQ(analisi["risolta"], true) << analisi.dump();
  const auto testi = analisi["valore"]["entities"] | std::views::transform([](const json& e) { return e["text"]; });
  EXPECT_NE(std::ranges::find(testi, "Rossi"), testi.end()) << analisi.dump();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(chiama("list_entities", {{"documentId", id}}), analisi["valore"]);
  EXPECT_EQ(chiama("close_document", {{"documentId", id}}), true);
}

}  // namespace
}  // namespace quarvelo

int main(int argc, char** argv) {
  using namespace quarvelo;
  ::testing::InitGoogleTest(&argc, argv);
  static quarvelo::testing::TempDir casa;
  usa_casa(casa.path());
  ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
  Passi passi{[] { return RUN_ALL_TESTS(); }};
  ApplicazioneGtk app(ConfigurazioneApp{
      .id_applicazione = "ch.quarvelo.Quarvelo.Revisione",
      .risorse = risorse_prova(),
      .info = InfoApp{"0.1.0", "prova", [] { return std::string_view(); }},
      .alla_finestra = alla_finestra(passi),
  });
  applicazione = &app;
  if (!preparata(app)) return 1;
  stato_app = std::make_shared<AppState>();
  app.app().stati().gestisci(stato_app);
  registra_comandi_revisione(app.dispatcher());
  return esegui_passi(app, passi);
}
