#pragma once

// The detection-state view: the one picture of a document's review state the front end draws its
// lists, overlays and check boxes from. It is built from the session every time it is asked for.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/errore_ipc.hpp"
#include "quarvelo/detection-core/motivi.hpp"
#include "quarvelo/export/kind_tallies.hpp"
#include "sessions/app_state.hpp"

namespace quarvelo {

struct EntityDto {
  Uuid id;
  std::string_view kind;
  std::string_view kind_label;
  std::string_view kind_code;
  PageIndex page = 0;
  std::string text;
  float confidence = 0;
  bool needs_review = false;
  bool visible = true;
  std::string reason;
  ReasonExplanation explanation;
  bool accepted = false;
  bool needs_confirmation = false;
  bool reviewed_by_user = false;
  std::string normalized_value;
  std::vector<PageRect> rects;
};

struct RedactionDto {
  RedactionId id;
  PageIndex page = 0;
  DocumentRect rect;
  RedactionOrigin origin = RedactionOrigin::Automatica;
};

struct TypeBoxDto {
  std::string label;
  std::string code;
  std::uint64_t total = 0;
  std::uint64_t checked = 0;
  bool enabled = true;
};

struct DetectionStateDto {
  std::vector<EntityDto> entities;
  std::vector<RedactionDto> redactions;
  std::uint64_t filled_form_fields = 0;
  std::uint32_t pages_not_analyzed = 0;
  // The page lists hold page numbers as the analysis stored them (counted from 1).
  std::vector<std::uint32_t> pages_without_text;
  std::vector<std::uint32_t> pages_ocr;
  std::vector<std::uint32_t> pages_ocr_incomplete;
  std::vector<std::uint32_t> pages_drawn_data;
  std::vector<std::uint32_t> pages_drawn_unread;
  std::optional<NerPhase> ner_error;
  std::vector<DensePageDto> pages_dense;
  std::vector<TypeBoxDto> type_boxes;
};

// The code of a kind's type box: "iban" for both IBAN kinds, the shown kind code otherwise.
std::string_view type_box_code(EntityKind kind);

// How a redaction came about, derived from where it came from: from a search-term finding "ovunque",
// from any other finding (or one no longer there) "automatica", by hand "manuale_testo" when it was
// made from page text and "manuale_area" otherwise.
RedactionOrigin redaction_origin(const DocumentSession& session, const Redaction& redaction);
std::string_view origin_word(RedactionOrigin origin);

// The session's redactions as the front end draws them, in the session's order.
std::vector<RedactionDto> redaction_list(const DocumentSession& session);
// The view of a session; the caller holds the sessions lock.
DetectionStateDto detection_state_of(const DocumentSession& session);

// Under the lock-demand counter and the sessions lock; an unknown document otherwise.
std::expected<DetectionStateDto, ErroreIpc> build_detection_state(AppState& app, const Uuid& id);
std::expected<std::vector<RedactionDto>, ErroreIpc> build_redaction_list(AppState& app, const Uuid& id);

// What the review of a batch row needs to know of its session.
struct SessionReviewFlags {
  bool privacy_massima = false;
  // The analysis has never run, is running or was interrupted.
  bool analysis_not_concluded = true;
};
std::expected<SessionReviewFlags, ErroreIpc> session_review_flags(AppState& app, const Uuid& id);

nlohmann::ordered_json serialize_redactions(const std::vector<RedactionDto>& redactions);
nlohmann::ordered_json serialize_detection_state(const DetectionStateDto& state);
// The answer of the commands that answer with the view.
inline nlohmann::ordered_json detection_state_response(const DetectionStateDto& state) {
  return serialize_detection_state(state);
}

}  // namespace quarvelo
