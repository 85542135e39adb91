#include "shell/scelta_file_gtk.hpp"

#include <memory>

namespace quarvelo {

std::expected<std::optional<std::filesystem::path>, std::string> percorso_scelto(GtkFileChooser* scelta, gint risposta,
                                                                                 std::string_view nessuna_scelta,
                                                                                 std::string_view non_locale) {
  if (risposta != GTK_RESPONSE_ACCEPT) return std::nullopt;
  const std::unique_ptr<GFile, decltype(&g_object_unref)> file(gtk_file_chooser_get_file(scelta), g_object_unref);
  if (!file) return std::unexpected(std::string(nessuna_scelta));
  const std::unique_ptr<gchar, decltype(&g_free)> percorso(g_file_get_path(file.get()), g_free);
  if (percorso) return std::filesystem::path(percorso.get());
  const std::unique_ptr<gchar, decltype(&g_free)> uri(g_file_get_uri(file.get()), g_free);
  return std::unexpected(std::string(non_locale) + uri.get());
}

}  // namespace quarvelo
