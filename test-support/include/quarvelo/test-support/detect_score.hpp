#pragma once

// Scores a document's findings against the truth of the labelled corpus: a datum counts as found
// when findings of its kind cover each of its boxes (at least 90 % of its width, on its text line,
// the blanks between the rectangles of words drawn one by one counted as covered;
// for a postal address the postcodes found on their own, kind npa_ch, count as part of it);
// a finding counts as right when it lies over a datum of any kind, false otherwise; a look-alike is
// marked when a finding of a kind it forbids lies over it. For every box of a found datum the box
// width tells how far the findings over it reach: a finding that runs over the words around the
// datum shows as a width well above 1.
//
// Also what the leak measure of an export decides per datum: how much of a box the export painted,
// and whether OCR of the exported page still reads the datum's text there.

#include <cstddef>
#include <cstdint>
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
// A finding wider than this over its datum's box counts as too wide.
inline constexpr double WIDE_BOX = 1.3;

// The rule-based findings of one page's words as the analysis makes them: the identifier pass, the
// page pass and the filled form fields, in that order.
std::vector<Detection> page_rule_findings(const std::vector<PageWord>& words);
// Every page's rule-based findings, then the document pass over all of them.
std::vector<Detection> document_rule_findings(std::span<const std::vector<PageWord>> pages);

// The truth of one document read back from its JSON; none when the text is not such a truth.
std::optional<CorpusDocument> truth_from_json(std::string_view json);

// The share of the box's width that the rectangles cover on the box's text line; a gap of at most
// half the box's height between two covered parts (the blank between two words) counts as covered.
double covered_share(const TruthBox& box, std::span<const PageRect> rects);
bool datum_found(const Datum& datum, std::span<const Detection> detections);
// The finding lies over one of the boxes: one of its rectangles shares the line with the box and
// half of the narrower of the two.
bool lies_over(const Detection& detection, std::span<const TruthBox> boxes);
// How far the rectangles that lie over the box reach on its line (from the leftmost one's left edge
// to the rightmost one's right edge), over the box's width; 0 when none lies over it.
double box_width(const TruthBox& box, std::span<const PageRect> rects);

// The median of the box widths and the share of them above WIDE_BOX; both 0 for none.
struct WidthSummary {
  double median = 0, wide_share = 0;
  std::size_t count = 0;
};
WidthSummary summarize_widths(std::vector<double> widths);
// The first finding of a kind the look-alike forbids that lies over it; null when none does.
const Detection* marking_finding(const LookAlike& look_alike, std::span<const Detection> detections);

struct KindScore {
  std::size_t data = 0, found = 0;        // by the data's kind
  std::size_t detections = 0, right = 0;  // by the findings' kind
  std::vector<double> box_widths;         // one per box of a found datum
};

struct DocumentScore {
  std::map<std::string, KindScore> kinds;
  std::map<std::string, std::pair<std::size_t, std::size_t>> look_alikes;  // what -> (count, marked)
  std::vector<const Datum*> missed;
  std::vector<const Detection*> false_findings;
  std::vector<std::pair<const LookAlike*, const Detection*>> marked;
};

DocumentScore score_document(const CorpusDocument& truth, std::span<const Detection> detections);
// Adds b's counts and box widths to a (the lists of examples are not merged).
void add_counts(DocumentScore& a, const DocumentScore& b);

// ---- The leak measure ----

// A grey page image: width x height bytes, rows top to bottom, `scale` pixels per point.
struct GreyImage {
  std::span<const std::uint8_t> grey;
  std::uint32_t width = 0, height = 0;
  double scale = 0;
};
// Paper on the source page is at least this light; paint on the exported page at most this dark.
inline constexpr std::uint8_t PAPER_GREY = 160;
inline constexpr std::uint8_t PAINT_GREY = 64;
// A datum box painted over less than this share is uncovered.
inline constexpr double PAINTED_SHARE = 0.9;

// The share of the box that the export painted: over the middle 60 % of the box's height (where its
// ink lies), sampled pixel by pixel along the box's own axes so that a scan's turned box is followed,
// the points that are paper on the source page (ink stays dark whether painted or not, so it tells
// nothing) and dark on the exported page, of all its paper points. Both images show the same page
// at the same scale. 1 when the band holds no paper point.
double painted_share(const TurnedBox& box, const GreyImage& source, const GreyImage& exported);

// The parts of a datum's text that OCR must not read again: runs of letters and digits of at least
// 3 characters, lower case, accents taken off.
std::vector<std::string> legibility_tokens(std::string_view text);
// The first of the tokens that a word of `words` holds where it lies in the box grown by `grow` points
// on every side: on the box's page and line, the token's place within the word (its characters taken
// as equally wide) inside the grown box; none when no word holds one there.
std::optional<std::string> token_read(std::span<const std::string> tokens, const TruthBox& box,
                                      std::span<const PageWord> words, double grow);

}  // namespace quarvelo::testing::corpus
