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

}  // namespace quarvelo
