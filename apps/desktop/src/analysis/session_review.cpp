#include "analysis/session_review.hpp"

namespace quarvelo {

void apply_selection(DocumentSession& session, const std::set<std::string>& caselle_disattivate, bool privacy_massima) {
  apply_disabled_check_boxes(entity_review(session), caselle_disattivate);
  session.privacy_massima = privacy_massima;
}

}  // namespace quarvelo
