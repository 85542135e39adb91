/*
 * Shows a file to the user in two attempts: ShowItems over the session bus, then opening the
 * containing folder with the default application. Both work on URIs built from the absolute path,
 * and only a failure of the second attempt is reported. The small deleters let unique_ptr release
 * GLib objects, strings and errors on every return path.
 */
#include "shell/gestore_file_desktop.hpp"

#include <gio/gio.h>
#include <sys/stat.h>

#include <memory>
#include <system_error>

namespace quarvelo {
namespace {

constexpr const char* NOME_GESTORE = "org.freedesktop.FileManager1";
constexpr const char* OGGETTO_GESTORE = "/org/freedesktop/FileManager1";

struct LiberaOggetto {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <typename T>
using RifOggetto = std::unique_ptr<T, LiberaOggetto>;

struct LiberaTesto {
  void operator()(gchar* p) const { g_free(p); }
};
using TestoG = std::unique_ptr<gchar, LiberaTesto>;

struct LiberaErrore {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErroreG = std::unique_ptr<GError, LiberaErrore>;

// The file manager of the session selects the file in its folder.
bool mostra_con_gestore(const char* uri, int attesa_ms) {
  GError* errore = nullptr;
  RifOggetto<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &errore));
  ErroreG custode(errore);
  if (!bus) return false;
  GVariantBuilder elementi;
  g_variant_builder_init(&elementi, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&elementi, "s", uri);
  // g_variant_new takes over the builder's contents and the call takes over the floating tuple, so
  // neither is freed here; attesa_ms limits the wait for the reply.
  GVariant* risposta = g_dbus_connection_call_sync(bus.get(), NOME_GESTORE, OGGETTO_GESTORE, NOME_GESTORE, "ShowItems",
                                                   g_variant_new("(ass)", &elementi, ""), nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, attesa_ms, nullptr, &errore);
  // A successful connection left errore null, so the guard was empty until now and takes the
  // call's error, if any.
  custode.reset(errore);
  if (risposta == nullptr) return false;
  g_variant_unref(risposta);
  return true;
}

}  // namespace

std::expected<void, ErroreMostra> GestoreFileDesktop::mostra(const std::filesystem::path& percorso) {
  struct stat st {};
  // Any stat failure counts as absent, including a dangling link or a parent folder that may not
  // be searched.
  if (::stat(percorso.c_str(), &st) != 0) return std::unexpected(PercorsoAssente{});
  std::error_code ec;
  const std::filesystem::path assoluto = std::filesystem::absolute(percorso, ec);
  if (ec) return std::unexpected(PercorsoAssente{});

  RifOggetto<GFile> file(g_file_new_for_path(assoluto.c_str()));
  const TestoG uri(g_file_get_uri(file.get()));
  if (mostra_con_gestore(uri.get(), attesa_ms_)) return {};

  // No file manager on the bus: the folder alone, in the application the user has for folders.
  RifOggetto<GFile> cartella(g_file_get_parent(file.get()));
  const TestoG uri_cartella(g_file_get_uri(cartella ? cartella.get() : file.get()));
  GError* errore = nullptr;
  if (g_app_info_launch_default_for_uri(uri_cartella.get(), nullptr, &errore)) return {};
  const ErroreG custode(errore);
  return std::unexpected(std::string(errore != nullptr ? errore->message : "nessuna applicazione per le cartelle"));
}

}  // namespace quarvelo
