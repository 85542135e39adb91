#pragma once

// The name model's person-name spans turned into findings: each span is trimmed to its name words,
// split at a conjunction between two names, confirmed by a known first name, a surname known from the
// document or a very high score with a name's shape, and placed on the page's word boxes. Names
// accepted on shape alone that recur at the same height on three or more pages (a letterhead) are
// withdrawn, and further occurrences of a surname found next to a title or role word are marked.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/ner_span.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

inline constexpr std::string_view MODEL_NAME_REASON_CODE = "gliner_multi_pii-v1";
inline constexpr std::string_view MODEL_REPEAT_REASON_CODE = "ch_nome_ripetuto";
inline constexpr std::string_view MODEL_NAME_REASON = motivi::NOME_MODELLO;

// What the model read on one page and the spans it found there.
struct ModelPageResult {
  // The page text as document_text builds it from the page's words.
  std::string text;
  std::vector<NerSpan> spans;
};

// A title or role word with a single surname (Gemeinderat Muster), whose other occurrences are marked.
struct RepeatPhrase {
  // Edge-trimmed, lower-cased.
  std::vector<std::string> words;
  // The name is words name_start to name_end - 1.
  std::size_t name_start = 0;
  std::size_t name_end = 0;
  float score = 0;
  friend bool operator==(const RepeatPhrase&, const RepeatPhrase&) = default;
};

// Why spans were kept or dropped, for diagnostics.
struct ModelNameStats {
  std::uint64_t pages_matched = 0;
  std::uint64_t pages_changed = 0;
  std::uint64_t spans_read = 0;
  std::uint64_t spans_considered = 0;
  std::uint64_t spans_bad_range = 0;
  std::uint64_t empty_after_trim = 0;
  std::uint64_t no_name_like_word = 0;
  std::uint64_t unconfirmed = 0;
  std::uint64_t labels_only = 0;
  std::uint64_t legal_form_rejected = 0;
  std::uint64_t no_boxes = 0;
  std::uint64_t already_covered = 0;
  std::uint64_t created = 0;
  std::uint64_t repeats_created = 0;
  std::uint64_t running_repeats_removed = 0;
  friend bool operator==(const ModelNameStats&, const ModelNameStats&) = default;
};

// The state shared by the pages of one document.
struct ModelNameRun {
  std::vector<Detection> detections;
  std::vector<RepeatPhrase> repeat_phrases;
  // Indexes into `detections` of the names accepted on their shape alone.
  std::vector<std::size_t> shape_accepted;
  ModelNameStats stats;
};

// Lower-case surnames seen next to a known first name.
using SurnameSet = std::unordered_set<std::string>;

// One page as the confirmation hands it to model_name_candidates.
struct ModelPage {
  const ModelPageResult& result;
  // The page text as characters: the spans' offsets index it.
  std::u32string_view characters;
  const SurnameSet& surnames;
  // The findings that existed before the confirmation started.
  std::span<const Detection> existing;
};

// The findings of the spans of one page, appended to the run, with its counters.
void model_name_candidates(const ModelPage& page, std::span<const PageLine> lines, ModelNameRun& run);

// The model's spans of a whole document as person-name findings. `pages` holds the searchable words of
// each page, in page order; `isolated_pages` learn surnames only for themselves and receive no
// repeated names.
ModelNameRun confirm_model_names(std::span<const std::vector<PageWord>> pages,
                                 const std::map<PageIndex, ModelPageResult>& results,
                                 std::span<const Detection> existing, const std::set<PageIndex>& isolated_pages);

// The words that stand next to a known first name in the texts, lower-cased.
SurnameSet build_surname_set(std::span<const std::string_view> texts);

}  // namespace quarvelo
