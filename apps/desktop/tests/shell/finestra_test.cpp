// The real window under a virtual display and a private session bus, driven through the page's own
// command client (the test page bundles the application's client and exposes it as window.prova).
// The first run goes through the commands, events, navigation and content rules, the hand-over from a
// second launch of the real program and the close road; it then starts a second run in a child process,
// without a session bus, that finds the page's local storage kept.
#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../bridge/canale_di_prova.hpp"
#include "finestra_di_prova.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/sessions.hpp"
#include "shell/applicazione_gtk.hpp"

namespace quarvelo {
// Declared outside the unnamed namespace so that it keeps external linkage; inside it, the name
// would belong to this file alone and the call in esegui_finestra would not link.
std::span<const RisorsaWeb> risorse_prova();

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Points at the ApplicazioneGtk that lives on the stack of esegui_finestra. It is set before the
// steps run and is valid until that function returns, so use it from the steps alone.
ApplicazioneGtk* applicazione = nullptr;
// The info callback hands out a view into this string, so it is filled before the application is
// built and must stay unchanged while the window runs.
std::string licenze_prova;
// A document opened into the application's sessions before the window runs.
std::string documento_prova;
// A document whose analysis has ended, with one area to cover, ready for export.
std::string documento_analizzato;

// The save dialog of the window tests: it answers what the test chose, as a user would, and keeps
// the names it was offered.
class DialogoDiProva : public Dialoghi {
 public:
  // The name is recorded before the answer is given, so a cancelled dialog leaves its name in the
  // list too. The answer is copied, not consumed: it holds for further dialogs until scegli
  // changes it.
  RispostaSalvataggio salva(const RichiestaSalvataggio& richiesta) override {
    std::lock_guard lock(mutex_);
    offerti_.push_back(richiesta.nome_file);
    return scelta_;
  }
  // An empty optional stands for a cancelled dialog, which is also the answer before the first
  // call.
  void scegli(std::optional<fs::path> percorso) {
    std::lock_guard lock(mutex_);
    scelta_ = std::move(percorso);
  }
  // Gives a copy, so the caller can compare the list after the lock is released.
  std::vector<std::string> offerti() {
    std::lock_guard lock(mutex_);
    return offerti_;
  }

 private:
  std::mutex mutex_;
  std::optional<fs::path> scelta_;
  std::vector<std::string> offerti_;
};

// One instance is shared by the configuration and the tests; that is how a choice made in a test
// reaches the dialog the application opens.
const auto dialogo_prova = std::make_shared<DialogoDiProva>();

// Both values are dumped as JSON, which also reads as script literals, so quotes in them need no
// further care: chiama("nessuno") runs `return await prova.chiama("nessuno", {});`. A rejected
// command does not throw here; it comes back as an object with `risolta` false and the reason in
// `valore`.
json chiama(const std::string& comando, const json& argomenti = json::object()) {
  return js("return await prova.chiama(" + json(comando).dump() + ", " + argomenti.dump() + ");");
}

TEST(Finestra, ThePageComesFromTheAppsOwnScheme) {
  EXPECT_EQ(js("return prova.indirizzo();"), "quarvelo://app/index.html");
  EXPECT_EQ(js("return document.title;"), "Quarvelo");
}

TEST(Finestra, AnUnknownCommandIsRejectedAsNotFound) {
  EXPECT_EQ(chiama("nessuno"), (json{{"risolta", false}, {"valore", "Command nessuno not found"}}));
  // Differs from a real command by its capital letter alone, so the lookup must be case-sensitive.
  EXPECT_EQ(chiama("Info_app")["valore"], "Command Info_app not found");
}

TEST(Finestra, ArgumentErrorsCarryTheExactTexts) {
  EXPECT_EQ(
      chiama("traccia_evento"),
      (json{{"risolta", false},
            {"valore",
             "invalid args `nome` for command `traccia_evento`: command traccia_evento missing required key nome"}}));
  EXPECT_EQ(chiama("traccia_evento", {{"nome", 5}})["valore"],
            "invalid args `nome` for command `traccia_evento`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(chiama("close_document", {{"documentId", "no"}})["valore"],
            "invalid args `documentId` for command `close_document`: UUID parsing failed: invalid UUID \"no\"");
  // A member whose value is undefined is left out by the client.
  EXPECT_EQ(js("return await prova.chiama('traccia_evento', {nome: undefined});")["valore"],
            "invalid args `nome` for command `traccia_evento`: command traccia_evento missing required key nome");
  EXPECT_EQ(chiama("traccia_evento", {{"nome", "canvas-disegnato"}}), (json{{"risolta", true}, {"valore", nullptr}}));
}

TEST(Finestra, AnEnvelopeRejectsAsAnObject) {
  // A well-formed UUID gets past the argument check that stopped "no" in the test before, so the
  // refusal comes from the session lookup and is an object instead of a plain text.
  const json r = chiama("close_document", {{"documentId", "0f8fad5b-d9cb-469f-a165-70867728950e"}});
  EXPECT_EQ(
      r, (json{{"risolta", false},
               {"valore",
                {{"category", "sessione"}, {"code", "documento_sconosciuto"}, {"message", "documento non aperto"}}}}));
  EXPECT_EQ(js("const r = await prova.chiama('close_document', {documentId: '0f8fad5b-d9cb-469f-a165-70867728950e'});"
               "return prova.isErroreIpc(r.valore) && typeof r.valore === 'object';"),
            true);
}

TEST(Finestra, InfoAppArrivesWhole) {
  const json r = chiama("info_app");
  ASSERT_EQ(r["risolta"], true);
  const json& valore = r["valore"];
  // With the size fixed at three, an extra member fails the test; `pdfium` is checked by its key
  // below and not by its value.
  ASSERT_EQ(valore.size(), 3u);
  EXPECT_EQ(valore["version"], "0.1.0");
  EXPECT_EQ(valore["licenze"].get<std::string>().size(), licenze_prova.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of more than a million
  // bytes each; the size check above already shows a truncation as two numbers.
  EXPECT_TRUE(valore["licenze"] == licenze_prova);
  // Key order as the back end wrote it.
  EXPECT_EQ(js("const r = await prova.chiama('info_app'); return Object.keys(r.valore);"),
            (json{"version", "pdfium", "licenze"}));
}

TEST(Finestra, RawBytesTravelByRequestOnTheAppsScheme) {
  // The real page rendering of a document opened for the test: a blank page of 2 x 1 points.
  const json r = js("const r = await prova.chiama('render_page', {documentId: '" + documento_prova +
                    "', page: 0, dpi: 72});"
                    "return {risolta: r.risolta, byte: Array.from(new Uint8Array(r.valore))};");
  // At 72 dpi a point is a pixel, so the answer holds 2 and 1 as four little-endian bytes each,
  // then 2 * 1 * 3 = 6 bytes of 255 for the white pixels, 14 bytes in all. The script turns them
  // into a plain array because a typed array would become a JSON object with index keys.
  EXPECT_EQ(r, (json{{"risolta", true}, {"byte", {2, 0, 0, 0, 1, 0, 0, 0, 255, 255, 255, 255, 255, 255}}}));
  const json rifiuto =
      js("return await prova.chiama('render_page', {documentId: '" + documento_prova + "', page: 1});");
  EXPECT_EQ(rifiuto["valore"],
            "invalid args `dpi` for command `render_page`: command render_page missing required key dpi");
  // Any command can take this road; its JSON answer is the body.
  const json info = js("return await prova.chiamaByte('info_app');");
  // The value arrives as text, not as an object, hence the second parse.
  EXPECT_EQ(json::parse(info["valore"].get<std::string>())["version"], "0.1.0");
}

// Three commands with three different answers are interleaved by i % 3, so an answer delivered to
// the wrong caller shows up at its index.
TEST(Finestra, FiftyConcurrentCommandsAllAnswer) {
  json chiamate = json::array();
  for (int i = 0; i < 50; ++i) {
    if (i % 3 == 0) {
      chiamate.push_back({"traccia_evento", {{"nome", "n" + std::to_string(i)}}});
    } else if (i % 3 == 1) {
      // In this branch i runs from 1 to 49, so 10 + i is 11 to 59 and has two digits throughout.
      // Ten fixed digits plus two keep the last group at the twelve a UUID needs, and each call
      // names a different document.
      chiamate.push_back(
          {"close_document", {{"documentId", "0f8fad5b-d9cb-469f-a165-7086772895" + std::to_string(10 + i)}}});
    } else {
      chiamate.push_back({"apertura_sistema_in_attesa", json::object()});
    }
  }
  const json risposte = js("return await prova.chiamaInsieme(" + chiamate.dump() + ");");
  ASSERT_EQ(risposte.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    const json& r = risposte[i];
    if (i % 3 == 0) {
      EXPECT_EQ(r, (json{{"risolta", true}, {"valore", nullptr}})) << i;
    } else if (i % 3 == 1) {
      EXPECT_EQ(r["valore"]["code"], "documento_sconosciuto") << i;
    } else {
      // False because no launch has handed a file over yet; the test that does so is declared
      // further down.
      EXPECT_EQ(r, (json{{"risolta", true}, {"valore", false}})) << i;
    }
  }
}

TEST(Finestra, EventsArriveInOrderAndOnlyWhereListened) {
  ASSERT_EQ(js("return prova.ascolta('avanzamento');"), true);
  // Emits from a thread other than the one that runs the test, so the order checked below has to
  // survive the crossing between threads.
  std::thread mittente([] {
    for (int i = 0; i < 50; ++i) {
      nlohmann::ordered_json p;
      p["pagina"] = i;
      // Text that would break a script if it were pasted in unescaped: a closing script tag, both
      // kinds of quote, a backslash and the line separator U+2028.
      p["testo"] = "</script>\"'\\\u2028";
      emetti(applicazione->app().eventi(), "avanzamento", p);
    }
    // The page does not listen for this name. It is sent last, and the count must still be 50
    // afterwards.
    emetti(applicazione->app().eventi(), "blocco-riga", nullptr);
  });
  mittente.join();
  ASSERT_TRUE(attendi_che([] { return js("return prova.ricevuti().length;") == 50; }));
  // The wait above ends as soon as 50 events are there; this pause gives a surplus one time to
  // arrive before the exact count.
  attendi(std::chrono::milliseconds(200));
  const json ricevuti = js("return prova.ricevuti();");
  ASSERT_EQ(ricevuti.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(ricevuti[i]["nome"], "avanzamento");
    EXPECT_EQ(ricevuti[i]["payload"]["pagina"], i);
    EXPECT_EQ(ricevuti[i]["payload"]["testo"], "</script>\"'\\\u2028");
  }
}

TEST(Finestra, NavigationAwayIsRefused) {
  for (const char* altrove : {"https://example.org/", "file:///etc/hostname", "about:blank"}) {
    js(std::string("location.href = ") + json(altrove).dump() + "; return true;");
    // Assigning location.href only starts a navigation, and the script returns first. Without the
    // pause the address would be read before the attempt was decided.
    attendi(std::chrono::milliseconds(400));
    EXPECT_EQ(js("return prova.indirizzo();"), "quarvelo://app/index.html") << altrove;
  }
  EXPECT_EQ(js("return window.open('https://example.org/') === null;"), true);
  // The page's client still answers, so the refused attempts did not replace the document with an
  // empty one.
  EXPECT_EQ(js("return typeof prova.chiama;"), "function");
}

TEST(Finestra, TheContentPolicyBlocksInlineScriptsAndOutsideRequests) {
  const json inline_ = js("return await prova.scriptInline();");
  EXPECT_EQ(inline_["eseguito"], false);
  const json fuori = js("return await prova.fetchEsterno();");
  EXPECT_EQ(fuori["risolta"], false);
  // Asked a second time, after the fetch, so that the list can hold the violation of the request
  // as well as that of the script.
  const json violazioni = js("return prova.scriptInline().then(r => r.violazioni);");
  const std::set<std::string> direttive(violazioni.begin(), violazioni.end());
  EXPECT_TRUE(direttive.contains("connect-src")) << violazioni.dump();
  // Engines may report a blocked inline script under the specific directive or under the general
  // one; either is accepted.
  EXPECT_TRUE(direttive.contains("script-src-elem") || direttive.contains("script-src")) << violazioni.dump();
}

TEST(Finestra, ThePageSpeaksTheUsersLanguageAndKeepsItsStorage) {
  // Follows from the LANGUAGE value fr_CH that main sets before the window is built.
  EXPECT_EQ(js("return prova.lingua();"), "fr-CH");
  // This stored value is needed twice later: the Screenshot test expects English text because of
  // it, and the second run looks for the same key.
  EXPECT_EQ(js("return prova.archivio('quarvelo.lingua', 'en');"), "en");
}

TEST(Finestra, ASecondLaunchHandsItsPdfOver) {
  ASSERT_EQ(js("return prova.ascolta('apri-da-sistema');"), true);
  testing::TempDir cartella;
  // Neither PDF named below is created, just the folder, so this test covers the passing of a path
  // and not the opening of a file.
  fs::create_directories(cartella.path() / "sotto");
  // The command line mixes an option, a path relative to another directory with its extension in
  // capitals, and a second PDF. The first PDF must come out of the queue, made absolute against
  // the directory of the second launch.
  const std::string comando =
      "cd '" + cartella.path().string() + "' && '" + std::string(QUARVELO_APP) + "' -x sotto/Lettera.PDF altro.pdf";
  // run_command blocks until the program ends, so it gets its own thread while this one goes on
  // polling the window's queue.
  std::thread secondo([&] {
    int stato = -1;
    testing::run_command(comando, &stato);
    EXPECT_EQ(stato, 0);
  });
  ASSERT_TRUE(attendi_che([] { return applicazione->coda_apertura()->in_attesa(); }));
  secondo.join();
  ASSERT_TRUE(
      attendi_che([] { return js("return prova.ricevuti().some(e => e.nome === 'apri-da-sistema');") == true; }));
  EXPECT_EQ(chiama("apertura_sistema_in_attesa")["valore"], true);
  // Taking the path comes after the page's question above, which expects it to be still waiting.
  EXPECT_EQ(applicazione->coda_apertura()->prendi(), cartella.path() / "sotto" / "Lettera.PDF");
  // The second launch left no work folder behind.
  const fs::path radice = applicazione->stato_ingresso()->cartella_istanza()->percorso().parent_path();
  // The one entry that remains is the folder of the running instance itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(radice), fs::directory_iterator()), 1);
}

TEST(Finestra, ThePageExportsAnAnalysedDocumentAndGetsItsReport) {
  static testing::TempDir uscita;
  const fs::path destinazione = uscita.path() / "lettera esportata.pdf";
  // Must be set before the command, because the dialog answers while the command runs.
  dialogo_prova->scegli(destinazione);
  const json esito = chiama("export_document", {{"documentId", documento_analizzato}, {"dpi", 72}, {"lingua", "fr"}});
  ASSERT_EQ(esito["risolta"], true) << esito.dump();
  const json& rapporto = esito["valore"];
  EXPECT_EQ(rapporto["file_name"], "lettera esportata.pdf");
  EXPECT_EQ(rapporto["directory"], uscita.path().string());
  EXPECT_EQ(rapporto["pages"], 1);
  // The single area that esegui_finestra put into the session by hand.
  EXPECT_EQ(rapporto["redactions_requested"], 1);
  EXPECT_EQ(rapporto["redactions_painted"], 1);
  EXPECT_EQ(rapporto["dpi"], 72);
  ASSERT_TRUE(fs::exists(destinazione));
  EXPECT_EQ(rapporto["bytes"], fs::file_size(destinazione));
  EXPECT_EQ(rapporto["verification"]["page_count"], 1);
  EXPECT_EQ(rapporto["verification"]["has_forbidden_structure"], false);
  EXPECT_EQ(rapporto["nome_ripulito"], false);

  // Cancelled: the page gets null and the suffix it sent was in the offered name.
  dialogo_prova->scegli(std::nullopt);
  EXPECT_EQ(chiama("export_document",
                   {{"documentId", documento_analizzato}, {"dpi", 72}, {"suffisso", "-caviarde"}, {"lingua", "fr"}}),
            (json{{"risolta", true}, {"valore", nullptr}}));
  // The list covers the whole run, so a save dialog opened by an earlier test would fail this too.
  // Both names start from lettera.pdf: the default ending without a suffix, then the one that was
  // sent.
  EXPECT_EQ(dialogo_prova->offerti(), (std::vector<std::string>{"lettera-redatto.pdf", "lettera-caviarde.pdf"}));

  // The file manager is asked only for a document that was exported.
  const json mostra = chiama("mostra_export", {{"documentId", documento_prova}});
  EXPECT_EQ(mostra["risolta"], false);
  EXPECT_EQ(mostra["valore"]["code"], "mostra_nessun_export");
}

TEST(Finestra, TheCloseRequestGoesToThePageFirst) {
  ASSERT_EQ(js("return prova.intercettaChiusura();"), true);
  GtkWidget* finestra = gtk_widget_get_toplevel(GTK_WIDGET(vista));
  // Asks for the close as the window's own close button would, instead of destroying the window,
  // so the application can still hold it back.
  gtk_window_close(GTK_WINDOW(finestra));
  ASSERT_TRUE(
      attendi_che([] { return js("return prova.ricevuti().some(e => e.nome === 'finestra-chiusura');") == true; }));
  EXPECT_TRUE(gtk_widget_get_visible(finestra));
}

TEST(Finestra, Screenshot) {
  // The application's screen, in the language the page stored above.
  ASSERT_EQ(js("return prova.avviaApp();"), true);
  ASSERT_TRUE(attendi_che([] { return js("return prova.statoAvvio();") == "pronto"; }));
  // English although the system language is French: the stored choice wins.
  EXPECT_EQ(js("return document.querySelector('.barra .file').textContent;"), "No document open");
  // The stylesheet came from the app's scheme too.
  EXPECT_EQ(js("return getComputedStyle(document.body).backgroundColor;"), "rgb(232, 237, 223)");
  EXPECT_EQ(js("return await fetch(document.styleSheets[0].href).then(r => r.headers.get('content-type'));"),
            "text/css");
  bool fatto = false;
  cairo_surface_t* immagine = nullptr;
  // The snapshot is asynchronous, and its callback must be a plain C function, so the lambda
  // captures nothing and gets both locals through the user data. It stores the surface before it
  // raises the flag, so a raised flag means the result is in place.
  webkit_web_view_get_snapshot(
      vista, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* o, GAsyncResult* r, gpointer d) {
        auto* esito = static_cast<std::pair<bool*, cairo_surface_t**>*>(d);
        *esito->second = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(o), r, nullptr);
        *esito->first = true;
      },
      new std::pair<bool*, cairo_surface_t**>(&fatto, &immagine));
  ASSERT_TRUE(attendi_che([&] { return fatto; }));
  // Null means the snapshot failed; the callback asks for no error details.
  ASSERT_NE(immagine, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(immagine), 1280);
  EXPECT_EQ(cairo_image_surface_get_height(immagine), 680);
  fs::create_directories(QUARVELO_ARTEFATTI);
  const fs::path png = fs::path(QUARVELO_ARTEFATTI) / "finestra.png";
  EXPECT_EQ(cairo_surface_write_to_png(immagine, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(immagine);
  EXPECT_GT(fs::file_size(png), 1000u);
}

// Adds whole entries until the text reaches 1,300,000 bytes, so it ends less than one entry above
// that. Quotes, a backslash, control characters and multi-byte letters in each entry make the
// transfer prove its escaping as well as its size.
std::string licenze_di_prova() {
  std::string t;
  for (int i = 0; t.size() < 1'300'000; ++i) t += "Componente " + std::to_string(i) + ": \"MIT\" \\ è \u2028 <b>\t\n";
  return t;
}

// Starts the window, runs `passi` once the page has loaded, then closes the window through the page.
// The exit code: the window's when it failed, else the steps'.
int esegui_finestra(const std::string& id, Passi& passi) {
  licenze_prova = licenze_di_prova();
  ApplicazioneGtk app(ConfigurazioneApp{
      .id_applicazione = id,
      .risorse = risorse_prova(),
      .info = InfoApp{"0.1.0", "prova", [] { return std::string_view(licenze_prova); }},
      .alla_finestra = alla_finestra(passi),
      .dialoghi = dialogo_prova,
  });
  applicazione = &app;
  // Comes before the documents below, which need the application's state and its work folder.
  if (!preparata(app)) return 1;
  registra_corpi_di_prova(app.dispatcher());
  const fs::path cartella = app.stato_ingresso()->cartella_istanza()->percorso();
  {
    testing::DocumentSpec piccolo;
    piccolo.pages.push_back(testing::PageSpec{.media = {0, 0, 2, 1}});
    const fs::path pdf = cartella / "pagina.pdf";
    std::ofstream(pdf, std::ios::binary) << testing::make_pdf(piccolo);
    auto documento = open_pdf_locked(pdf.string());
    // A failed opening is passed on as the same expected type that insert_session gives, so one
    // check covers both failures. Inside this block `id` hides the parameter, which the
    // configuration has already used.
    auto id = documento ? insert_session(*app.app().stati().trova<AppState>(), std::move(*documento), pdf)
                        : std::unexpected(documento.error());
    if (!id) {
      std::fprintf(stderr, "test document not opened: %s\n", id.error().message().c_str());
      return 1;
    }
    documento_prova = id->to_string();
  }
  {
    testing::DocumentSpec lettera;
    lettera.pages.push_back(testing::PageSpec{.runs = {testing::TextRun{"Madame Maria Rossi", 72, 720}}});
    const fs::path pdf = cartella / "lettera.pdf";
    std::ofstream(pdf, std::ios::binary) << testing::make_pdf(lettera);
    auto documento = open_pdf_locked(pdf.string());
    AppState& stato = *app.app().stati().trova<AppState>();
    auto id = documento ? insert_session(stato, std::move(*documento), pdf) : std::unexpected(documento.error());
    if (!id) {
      std::fprintf(stderr, "test document not opened: %s\n", id.error().message().c_str());
      return 1;
    }
    // The lock is held to the end of this block, hence released before the steps start commands
    // that use the sessions.
    auto sessioni = stato.sessions.lock();
    DocumentSession& sessione = *sessioni.find(*id);
    // Set by hand, as no analysis runs here.
    sessione.detection_status = DetectionStatus::Concluded;
    // On page 0, an area from 70 to 250 across and 700 to 740 up, which takes in the point (72,
    // 720) where the text starts.
    sessione.redactions.push_back(
        Redaction{random_uuid_v4(), 0, {70, 700, 250, 740}, RedactionOrigin::ManualeArea, {}});
    documento_analizzato = id->to_string();
  }
  // This file and the folder after it are leftovers for the exit to clear, besides the two PDFs
  // written above.
  std::ofstream(cartella / "estratto.pdf") << "x";
  fs::create_directories(cartella / "j-1");
  const int codice = esegui_passi(app, passi);
  // After the exit the folder holds only its lock.
  std::set<std::string> voci;
  for (const auto& v : fs::directory_iterator(cartella)) voci.insert(v.path().filename().string());
  // Comparing whole sets fails on a missing lock as well as on a surplus entry, and the failure
  // counts even when the steps passed.
  if (voci != std::set<std::string>{".lock"}) {
    std::fprintf(stderr, "the work folder was not emptied down to its lock\n");
    return 1;
  }
  return codice;
}

}  // namespace
}  // namespace quarvelo

// Runs either the test suite or, with --seconda, the storage check, both through esegui_finestra.
// The suite runs as the steps of one window, so its tests share a page and lean on their declared
// order. The child starts after the first window has closed without failure, and it inherits the
// temporary home through the environment.
int main(int argc, char** argv) {
  using namespace quarvelo;
  ::testing::InitGoogleTest(&argc, argv);
  const bool seconda = argc > 1 && std::string_view(argv[1]) == "--seconda";
  if (!seconda) {
    // A home of its own: the cache (work folders) and the data (the page's storage) of this run.
    static quarvelo::testing::TempDir casa;
    // Skipped in the second run: a fresh home there would hide the storage it has to find. The
    // folder is static, so it outlasts the child.
    usa_casa(casa.path());
    ::setenv("LANGUAGE", "fr_CH", 1);
  }
  if (seconda) {
    // Without a session bus the window still starts, and the page finds what the first run stored.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nessun/bus", 1);
    // Called without a value, archivio reads the key instead of storing it.
    Passi passi{[] {
      const bool tenuta = js("return prova.archivio('quarvelo.lingua');") == "en";
      if (!tenuta) std::fprintf(stderr, "the page's storage was not kept\n");
      return tenuta ? 0 : 1;
    }};
    return esegui_finestra("ch.quarvelo.Quarvelo.Seconda", passi);
  }
  Passi passi{[] { return RUN_ALL_TESTS(); }};
  if (esegui_finestra("ch.quarvelo.Quarvelo", passi) != 0) return 1;
  int stato = -1;
  // The process number is spelled out because the command goes through a shell, where /proc/self
  // would mean the shell. Joining the error stream to the output brings the child's messages into
  // `uscita` for the report below.
  const std::string uscita = quarvelo::testing::run_command(
      "'" + std::string("/proc/") + std::to_string(::getpid()) + "/exe' --seconda 2>&1", &stato);
  if (stato != 0) {
    std::fprintf(stderr, "second run failed:\n%s\n", uscita.c_str());
    return 1;
  }
  std::puts("second run: the page's storage was kept, and the window started without a session bus");
  return 0;
}
