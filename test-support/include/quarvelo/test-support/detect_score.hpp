#pragma once

// Scores a document's findings against the truth of the labelled corpus: a datum counts as found
// when findings of its kind cover each of its boxes (at least 90 % of its width, on its text line;
// for a postal address the postcodes found on their own, kind npa_ch, count as part of it);
// a finding counts as right when it lies over a datum of any kind, false otherwise; a look-alike is
// marked when a finding of a kind it forbids lies over it.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/test-support/detect_corpus.hpp"

namespace quarvelo::testing::corpus {

inline constexpr double FOUND_SHARE = 0.9;

// The rule-based findings of one page's words as the analysis makes them: the identifier pass, the
// page pass and the filled form fields, in that order.
std::vector<Detection> page_rule_findings(const std::vector<PageWord>& words);
// Every page's rule-based findings, then the document pass over all of them.
std::vector<Detection> document_rule_findings(std::span<const std::vector<PageWord>> pages);

// The truth of one document read back from its JSON; none when the text is not such a truth.
std::optional<CorpusDocument> truth_from_json(std::string_view json);

// The share of the box's width that the rectangles cover on the box's text line.
double covered_share(const TruthBox& box, std::span<const PageRect> rects);
bool datum_found(const Datum& datum, std::span<const Detection> detections);
// The finding lies over one of the boxes: one of its rectangles shares the line with the box and
// half of the narrower of the two.
bool lies_over(const Detection& detection, std::span<const TruthBox> boxes);
// The first finding of a kind the look-alike forbids that lies over it; null when none does.
const Detection* marking_finding(const LookAlike& look_alike, std::span<const Detection> detections);

struct KindScore {
  std::size_t data = 0, found = 0;        // by the data's kind
  std::size_t detections = 0, right = 0;  // by the findings' kind
};

struct DocumentScore {
  std::map<std::string, KindScore> kinds;
  std::map<std::string, std::pair<std::size_t, std::size_t>> look_alikes;  // what -> (count, marked)
  std::vector<const Datum*> missed;
  std::vector<const Detection*> false_findings;
  std::vector<std::pair<const LookAlike*, const Detection*>> marked;
};

DocumentScore score_document(const CorpusDocument& truth, std::span<const Detection> detections);
// Adds b's counts to a (lists are not merged).
void add_counts(DocumentScore& a, const DocumentScore& b);

}  // namespace quarvelo::testing::corpus
