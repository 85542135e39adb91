#pragma once

// Opening a document into a session, its summary for the front end, the name shown for it, the
// small operations that complete a session (origin, pending password), and closing it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/record.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"
#include "sessions/command_errors.hpp"
// rimuovi_percorso, the one removal of work-folder paths that never follows a link.
#include "platform/cartella_istanza.hpp"

namespace quarvelo {

// A new session for an opened document under a fresh random id; a document without pages is closed
// and refused with the engine's NoPages.
EngineResult<Uuid> insert_session(AppState& app, EngineDocument document, std::filesystem::path path);

// Takes the session out of the state and closes its document after the sessions lock is released.
// False when no session has the id.
bool remove_session(AppState& app, const Uuid& id);

// Page sizes as displayed (rotation applied). A file that cannot be read back from disk gives
// firmato and troncato false.
std::expected<DocumentSummaryDto, SessionError> document_summary(AppState& app, const Uuid& id);

// The display name when set, else the last component of the path (invalid UTF-8 replaced).
std::string document_file_name(const DocumentSession& session);

// Nothing happens for an unknown id. The detail marks the session as imported by the input job; the
// export then proposes the folder that holds `source`, the photo or archive the user picked (no
// folder when there is none or it has no parent).
void set_session_origin(AppState& app, const Uuid& id, std::string display_name);
void set_session_origin_detail(AppState& app, const Uuid& id, const std::optional<std::filesystem::path>& source);

// Replaces the one document waiting for its password.
void set_pending_password(AppState& app, std::filesystem::path path);

// The saved batch selection: "quarvelo/blocco-selezione.json" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share); nothing when neither can be found. Creates nothing.
std::optional<std::filesystem::path> percorso_selezione();

// Stores the user-interface language the front end sent last in the batch state; an empty code
// changes nothing.
void imposta_lingua(Blocco& blocco, std::string_view lingua);

}  // namespace quarvelo
