/*
 * Carries a batch selection over to one session, only ever switching type boxes off, never back
 * on.
 */
#include "analysis/session_review.hpp"

namespace quarvelo {

void apply_selection(DocumentSession& session, const Selezione& selezione) {
  for (const std::string& label : etichette_disattivate(selezione.caselle_disattivate)) {
    set_type_box_enabled(entity_review(session), label, false);
  }
  session.privacy_massima = selezione.privacy_massima;
}

}  // namespace quarvelo
