#pragma once

#include <gtk/gtk.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarvelo {

// The one local path the user accepted in a file chooser: nothing when the dialog ended otherwise,
// `nessuna_scelta` when nothing was chosen, `non_locale` followed by the URI when the choice is no
// local path.
std::expected<std::optional<std::filesystem::path>, std::string> percorso_scelto(GtkFileChooser* scelta, gint risposta,
                                                                                 std::string_view nessuna_scelta,
                                                                                 std::string_view non_locale);

// The folder a dialog opens in: the one given, while it is a folder, else the user's home.
std::filesystem::path cartella_di_partenza(const std::optional<std::filesystem::path>& cartella);

// Shows a file dialog. When it is GTK's own dialog (no desktop portal in use), its location field is
// opened with it: otherwise the first key typed opens the field and GTK hands that key on to it before
// it is realized, a Gtk-CRITICAL on the standard error stream for every key until it is; and a typed
// path is what the field is for.
void mostra_con_campo_posizione(GtkFileChooserNative* dialogo, GtkWindow* genitore);

// Lets a dialog go once the key or click that answered it has been delivered. The answer is given while
// GTK still hands that event on through the dialog's widgets: destroyed there, they would receive it
// unrealized, each time a Gtk-CRITICAL on the standard error stream.
void rilascia_dopo_evento(GtkNativeDialog* dialogo);

}  // namespace quarvelo
