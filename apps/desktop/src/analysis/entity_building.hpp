#pragma once

// The last step of an analysis: the detections of the page passes and everything the run read become
// the session's entities, page lists and counts, with the name model's names confirmed (over the main
// and every extra reading of the pages), the passes over the whole document (repeated names, long case
// numbers, name columns), values repeated where a drawn part of a page repeats them, findings in drawn
// areas reconciled, every entity decided by the switched-off type boxes, and the automatic redactions
// rebuilt.
//
// The work is split so that the sessions lock is held only to swap the results in: the entity list
// is computed from what the run owns (compute_entities), then stored under the lock
// (store_entities). build_entities is the two in one, for a caller that holds the lock throughout;
// both give the same session.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "analysis/drawn_findings.hpp"
#include "sessions/app_state.hpp"
#include "sessions/name_model_pass.hpp"

namespace quarvelo {

// What an analysis run gathered over the pages, in page order.
struct RunCollections {
  std::vector<Detection> detections;
  // Page words that are values of filled form fields.
  std::uint64_t form_words = 0;
  std::uint32_t failed_pages = 0;
  // Failed pages (indexes) whose text layer is thin.
  std::vector<PageIndex> unread_thin_pages;
  // Page numbers (from 1).
  std::vector<std::uint32_t> blank_pages;
  std::vector<std::uint32_t> incomplete_ocr_pages;
  OcrWordsByPage ocr_words;
  std::map<PageIndex, NameModelResult> page_name_results;
  std::map<PageIndex, std::vector<ExtraNameResult>> extra_name_results;
  DrawnDataByPage drawn_data;
  // The first status of the name model other than "nothing to report".
  NameModelStatus model_status = NameModelStatus::Nothing;
  // The text-layer words of every page whose text layer could be read, as the engine gave them.
  std::map<PageIndex, std::vector<PageWord>> text_layers;
  std::uint32_t page_count = 0;
};

// The entity list and the session's new page facts, computed without the session.
struct EntityBuild {
  // Decided later, under the lock, by the session's switched-off type boxes.
  std::vector<Detection> entities;
  DrawnFindings drawn;
  std::vector<std::uint32_t> pages_ocr;
  NameConfirmationSummary name_confirmation_summary{};
  RunCollections run;
};

// The reason of a value found again in the drawn part of a page.
inline constexpr const char* REPEATED_VALUE_REASON =
    "lo stesso dato trovato altrove nel documento, qui letto nella parte disegnata";

EntityBuild compute_entities(RunCollections run);
// Swaps the results into the session, decides every entity and rebuilds the automatic redactions; the
// analysis is concluded. The caller holds the sessions lock.
void store_entities(DocumentSession& session, EntityBuild build);
void build_entities(DocumentSession& session, RunCollections run);

// The words of a page for term search: its text layer and OCR words, without the words its raster
// pass found to contradict the text layer. The caller holds the sessions lock.
EngineResult<std::vector<PageWord>> searchable_page_words(const DocumentSession& session, PageIndex page);
// One word list per page from `first` to `end` - 1 (pages whose words cannot be read are left out):
// the text layer alone on pages with a drawn-data record, the text layer and OCR words otherwise.
std::vector<std::vector<PageWord>> page_word_lists(const DocumentSession& session, PageIndex first, PageIndex end);

}  // namespace quarvelo
