/*
 * Scores findings against the truth of a corpus document by where they lie, without comparing
 * their texts. The rule passes produce findings, truth_from_json reads the truth back, and
 * score_document brings the two together: covered_share decides whether a datum was found,
 * lies_over whether a finding is right or marks a look-alike. Boxes and rectangles must therefore
 * share one coordinate system and one page numbering. The functions at the end judge an exported
 * page instead, by its painted pixels and by the words that can still be read on it.
 */
#include "quarvelo/test-support/detect_score.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "quarvelo/detection-core/document_pass.hpp"
#include "quarvelo/detection-core/form_fields.hpp"
#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/page_pass.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::testing::corpus {
namespace {

// The stretch of a box's width that one rectangle covers, already cut to the box.
struct Span {
  double lo = 0, hi = 0;
};

// Whether a rectangle lies on the box's text line: they share at least half of the lower one's height.
bool same_line(const TruthBox& box, const PageRect& r) {
  // A box from 10 to 22 and a rectangle from 16 to 30 share 6, half of the box's 12, and count as
  // one line; from 17 on they would share 5 and not count. Asking for more than 0 keeps out
  // rectangles without height, for which half would be 0 as well.
  const double shared = std::min(box.y1, r.y1) - std::max(box.y0, r.y0);
  return shared > 0 && shared >= 0.5 * std::min(box.y1 - box.y0, r.y1 - r.y0);
}

// The rectangle shares the box's line and half of the narrower of the two's width.
bool rect_over_box(const TruthBox& box, const PageRect& r) {
  if (!same_line(box, r)) return false;
  // Measured against the narrower of the two, so a rectangle around one word counts for a long
  // box, and a long rectangle for a short box.
  const double shared = std::min(r.x1, box.x1) - std::max(r.x0, box.x0);
  return shared > 0 && shared >= 0.5 * std::min(r.x1 - r.x0, box.x1 - box.x0);
}

std::vector<TruthBox> boxes_from_json(const nlohmann::json& boxes) {
  std::vector<TruthBox> out;
  for (const auto& b : boxes) {
    out.push_back({b.at("page").get<std::uint32_t>(), b.at("x0").get<double>(), b.at("y0").get<double>(),
                   b.at("x1").get<double>(), b.at("y1").get<double>()});
  }
  return out;
}

// The findings that count for a datum of the kind: its own kind; for a postal address also the
// postcodes the identifier pass reports on their own (npa_ch), which are part of the address.
bool counts_for(std::string_view datum_kind, std::string_view finding_kind) {
  // The exception works one way: a postcode finding helps to cover an address, but an address
  // finding does not count for a datum of kind npa_ch.
  return finding_kind == datum_kind || (datum_kind == "indirizzo" && finding_kind == "npa_ch");
}

// Pools the rectangles of all matching findings, so two findings that each hold a part of a datum
// can cover it together.
std::vector<PageRect> rects_for_kind_on_page(std::span<const Detection> detections, std::string_view kind,
                                             std::uint32_t page) {
  std::vector<PageRect> rects;
  for (const Detection& d : detections) {
    if (d.page == page && counts_for(kind, d.kind.code())) rects.insert(rects.end(), d.rects.begin(), d.rects.end());
  }
  return rects;
}

bool forbids(const LookAlike& look_alike, const Detection& d) {
  return look_alike.forbidden.empty() || std::find(look_alike.forbidden.begin(), look_alike.forbidden.end(),
                                                   d.kind.code()) != look_alike.forbidden.end();
}

void append(std::vector<Detection>& to, std::vector<Detection> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<Detection> page_rule_findings(const std::vector<PageWord>& words) {
  std::vector<Detection> found = detect_identifiers(words);
  append(found, detect_page_text(words));
  append(found, detect_form_fields(words));
  return found;
}

std::vector<Detection> document_rule_findings(std::span<const std::vector<PageWord>> pages) {
  std::vector<Detection> found;
  for (const std::vector<PageWord>& words : pages) append(found, page_rule_findings(words));
  // Runs after the page loop because document_pass is given the findings of all pages. Its result
  // is complete before append starts to grow the same vector.
  append(found, document_pass(pages, found));
  return found;
}

// Malformed JSON, a missing field or a wrong type throws inside and comes back as nullopt, so a
// caller gets the whole truth or none. Only rotation and rendering may be absent. The PDF bytes
// are not part of the JSON and stay unset.
std::optional<CorpusDocument> truth_from_json(std::string_view json) {
  try {
    const nlohmann::json truth = nlohmann::json::parse(json);
    CorpusDocument document{.name = truth.at("document").get<std::string>(),
                            .pages = truth.at("pages").get<std::uint32_t>(),
                            .rendering = Rendering::Righe,
                            .rotation = truth.value("rotation", 0.0)};
    if (truth.contains("rendering")) {
      const std::optional<Rendering> rendering = rendering_from_code(truth.at("rendering").get<std::string>());
      // An unknown code fails the whole read instead of falling back to the default used for an
      // absent one.
      if (!rendering) return std::nullopt;
      document.rendering = *rendering;
    }
    for (const auto& d : truth.at("data")) {
      document.data.push_back(
          {d.at("kind").get<std::string>(), d.at("text").get<std::string>(), boxes_from_json(d.at("boxes"))});
    }
    for (const auto& l : truth.at("look_alikes")) {
      document.look_alikes.push_back({l.at("what").get<std::string>(), l.at("text").get<std::string>(),
                                      l.at("forbidden").get<std::vector<std::string>>(),
                                      boxes_from_json(l.at("boxes"))});
    }
    return document;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// Sweeps the covered stretches from left to right and adds up what each one brings beyond the
// furthest point reached so far, so overlapping rectangles are not counted twice.
double covered_share(const TruthBox& box, std::span<const PageRect> rects) {
  const double width = box.x1 - box.x0;
  // Without width there is nothing to cover, and the division at the end would fail.
  if (width <= 0) return 1.0;
  std::vector<Span> spans;
  for (const PageRect& r : rects) {
    if (!same_line(box, r)) continue;
    // Cut to the box, so a rectangle that is too wide cannot push the share above 1.
    const Span s{std::max(r.x0, box.x0), std::min(r.x1, box.x1)};
    if (s.lo < s.hi) spans.push_back(s);
  }
  // The sweep only moves forwards and relies on this order.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  // A finding of words drawn one by one has a rectangle per word: the blanks between them hold no
  // ink, so a gap no wider than a blank or two between covered parts counts as covered.
  const double blank = 0.5 * (box.y1 - box.y0);
  // For a box from 0 to 100 of height 10, a gap of up to 5 is forgiven. Rectangles 0 to 40 and 43
  // to 80 give 40 + 40 = 0.8 of the width; were the second to start at 46, it would add only 34.
  // The first stretch gets no such allowance, so a missing start counts as uncovered, and so does
  // a missing end.
  double covered = 0, reach = box.x0;
  bool any = false;
  for (const Span& s : spans) {
    const double from = any && s.lo - reach <= blank ? reach : std::max(s.lo, reach);
    if (s.hi > from) covered += s.hi - from;
    // A stretch lying inside an earlier one must not pull the reach back.
    reach = std::max(reach, s.hi);
    any = true;
  }
  return covered / width;
}

// Each box has to reach the share on its own, so an address on two lines with one line covered is
// not found. The check for no boxes comes first because all_of is true for an empty range.
bool datum_found(const Datum& datum, std::span<const Detection> detections) {
  return !datum.boxes.empty() && std::all_of(datum.boxes.begin(), datum.boxes.end(), [&](const TruthBox& box) {
    return covered_share(box, rects_for_kind_on_page(detections, datum.kind, box.page)) >= FOUND_SHARE;
  });
}

// One rectangle over one box is enough, and the finding's kind plays no part; callers that care
// about the kind check it themselves.
bool lies_over(const Detection& detection, std::span<const TruthBox> boxes) {
  for (const TruthBox& box : boxes) {
    if (box.page != detection.page) continue;
    for (const PageRect& r : detection.rects) {
      if (rect_over_box(box, r)) return true;
    }
  }
  return false;
}

// How far the findings spread compared with the box, from the leftmost to the rightmost edge, gaps
// included and nothing cut off. For a box from 100 to 200, rectangles 100 to 150 and 160 to 230
// give 130 / 100 = 1.3. The result is 0 if no rectangle lies over the box.
double box_width(const TruthBox& box, std::span<const PageRect> rects) {
  const double width = box.x1 - box.x0;
  double left = 0, right = 0;
  bool any = false;
  for (const PageRect& r : rects) {
    if (!rect_over_box(box, r)) continue;
    left = any ? std::min(left, r.x0) : r.x0;
    right = any ? std::max(right, r.x1) : r.x1;
    any = true;
  }
  return any && width > 0 ? (right - left) / width : 0.0;
}

WidthSummary summarize_widths(std::vector<double> widths) {
  if (widths.empty()) return {};
  std::sort(widths.begin(), widths.end());
  const std::size_t n = widths.size();
  // An even count takes the mean of the middle two: 1.0, 1.1, 1.2 and 1.4 give 1.15.
  const double median = n % 2 == 1 ? widths[n / 2] : (widths[n / 2 - 1] + widths[n / 2]) / 2;
  const auto wide = std::count_if(widths.begin(), widths.end(), [](double w) { return w > WIDE_BOX; });
  return {median, static_cast<double>(wide) / static_cast<double>(n), n};
}

// Returns the first match in the order of the detections, as a pointer into the caller's storage.
const Detection* marking_finding(const LookAlike& look_alike, std::span<const Detection> detections) {
  const auto it = std::find_if(detections.begin(), detections.end(), [&](const Detection& d) {
    return forbids(look_alike, d) && lies_over(d, look_alike.boxes);
  });
  return it == detections.end() ? nullptr : &*it;
}

// The score keeps pointers to the data, look-alikes and findings it lists, so truth and detections
// have to outlive it.
DocumentScore score_document(const CorpusDocument& truth, std::span<const Detection> detections) {
  DocumentScore score;
  for (const Datum& datum : truth.data) {
    KindScore& k = score.kinds[datum.kind];
    ++k.data;
    if (datum_found(datum, detections)) {
      ++k.found;
      for (const TruthBox& box : datum.boxes) {
        // Widths are collected for found data only, one for each box.
        k.box_widths.push_back(box_width(box, rects_for_kind_on_page(detections, datum.kind, box.page)));
      }
    } else {
      score.missed.push_back(&datum);
    }
  }
  for (const Detection& d : detections) {
    KindScore& k = score.kinds[std::string(d.kind.code())];
    ++k.detections;
    // A finding over a datum of another kind is still right here, although it does not make that
    // datum found.
    const bool right = std::any_of(truth.data.begin(), truth.data.end(),
                                   [&](const Datum& datum) { return lies_over(d, datum.boxes); });
    if (right) {
      ++k.right;
    } else {
      score.false_findings.push_back(&d);
    }
  }
  for (const LookAlike& l : truth.look_alikes) {
    // A look-alike counts as marked once, however many findings lie over it.
    auto& [count, marked] = score.look_alikes[l.what];
    ++count;
    if (const Detection* d = marking_finding(l, detections)) {
      ++marked;
      score.marked.emplace_back(&l, d);
    }
  }
  return score;
}

// Adds counts and widths only; the lists of missed data, false findings and marked look-alikes in
// a stay as they are. The single widths are carried over because medians of parts cannot be added
// up.
void add_counts(DocumentScore& a, const DocumentScore& b) {
  for (const auto& [kind, k] : b.kinds) {
    KindScore& sum = a.kinds[kind];
    sum.data += k.data;
    sum.found += k.found;
    sum.detections += k.detections;
    sum.right += k.right;
    sum.box_widths.insert(sum.box_widths.end(), k.box_widths.begin(), k.box_widths.end());
  }
  for (const auto& [what, counts] : b.look_alikes) {
    a.look_alikes[what].first += counts.first;
    a.look_alikes[what].second += counts.second;
  }
}

// Samples the middle 60 % of the box's height over its full width and returns how much of what was
// paper in the source is painted in the export. Points that were already dark in the source say
// nothing about painting and are skipped.
double painted_share(const TurnedBox& box, const GreyImage& source, const GreyImage& exported) {
  const auto grey_at = [](const GreyImage& image, PagePoint p) -> std::optional<std::uint8_t> {
    // Each image is read at its own scale, so the two may differ in resolution. Rounding down
    // turns -0.5 into -1, which is rejected; a plain cast would make it pixel 0.
    const double x = std::floor(p.x * image.scale), y = std::floor(p.y * image.scale);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return std::nullopt;
    return image.grey[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
  };
  // One step is one source pixel; the lower limit avoids a division by zero.
  const double step = 1.0 / std::max(source.scale, 1e-9);
  std::size_t paper = 0, painted = 0;
  for (double v = -0.3 * box.height; v <= 0.3 * box.height; v += step) {
    for (double u = -box.width / 2; u <= box.width / 2; u += step) {
      const PagePoint p = box.at(u, v);
      const std::optional<std::uint8_t> before = grey_at(source, p), after = grey_at(exported, p);
      if (!before || !after || *before < PAPER_GREY) continue;
      ++paper;
      painted += *after <= PAINT_GREY;
    }
  }
  return paper == 0 ? 1.0 : static_cast<double>(painted) / static_cast<double>(paper);
}

std::vector<std::string> legibility_tokens(std::string_view text) {
  std::vector<std::string> tokens;
  const std::string folded = lower_fold_accents(text);
  std::string token;
  const auto close = [&] {
    // Runs shorter than three characters are dropped: in "5, 8001" only 8001 stays.
    if (char_count(token) >= 3) tokens.push_back(token);
    token.clear();
  };
  for (std::size_t at = 0; at < folded.size();) {
    const char32_t c = next_char(folded, at);
    if (is_alphanumeric(c)) {
      append_utf8(token, c);
    } else {
      close();
    }
  }
  // The last run has no separator after it to close it.
  close();
  return tokens;
}

// Expects tokens made by legibility_tokens, since the words are folded in the same way before the
// search. Gives the first token whose estimated middle falls within the box widened by `grow`, or
// nullopt.
std::optional<std::string> token_read(std::span<const std::string> tokens, const TruthBox& box,
                                      std::span<const PageWord> words, double grow) {
  const double left = box.x0 - grow, right = box.x1 + grow;
  for (const PageWord& w : words) {
    const double my = (w.rect.y0 + w.rect.y1) / 2;
    if (w.page != box.page || my < box.y0 - grow || my > box.y1 + grow || w.rect.x1 < left || w.rect.x0 > right)
      continue;
    // OCR joins what stands close, a datum with the cell beside it or a painted bar with the next word:
    // a token counts where it stands within the word, its characters taken as equally wide.
    const std::string folded = lower_fold_accents(w.text);
    const double per_char = (w.rect.x1 - w.rect.x0) / static_cast<double>(std::max<std::size_t>(1, char_count(folded)));
    for (const std::string& token : tokens) {
      // Looks at each occurrence, as one outside the box must not hide a later one inside it.
      for (std::size_t at = folded.find(token); at != std::string::npos; at = folded.find(token, at + 1)) {
        // Byte offsets are turned into character counts first. In a word "keller8001" from 100 to
        // 200 each character takes 10, so "8001" has its middle at 100 + 10 * (6 + 2) = 180: read
        // for a box from 150 to 205, not for one from 100 to 155.
        const double middle =
            w.rect.x0 + per_char * (static_cast<double>(char_count(std::string_view(folded).substr(0, at))) +
                                    static_cast<double>(char_count(token)) / 2);
        if (middle >= left && middle <= right) return token;
      }
    }
  }
  return std::nullopt;
}

}  // namespace quarvelo::testing::corpus
