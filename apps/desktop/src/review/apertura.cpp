/*
 * Turns a PDF path into a document session and undoes that on closing, with a detour for files
 * that need a password. An encrypted file leaves its path in the sessions state as the one pending
 * request; the retry takes the path out, opens it and, when a stopped batch row waits for the same
 * file, copies that row's data into the session. Temporary folders are tied to sessions through
 * the file map, and a folder is deleted when its last entry goes. Locks are held for short
 * sections, so a session is looked up again by its id after each gap.
 */
#include "review/apertura.hpp"

#include <algorithm>

#include "analysis/session_review.hpp"
#include "bridge/codici_errore.hpp"
#include "platform/cartella_istanza.hpp"
#include "platform/traccia.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "review/errori_revisione.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;

bool analysis_running_anywhere(AppState& app) {
  auto sessions = app.sessions.lock();
  return std::ranges::any_of(
      sessions->documents, [](const auto& entry) { return entry.second.detection_status == DetectionStatus::Running; });
}

bool password_awaited(AppState& app) { return app.sessions.lock()->pending_password.has_value(); }

// Another open document still reads a file in the folder. The caller holds the file map's mutex.
bool folder_still_held(const StatoIngresso& ingresso, const fs::path& folder) {
  return std::ranges::any_of(ingresso.file_temporanei, [&](const auto& entry) { return entry.second == folder; });
}

// The summary of a session just made; a session whose summary fails goes again, as the front end
// would never learn its id.
std::expected<DocumentSummaryDto, ErroreIpc> summary_of_new_session(AppState& app, const Uuid& id) {
  auto summary = document_summary(app, id);
  if (!summary) {
    remove_session(app, id);
    return std::unexpected(errore_sessione(std::move(summary.error())));
  }
  return std::move(*summary);
}

std::expected<Uuid, ErroreIpc> new_session(AppState& app, EngineDocument document, fs::path path) {
  auto id = insert_session(app, std::move(document), std::move(path));
  // An engine error is put into the error envelope here, so callers pass it on as it is.
  if (!id) return std::unexpected(errore_motore_revisione(std::move(id.error())));
  return *id;
}

// A password answered wrongly puts its file back as the request, unless a newer request came
// meanwhile: that one is kept.
void restore_pending_password(AppState& app, fs::path path) {
  auto sessions = app.sessions.lock();
  if (!sessions->pending_password) sessions->pending_password = std::move(path);
}

// Reads and clears the request under one lock, so two attempts at once cannot both get the same
// path.
std::optional<fs::path> take_pending_password(AppState& app) {
  auto sessions = app.sessions.lock();
  return std::exchange(sessions->pending_password, std::nullopt);
}

// Resolves links and relative parts so that two spellings of one file compare equal. When the file
// cannot be resolved, for example because it is gone, the path is compared as given.
fs::path canonical_or_as_is(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  return ec ? path : canonical;
}

// What a batch row stopped for this file's password hands to the new session.
struct RowHandOver {
  std::string nome;
  std::optional<fs::path> sorgente;
  bool temporaneo = false;
  Selezione selezione;
};

// Looks for the first stopped row with the password reason whose file is the given one; the given
// path must already have gone through canonical_or_as_is. The result is a copy, so nothing refers
// to the batch once its lock is released. Without a frozen selection there is nothing to hand
// over.
std::optional<RowHandOver> row_waiting_for(Blocco& blocco, const fs::path& file) {
  auto dati = blocco.blocca();
  if (!dati->selezione_congelata) return std::nullopt;
  for (const Riga& riga : dati->righe) {
    if (riga.stato != RigaStato::Fermo || !riga.motivi.contains(MotivoRiga::Password)) continue;
    if (canonical_or_as_is(riga.percorso) != file) continue;
    return RowHandOver{riga.nome, riga.sorgente, riga.temporaneo, *dati->selezione_congelata};
  }
  return std::nullopt;
}

// Works in separate sections: the path is copied under the sessions lock, the row is searched with
// that lock released, and the changes are made under it again. The batch lock and the file system
// lookups are thus never used while the sessions are locked.
void take_over_batch_row(AppState& app, Blocco& blocco, const Uuid& id) {
  std::optional<fs::path> path;
  {
    auto sessions = app.announce_and_lock();
    if (const DocumentSession* session = sessions.find(id)) path = session->path;
  }
  if (!path) return;
  const auto row = row_waiting_for(blocco, canonical_or_as_is(*path));
  if (!row) return;
  if (row->temporaneo) set_session_origin_detail(app, id, row->sorgente);
  // The session may have been closed since the first section, so it is looked up again.
  auto sessions = app.announce_and_lock();
  DocumentSession* session = sessions.find(id);
  if (!session) return;
  // The row's name is stored only where it differs from the name the document already gives.
  if (document_file_name(*session) != row->nome) session->display_name = row->nome;
  apply_selection(*session, row->selezione);
}

}  // namespace

std::expected<AmmissioneIngresso, ErroreIpc> occupa_ingresso(StatoIngresso& ingresso, AppState& app, Blocco& blocco) {
  // The checks are passed as functions, and each takes its own lock and releases it before
  // returning, so no two of these locks are held together.
  return occupa_ingresso(ingresso.occupato, ingresso.fermo,
                         ControlliIngresso{
                             .blocco_in_corso = [&] { return blocco.blocca()->in_corso(); },
                             .rilevazione_in_corso = [&] { return analysis_running_anywhere(app); },
                             .attesa_password = [&] { return password_awaited(app); },
                         });
}

std::expected<DocumentSummaryDto, ErroreIpc> open_document_path(AppState& app, fs::path path) {
  if (auto ready = pdfium_ready(); !ready) return std::unexpected(errore_motore_revisione(ready.error()));
  // The path is passed as a string copy, so it is still whole for the pending request or the
  // session below.
  auto document = open_pdf_locked(path.string());
  if (!document) {
    if (document.error().kind == EngineErrorKind::Encrypted) {
      set_pending_password(app, std::move(path));
      traccia("open_document serve-password");
      return std::unexpected(errore_password_richiesta());
    }
    return std::unexpected(errore_motore_revisione(std::move(document.error())));
  }
  const auto id = new_session(app, std::move(*document), std::move(path));
  if (!id) return std::unexpected(id.error());
  auto summary = summary_of_new_session(app, *id);
  if (summary) traccia("open_document fine");
  return summary;
}

std::expected<std::optional<DocumentSummaryDto>, ErroreIpc> open_document(AppState& app, Blocco& blocco,
                                                                          StatoIngresso& ingresso, Dialoghi& dialoghi) {
  // The admission stays in this local until the function returns, so it spans both the dialog and
  // the open.
  auto ammissione = occupa_ingresso(ingresso, app, blocco);
  if (!ammissione) return std::unexpected(std::move(ammissione.error()));
  auto scelta = dialoghi.apri_pdf();
  if (!scelta) return std::unexpected(errore_dialogo(std::move(scelta.error())));
  // A dialog closed without a choice is a success with no value, not an error.
  if (!*scelta) return std::nullopt;
  traccia("open_document dialogo-chiuso");
  auto summary = open_document_path(app, std::move(**scelta));
  if (!summary) return std::unexpected(std::move(summary.error()));
  return std::move(*summary);
}

std::expected<DocumentSummaryDto, ErroreIpc> open_document_with_password(AppState& app, Blocco& blocco,
                                                                         const std::string& password) {
  std::optional<fs::path> path = take_pending_password(app);
  if (!path) return std::unexpected(errore_password_nessuna_attesa());
  if (auto ready = pdfium_ready(); !ready) return std::unexpected(errore_motore_revisione(ready.error()));
  // The guard lives only inside the lambda, so it is released before the sessions lock is taken to
  // restore the request or add the session.
  auto document = [&] {
    PdfiumGuard guard;
    return open_pdf(guard, path->string(), password);
  }();
  if (!document) {
    // With a password given, this error kind means that the password did not open the file.
    if (document.error().kind == EngineErrorKind::Encrypted) {
      restore_pending_password(app, std::move(*path));
      return std::unexpected(errore_password_errata());
    }
    return std::unexpected(errore_motore_revisione(std::move(document.error())));
  }
  const auto id = new_session(app, std::move(*document), std::move(*path));
  if (!id) return std::unexpected(id.error());
  // The row's data goes in before the summary is built, so the summary is read from the session as
  // changed.
  take_over_batch_row(app, blocco, *id);
  auto summary = summary_of_new_session(app, *id);
  if (summary) traccia("open_document_with_password fine");
  return summary;
}

void annulla_password(AppState& app) { take_pending_password(app); }

bool close_document(AppState& app, StatoIngresso& ingresso, const Uuid& id) {
  // The session must go before its map entry. In the opposite order rimuovi_o_affida could still
  // see the session and add an entry after this function had looked for one, and the folder would
  // stay behind.
  const bool closed = remove_session(app, id);
  std::optional<fs::path> folder;
  {
    std::lock_guard lock(ingresso.mutex_file);
    // An id without an entry gives an empty node. If A and B both map to folder F, closing A finds
    // B's entry and keeps F; closing B then finds none and removes it.
    auto node = ingresso.file_temporanei.extract(id);
    // Documents of one archive share its job folder: it goes with the last of them.
    if (node && !folder_still_held(ingresso, node.mapped())) folder = std::move(node.mapped());
  }
  // Deleting files can be slow, so it happens after the mutex is released.
  if (folder) rimuovi_percorso(*folder);
  return closed;
}

void rimuovi_o_affida(AppState& app, StatoIngresso& ingresso, const fs::path& cartella) {
  bool affidata = false;
  {
    // The file map is taken inside the sessions lock, so a session closing meanwhile either is
    // gone before the scan or finds its entry when it closes: the folder is never left unowned.
    auto sessions = app.sessions.lock();
    // Code that needs both locks must take them in this order, sessions first; close_document
    // holds them one after the other, never together.
    std::lock_guard lock(ingresso.mutex_file);
    for (const auto& [id, session] : sessions->documents) {
      if (!dentro_cartella(cartella, session.path)) continue;
      // A document that already has an entry keeps it.
      ingresso.file_temporanei.try_emplace(id, cartella);
      affidata = true;
    }
  }
  if (!affidata) rimuovi_percorso(cartella);
}

}  // namespace quarvelo
