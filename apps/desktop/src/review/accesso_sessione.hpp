#pragma once

// One section of the access pattern every review command follows: announced on the lock-demand
// counter, the sessions lock taken, the session looked up by its id; the lock released and the
// announcement withdrawn on every way out.

#include <expected>
#include <type_traits>

#include "bridge/codici_errore.hpp"
#include "bridge/errore_ipc.hpp"
#include "sessions/app_state.hpp"

namespace quarvelo {

// `work` gets the session and answers a std::expected<T, ErroreIpc>; an unknown id answers
// documento_sconosciuto without calling it.
template <typename Work>
auto in_session(AppState& app, const Uuid& id, Work&& work) -> std::invoke_result_t<Work, DocumentSession&> {
  auto sessions = app.announce_and_lock();
  DocumentSession* session = sessions.find(id);
  if (!session) return std::unexpected(errore_documento_sconosciuto());
  return work(*session);
}

// The review of a session's findings is refused while an analysis of it runs: the analysis would
// replace the findings the change was made on.
inline bool analysis_running(const DocumentSession& session) {
  return session.detection_status == DetectionStatus::Running;
}

}  // namespace quarvelo
