#pragma once

// The review operations on a session's entities, for the review commands, the batch preparation and
// the password retry. The caller holds the sessions lock.

#include "analysis/kinds.hpp"
#include "sessions/app_state.hpp"
#include "sessions/selezione.hpp"

namespace quarvelo {

inline EntityReview entity_review(DocumentSession& session) {
  return {session.entities, session.redactions, session.disabled_type_boxes};
}

// A saved batch selection applied to a session: the type boxes of its switched-off check boxes are
// switched off, and its maximum-privacy switch is copied.
void apply_selection(DocumentSession& session, const Selezione& selezione);

}  // namespace quarvelo
