/*
 * Moves opened documents into and out of the session map that commands share, and reads or
 * completes the sessions in it. The map is touched only while its lock is held; destroying a
 * removed session and reading the file's tail are left until after the release. A session pointer
 * found under the lock must not be used once the lock is gone, so what is needed later is copied
 * out first. The last two functions serve the batch: the path of its saved selection and its
 * language.
 */
#include "sessions/sessions.hpp"

#include <cstdlib>

#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/tail_check.hpp"

namespace quarvelo {

EngineResult<Uuid> insert_session(AppState& app, EngineDocument document, std::filesystem::path path) {
  // Checked before a session exists, so a document without pages never enters the map; it was
  // handed over to this function, which therefore closes it.
  if (pdf_page_count(document) == 0) {
    close_pdf(document);
    return std::unexpected(EngineError::bare(EngineErrorKind::NoPages));
  }
  DocumentSession session{.document = std::move(document), .path = std::move(path)};
  session.ner_model = app.ner_model;
  // Declared outside the locked block so that a session displaced by an equal id is destroyed only
  // after the lock is released.
  std::optional<DocumentSession> replaced;
  Uuid id;
  {
    auto sessions = app.sessions.lock();
    id = random_uuid_v4();
    // try_emplace leaves `session` unmoved when the id is already taken, which is why it can still
    // be moved in below.
    auto [it, inserted] = sessions->documents.try_emplace(id, std::move(session));
    if (!inserted) {
      replaced.emplace(std::move(it->second));
      it->second = std::move(session);
    }
  }
  return id;
}

bool remove_session(AppState& app, const Uuid& id) {
  decltype(SessionsData::documents)::node_type removed;
  {
    auto sessions = app.announce_and_lock();
    // extract unlinks the entry without destroying it, and for an unknown id gives an empty node,
    // hence the false result.
    removed = sessions->documents.extract(id);
  }
  // The document closes here, under the engine lock alone.
  return !removed.empty();
}

std::string document_file_name(const DocumentSession& session) {
  if (session.display_name) return *session.display_name;
  return valid_utf8(session.path.filename().string());
}

std::expected<DocumentSummaryDto, SessionError> document_summary(AppState& app, const Uuid& id) {
  DocumentSummaryDto summary{.id = id};
  std::filesystem::path path;
  {
    auto sessions = app.announce_and_lock();
    const DocumentSession* session = sessions.find(id);
    if (!session) return std::unexpected(UnknownDocument{});
    summary.file_name = document_file_name(*session);
    const std::uint32_t count = pdf_page_count(session->document);
    for (std::uint32_t i = 0; i < count; ++i) {
      auto geometry = page_size(session->document, i);
      // One page without a size fails the whole summary; a partial page list is never returned.
      if (!geometry) return std::unexpected(geometry.error());
      summary.pages.push_back({i, geometry->displayed_width(), geometry->displayed_height()});
    }
    summary.firmato = document_has_signatures(session->document);
    summary.privacy_massima = session->privacy_massima;
    path = session->path;
  }
  // Only the end of the file is read, outside the lock, so a slow disk holds up no other command.
  const auto truncated = pdf_file_tail_truncated(path.string());
  summary.troncato = truncated.value_or(false);
  // Overrides the answer taken from the open document above when the file on disk cannot be read.
  if (!truncated) summary.firmato = false;
  return summary;
}

void set_session_origin(AppState& app, const Uuid& id, std::string display_name) {
  auto sessions = app.announce_and_lock();
  if (DocumentSession* session = sessions.find(id)) session->display_name = std::move(display_name);
}

void set_session_origin_detail(AppState& app, const Uuid& id, const std::optional<std::filesystem::path>& source) {
  std::optional<std::filesystem::path> origin_folder;
  // /foto/a.jpg gives /foto, while a bare a.jpg gives no folder. The session is marked as imported
  // in both cases, and a folder set earlier is replaced even by none.
  if (source && source->has_parent_path()) origin_folder = source->parent_path();
  auto sessions = app.announce_and_lock();
  if (DocumentSession* session = sessions.find(id)) {
    session->from_import = true;
    session->origin_folder = std::move(origin_folder);
  }
}

void set_pending_password(AppState& app, std::filesystem::path path) {
  auto sessions = app.sessions.lock();
  sessions->pending_password = std::move(path);
}

std::optional<std::filesystem::path> percorso_selezione() {
  std::filesystem::path base;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // An empty or relative value counts as unset. With XDG_DATA_HOME=dati and HOME=/home/u the base
  // is /home/u/.local/share.
  if (data_home && *data_home && std::filesystem::path(data_home).is_absolute()) {
    base = data_home;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home || !std::filesystem::path(home).is_absolute()) return std::nullopt;
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / "quarvelo" / "blocco-selezione.json";
}

void imposta_lingua(Blocco& blocco, std::string_view lingua) {
  // Tested before locking, so an empty code neither waits for the lock nor erases the stored
  // language.
  if (lingua.empty()) return;
  auto dati = blocco.blocca();
  if (dati->lingua != lingua) dati->lingua = lingua;
}

}  // namespace quarvelo
