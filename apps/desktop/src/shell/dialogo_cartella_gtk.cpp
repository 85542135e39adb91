/*
 * Turns an asynchronous GTK folder chooser into a blocking call. scegli queues mostra on the
 * default main context and waits on a future; mostra builds the dialog there, and its response
 * handler, or the removal of that handler, fulfils the promise. Two Richiesta records exist on the
 * way, one owned by the idle source and one by the signal connection.
 */
#include "shell/dialogo_cartella_gtk.hpp"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "shell/scelta_file_gtk.hpp"
#include "shell/testi_dialoghi.hpp"

namespace quarvelo {
namespace {

// One dialog's request; its answer is given once, by the user or by the dialog going away.
struct Richiesta {
  RichiestaCartella impostazioni;
  std::function<GtkWindow*()> genitore;
  // A promise and a once_flag cannot be copied; behind shared_ptr they let the record be copied
  // while both copies still answer the same asker, once.
  std::shared_ptr<std::promise<RispostaCartella>> promessa;
  std::shared_ptr<std::once_flag> data;

  void rispondi(RispostaCartella risposta) const {
    std::call_once(*data, [&] { promessa->set_value(std::move(risposta)); });
  }
};

gboolean mostra(gpointer dati) {
  // The idle source deletes its own record after mostra returns, so the dialog, which lives
  // longer, needs this copy.
  auto* richiesta = new Richiesta(*static_cast<Richiesta*>(dati));
  GtkWindow* genitore = richiesta->genitore ? richiesta->genitore() : nullptr;
  const TestiDialoghi& testi = testi_dialoghi(richiesta->impostazioni.lingua);
  GtkFileChooserNative* dialogo = gtk_file_chooser_native_new(
      std::string(testi.titolo_cartella).c_str(), genitore, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
      std::string(testi.scegli).c_str(), std::string(testi.annulla).c_str());
  // A real folder to start in, where a typed path is read against: never the list of recent files.
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialogo),
                                      cartella_di_partenza(richiesta->impostazioni.cartella).c_str());
  // Connected before the dialog is shown, so no answer can arrive without a handler.
  g_signal_connect_data(
      dialogo, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint risposta, gpointer r) {
        static_cast<Richiesta*>(r)->rispondi(percorso_scelto(GTK_FILE_CHOOSER(d), risposta, "nessuna cartella scelta",
                                                             "la cartella scelta non e' un percorso locale: "));
        rilascia_dopo_evento(d);
      }),
      richiesta,
      [](gpointer r, GClosure*) {
        auto* richiesta = static_cast<Richiesta*>(r);
        // Runs after an ordinary answer too; call_once then drops this failure and the user's
        // choice stands.
        richiesta->rispondi(std::unexpected(std::string("il dialogo e' stato chiuso")));
        delete richiesta;
      },
      GConnectFlags(0));
  mostra_con_campo_posizione(dialogo, genitore);
  return G_SOURCE_REMOVE;
}

}  // namespace

DialogoCartellaGtk::DialogoCartellaGtk(std::function<GtkWindow*()> genitore) : genitore_(std::move(genitore)) {}

RispostaCartella DialogoCartellaGtk::scegli(const RichiestaCartella& impostazioni) {
  // Waiting here would block the very loop that has to run mostra.
  if (g_main_context_is_owner(g_main_context_default())) {
    return std::unexpected(std::string("dialogo chiesto dal thread della finestra"));
  }
  auto promessa = std::make_shared<std::promise<RispostaCartella>>();
  auto futuro = promessa->get_future();
  auto* dati = new Richiesta{impostazioni, genitore_, promessa, std::make_shared<std::once_flag>()};
  g_idle_add_full(G_PRIORITY_DEFAULT, mostra, dati, [](gpointer d) { delete static_cast<Richiesta*>(d); });
  return futuro.get();
}

}  // namespace quarvelo
