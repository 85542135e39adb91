#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/dialoghi.hpp"

typedef struct _GtkWindow GtkWindow;

namespace quarvelo {

// The desktop's file dialogs: GtkFileChooserNative dialogs (GTK's own where no desktop portal is in
// use) shown on the window system's thread while the asking thread waits for the answer; the window
// system's thread never waits.
class DialoghiGtk : public Dialoghi {
 public:
  // Queues a task to the window system's thread; false when it can no longer run there.
  using Posta = std::function<bool(std::function<void()>)>;

  // `genitore`, called on the window system's thread, gives the window the dialogs belong to (or
  // nothing). Without `posta` the tasks go to the default main context.
  explicit DialoghiGtk(std::function<GtkWindow*()> genitore = {}, Posta posta = {});

  // The single PDF's dialog has no language of its own: it speaks the one of the last input dialog.
  RispostaDialogo apri_pdf() override;
  RispostaIngresso apri_ingresso(std::string_view lingua) override;
  RispostaSalvataggio salva(const RichiestaSalvataggio& richiesta) override;
  RispostaCartella scegli_cartella(const RichiestaCartella& richiesta) override;

 private:
  std::string ultima_lingua();

  std::function<GtkWindow*()> genitore_;
  Posta posta_;
  std::mutex mutex_;
  std::string lingua_;
};

// The glob pattern that matches a file extension in any case: "pdf" gives "*.[pP][dD][fF]".
std::string modello_estensione(std::string_view estensione);

}  // namespace quarvelo
