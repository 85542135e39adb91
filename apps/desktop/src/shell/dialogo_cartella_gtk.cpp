#include "shell/dialogo_cartella_gtk.hpp"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <mutex>

#include "shell/scelta_file_gtk.hpp"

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

gboolean mostra(gpointer dati) {
  auto* richiesta = new Richiesta(*static_cast<Richiesta*>(dati));
  GtkWindow* genitore = richiesta->genitore ? richiesta->genitore() : nullptr;
  GtkFileChooserNative* dialogo =
      gtk_file_chooser_native_new(nullptr, genitore, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  g_signal_connect_data(
      dialogo, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint risposta, gpointer r) {
        static_cast<Richiesta*>(r)->rispondi(percorso_scelto(GTK_FILE_CHOOSER(d), risposta, "nessuna cartella scelta",
                                                             "la cartella scelta non e' un percorso locale: "));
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
