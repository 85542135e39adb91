// What a window session leaves of a document on the machine, under a virtual display with the
// program's own start and its real file choosers: a document is opened in the real open dialog,
// analysed and exported through the real save dialog, and afterwards neither the list of recent files
// nor the web view's folders know anything of it. The program itself, started as a user starts it,
// and every process it starts for its web view, may write no core file.
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "shell/applicazione_gtk.hpp"
#include "shell/comandi_programma.hpp"
#include "shell/finestra_di_prova.hpp"

namespace quarvelo {
std::span<const RisorsaWeb> risorse_prova();

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// What the session must not leave behind: the document's name and its personal data.
const std::string NOME_DOCUMENTO = "Anna_Mueller_AHV_756.1234.5678.97.pdf";
const std::string NOME_EXPORT = "Anna_Mueller_AHV_756.1234.5678.97-redatto.pdf";
const std::vector<std::string> TRACCE = {"Mueller", "756.1234.5678.97", "Bahnhofstrasse"};

quarvelo::testing::TempDir* casa = nullptr;

json chiama(const std::string& comando, const json& argomenti = json::object()) {
  const json r = js("return await prova.chiama(" + json(comando).dump() + ", " + argomenti.dump() + ");");
  EXPECT_EQ(r["risolta"], true) << comando << ": " << r["valore"].dump();
  return r["valore"];
}

// Starts a command in the page without waiting for it; `attendi_esito` gives its answer.
void avvia(const std::string& comando, const json& argomenti = json::object()) {
  js("window.esito = prova.chiama(" + json(comando).dump() + ", " + argomenti.dump() + "); return true;");
}
json attendi_esito() {
  const json r = js("return await window.esito;");
  EXPECT_EQ(r["risolta"], true) << r["valore"].dump();
  return r["valore"];
}

// Accepts what the user chose in the shown dialog, the way its own button does.
void accetta(GtkFileChooser* dialogo) { gtk_dialog_response(GTK_DIALOG(dialogo), GTK_RESPONSE_ACCEPT); }

std::string lettera() {
  testing::DocumentSpec doc;
  testing::PageSpec pagina;
  double y = 760;
  for (const char* riga :
       {"Frau Anna Mueller", "Bahnhofstrasse 12", "8001 Zuerich", "", "AHV-Nummer 756.1234.5678.97"}) {
    if (*riga != '\0') pagina.runs.push_back(testing::TextRun{riga, 72, y});
    y -= 20;
  }
  doc.pages = {pagina};
  return testing::make_pdf(doc);
}

std::string uri_di(const fs::path& percorso) {
  GFile* file = g_file_new_for_path(percorso.c_str());
  std::string out = testo_g(g_file_get_uri(file));
  g_object_unref(file);
  return out;
}

std::vector<std::string> voci_recenti() {
  std::vector<std::string> out;
  GList* voci = gtk_recent_manager_get_items(gtk_recent_manager_get_default());
  for (GList* v = voci; v != nullptr; v = v->next) {
    out.emplace_back(gtk_recent_info_get_uri(static_cast<GtkRecentInfo*>(v->data)));
    gtk_recent_info_unref(static_cast<GtkRecentInfo*>(v->data));
  }
  g_list_free(voci);
  return out;
}

TEST(Riservatezza, ADocumentOpenedAndExportedThroughTheRealChoosersIsNotInTheRecentList) {
  testing::TempDir cartella;
  const fs::path documento = cartella.write(NOME_DOCUMENTO, lettera());
  const fs::path esportato = cartella.path() / NOME_EXPORT;

  avvia("open_document");
  GtkFileChooser* apertura = nullptr;
  ASSERT_TRUE(attendi_che([&] { return (apertura = dialogo_aperto()) != nullptr; }));
  gtk_file_chooser_set_filename(apertura, documento.c_str());
  ASSERT_TRUE(attendi_che([&] { return testo_g(gtk_file_chooser_get_filename(apertura)) == documento.string(); }));
  accetta(apertura);
  const json sommario = attendi_esito();
  ASSERT_TRUE(sommario.contains("id")) << sommario.dump();
  const std::string id = sommario["id"];
  chiama("detect_entities", {{"documentId", id}});

  avvia("export_document", {{"documentId", id}, {"dpi", 72}, {"lingua", "de"}});
  GtkFileChooser* salvataggio = nullptr;
  ASSERT_TRUE(attendi_che([&] {
    salvataggio = dialogo_aperto();
    return salvataggio != nullptr && gtk_file_chooser_get_action(salvataggio) == GTK_FILE_CHOOSER_ACTION_SAVE;
  }));
  gtk_file_chooser_set_current_folder(salvataggio, cartella.path().c_str());
  ASSERT_TRUE(attendi_che(
      [&] { return testo_g(gtk_file_chooser_get_current_folder(salvataggio)) == cartella.path().string(); }));
  gtk_file_chooser_set_current_name(salvataggio, NOME_EXPORT.c_str());
  accetta(salvataggio);
  const json rapporto = attendi_esito();
  EXPECT_EQ(rapporto["file_name"], NOME_EXPORT) << rapporto.dump();
  ASSERT_TRUE(fs::exists(esportato));
  chiama("close_document", {{"documentId", id}});

  GtkRecentManager* recenti = gtk_recent_manager_get_default();
  EXPECT_FALSE(gtk_recent_manager_has_item(recenti, uri_di(documento).c_str()));
  EXPECT_FALSE(gtk_recent_manager_has_item(recenti, uri_di(esportato).c_str()));
  EXPECT_EQ(voci_recenti(), std::vector<std::string>{});
}

// The limit of core files as /proc shows it for a process: "soft hard".
std::string limite_core(pid_t pid) {
  std::ifstream limiti("/proc/" + std::to_string(pid) + "/limits");
  for (std::string riga; std::getline(limiti, riga);) {
    if (!riga.starts_with("Max core file size")) continue;
    std::istringstream campi(riga.substr(std::string("Max core file size").size()));
    std::string morbido, rigido;
    campi >> morbido >> rigido;
    return morbido + " " + rigido;
  }
  return "";
}

// The processes `pid` started, and theirs, as they run now.
std::vector<pid_t> discendenti(pid_t pid) {
  std::vector<pid_t> out;
  const fs::path task = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& t : fs::directory_iterator(task, ec)) {
    std::ifstream figli(t.path() / "children");
    for (pid_t figlio = 0; figli >> figlio;) {
      out.push_back(figlio);
      for (pid_t nipote : discendenti(figlio)) out.push_back(nipote);
    }
  }
  return out;
}

std::string nome_processo(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string nome;
  std::getline(comm, nome);
  return nome;
}

TEST(Riservatezza, TheRunningProgramAndTheProcessesOfItsWebViewMayWriteNoCoreFile) {
  // The program as a user with core files switched on starts it: on a machine of its own (no session
  // bus to hand over to), with a home of its own.
  const testing::TempDir home;
  const std::string cache = "XDG_CACHE_HOME=" + (home.path() / "cache").string();
  const std::string dati = "XDG_DATA_HOME=" + (home.path() / "dati").string();
  const auto variabile = [](const char* nome) {
    const char* valore = std::getenv(nome);
    return std::string(nome) + "=" + (valore != nullptr ? valore : "");
  };
  const std::string display = variabile("DISPLAY"), autorizzazione = variabile("XAUTHORITY");
  std::vector<const char*> ambiente = {cache.c_str(),
                                       dati.c_str(),
                                       display.c_str(),
                                       autorizzazione.c_str(),
                                       "DBUS_SESSION_BUS_ADDRESS=unix:path=/nessun/bus",
                                       "PATH=/usr/bin:/bin",
                                       nullptr};
  const char* argomenti[] = {QUARVELO_APP, nullptr};
  rlimit permesso{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &permesso), 0);
  if (permesso.rlim_max == 0) GTEST_SKIP() << "core files cannot be switched on here";
  const pid_t programma = ::fork();
  ASSERT_GE(programma, 0);
  if (programma == 0) {
    const rlimit acceso{permesso.rlim_max, permesso.rlim_max};
    ::setrlimit(RLIMIT_CORE, &acceso);
    ::execve(QUARVELO_APP, const_cast<char* const*>(argomenti), const_cast<char* const*>(ambiente.data()));
    ::_exit(127);
  }
  // Running once the page's web process is there; a program that ended is not waited for.
  int stato = 0;
  bool finito = false;
  const auto partito_o_finito = [&] {
    finito = finito || ::waitpid(programma, &stato, WNOHANG) == programma;
    if (finito) return true;
    for (pid_t p : discendenti(programma))
      if (nome_processo(p).starts_with("WebKitWebProces")) return true;
    return false;
  };
  const bool pronto = attendi_che(partito_o_finito, std::chrono::seconds(60)) && !finito;
  const std::string del_programma = limite_core(programma);
  std::vector<std::pair<std::string, std::string>> dei_figli;
  for (pid_t p : discendenti(programma)) dei_figli.emplace_back(nome_processo(p), limite_core(p));
  if (!finito) {
    ::kill(programma, SIGTERM);
    ::waitpid(programma, &stato, 0);
  }

  ASSERT_TRUE(pronto) << "the program's web view never started";
  EXPECT_EQ(del_programma, "0 0");
  ASSERT_FALSE(dei_figli.empty());
  for (const auto& [nome, limite] : dei_figli) EXPECT_EQ(limite, "0 0") << nome;
}

// What the web view's folders hold: none of its files may know the document.
std::vector<std::string> tracce_nelle_cartelle_web() {
  std::vector<std::string> trovate;
  for (const char* radice : {"dati", "cache"}) {
    const fs::path web = casa->path() / radice / "quarvelo" / "web";
    std::error_code ec;
    for (const auto& voce : fs::recursive_directory_iterator(web, ec)) {
      if (!voce.is_regular_file()) continue;
      const std::string contenuto = testing::read_file(voce.path());
      for (const std::string& traccia : TRACCE)
        if (contenuto.find(traccia) != std::string::npos || voce.path().string().find(traccia) != std::string::npos)
          trovate.push_back(voce.path().string() + ": " + traccia);
    }
  }
  return trovate;
}

}  // namespace
}  // namespace quarvelo

int main(int argc, char** argv) {
  using namespace quarvelo;
  ::testing::InitGoogleTest(&argc, argv);
  static quarvelo::testing::TempDir cartella_casa;
  casa = &cartella_casa;
  usa_casa(casa->path());
  ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
  Passi passi{[] { return RUN_ALL_TESTS(); }};
  ApplicazioneGtk app(ConfigurazioneApp{
      .id_applicazione = "ch.quarvelo.Quarvelo.Riservatezza",
      .risorse = risorse_prova(),
      .info = InfoApp{"0.1.0", "prova", [] { return std::string_view(); }},
      .alla_finestra = alla_finestra(passi),
  });
  if (!preparata(app)) return 1;
  registra_comandi_programma(app.dispatcher());
  const int codice = esegui_passi(app, passi);
  // Once the window is gone and the web view has written what it keeps.
  const auto tracce = tracce_nelle_cartelle_web();
  for (const auto& t : tracce) std::fprintf(stderr, "the web view's folders know the document: %s\n", t.c_str());
  const fs::path recenti = casa->path() / "dati" / "recently-used.xbel";
  const std::string elenco = fs::exists(recenti) ? quarvelo::testing::read_file(recenti) : std::string();
  const bool nel_file = elenco.find("Mueller") != std::string::npos;
  if (nel_file) std::fprintf(stderr, "the recent files list names the document:\n%s\n", elenco.c_str());
  return codice != 0 || !tracce.empty() || nel_file ? 1 : 0;
}
