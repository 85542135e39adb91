#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "platform/dialoghi.hpp"
#include "platform/piattaforma_export.hpp"
#include "platform/stato_ingresso.hpp"
#include "shell/comandi_shell.hpp"
#include "shell/risorse_web.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace quarvelo {

// How the window application is put together: its identifier on the session bus, the page it serves,
// what the information dialog shows, and the hooks other parts plug in.
struct ConfigurazioneApp {
  std::string id_applicazione = "ch.quarvelo.Quarvelo";
  std::span<const RisorsaWeb> risorse;
  InfoApp info;
  // Files dropped on the window (the input job's road); without it a drop only ends the drag.
  std::function<void(std::vector<std::filesystem::path>)> al_rilascio;
  // Called on the window system's thread once the window and its web view exist.
  std::function<void(WebKitWebView*)> alla_finestra;
  // The file dialogs (open, save, folder) and the file manager, which a person uses outside the page;
  // without them the desktop's. Window tests give ones that answer without a user, so that the page
  // can open and export through the real commands.
  std::shared_ptr<Dialoghi> dialoghi;
  std::shared_ptr<GestoreFile> gestore_file;
};

// The window application: one GTK window hosting the page in WebKitGTK, the managed states, the command
// dispatcher and the events, the instance's work folder and the hand-over from a second launch.
class ApplicazioneGtk {
 public:
  explicit ApplicazioneGtk(ConfigurazioneApp config);
  ~ApplicazioneGtk();
  ApplicazioneGtk(const ApplicazioneGtk&) = delete;
  ApplicazioneGtk& operator=(const ApplicazioneGtk&) = delete;

  // Opens the display and puts every piece of shared state in place. The error is the text of the
  // start failure.
  std::expected<void, std::string> prepara();
  // Runs the window system's event loop until the last window is gone, then empties the work folder
  // except for its lock. Gives the process exit code.
  int esegui(int argc, char** argv);

  Applicazione& app();
  Dispatcher& dispatcher();
  std::shared_ptr<StatoIngresso> stato_ingresso();
  std::shared_ptr<CodaApertura> coda_apertura();

  struct Interno;

 private:
  std::unique_ptr<Interno> interno_;
};

}  // namespace quarvelo
