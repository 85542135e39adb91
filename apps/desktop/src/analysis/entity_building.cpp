#include "analysis/entity_building.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "analysis/kinds.hpp"
#include "analysis/merging.hpp"
#include "quarvelo/detection-core/search_terms.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"

namespace quarvelo {
namespace {

// A datum already found, to look for again where a drawn part of a page was read.
struct RepeatedValue {
  std::string term;
  Detection origin;
};

std::vector<RepeatedValue> values_to_repeat(const std::vector<Detection>& detections) {
  std::vector<RepeatedValue> values;
  for (const Detection& d : detections) {
    if (d.kind.value() == EntityKindValue::RegolaUtente || !term_long_enough(d.text)) continue;
    std::string term = normalize_search_term(d.text);
    const bool known = std::any_of(values.begin(), values.end(),
                                   [&](const RepeatedValue& v) { return v.origin.kind == d.kind && v.term == term; });
    if (!known) values.push_back({std::move(term), d});
  }
  return values;
}

// The values found again in the words read in the drawn parts of pages.
std::vector<Detection> repeats_in_drawn_parts(const std::vector<RepeatedValue>& values, const RunCollections& run) {
  std::vector<Detection> repeats;
  for (const auto& [page, record] : run.drawn_data) {
    const auto read = run.ocr_words.find(page);
    if (read == run.ocr_words.end() || read->second.empty()) continue;
    for (const RepeatedValue& value : values) {
      const Detection& v = value.origin;
      for (const Detection& match : find_search_term(read->second, value.term, random_uuid_v4())) {
        Detection repeat = new_detection(v.kind, match.page, match.rects, match.text, v.normalized_value, v.confidence,
                                         v.reason_code, REPEATED_VALUE_REASON, true);
        repeat.needs_confirmation = v.needs_confirmation;
        repeats.push_back(std::move(repeat));
      }
    }
  }
  return repeats;
}

std::optional<NerPhase> phase_of(NameModelStatus status) {
  switch (status) {
    case NameModelStatus::Caricamento: return NerPhase::Caricamento;
    case NameModelStatus::Lettura: return NerPhase::Lettura;
    case NameModelStatus::Nothing: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

EntityBuild compute_entities(RunCollections run) {
  EntityBuild build;
  for (const auto& [page, words] : run.ocr_words) {
    if (!run.drawn_data.contains(page)) build.pages_ocr.push_back(page + 1);
  }

  std::vector<Detection> detections = std::move(run.detections);
  merge_detections(detections, repeats_in_drawn_parts(values_to_repeat(detections), run));

  const auto maps = drawn_page_maps(run.drawn_data, [&](PageIndex page) -> std::optional<std::vector<PageWord>> {
    const auto layer = run.text_layers.find(page);
    if (layer == run.text_layers.end()) return std::nullopt;
    return layer->second;
  });
  build.drawn = reconcile_drawn_findings(detections, run.drawn_data, maps);
  build.entities = std::move(detections);
  build.run = std::move(run);
  return build;
}

void store_entities(DocumentSession& session, EntityBuild build) {
  RunCollections& run = build.run;
  session.drawn_data = std::move(run.drawn_data);
  session.page_name_results.clear();
  session.extra_name_results.clear();
  session.unread_ocr_pages.clear();
  session.ner_error = phase_of(run.model_status);

  session.filled_form_fields = run.form_words;
  session.pages_not_analyzed = run.failed_pages;
  session.pages_without_text = std::move(run.blank_pages);
  session.pages_ocr = std::move(build.pages_ocr);
  session.pages_ocr_incomplete = std::move(run.incomplete_ocr_pages);
  session.ocr_words = std::move(run.ocr_words);
  session.name_confirmation_summary = build.name_confirmation_summary;
  session.pages_drawn_data = std::move(build.drawn.pages_drawn_data);
  session.drawn_only_count = build.drawn.drawn_only_count;
  session.pages_drawn_unread = std::move(build.drawn.pages_drawn_unread);
  session.pages_drawn_incomplete = std::move(build.drawn.pages_drawn_incomplete);

  std::erase_if(session.redactions, is_entity_redaction);
  for (Detection& entity : build.entities) {
    const bool switched_off = !session.disabled_type_boxes.empty() &&
                              session.disabled_type_boxes.contains(std::string(type_box_label(entity.kind)));
    if (switched_off) {
      entity.review = ReviewDecision::Rejected;
      continue;
    }
    entity.review = ReviewDecision::Accepted;
    for (const PageRect& rect : entity.rects) session.redactions.push_back(entity_redaction(entity, rect));
  }
  session.entities = std::move(build.entities);
  session.detection_status = DetectionStatus::Concluded;
}

void build_entities(DocumentSession& session, RunCollections run) {
  store_entities(session, compute_entities(std::move(run)));
}

EngineResult<std::vector<PageWord>> searchable_page_words(const DocumentSession& session, PageIndex page) {
  auto words = read_page_words(session.document, session.ocr_words, page);
  if (!words) return words;
  const auto record = session.drawn_data.find(page);
  return without_replaced_words(std::move(*words), record == session.drawn_data.end() ? nullptr : &record->second);
}

std::vector<std::vector<PageWord>> page_word_lists(const DocumentSession& session, PageIndex first, PageIndex end) {
  std::vector<std::vector<PageWord>> lists;
  for (PageIndex page = first; page < end; ++page) {
    auto words = session.drawn_data.contains(page) ? extract_page_text(session.document, page)
                                                   : read_page_words(session.document, session.ocr_words, page);
    if (words) lists.push_back(std::move(*words));
  }
  return lists;
}

}  // namespace quarvelo
