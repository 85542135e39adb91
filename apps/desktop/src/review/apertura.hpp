#pragma once

// Opening a PDF into a document session (with the password request for a protected file), the retry
// with the password, and closing a session.

#include <expected>
#include <filesystem>
#include <string>

#include "bridge/cancello_ingresso.hpp"
#include "bridge/errore_ipc.hpp"
#include "bridge/record.hpp"
#include "platform/dialoghi.hpp"
#include "platform/stato_ingresso.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"

namespace quarvelo {

// The input busy gate over the managed states: one input job or one open at a time, none while the
// batch runs, a document is analysed or a password is awaited.
std::expected<AmmissioneIngresso, ErroreIpc> occupa_ingresso(StatoIngresso& ingresso, AppState& app, Blocco& blocco);

// Opens the file into a new session and answers its summary. A protected file becomes the pending
// password request instead (password_richiesta); a file without pages leaves no session.
std::expected<DocumentSummaryDto, ErroreIpc> open_document_path(AppState& app, std::filesystem::path path);

// The command's road: the busy gate, the dialog for one PDF, the open. Nothing when the user closed
// the dialog.
std::expected<std::optional<DocumentSummaryDto>, ErroreIpc> open_document(AppState& app, Blocco& blocco,
                                                                          StatoIngresso& ingresso, Dialoghi& dialoghi);

// Opens the file waiting for its password. A wrong password keeps the request for another try; a
// document of a batch row stopped for its password gets the row's name, source and the batch's
// frozen selection.
std::expected<DocumentSummaryDto, ErroreIpc> open_document_with_password(AppState& app, Blocco& blocco,
                                                                         const std::string& password);
// Drops the request, if any.
void annulla_password(AppState& app);

// Ends the session, and removes the work folder the input job made for the document. True when a
// session with the id was open.
bool close_document(AppState& app, StatoIngresso& ingresso, const Uuid& id);

// A job folder of the input job that the batch lets go: every open document whose file lies in it
// (a batch row exported by hand, or opened with its password) takes it over, and the last of them
// to close removes it; a folder no document reads is removed at once.
void rimuovi_o_affida(AppState& app, StatoIngresso& ingresso, const std::filesystem::path& cartella);

}  // namespace quarvelo
