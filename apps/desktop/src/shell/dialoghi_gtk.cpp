#include "shell/dialoghi_gtk.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "shell/testi_dialoghi.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;

struct LiberaG {
  void operator()(gchar* p) const { g_free(p); }
};
using TestoG = std::unique_ptr<gchar, LiberaG>;

// The one local path the user accepted in a file chooser: nothing when the dialog ended otherwise,
// `nessuna_scelta` when nothing was chosen, `non_locale` followed by the URI when the choice is no
// local path.
RispostaDialogo percorso_scelto(GtkFileChooser* scelta, gint risposta, std::string_view nessuna_scelta,
                                std::string_view non_locale) {
  if (risposta != GTK_RESPONSE_ACCEPT) return std::nullopt;
  const std::unique_ptr<GFile, decltype(&g_object_unref)> file(gtk_file_chooser_get_file(scelta), g_object_unref);
  if (!file) return std::unexpected(std::string(nessuna_scelta));
  if (TestoG percorso{g_file_get_path(file.get())}) return fs::path(percorso.get());
  const TestoG uri(g_file_get_uri(file.get()));
  return std::unexpected(std::string(non_locale) + uri.get());
}

// The chosen local files in the dialog's order; a choice that is no local file fails the whole.
RispostaIngresso file_scelti(GtkFileChooser* scelta, gint risposta) {
  if (risposta != GTK_RESPONSE_ACCEPT) return std::nullopt;
  std::vector<fs::path> scelti;
  GSList* file = gtk_file_chooser_get_files(scelta);
  bool locali = true;
  for (GSList* f = file; f != nullptr; f = f->next) {
    if (TestoG nome{g_file_get_path(G_FILE(f->data))}) {
      scelti.emplace_back(nome.get());
    } else {
      locali = false;
    }
  }
  g_slist_free_full(file, g_object_unref);
  if (!locali || scelti.empty()) return std::unexpected(std::string("il file scelto non e' un file locale"));
  return scelti;
}

// The folder a dialog opens in: the one given, while it is a folder, else the user's home.
fs::path cartella_di_partenza(const std::optional<fs::path>& cartella) {
  std::error_code ec;
  if (cartella && fs::is_directory(*cartella, ec)) return *cartella;
  return fs::path(g_get_home_dir());
}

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

// Shows a file dialog. When it is GTK's own dialog (no desktop portal in use), its location field is
// opened with it: otherwise the first key typed opens the field and GTK hands that key on to it before
// it is realized, a Gtk-CRITICAL on the standard error stream for every key until it is; and a typed
// path is what the field is for.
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

// Lets a dialog go once the key or click that answered it has been delivered. The answer is given while
// GTK still hands that event on through the dialog's widgets: destroyed there, they would receive it
// unrealized, each time a Gtk-CRITICAL on the standard error stream.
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

// The answer of one dialog, given once: by the user, or by the dialog going away without one.
template <typename Risposta>
class Attesa {
 public:
  void rispondi(Risposta risposta) {
    std::call_once(data_, [&] { promessa_.set_value(std::move(risposta)); });
  }
  std::future<Risposta> futuro() { return promessa_.get_future(); }

 private:
  std::promise<Risposta> promessa_;
  std::once_flag data_;
};

// One dialog while it is shown: how its answer is read from the chooser, and who waits for it.
template <typename Risposta>
struct DialogoAperto {
  std::function<Risposta(GtkFileChooser*, gint)> leggi;
  std::shared_ptr<Attesa<Risposta>> attesa;
};

// Hands the dialog's answer to the asker once the user gave it, or a failure when the dialog goes away
// without one (the application is ending), so the asker is always let go.
template <typename Risposta>
void attendi_risposta(GtkFileChooserNative* dialogo, std::function<Risposta(GtkFileChooser*, gint)> leggi,
                      std::shared_ptr<Attesa<Risposta>> attesa) {
  g_signal_connect_data(
      dialogo, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint risposta, gpointer dati) {
        auto* aperto = static_cast<DialogoAperto<Risposta>*>(dati);
        aperto->attesa->rispondi(aperto->leggi(GTK_FILE_CHOOSER(d), risposta));
        // The last reference: the dialog goes, and this record with it.
        rilascia_dopo_evento(d);
      }),
      new DialogoAperto<Risposta>{std::move(leggi), std::move(attesa)},
      [](gpointer dati, GClosure*) {
        auto* aperto = static_cast<DialogoAperto<Risposta>*>(dati);
        aperto->attesa->rispondi(std::unexpected(std::string("il dialogo e' stato chiuso")));
        delete aperto;
      },
      GConnectFlags(0));
}

// Runs `mostra` on the window system's thread and waits for the answer it promises. Waiting on the
// window system's thread would wait for the dialog that thread has to show.
template <typename Risposta>
Risposta chiedi(const DialoghiGtk::Posta& posta, std::function<void(std::shared_ptr<Attesa<Risposta>>)> mostra) {
  if (g_main_context_is_owner(g_main_context_default())) {
    return std::unexpected(std::string("dialogo chiesto dal thread della finestra"));
  }
  auto attesa = std::make_shared<Attesa<Risposta>>();
  auto futuro = attesa->futuro();
  if (!posta([attesa, mostra = std::move(mostra)] { mostra(attesa); })) {
    return std::unexpected(std::string("il ciclo della finestra e' finito"));
  }
  return futuro.get();
}

bool posta_nel_contesto_predefinito(std::function<void()> compito) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer d) -> gboolean {
        (*static_cast<std::function<void()>*>(d))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(compito)), [](gpointer d) { delete static_cast<std::function<void()>*>(d); });
  return true;
}

// An open dialog's words and its one filter.
struct Apertura {
  std::string titolo;
  std::string filtro;
  std::vector<std::string> modelli;
  std::string apri;
  std::string annulla;
  bool multipla = false;
};

GtkFileChooserNative* dialogo_di_apertura(const Apertura& a, GtkWindow* genitore) {
  GtkFileChooserNative* dialogo = gtk_file_chooser_native_new(a.titolo.c_str(), genitore, GTK_FILE_CHOOSER_ACTION_OPEN,
                                                              a.apri.c_str(), a.annulla.c_str());
  GtkFileFilter* filtro = gtk_file_filter_new();
  gtk_file_filter_set_name(filtro, a.filtro.c_str());
  for (const std::string& modello : a.modelli) gtk_file_filter_add_pattern(filtro, modello.c_str());
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialogo), filtro);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialogo), a.multipla ? TRUE : FALSE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialogo), TRUE);
  return dialogo;
}

// Shows an open dialog over `genitore`; the chosen files go to `attesa`.
void mostra_apertura(const Apertura& a, GtkWindow* genitore, std::shared_ptr<Attesa<RispostaIngresso>> attesa) {
  GtkFileChooserNative* dialogo = dialogo_di_apertura(a, genitore);
  attendi_risposta<RispostaIngresso>(dialogo, file_scelti, std::move(attesa));
  mostra_con_campo_posizione(dialogo, genitore);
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

DialoghiGtk::DialoghiGtk(std::function<GtkWindow*()> genitore, Posta posta)
    : genitore_(std::move(genitore)), posta_(posta ? std::move(posta) : Posta(posta_nel_contesto_predefinito)) {}

std::string DialoghiGtk::ultima_lingua() {
  std::lock_guard lock(mutex_);
  return lingua_;
}

RispostaDialogo DialoghiGtk::apri_pdf() {
  const TestiDialoghi& testi = testi_dialoghi(ultima_lingua());
  Apertura a{std::string(testi.titolo_pdf),
             "PDF",
             {modello_estensione("pdf")},
             std::string(testi.apri),
             std::string(testi.annulla)};
  auto scelta = chiedi<RispostaIngresso>(posta_, [this, a = std::move(a)](auto attesa) {
    mostra_apertura(a, genitore_ ? genitore_() : nullptr, std::move(attesa));
  });
  if (!scelta) return std::unexpected(std::move(scelta.error()));
  if (!*scelta || (*scelta)->empty()) return std::nullopt;
  return std::move((*scelta)->front());
}

RispostaIngresso DialoghiGtk::apri_ingresso(std::string_view lingua) {
  {
    std::lock_guard lock(mutex_);
    lingua_ = lingua;
  }
  const TestiDialoghi& testi = testi_dialoghi(lingua);
  Apertura a{std::string(testi.titolo_ingresso),
             std::string(testi.filtro_ingresso),
             {"*.pdf", "*.PDF", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG", "*.png", "*.PNG", "*.zip", "*.ZIP"},
             std::string(testi.apri),
             std::string(testi.annulla),
             true};
  return chiedi<RispostaIngresso>(posta_, [this, a = std::move(a)](auto attesa) {
    mostra_apertura(a, genitore_ ? genitore_() : nullptr, std::move(attesa));
  });
}

RispostaSalvataggio DialoghiGtk::salva(const RichiestaSalvataggio& r) {
  return chiedi<RispostaSalvataggio>(posta_, [this, r](auto attesa) {
    GtkWindow* genitore = genitore_ ? genitore_() : nullptr;
    const TestiDialoghi& testi = testi_dialoghi(r.lingua);
    GtkFileChooserNative* dialogo = gtk_file_chooser_native_new(
        std::string(testi.titolo_salvataggio).c_str(), genitore, GTK_FILE_CHOOSER_ACTION_SAVE,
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
    attendi_risposta<RispostaSalvataggio>(
        dialogo,
        [](GtkFileChooser* s, gint risposta) {
          return percorso_scelto(s, risposta, "nessun file scelto", "la posizione scelta non e' un percorso locale: ");
        },
        std::move(attesa));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
  });
}

RispostaCartella DialoghiGtk::scegli_cartella(const RichiestaCartella& r) {
  return chiedi<RispostaCartella>(posta_, [this, r](auto attesa) {
    GtkWindow* genitore = genitore_ ? genitore_() : nullptr;
    const TestiDialoghi& testi = testi_dialoghi(r.lingua);
    GtkFileChooserNative* dialogo = gtk_file_chooser_native_new(
        std::string(testi.titolo_cartella).c_str(), genitore, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
        std::string(testi.scegli).c_str(), std::string(testi.annulla).c_str());
    // A real folder to start in, where a typed path is read against: never the list of recent files.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialogo), cartella_di_partenza(r.cartella).c_str());
    attendi_risposta<RispostaCartella>(
        dialogo,
        [](GtkFileChooser* s, gint risposta) {
          return percorso_scelto(s, risposta, "nessuna cartella scelta",
                                 "la cartella scelta non e' un percorso locale: ");
        },
        std::move(attesa));
    mostra_con_campo_posizione(dialogo, genitore);
  });
}

}  // namespace quarvelo
