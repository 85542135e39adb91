// Files dragged from another program and dropped on the real window under a virtual display: a second
// process of this test shows a drag source holding the files, and the X server's test extension moves
// the pointer with the button held from there onto the window and lets go, as a user's hand would.
// The page hears "dentro" and "fuori" once each, the input job's events follow, the files become a
// document, and the page itself is never replaced by the dropped file.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "finestra_di_prova.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/app_state.hpp"
#include "shell/applicazione_gtk.hpp"
#include "shell/comandi_programma.hpp"

// Last: it brings Xlib, whose macros (None, Status, ...) would clash with the names of the headers above.
#include "trascinamento_di_prova.hpp"

namespace quarvelo {
std::span<const RisorsaWeb> risorse_prova();

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

ApplicazioneGtk* applicazione = nullptr;

TEST(Trascinamento, FilesDroppedOnTheWindowBecomeDocumentsAndThePageStays) {
  // The page's own script may still be starting when the load has finished.
  ASSERT_TRUE(attendi_che([] { return js("return typeof window.prova === 'object';") == true; }));
  for (const char* nome : {"ingresso-trascinamento", "ingresso-lavoro", "ingresso-esito", "ingresso-errore"}) {
    ASSERT_EQ(js(std::string("return prova.ascolta('") + nome + "');"), true);
  }
  const json indirizzo = js("return location.href;");
  static testing::TempDir cartella;
  const fs::path lettera = cartella.write("Lettera a Rossi.pdf", testing::make_simple_pdf(2));

  trascina({lettera});
  ASSERT_TRUE(attendi_che(
      [] {
        return js("return prova.ricevuti().some(e => e.nome === 'ingresso-esito' || e.nome === 'ingresso-errore');") ==
               true;
      },
      std::chrono::seconds(60)));
  const json ricevuti = js("return prova.ricevuti();");
  std::vector<std::string> visti;
  for (const json& e : ricevuti) visti.push_back(e["nome"].get<std::string>() + " " + e["payload"].dump());
  ASSERT_EQ(visti.size(), 5u) << json(visti).dump();
  EXPECT_EQ(visti[0], "ingresso-trascinamento \"dentro\"");
  EXPECT_EQ(visti[1], "ingresso-trascinamento \"fuori\"");
  EXPECT_EQ(visti[2], "ingresso-lavoro true");
  EXPECT_EQ(visti[3], "ingresso-lavoro false");
  const json esito = ricevuti[4]["payload"];
  EXPECT_EQ(ricevuti[4]["nome"], "ingresso-esito");
  EXPECT_EQ(esito["esito"], "singolo");
  EXPECT_EQ(esito["documento"]["file_name"], "Lettera a Rossi.pdf");
  EXPECT_EQ(esito["documento"]["pages"].size(), 2u);

  // The page was not replaced by the file: same address, the test's own page still answering.
  EXPECT_EQ(js("return location.href;"), indirizzo);
  EXPECT_EQ(js("return typeof prova.ricevuti;"), "function");
  const auto app = applicazione->app().stati().trova<AppState>();
  EXPECT_EQ(app->sessions.lock()->documents.size(), 1u);
}

}  // namespace
}  // namespace quarvelo

int main(int argc, char** argv) {
  using namespace quarvelo;
  if (argc >= 4 && std::strcmp(argv[1], "--sorgente") == 0) return sorgente_trascinamento(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  static quarvelo::testing::TempDir casa;
  usa_casa(casa.path());
  ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
  Passi passi{[] { return RUN_ALL_TESTS(); }};
  ApplicazioneGtk app(ConfigurazioneApp{
      .id_applicazione = "ch.quarvelo.Quarvelo.Ingresso",
      .risorse = risorse_prova(),
      .info = InfoApp{"0.1.0", "prova", [] { return std::string_view(); }},
      .al_rilascio = rilascio_al_lavoro(app),
      .alla_finestra = alla_finestra(passi),
  });
  applicazione = &app;
  if (!preparata(app)) return 1;
  registra_comandi_programma(app.dispatcher());
  return esegui_passi(app, passi);
}
