#include "shell/scelta_file_gtk.hpp"

#include <algorithm>
#include <memory>
#include <vector>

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

std::filesystem::path cartella_di_partenza(const std::optional<std::filesystem::path>& cartella) {
  std::error_code ec;
  if (cartella && std::filesystem::is_directory(*cartella, ec)) return *cartella;
  return std::filesystem::path(g_get_home_dir());
}

namespace {

// The file chooser inside a dialog's widgets.
GtkWidget* scelta_in(GtkWidget* w) {
  if (GTK_IS_FILE_CHOOSER_WIDGET(w)) return w;
  if (!GTK_IS_CONTAINER(w)) return nullptr;
  GList* figli = gtk_container_get_children(GTK_CONTAINER(w));
  GtkWidget* trovata = nullptr;
  for (GList* f = figli; f != nullptr && trovata == nullptr; f = f->next) trovata = scelta_in(GTK_WIDGET(f->data));
  g_list_free(figli);
  return trovata;
}

GtkWidget* campo_in(GtkWidget* w) {
  if (GTK_IS_ENTRY(w) && gtk_entry_get_completion(GTK_ENTRY(w)) != nullptr) return w;
  if (!GTK_IS_CONTAINER(w)) return nullptr;
  GList* figli = gtk_container_get_children(GTK_CONTAINER(w));
  GtkWidget* trovato = nullptr;
  for (GList* f = figli; f != nullptr && trovato == nullptr; f = f->next) trovato = campo_in(GTK_WIDGET(f->data));
  g_list_free(figli);
  return trovato;
}

// The location field completes a typed name in place once it has read the folder typed so far. A
// character typed before that read ends (right after a "/") makes the completion look for the
// common prefix in no list at all, and its own insertion schedules the same look again: an endless
// stream of Gtk-CRITICAL lines. The field keeps its list of matching names; only the completion in
// place stays off, also when the field turns it on again after reading a folder.
void senza_completamento_in_linea(GtkEntryCompletion* completamento) {
  if (completamento == nullptr) return;
  gtk_entry_completion_set_inline_completion(completamento, FALSE);
  g_signal_connect(completamento, "notify::inline-completion", G_CALLBACK(+[](GObject* o, GParamSpec*, gpointer) {
                     auto* c = GTK_ENTRY_COMPLETION(o);
                     if (gtk_entry_completion_get_inline_completion(c))
                       gtk_entry_completion_set_inline_completion(c, FALSE);
                   }),
                   nullptr);
}

// GTK's own file dialogs shown over `genitore`.
std::vector<GtkWidget*> scelte_visibili(GtkWindow* genitore) {
  std::vector<GtkWidget*> trovate;
  GList* finestre = gtk_window_list_toplevels();
  for (GList* f = finestre; f != nullptr; f = f->next) {
    GtkWidget* w = GTK_WIDGET(f->data);
    if (GTK_IS_FILE_CHOOSER_DIALOG(w) && gtk_widget_get_visible(w) &&
        gtk_window_get_transient_for(GTK_WINDOW(w)) == genitore) {
      trovate.push_back(w);
    }
  }
  g_list_free(finestre);
  return trovate;
}

}  // namespace

void mostra_con_campo_posizione(GtkFileChooserNative* dialogo, GtkWindow* genitore) {
  const std::vector<GtkWidget*> prima = scelte_visibili(genitore);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
  for (GtkWidget* finestra : scelte_visibili(genitore)) {
    if (std::ranges::find(prima, finestra) != prima.end()) continue;
    GtkWidget* scelta = scelta_in(finestra);
    if (scelta == nullptr) continue;
    g_signal_emit_by_name(scelta, "location-popup", "");
    if (GtkWidget* campo = campo_in(scelta)) senza_completamento_in_linea(gtk_entry_get_completion(GTK_ENTRY(campo)));
  }
}

void rilascia_dopo_evento(GtkNativeDialog* dialogo) {
  gtk_native_dialog_hide(dialogo);
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer d) {
        g_object_unref(d);
        return G_SOURCE_REMOVE;
      },
      dialogo, nullptr);
}

}  // namespace quarvelo
