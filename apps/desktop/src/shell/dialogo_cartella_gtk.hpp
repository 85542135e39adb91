#pragma once

#include <functional>

#include "platform/piattaforma_blocco.hpp"

typedef struct _GtkWindow GtkWindow;

namespace quarvelo {

// The desktop's folder dialog: a GtkFileChooserNative choosing one folder, shown on the window
// system's thread while the asking thread waits for the answer.
class DialogoCartellaGtk : public DialogoCartella {
 public:
  // `genitore`, called on the window system's thread, gives the window the dialog belongs to.
  explicit DialogoCartellaGtk(std::function<GtkWindow*()> genitore = {});
  RispostaCartella scegli(const RichiestaCartella& richiesta) override;

 private:
  std::function<GtkWindow*()> genitore_;
};

}  // namespace quarvelo
