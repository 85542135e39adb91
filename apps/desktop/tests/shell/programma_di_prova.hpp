#pragma once
// The program on its real back end in the real window, for the window tests: the application state with
// every command registered as the program registers them, the program's own embedded page, a home of
// its own, and the test standing in for the person only outside the page: the file dialogs (open, save,
// folder) answer with the paths the test gives, and showing a file in the file manager is recorded
// instead of launched.
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "finestra_di_prova.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "shell/applicazione_gtk.hpp"
#include "shell/comandi_programma.hpp"
#include "shell/risorse_web.hpp"

namespace quarvelo {

// The answers a dialog gives, in the order the test queued them; with none left the user cancelled.
// The dialogs are asked on the dispatcher's workers, the answers queued on the window's thread.
template <typename Risposta, typename Richiesta = int>
class RisposteDiProva {
 public:
  void aggiungi(Risposta r) {
    std::lock_guard lock(mutex_);
    coda_.push_back(std::move(r));
  }
  std::optional<Risposta> prendi(Richiesta richiesta = {}) {
    std::lock_guard lock(mutex_);
    richieste_.push_back(std::move(richiesta));
    if (coda_.empty()) return std::nullopt;
    Risposta r = std::move(coda_.front());
    coda_.pop_front();
    return r;
  }
  // What the dialog was asked, one entry per time it was shown.
  std::vector<Richiesta> richieste() const {
    std::lock_guard lock(mutex_);
    return richieste_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Risposta> coda_;
  std::vector<Richiesta> richieste_;
};

// The file dialogs: the open dialogs give the next queued files, for the single PDF and for the input's
// several files alike; the save dialog the next queued path, and the batch's folder dialog the next
// queued folder, each keeping what it was asked (the proposed name and folder; the language and the
// folder it opens in).
class DialoghiDiProva : public Dialoghi {
 public:
  std::shared_ptr<RisposteDiProva<std::vector<std::filesystem::path>>> apertura =
      std::make_shared<RisposteDiProva<std::vector<std::filesystem::path>>>();
  std::shared_ptr<RisposteDiProva<std::filesystem::path, RichiestaSalvataggio>> salvataggio =
      std::make_shared<RisposteDiProva<std::filesystem::path, RichiestaSalvataggio>>();
  std::shared_ptr<RisposteDiProva<std::filesystem::path, RichiestaCartella>> cartella =
      std::make_shared<RisposteDiProva<std::filesystem::path, RichiestaCartella>>();

  RispostaDialogo apri_pdf() override {
    auto scelta = apertura->prendi();
    if (!scelta || scelta->empty()) return std::nullopt;
    return scelta->front();
  }
  RispostaIngresso apri_ingresso(std::string_view) override { return apertura->prendi(); }
  RispostaSalvataggio salva(const RichiestaSalvataggio& richiesta) override { return salvataggio->prendi(richiesta); }
  RispostaCartella scegli_cartella(const RichiestaCartella& richiesta) override { return cartella->prendi(richiesta); }
};

// The file manager: every path it was asked to show, none of them shown.
class FileManagerDiProva : public GestoreFile {
 public:
  std::expected<void, ErroreMostra> mostra(const std::filesystem::path& percorso) override {
    std::lock_guard lock(mutex_);
    mostrati_.push_back(percorso);
    return {};
  }
  std::vector<std::filesystem::path> mostrati() const {
    std::lock_guard lock(mutex_);
    return mostrati_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> mostrati_;
};

// The application's page is ready once its frame is drawn; the test closes the window through the
// same bridge the page's client uses.
inline constexpr const char* PROGRAMMA_PRONTO = "document.querySelector('.barra') !== null";
inline constexpr const char* CHIUSURA_PROGRAMMA =
    "fetch('/_comandi/chiudi_finestra', {method: 'POST', body: '{}'}).catch(() => {}); return true;";

// The program as a window test runs it: the hooks the test answers, and the running application.
struct ProgrammaDiProva {
  std::shared_ptr<DialoghiDiProva> dialoghi = std::make_shared<DialoghiDiProva>();
  // The dialogs' queues, by dialog.
  std::shared_ptr<RisposteDiProva<std::vector<std::filesystem::path>>> apertura = dialoghi->apertura;
  std::shared_ptr<RisposteDiProva<std::filesystem::path, RichiestaSalvataggio>> salvataggio = dialoghi->salvataggio;
  std::shared_ptr<RisposteDiProva<std::filesystem::path, RichiestaCartella>> cartella = dialoghi->cartella;
  std::shared_ptr<FileManagerDiProva> file_manager = std::make_shared<FileManagerDiProva>();
  // Set while the window runs.
  ApplicazioneGtk* applicazione = nullptr;
};

// Runs the program's window on the real back end with its home under `casa` and PDFium from
// `libreria_pdfium`, runs `passi` once the page is ready, then closes the window. The exit code: the
// window's when it failed, else the steps'.
inline int esegui_programma(const std::string& id_applicazione, ProgrammaDiProva& programma,
                            const std::filesystem::path& casa, const std::filesystem::path& libreria_pdfium,
                            std::function<int()> passi) {
  usa_casa(casa);
  ::setenv(PDFIUM_LIB_ENV, libreria_pdfium.c_str(), 1);
  Passi p{std::move(passi), PROGRAMMA_PRONTO, CHIUSURA_PROGRAMMA};
  ApplicazioneGtk app(ConfigurazioneApp{
      .id_applicazione = id_applicazione,
      .risorse = risorse_pagina(),
      .info = InfoApp{"0.1.0", "prova", [] { return std::string_view("Quarvelo: licenze"); }},
      .al_rilascio = rilascio_al_lavoro(app),
      .alla_finestra = alla_finestra(p),
      .dialoghi = programma.dialoghi,
      .gestore_file = programma.file_manager,
  });
  if (!preparata(app)) return 1;
  registra_comandi_programma(app.dispatcher());
  programma.applicazione = &app;
  const int codice = esegui_passi(app, p);
  programma.applicazione = nullptr;
  return codice;
}

}  // namespace quarvelo
