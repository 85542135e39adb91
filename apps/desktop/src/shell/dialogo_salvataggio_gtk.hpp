#pragma once

#include <functional>

#include "platform/piattaforma_export.hpp"

typedef struct _GtkWindow GtkWindow;

namespace quarvelo {

// The desktop's save dialog: a GtkFileChooserNative shown on the window system's thread, with one
// filter, the proposed name and folder, and the confirmation before an existing file is replaced.
// The thread that asks waits for the answer; the window system's thread never waits.
class DialogoSalvataggioGtk : public DialogoSalvataggio {
 public:
  // `genitore`, called on the window system's thread, gives the window the dialog belongs to (or
  // nothing).
  explicit DialogoSalvataggioGtk(std::function<GtkWindow*()> genitore = {});
  RispostaSalvataggio chiedi(const RichiestaSalvataggio& richiesta) override;

 private:
  std::function<GtkWindow*()> genitore_;
};

// The glob pattern that matches a file extension in any case: "pdf" gives "*.[pP][dD][fF]".
std::string modello_estensione(std::string_view estensione);

}  // namespace quarvelo
