#include "shell/dialogo_cartella_gtk.hpp"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <mutex>

namespace quarvelo {
namespace {

// One dialog's request; its answer is given once, by the user or by the dialog going away.
struct Richiesta {
  std::function<GtkWindow*()> genitore;
  std::shared_ptr<std::promise<RispostaCartella>> promessa;
  std::shared_ptr<std::once_flag> data;

  void rispondi(RispostaCartella risposta) const {
    std::call_once(*data, [&] { promessa->set_value(std::move(risposta)); });
  }
};

RispostaCartella risposta_di(GtkFileChooser* scelta, gint risposta) {
  if (risposta != GTK_RESPONSE_ACCEPT) return std::optional<std::filesystem::path>();
  GFile* file = gtk_file_chooser_get_file(scelta);
  if (file == nullptr) return std::unexpected(std::string("nessuna cartella scelta"));
  gchar* percorso = g_file_get_path(file);
  gchar* uri = g_file_get_uri(file);
  RispostaCartella out = percorso != nullptr
                             ? RispostaCartella(std::filesystem::path(percorso))
                             : std::unexpected("la cartella scelta non e' un percorso locale: " + std::string(uri));
  g_free(uri);
  g_free(percorso);
  g_object_unref(file);
  return out;
}

gboolean mostra(gpointer dati) {
  auto* richiesta = new Richiesta(*static_cast<Richiesta*>(dati));
  GtkWindow* genitore = richiesta->genitore ? richiesta->genitore() : nullptr;
  GtkFileChooserNative* dialogo =
      gtk_file_chooser_native_new(nullptr, genitore, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  g_signal_connect_data(
      dialogo, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint risposta, gpointer r) {
        static_cast<Richiesta*>(r)->rispondi(risposta_di(GTK_FILE_CHOOSER(d), risposta));
        g_object_unref(d);
      }),
      richiesta,
      [](gpointer r, GClosure*) {
        auto* richiesta = static_cast<Richiesta*>(r);
        richiesta->rispondi(std::unexpected(std::string("il dialogo e' stato chiuso")));
        delete richiesta;
      },
      GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
  return G_SOURCE_REMOVE;
}

}  // namespace

DialogoCartellaGtk::DialogoCartellaGtk(std::function<GtkWindow*()> genitore) : genitore_(std::move(genitore)) {}

RispostaCartella DialogoCartellaGtk::scegli() {
  if (g_main_context_is_owner(g_main_context_default())) {
    return std::unexpected(std::string("dialogo chiesto dal thread della finestra"));
  }
  auto promessa = std::make_shared<std::promise<RispostaCartella>>();
  auto futuro = promessa->get_future();
  auto* dati = new Richiesta{genitore_, promessa, std::make_shared<std::once_flag>()};
  g_idle_add_full(G_PRIORITY_DEFAULT, mostra, dati, [](gpointer d) { delete static_cast<Richiesta*>(d); });
  return futuro.get();
}

}  // namespace quarvelo
