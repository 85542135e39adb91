#include "analysis/entity_building.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "analysis/kinds.hpp"
#include "analysis/merging.hpp"
#include "quarvelo/detection-core/document_pass.hpp"
#include "quarvelo/detection-core/model_names.hpp"
#include "quarvelo/detection-core/search_terms.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"

namespace quarvelo {
namespace {

// A name or an address keeps, as a detector cuts it from its line, the punctuation that followed it on
// the page ("Wyss,", "Bellinzona."). Shown and compared without it, the same value before a comma and
// before a full stop is one value to review. An initial keeps its full stop ("Fontolan P.").
std::string senza_punteggiatura(std::string_view testo) {
  const std::string_view pulito = trim_edge_punctuation(testo);
  if (pulito.empty()) return std::string(testo);
  const std::size_t fine = static_cast<std::size_t>(pulito.data() - testo.data()) + pulito.size();
  const std::size_t spazio = pulito.find_last_of(' ');
  const std::string_view ultima = spazio == std::string_view::npos ? pulito : pulito.substr(spazio + 1);
  const bool iniziale =
      fine < testo.size() && testo[fine] == '.' && drop_first_char(ultima).empty() && is_letter(first_char(ultima));
  return std::string(iniziale ? testo.substr(pulito.data() - testo.data(), pulito.size() + 1) : pulito);
}

void togli_punteggiatura_ai_bordi(std::vector<Detection>& entita) {
  for (Detection& d : entita) {
    if (d.kind != EntityKindValue::NomePersona && d.kind != EntityKindValue::Indirizzo) continue;
    d.text = senza_punteggiatura(d.text);
    d.normalized_value = senza_punteggiatura(d.normalized_value);
  }
}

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
    const std::vector<PageWord>* read = page_entry(run.ocr_words, page);
    if (read == nullptr || read->empty()) continue;
    for (const RepeatedValue& value : values) {
      const Detection& v = value.origin;
      for (const Detection& match : find_search_term(*read, value.term, random_uuid_v4())) {
        Detection repeat = new_detection(v.kind, match.page, match.rects, match.text, v.normalized_value, v.confidence,
                                         v.reason_code, REPEATED_VALUE_REASON, true);
        repeat.needs_confirmation = v.needs_confirmation;
        repeats.push_back(std::move(repeat));
      }
    }
  }
  return repeats;
}

using WordLists = std::vector<std::vector<PageWord>>;
using PageSet = std::set<PageIndex>;

void append(std::vector<Detection>& to, std::vector<Detection> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The words of a page as the run read them: its text layer, then (when `with_ocr`) what OCR or the
// page's raster pass read. None when the text layer could not be read.
std::optional<std::vector<PageWord>> run_page_words(const RunCollections& run, PageIndex page, bool with_ocr) {
  const std::vector<PageWord>* layer = page_entry(run.text_layers, page);
  if (layer == nullptr) return std::nullopt;
  std::vector<PageWord> words = *layer;
  if (const std::vector<PageWord>* ocr = page_entry(run.ocr_words, page); with_ocr && ocr != nullptr) {
    words.insert(words.end(), ocr->begin(), ocr->end());
  }
  return words;
}

// The run's counterpart of searchable_page_words: without the words the raster pass found to
// contradict the text layer.
std::optional<std::vector<PageWord>> run_searchable_words(const RunCollections& run, PageIndex page) {
  auto words = run_page_words(run, page, true);
  if (!words) return words;
  return without_replaced_words(std::move(*words), page_entry(run.drawn_data, page));
}

// One list per page whose words can be read, in page order: the searchable words, or on pages in
// `merged` the page's words merged with the reading of its drawn content.
WordLists document_words(const RunCollections& run, const PageSet& merged = {}) {
  WordLists lists;
  for (PageIndex page = 0; page < run.page_count; ++page) {
    if (merged.contains(page)) {
      lists.push_back(*run.drawn_data.at(page).merged_words);
    } else if (auto words = run_searchable_words(run, page)) {
      lists.push_back(std::move(*words));
    }
  }
  return lists;
}

// The words the name model read: the text layer alone on pages with a drawn-data record (the model
// read their drawn content as extra readings), the text layer with the OCR words otherwise.
WordLists model_words(const RunCollections& run) {
  WordLists lists;
  for (PageIndex page = 0; page < run.page_count; ++page) {
    if (auto words = run_page_words(run, page, !run.drawn_data.contains(page))) lists.push_back(std::move(*words));
  }
  return lists;
}

// Pages without usable text: blank pages (numbered from 1) and failed pages with a thin text layer.
PageSet pages_without_usable_text(const RunCollections& run) {
  PageSet pages(run.unread_thin_pages.begin(), run.unread_thin_pages.end());
  for (std::uint32_t number : run.blank_pages) pages.insert(number == 0 ? 0 : number - 1);
  return pages;
}

// Pages whose names the model confirmation keeps to themselves: those without usable text and those
// read wholly by OCR.
PageSet isolated_name_pages(const RunCollections& run, PageSet pages) {
  for (const auto& [page, words] : run.ocr_words) {
    if (!run.drawn_data.contains(page)) pages.insert(page);
  }
  return pages;
}

PageSet pages_with_merged_reading(const RunCollections& run) {
  PageSet pages;
  for (const auto& [page, record] : run.drawn_data) {
    if (record.merged_words) pages.insert(page);
  }
  return pages;
}

std::map<PageIndex, ModelPageResult> model_results(const std::map<PageIndex, NameModelResult>& results) {
  std::map<PageIndex, ModelPageResult> converted;
  for (const auto& [page, result] : results) converted.emplace(page, ModelPageResult{result.text, result.spans});
  return converted;
}

NameConfirmationSummary summary_of(const ModelNameStats& s) {
  return {s.pages_matched,    s.pages_changed,     s.spans_read,  s.spans_considered, s.spans_bad_range,
          s.empty_after_trim, s.no_name_like_word, s.unconfirmed, s.labels_only,      s.legal_form_rejected,
          s.no_boxes,         s.already_covered,   s.created,     s.repeats_created,  s.running_repeats_removed};
}

// The names the model found in the extra readings of the pages: reading v of every page that has one,
// the main words of the others, checked against the findings so far and the main reading's names.
std::vector<Detection> extra_reading_names(const RunCollections& run, const WordLists& main_words,
                                           const std::vector<Detection>& detections,
                                           const std::vector<Detection>& main_names, const PageSet& isolated) {
  std::size_t readings = 0;
  for (const auto& [page, extras] : run.extra_name_results) readings = std::max(readings, extras.size());
  std::vector<Detection> known = detections;
  known.insert(known.end(), main_names.begin(), main_names.end());
  std::vector<Detection> names;
  for (std::size_t v = 0; v < readings; ++v) {
    WordLists words;
    for (const std::vector<PageWord>& list : main_words) {
      const auto* extras = list.empty() ? nullptr : page_entry(run.extra_name_results, list.front().page);
      const bool has_reading = extras != nullptr && extras->size() > v;
      words.push_back(has_reading ? (*extras)[v].words : list);
    }
    std::map<PageIndex, ModelPageResult> results;
    for (const auto& [page, extras] : run.extra_name_results) {
      if (extras.size() > v) results.emplace(page, ModelPageResult{extras[v].result.text, extras[v].result.spans});
    }
    append(names, confirm_model_names(words, results, known, isolated).detections);
  }
  return names;
}

// The findings of `found` on pages of `pages` (or, with `inside` false, on the other pages).
std::vector<Detection> on_pages(std::vector<Detection> found, const PageSet& pages, bool inside) {
  std::erase_if(found, [&](const Detection& d) { return pages.contains(d.page) != inside; });
  return found;
}

// The names the model found, confirmed, and the passes over the whole document: repeated names,
// long case numbers and name columns, then again over the pages' merged readings.
NameConfirmationSummary document_findings(const RunCollections& run, std::vector<Detection>& detections) {
  const WordLists words = document_words(run);
  const PageSet unusable = pages_without_usable_text(run);
  const PageSet isolated = isolated_name_pages(run, unusable);
  const WordLists main_words = model_words(run);

  ModelNameRun main = confirm_model_names(main_words, model_results(run.page_name_results), detections, isolated);
  const std::vector<Detection> extra = extra_reading_names(run, main_words, detections, main.detections, isolated);

  // On pages without usable text the document pass answers as if the model's names of the main
  // reading did not exist: they are not reliable enough there to be repeated.
  std::optional<std::vector<Detection>> before_model;
  if (!main.detections.empty() && !unusable.empty()) before_model = document_pass(words, detections);
  append(detections, std::move(main.detections));
  merge_detections(detections, extra);
  std::vector<Detection> found = document_pass(words, detections);
  if (before_model) {
    found = on_pages(std::move(found), unusable, false);
    append(found, on_pages(std::move(*before_model), unusable, true));
  }
  append(detections, std::move(found));

  const PageSet merged = pages_with_merged_reading(run);
  if (!merged.empty()) {
    merge_detections(detections, on_pages(document_pass(document_words(run, merged), detections), merged, true));
  }
  return summary_of(main.stats);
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
  build.name_confirmation_summary = document_findings(run, detections);
  merge_detections(detections, repeats_in_drawn_parts(values_to_repeat(detections), run));

  const auto maps = drawn_page_maps(run.drawn_data, [&](PageIndex page) -> std::optional<std::vector<PageWord>> {
    const std::vector<PageWord>* layer = page_entry(run.text_layers, page);
    if (layer == nullptr) return std::nullopt;
    return *layer;
  });
  build.drawn = reconcile_drawn_findings(detections, run.drawn_data, maps);
  togli_punteggiatura_ai_bordi(detections);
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
  return without_replaced_words(std::move(*words), page_entry(session.drawn_data, page));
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
