#pragma once

// What the user changes in one document's review: the decision on one finding, a whole type box, the
// doubtful findings of one value, the confirmation of all doubts, maximum privacy, and the redaction
// boxes (removed one by one, drawn as areas, chosen from page text). Each change is made under one
// holding of the sessions lock; the answer is built afterwards.

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "bridge/argomenti.hpp"
#include "bridge/errore_ipc.hpp"
#include "review/detection_state.hpp"
#include "sessions/app_state.hpp"

namespace quarvelo {

// Accepts (with one redaction per rectangle) or rejects one finding of the document.
std::expected<void, ErroreIpc> set_entity_review(AppState& app, const Uuid& document, const Uuid& entity,
                                                 bool accepted);
// Switches a type box (by its label) and accepts or rejects every finding in it.
std::expected<void, ErroreIpc> set_type_enabled(AppState& app, const Uuid& document, std::string_view label,
                                                bool enabled);
// Answers the doubt of every doubtful finding of the kind (by its code) with that normalised value.
std::expected<void, ErroreIpc> set_doubt_value_review(AppState& app, const Uuid& document, std::string_view kind,
                                                      std::string_view value, bool accepted);
// Marks every accepted doubtful finding not yet answered as answered.
std::expected<void, ErroreIpc> confirm_all_doubts(AppState& app, const Uuid& document);
// Stores the switch; gives the value stored.
std::expected<bool, ErroreIpc> set_privacy_massima(AppState& app, const Uuid& document, bool enabled);

// Removes one redaction, whatever its origin; the finding it was made from becomes rejected. An id
// the document does not have changes nothing.
std::expected<void, ErroreIpc> remove_redaction(AppState& app, const Uuid& document, const RedactionId& redaction);

// The rectangle as stored: corners ordered, then held inside the page's displayed extent.
DocumentRect clamp_to_page(const RectDto& rect, double width, double height);
// Manual redactions on one page, in the order given; those made from page text are remembered as
// such. Nothing is stored when the page's size cannot be read.
std::expected<void, ErroreIpc> add_manual_redactions(AppState& app, const Uuid& document, PageIndex page,
                                                     std::span<const RectDto> rects, bool from_text);

// One word piece the user can pick on a page, with its box and whether its line is visible text.
struct PageWordDto {
  std::string text;
  PageRect rect;
  bool visible = true;
};
std::expected<std::vector<PageWordDto>, ErroreIpc> page_words(AppState& app, const Uuid& document, PageIndex page);
nlohmann::ordered_json serialize_page_words(const std::vector<PageWordDto>& words);

}  // namespace quarvelo
