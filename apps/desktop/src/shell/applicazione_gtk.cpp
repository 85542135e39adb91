#include "shell/applicazione_gtk.hpp"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "batch/comandi_blocco.hpp"
#include "bridge/codici_errore.hpp"
#include "export_command/comandi_export.hpp"
#include "platform/avvio.hpp"
#include "platform/dialoghi.hpp"
#include "platform/traccia.hpp"
#include "review/detection_state.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"
#include "sessions/document_commands.hpp"
#include "shell/dialoghi_gtk.hpp"
#include "shell/gestore_file_desktop.hpp"

namespace quarvelo {
namespace fs = std::filesystem;
namespace {

constexpr const char* SCHEMA = "quarvelo";
constexpr std::string_view ORIGINE = "quarvelo://app/";
constexpr std::string_view PERCORSO_COMANDI = "/_comandi/";
constexpr const char* GESTORE_EVENTI = "quarvelo_eventi";

// Owns one reference of a GObject.
template <typename T>
class RifG {
 public:
  RifG() = default;
  // Takes over a reference the caller owns.
  static RifG prendi(T* p) {
    RifG r;
    r.p_ = p;
    return r;
  }
  // Adds a reference of its own.
  static RifG condividi(T* p) { return prendi(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }
  RifG(const RifG& o) : p_(o.p_ ? static_cast<T*>(g_object_ref(o.p_)) : nullptr) {}
  RifG(RifG&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  RifG& operator=(RifG o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~RifG() {
    if (p_) g_object_unref(p_);
  }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

struct LiberaG {
  void operator()(gchar* p) const { g_free(p); }
};
using TestoG = std::unique_ptr<gchar, LiberaG>;

// Runs tasks on the window system's thread, in the order they were posted; refuses once the event
// loop has ended.
class ThreadUi {
 public:
  bool posta(std::function<void()> compito) {
    if (finito_) {
      // The task may hold references of the web view's objects, which may be released only on the
      // window system's thread: once its loop has ended they are left to the process's exit.
      new std::function<void()>(std::move(compito));  // NOLINT: deliberately never released
      return false;
    }
    auto* dati = new std::function<void()>(std::move(compito));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer d) -> gboolean {
          (*static_cast<std::function<void()>*>(d))();
          return G_SOURCE_REMOVE;
        },
        dati, [](gpointer d) { delete static_cast<std::function<void()>*>(d); });
    return true;
  }
  void finisci() { finito_ = true; }

 private:
  std::atomic<bool> finito_ = false;
};

// The preferred languages of the user's locale as the web view reports them ("de-CH", "de").
std::vector<std::string> lingue_preferite() {
  std::vector<std::string> out;
  for (const gchar* const* nome = g_get_language_names(); *nome != nullptr; ++nome) {
    std::string n(*nome);
    if (n == "C" || n == "POSIX" || n.find('.') != std::string::npos || n.find('@') != std::string::npos) continue;
    std::ranges::replace(n, '_', '-');
    if (std::ranges::find(out, n) == out.end()) out.push_back(n);
  }
  return out;
}

fs::path cartella_dati_web() { return fs::path(g_get_user_data_dir()) / "quarvelo" / "web"; }
fs::path cartella_cache_web() { return fs::path(g_get_user_cache_dir()) / "quarvelo" / "web"; }

}  // namespace

struct ApplicazioneGtk::Interno {
  // The events to the page: queued in order and delivered on the window system's thread, only for the
  // names the page listens to.
  class Eventi : public Emettitore {
   public:
    explicit Eventi(ThreadUi& ui) : ui_(ui) {}

    void consegna(std::string nome, std::string payload) override {
      bool pianifica = false;
      {
        std::lock_guard lock(mutex_);
        if (!ascoltati_.contains(nome)) return;
        coda_.emplace_back(std::move(nome), std::move(payload));
        pianifica = !pianificato_;
        pianificato_ = pianificato_ || pianifica;
      }
      if (pianifica) ui_.posta([this] { svuota(); });
    }

    void ascolta(const std::string& nome, bool attivo) {
      std::lock_guard lock(mutex_);
      int& conto = ascoltati_[nome];
      conto = std::max(0, conto + (attivo ? 1 : -1));
      if (conto == 0) ascoltati_.erase(nome);
    }
    bool ascoltato(const std::string& nome) {
      std::lock_guard lock(mutex_);
      return ascoltati_.contains(nome);
    }
    // A new page listens to nothing yet.
    void dimentica() {
      std::lock_guard lock(mutex_);
      ascoltati_.clear();
      coda_.clear();
    }
    void imposta_vista(WebKitWebView* vista) { vista_ = vista; }

   private:
    void svuota() {
      std::vector<std::pair<std::string, std::string>> da_consegnare;
      {
        std::lock_guard lock(mutex_);
        da_consegnare.swap(coda_);
        pianificato_ = false;
      }
      if (vista_ == nullptr) return;
      for (const auto& [nome, payload] : da_consegnare) {
        // The payload travels as an argument, never as script text.
        GVariantBuilder argomenti;
        g_variant_builder_init(&argomenti, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&argomenti, "{sv}", "nome", g_variant_new_string(nome.c_str()));
        g_variant_builder_add(&argomenti, "{sv}", "dati", g_variant_new_string(payload.c_str()));
        webkit_web_view_call_async_javascript_function(
            vista_, "if (window.__quarvelo_evento) window.__quarvelo_evento(nome, dati);", -1,
            g_variant_builder_end(&argomenti), nullptr, nullptr, nullptr, nullptr, nullptr);
      }
    }

    ThreadUi& ui_;
    std::mutex mutex_;
    std::map<std::string, int> ascoltati_;
    std::vector<std::pair<std::string, std::string>> coda_;
    bool pianificato_ = false;
    WebKitWebView* vista_ = nullptr;
  };

  // The application window as commands see it.
  class FinestraGtk : public Finestra {
   public:
    FinestraGtk(Interno& interno) : interno_(interno) {}

    std::expected<void, std::string> distruggi() override {
      auto promessa = std::make_shared<std::promise<std::expected<void, std::string>>>();
      auto futuro = promessa->get_future();
      const bool postato = interno_.ui.posta([this, promessa] {
        if (interno_.finestra == nullptr) {
          promessa->set_value(std::unexpected("la finestra non esiste piu'"));
          return;
        }
        // Destroyed, not asked to close: the page's own close interception is not triggered again.
        gtk_widget_destroy(GTK_WIDGET(interno_.finestra));
        promessa->set_value({});
      });
      if (!postato) return std::unexpected("il ciclo della finestra e' finito");
      return futuro.get();
    }
    void porta_avanti() override {
      interno_.ui.posta([this] {
        if (interno_.finestra != nullptr) gtk_window_present(interno_.finestra);
      });
    }

   private:
    Interno& interno_;
  };

  // A command's answer to a request on the app's scheme: the body's bytes with status 200, or the
  // rejection as JSON with status 400.
  class CanaleRichiesta : public CanaleRisposta {
   public:
    CanaleRichiesta(ThreadUi& ui, WebKitURISchemeRequest* richiesta)
        : ui_(ui), richiesta_(RifG<WebKitURISchemeRequest>::condividi(richiesta)) {}
    void risolvi(std::string json) override { finisci(200, "application/json", std::move(json)); }
    void risolvi_byte(std::vector<std::uint8_t> byte) override {
      finisci(200, "application/octet-stream", std::string(byte.begin(), byte.end()));
    }
    void rifiuta(std::string json) override { finisci(400, "application/json", std::move(json)); }

    ~CanaleRichiesta() override {
      if (richiesta_.get() != nullptr) ui_.posta([richiesta = std::move(richiesta_)] {});
    }

   private:
    void finisci(int stato, const char* tipo, std::string corpo) {
      if (richiesta_.get() == nullptr) return;  // answered already
      ui_.posta([richiesta = std::move(richiesta_), stato, tipo, corpo = std::move(corpo)]() mutable {
        rispondi(richiesta.get(), stato, tipo, std::move(corpo));
      });
    }
    ThreadUi& ui_;
    RifG<WebKitURISchemeRequest> richiesta_;
  };

  explicit Interno(ConfigurazioneApp c) : config(std::move(c)), eventi(std::make_shared<Eventi>(ui)), app(eventi) {}

  static void rispondi(WebKitURISchemeRequest* richiesta, int stato, const char* tipo, std::string corpo) {
    auto* dati = new std::string(std::move(corpo));
    GBytes* byte = g_bytes_new_with_free_func(
        dati->data(), dati->size(), [](gpointer d) { delete static_cast<std::string*>(d); }, dati);
    GInputStream* flusso = g_memory_input_stream_new_from_bytes(byte);
    WebKitURISchemeResponse* risposta =
        webkit_uri_scheme_response_new(flusso, static_cast<gint64>(g_bytes_get_size(byte)));
    webkit_uri_scheme_response_set_status(risposta, stato, nullptr);
    webkit_uri_scheme_response_set_content_type(risposta, tipo);
    SoupMessageHeaders* intestazioni = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The headers replace what the response set by itself: the content type goes with them.
    soup_message_headers_append(intestazioni, "Content-Type", tipo);
    soup_message_headers_append(intestazioni, "Content-Security-Policy", std::string(POLITICA_CONTENUTI).c_str());
    soup_message_headers_append(intestazioni, "Cache-Control", "no-store");
    soup_message_headers_append(intestazioni, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(risposta, intestazioni);
    webkit_uri_scheme_request_finish_with_response(richiesta, risposta);
    g_object_unref(risposta);
    g_object_unref(flusso);
    g_bytes_unref(byte);
  }

  static void rifiuta_richiesta(WebKitURISchemeRequest* richiesta, const char* motivo) {
    GError* errore = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, motivo);
    webkit_uri_scheme_request_finish_error(richiesta, errore);
    g_error_free(errore);
  }

  // Every request on the app's scheme: an embedded file, or a command whose answer is raw bytes.
  void richiesta_schema(WebKitURISchemeRequest* richiesta) {
    const std::string_view uri = webkit_uri_scheme_request_get_uri(richiesta);
    if (!uri.starts_with(ORIGINE)) return rifiuta_richiesta(richiesta, "origine sconosciuta");
    std::string percorso = webkit_uri_scheme_request_get_path(richiesta);
    if (percorso.starts_with(PERCORSO_COMANDI)) return comando_da_richiesta(richiesta, percorso);
    if (percorso == "/") percorso = "/index.html";
    const RisorsaWeb* risorsa = trova_risorsa(config.risorse, percorso);
    if (risorsa == nullptr) return rifiuta_richiesta(richiesta, "risorsa inesistente");
    auto byte = decomprimi(*risorsa);
    if (!byte) return rifiuta_richiesta(richiesta, byte.error().c_str());
    rispondi(richiesta, 200, std::string(risorsa->tipo).c_str(), std::move(*byte));
  }

  void comando_da_richiesta(WebKitURISchemeRequest* richiesta, const std::string& percorso) {
    const std::string_view metodo = webkit_uri_scheme_request_get_http_method(richiesta);
    if (metodo != "POST") return rifiuta_richiesta(richiesta, "i comandi si chiamano con POST");
    TestoG nome(g_uri_unescape_string(percorso.c_str() + PERCORSO_COMANDI.size(), nullptr));
    std::string corpo;
    if (GInputStream* flusso = webkit_uri_scheme_request_get_http_body(richiesta)) {
      char blocco[16384];
      for (gssize letti; (letti = g_input_stream_read(flusso, blocco, sizeof blocco, nullptr, nullptr)) > 0;) {
        corpo.append(blocco, static_cast<std::size_t>(letti));
      }
      g_object_unref(flusso);
    }
    Invocazione invocazione{nome ? nome.get() : "", nlohmann::json::parse(corpo, nullptr, false),
                            std::make_unique<CanaleRichiesta>(ui, richiesta), finestra_comandi};
    if (invocazione.comando.empty() || std::get<nlohmann::json>(invocazione.argomenti).is_discarded()) {
      invocazione.canale->rifiuta(nlohmann::json("richiesta di comando illeggibile").dump());
      return;
    }
    dispatcher->invoca(std::move(invocazione));
  }

  void messaggio_eventi(JSCValue* valore) {
    if (!jsc_value_is_string(valore)) return;
    TestoG testo(jsc_value_to_string(valore));
    const auto m = nlohmann::json::parse(testo.get(), nullptr, false);
    if (!m.is_object() || !m.contains("evento") || !m["evento"].is_string() || !m.contains("attivo")) return;
    eventi->ascolta(m["evento"].get<std::string>(), m["attivo"] == true);
  }

  // Only the app's own pages are shown: every other navigation (a link, a dropped file, a script
  // setting the location) is refused, and nothing opens a second window.
  static gboolean decidi(WebKitWebView*, WebKitPolicyDecision* decisione, WebKitPolicyDecisionType tipo, gpointer) {
    if (tipo == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* risposta = WEBKIT_RESPONSE_POLICY_DECISION(decisione);
      if (!webkit_response_policy_decision_is_mime_type_supported(risposta)) {
        webkit_policy_decision_ignore(decisione);
        return TRUE;
      }
      return FALSE;
    }
    auto* navigazione = WEBKIT_NAVIGATION_POLICY_DECISION(decisione);
    WebKitNavigationAction* azione = webkit_navigation_policy_decision_get_navigation_action(navigazione);
    const std::string_view uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(azione));
    if (tipo == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !uri.starts_with(ORIGINE)) {
      traccia("navigazione rifiutata");
      webkit_policy_decision_ignore(decisione);
      return TRUE;
    }
    return FALSE;
  }

  // The context menu keeps editing entries only: no reload, back, forward or opening of links.
  static gboolean menu_contestuale(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
    static constexpr WebKitContextMenuAction CONSENTITE[] = {
        WEBKIT_CONTEXT_MENU_ACTION_COPY,
        WEBKIT_CONTEXT_MENU_ACTION_CUT,
        WEBKIT_CONTEXT_MENU_ACTION_PASTE,
        WEBKIT_CONTEXT_MENU_ACTION_DELETE,
        WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
        WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS,
        WEBKIT_CONTEXT_MENU_ACTION_UNICODE,
        WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS,
        WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING,
        WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
        WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
    };
    std::vector<WebKitContextMenuItem*> da_togliere;
    for (GList* l = webkit_context_menu_get_items(menu); l != nullptr; l = l->next) {
      auto* voce = static_cast<WebKitContextMenuItem*>(l->data);
      const auto azione = webkit_context_menu_item_get_stock_action(voce);
      if (azione != WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION &&
          std::ranges::find(CONSENTITE, azione) == std::end(CONSENTITE)) {
        da_togliere.push_back(voce);
      }
    }
    for (auto* voce : da_togliere) webkit_context_menu_remove(menu, voce);
    // A menu left with nothing useful (or only separators) is not shown.
    bool utile = false;
    for (GList* l = webkit_context_menu_get_items(menu); l != nullptr; l = l->next) {
      utile = utile || !webkit_context_menu_item_is_separator(static_cast<WebKitContextMenuItem*>(l->data));
    }
    return utile ? FALSE : TRUE;
  }

  // Dragged files from outside: the page hears "dentro" and "fuori", a drop goes to the input job and
  // never reaches the web view (a PDF dropped there would replace the page and lose unsaved review).
  static bool trascinamento_esterno(GtkWidget*, GdkDragContext* contesto) {
    if (gtk_drag_get_source_widget(contesto) != nullptr) return false;
    for (GList* l = gdk_drag_context_list_targets(contesto); l != nullptr; l = l->next) {
      TestoG nome(gdk_atom_name(GDK_POINTER_TO_ATOM(l->data)));
      if (std::string_view(nome.get()) == "text/uri-list") return true;
    }
    return false;
  }
  static gboolean sopra(GtkWidget* w, GdkDragContext* c, gint, gint, guint tempo, gpointer dati) {
    if (!trascinamento_esterno(w, c)) return FALSE;
    auto* self = static_cast<Interno*>(dati);
    if (!self->trascinamento_dentro) {
      self->trascinamento_dentro = true;
      emetti_trascinamento(*self->eventi, true);
    }
    gdk_drag_status(c, GDK_ACTION_COPY, tempo);
    return TRUE;
  }
  static void uscita(GtkWidget* w, GdkDragContext* c, guint, gpointer dati) {
    auto* self = static_cast<Interno*>(dati);
    if (!self->trascinamento_dentro) return;
    self->trascinamento_dentro = false;
    emetti_trascinamento(*self->eventi, false);
    if (trascinamento_esterno(w, c)) g_signal_stop_emission_by_name(w, "drag-leave");
  }
  static gboolean rilascio(GtkWidget* w, GdkDragContext* c, gint, gint, guint tempo, gpointer) {
    if (!trascinamento_esterno(w, c)) return FALSE;
    gtk_drag_get_data(w, c, gdk_atom_intern_static_string("text/uri-list"), tempo);
    return TRUE;
  }
  static void dati_rilasciati(GtkWidget* w, GdkDragContext* c, gint, gint, GtkSelectionData* selezione, guint,
                              guint tempo, gpointer dati) {
    if (!trascinamento_esterno(w, c)) return;
    g_signal_stop_emission_by_name(w, "drag-data-received");
    auto* self = static_cast<Interno*>(dati);
    std::vector<fs::path> percorsi;
    if (gchar** uri = gtk_selection_data_get_uris(selezione)) {
      for (gchar** u = uri; *u != nullptr; ++u) {
        if (TestoG file{g_filename_from_uri(*u, nullptr, nullptr)}) percorsi.emplace_back(file.get());
      }
      g_strfreev(uri);
    }
    gtk_drag_finish(c, !percorsi.empty(), FALSE, tempo);
    if (self->config.al_rilascio && !percorsi.empty()) self->config.al_rilascio(std::move(percorsi));
  }

  void crea_finestra(GtkApplication* applicazione) {
    WebKitWebsiteDataManager* dati =
        webkit_website_data_manager_new("base-data-directory", cartella_dati_web().c_str(), "base-cache-directory",
                                        cartella_cache_web().c_str(), nullptr);
    contesto = RifG<WebKitWebContext>::prendi(webkit_web_context_new_with_website_data_manager(dati));
    g_object_unref(dati);
    webkit_web_context_register_uri_scheme(
        contesto.get(), SCHEMA,
        [](WebKitURISchemeRequest* r, gpointer d) { static_cast<Interno*>(d)->richiesta_schema(r); }, this, nullptr);
    WebKitSecurityManager* sicurezza = webkit_web_context_get_security_manager(contesto.get());
    webkit_security_manager_register_uri_scheme_as_secure(sicurezza, SCHEMA);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(sicurezza, SCHEMA);
    const auto lingue = lingue_preferite();
    std::vector<const gchar*> puntatori;
    for (const auto& l : lingue) puntatori.push_back(l.c_str());
    puntatori.push_back(nullptr);
    if (!lingue.empty()) webkit_web_context_set_preferred_languages(contesto.get(), puntatori.data());
    g_signal_connect(contesto.get(), "download-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* d, gpointer) { webkit_download_cancel(d); }),
                     nullptr);

    // Commands come as requests on the app's scheme, never as script messages with a reply: a reply
    // answered later than the signal has to be a script value of the message's own context, which the
    // web view drops after ten quiet seconds, during a long analysis; a value made in it then
    // corrupts the web view's memory. The only script message left is read while its signal runs.
    WebKitUserContentManager* contenuti = webkit_user_content_manager_new();
    g_signal_connect(contenuti, "script-message-received::quarvelo_eventi",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* r, gpointer d) {
                       static_cast<Interno*>(d)->messaggio_eventi(webkit_javascript_result_get_js_value(r));
                     }),
                     this);
    webkit_user_content_manager_register_script_message_handler(contenuti, GESTORE_EVENTI);

    vista = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contesto.get(), "user-content-manager", contenuti, nullptr));
    g_object_unref(contenuti);
    WebKitSettings* impostazioni = webkit_web_view_get_settings(vista);
    webkit_settings_set_javascript_can_open_windows_automatically(impostazioni, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(impostazioni, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(impostazioni, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(impostazioni, FALSE);
    webkit_settings_set_enable_developer_extras(impostazioni, FALSE);
    webkit_settings_set_enable_html5_local_storage(impostazioni, TRUE);
    eventi->imposta_vista(vista);

    g_signal_connect(vista, "decide-policy", G_CALLBACK(decidi), this);
    g_signal_connect(vista, "context-menu", G_CALLBACK(menu_contestuale), this);
    g_signal_connect(
        vista, "create",
        G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }), this);
    g_signal_connect(vista, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                       // A page that starts loading listens to nothing yet.
                       if (e == WEBKIT_LOAD_STARTED) static_cast<Interno*>(d)->eventi->dimentica();
                     }),
                     this);
    g_signal_connect(vista, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView* v, WebKitWebProcessTerminationReason motivo, gpointer d) {
                       if (motivo == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
                       // A crashed page is loaded again rather than leaving a blank window.
                       traccia("processo web terminato: pagina ricaricata");
                       static_cast<Interno*>(d)->eventi->dimentica();
                       webkit_web_view_load_uri(v, "quarvelo://app/index.html");
                     }),
                     this);
    g_signal_connect(vista, "drag-motion", G_CALLBACK(sopra), this);
    g_signal_connect(vista, "drag-leave", G_CALLBACK(uscita), this);
    g_signal_connect(vista, "drag-drop", G_CALLBACK(rilascio), this);
    g_signal_connect(vista, "drag-data-received", G_CALLBACK(dati_rilasciati), this);

    finestra = GTK_WINDOW(gtk_application_window_new(applicazione));
    gtk_window_set_title(finestra, "Quarvelo");
    gtk_window_set_default_size(finestra, 1280, 680);
    gtk_widget_set_size_request(GTK_WIDGET(finestra), 640, 540);
    gtk_widget_set_name(GTK_WIDGET(finestra), "main");
    gtk_container_add(GTK_CONTAINER(finestra), GTK_WIDGET(vista));
    g_signal_connect(finestra, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer d) -> gboolean {
                       return static_cast<Interno*>(d)->richiesta_chiusura() ? TRUE : FALSE;
                     }),
                     this);
    g_signal_connect(finestra, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer d) {
                       auto* self = static_cast<Interno*>(d);
                       self->finestra = nullptr;
                       self->vista = nullptr;
                       self->eventi->imposta_vista(nullptr);
                     }),
                     this);
    webkit_web_view_load_uri(vista, "quarvelo://app/index.html");
    gtk_widget_show_all(GTK_WIDGET(finestra));
    if (config.alla_finestra) config.alla_finestra(vista);
  }

  // The close request goes to the page when it listens for it and answers, so unsaved review can be
  // settled first; otherwise the window closes.
  bool richiesta_chiusura() {
    const std::string nome(EVENTO_CHIUSURA);
    if (vista == nullptr || !webkit_web_view_get_is_web_process_responsive(vista) || !eventi->ascoltato(nome)) {
      return false;
    }
    emetti(*eventi, nome, nullptr);
    return true;
  }

  // The set-up hook: the heartbeat when tracing, the model folder, and a PDF named on the command line.
  void prepara_applicazione(std::span<const std::string> argomenti) {
    if (std::getenv("QUARVELO_TRACCIA_COMANDI") != nullptr) {
      battito.emplace([this](std::function<void()> compito) { return ui.posta(std::move(compito)); });
    }
    if (modello) modello->set_model_folder(cartella_modello(std::getenv("QUARVELO_NER_DIR"), cartella_eseguibile()));
    imposta_apertura(*coda, *eventi, pdf_da_riga_di_comando(argomenti));
  }

  int riga_di_comando(GApplicationCommandLine* riga) {
    gint n = 0;
    gchar** argv = g_application_command_line_get_arguments(riga, &n);
    std::vector<std::string> argomenti(argv, argv + n);
    g_strfreev(argv);
    if (g_application_command_line_get_is_remote(riga)) {
      const gchar* cwd = g_application_command_line_get_cwd(riga);
      gestisci_seconda_apertura(argomenti, cwd != nullptr ? fs::path(cwd) : fs::path("/"), *coda, *eventi,
                                finestra_comandi.get());
      return 0;
    }
    if (finestra == nullptr) {
      crea_finestra(gtk_app.get());
      prepara_applicazione(argomenti);
    }
    return 0;
  }

  ConfigurazioneApp config;
  ThreadUi ui;
  std::shared_ptr<Eventi> eventi;
  Applicazione app;
  std::optional<Dispatcher> dispatcher;
  std::shared_ptr<StatoIngresso> stato_ingresso;
  std::shared_ptr<CodaApertura> coda;
  std::shared_ptr<Finestra> finestra_comandi;
  // The name model's holder, shared by every session; it receives the model folder from the set-up hook.
  std::shared_ptr<NerModelSlot> modello;
  std::optional<BattitoUi> battito;
  RifG<GtkApplication> gtk_app;
  RifG<WebKitWebContext> contesto;
  GtkWindow* finestra = nullptr;
  WebKitWebView* vista = nullptr;
  bool trascinamento_dentro = false;
  bool primaria = false;
};

ApplicazioneGtk::ApplicazioneGtk(ConfigurazioneApp config) : interno_(std::make_unique<Interno>(std::move(config))) {}

ApplicazioneGtk::~ApplicazioneGtk() = default;

Applicazione& ApplicazioneGtk::app() { return interno_->app; }
Dispatcher& ApplicazioneGtk::dispatcher() { return *interno_->dispatcher; }
std::shared_ptr<StatoIngresso> ApplicazioneGtk::stato_ingresso() { return interno_->stato_ingresso; }
std::shared_ptr<CodaApertura> ApplicazioneGtk::coda_apertura() { return interno_->coda; }

std::expected<void, std::string> ApplicazioneGtk::prepara() {
  auto& i = *interno_;
  // Before anything else can print a message of its own: a start failure is exactly one line.
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("nessun display disponibile");
  // The file choosers would keep every document opened and every export saved in the user's list of
  // recent files, and show it to the next dialog.
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
  const unsigned processori = std::thread::hardware_concurrency();
  // One application per user session: a second launch hands its command line over and ends. Without
  // a session bus the application still starts, alone.
  i.gtk_app = RifG<GtkApplication>::prendi(
      gtk_application_new(i.config.id_applicazione.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  g_signal_connect(i.gtk_app.get(), "command-line",
                   G_CALLBACK(+[](GApplication*, GApplicationCommandLine* riga, gpointer d) -> int {
                     return static_cast<Interno*>(d)->riga_di_comando(riga);
                   }),
                   &i);
  // Emitted only in the instance that stays; a second launch hands over and never sees it.
  g_signal_connect(i.gtk_app.get(), "startup",
                   G_CALLBACK(+[](GApplication*, gpointer d) { static_cast<Interno*>(d)->primaria = true; }), &i);
  // The model's holder before the state that shares it with every session.
  i.modello = application_model_slot();
  auto stato = std::make_shared<AppState>();
  stato->ner_model = i.modello;
  i.app.stati().gestisci(stato);
  i.app.stati().gestisci(std::make_shared<Blocco>());
  i.stato_ingresso = std::make_shared<StatoIngresso>(crea_cartella_istanza());
  i.app.stati().gestisci(i.stato_ingresso);
  i.coda = std::make_shared<CodaApertura>();
  i.app.stati().gestisci(i.coda);
  i.finestra_comandi = std::make_shared<Interno::FinestraGtk>(i);
  i.app.imposta_finestra_principale(i.finestra_comandi);
  // The dialogs belong to the main window, read on the window system's thread when one opens. The native
  // chooser falls back to GTK's own dialog where no desktop portal is in use.
  std::shared_ptr<Dialoghi> dialoghi = i.config.dialoghi;
  if (!dialoghi) {
    dialoghi = std::make_shared<DialoghiGtk>(
        [&i] { return i.finestra; }, [&i](std::function<void()> compito) { return i.ui.posta(std::move(compito)); });
  }
  i.app.stati().gestisci<Dialoghi>(dialoghi);
  // At least four workers, so a long analysis never starves page rendering.
  i.dispatcher.emplace(i.app, std::max(4u, processori));
  registra_comandi_shell(*i.dispatcher, i.config.info);
  register_document_commands(*i.dispatcher);
  std::shared_ptr<GestoreFile> gestore_file = i.config.gestore_file;
  if (!gestore_file) gestore_file = std::make_shared<GestoreFileDesktop>();
  registra_comandi_export(*i.dispatcher, PiattaformaExport{dialoghi, gestore_file});
  registra_comandi_blocco(*i.dispatcher, PiattaformaBlocco{.dialoghi = dialoghi,
                                                           .gestore_file = std::move(gestore_file),
                                                           .vista_rilevazione = [](AppState& stato, const Uuid& id)
                                                               -> std::expected<nlohmann::ordered_json, ErroreIpc> {
                                                             auto vista = build_detection_state(stato, id);
                                                             if (!vista) return std::unexpected(vista.error());
                                                             return detection_state_response(*vista);
                                                           }});
  return {};
}

int ApplicazioneGtk::esegui(int argc, char** argv) {
  auto& i = *interno_;
  const int codice = g_application_run(G_APPLICATION(i.gtk_app.get()), argc, argv);
  // The loop has ended: nothing more runs on its thread, and the heartbeat ends with it.
  i.ui.finisci();
  i.battito.reset();
  if (const CartellaIstanza* cartella = i.stato_ingresso ? i.stato_ingresso->cartella_istanza() : nullptr) {
    // A second launch that handed its command line over never used its folder: it goes whole.
    if (!i.primaria) {
      rimuovi_cartella_istanza(cartella->percorso());
    } else {
      svuota_tranne_lucchetto(cartella->percorso());
    }
  }
  return codice;
}

}  // namespace quarvelo
