#include "shell/dialogo_salvataggio_gtk.hpp"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "shell/scelta_file_gtk.hpp"
#include "shell/testi_dialoghi.hpp"

namespace quarvelo {
namespace {

// The answer of one dialog, given once: by the user, or by the dialog going away without one.
class Attesa {
 public:
  void rispondi(RispostaSalvataggio risposta) {
    std::call_once(data_, [&] { promessa_.set_value(std::move(risposta)); });
  }
  RispostaSalvataggio aspetta() { return promessa_.get_future().get(); }

 private:
  std::promise<RispostaSalvataggio> promessa_;
  std::once_flag data_;
};

struct Richiesta {
  RichiestaSalvataggio impostazioni;
  std::function<GtkWindow*()> genitore;
  std::shared_ptr<Attesa> attesa;
};

void al_termine(GtkNativeDialog* dialogo, gint risposta, gpointer dati) {
  auto* richiesta = static_cast<Richiesta*>(dati);
  richiesta->attesa->rispondi(percorso_scelto(GTK_FILE_CHOOSER(dialogo), risposta, "nessun file scelto",
                                              "la posizione scelta non e' un percorso locale: "));
  // The last reference: the dialog goes, and the request with it.
  rilascia_dopo_evento(dialogo);
}

gboolean mostra(gpointer dati) {
  // The dialog's signal owns the request from here on; it is freed with the dialog.
  auto* richiesta = new Richiesta(*static_cast<Richiesta*>(dati));
  const RichiestaSalvataggio& r = richiesta->impostazioni;
  GtkWindow* genitore = richiesta->genitore ? richiesta->genitore() : nullptr;
  const TestiDialoghi& testi = testi_dialoghi(r.lingua);
  GtkFileChooserNative* dialogo =
      gtk_file_chooser_native_new(std::string(testi.titolo_salvataggio).c_str(), genitore, GTK_FILE_CHOOSER_ACTION_SAVE,
                                  std::string(testi.salva).c_str(), std::string(testi.annulla).c_str());
  GtkFileChooser* scelta = GTK_FILE_CHOOSER(dialogo);
  // An existing file is replaced only because the user said so here.
  gtk_file_chooser_set_do_overwrite_confirmation(scelta, TRUE);
  GtkFileFilter* filtro = gtk_file_filter_new();
  gtk_file_filter_set_name(filtro, r.nome_filtro.c_str());
  gtk_file_filter_add_pattern(filtro, modello_estensione(r.estensione).c_str());
  gtk_file_chooser_add_filter(scelta, filtro);
  if (r.cartella) gtk_file_chooser_set_current_folder(scelta, r.cartella->c_str());
  gtk_file_chooser_set_current_name(scelta, r.nome_file.c_str());
  g_signal_connect_data(
      dialogo, "response", G_CALLBACK(al_termine), richiesta,
      [](gpointer d, GClosure*) {
        auto* richiesta = static_cast<Richiesta*>(d);
        // Gone without an answer (the application is ending): the asker is let go.
        richiesta->attesa->rispondi(std::unexpected(std::string("il dialogo e' stato chiuso")));
        delete richiesta;
      },
      GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
  return G_SOURCE_REMOVE;
}

}  // namespace

std::string modello_estensione(std::string_view estensione) {
  std::string out = "*.";
  for (const char c : estensione) {
    const char basso = g_ascii_tolower(c), alto = g_ascii_toupper(c);
    if (basso == alto) {
      out += c;
    } else {
      out += {'[', basso, alto, ']'};
    }
  }
  return out;
}

DialogoSalvataggioGtk::DialogoSalvataggioGtk(std::function<GtkWindow*()> genitore) : genitore_(std::move(genitore)) {}

RispostaSalvataggio DialogoSalvataggioGtk::chiedi(const RichiestaSalvataggio& richiesta) {
  // Waiting on the window system's thread would wait for the dialog that thread has to show.
  if (g_main_context_is_owner(g_main_context_default())) {
    return std::unexpected(std::string("dialogo chiesto dal thread della finestra"));
  }
  auto attesa = std::make_shared<Attesa>();
  auto* dati = new Richiesta{richiesta, genitore_, attesa};
  // Always queued to the window system's thread, never run on the asking one.
  g_idle_add_full(G_PRIORITY_DEFAULT, mostra, dati, [](gpointer d) { delete static_cast<Richiesta*>(d); });
  return attesa->aspetta();
}

}  // namespace quarvelo
