#include "quarvelo/detection-core/identifiers.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "identifiers/pass_one.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/validators.hpp"

namespace quarvelo {
namespace {

// Windows of up to this many parts or pieces; an identifier is printed in at most six groups...
constexpr std::size_t MAX_WINDOW = 6;
// ... but an IBAN of 27 to 34 characters (FR, IT, MC ...) in up to nine groups of four.
constexpr std::size_t MAX_IBAN_WINDOW = 9;
// An IBAN glued from up to this many one-part words (one per character at most).
constexpr std::size_t MAX_GLUED_WORDS = 34;
// The gap tolerances of the line-text and piece passes, in word heights.
constexpr std::array<double, 2> GAP_TOLERANCES{0.15, 0.45};
// Pieces farther apart than this many word heights never stand in one window.
constexpr double PIECE_SEAM_HEIGHTS = 1.5;

// The edge characters that never belong to an identifier (no identifier begins or ends with a hyphen
// or dash either: OCR puts them there from a rule or a speck).
constexpr std::u32string_view IDENTIFIER_EDGES =
    U",;:!?()[]{}\"'.\u2018\u2019\u201C\u201D-\u2010\u2011\u2012\u2013\u2014\u2212";

double height(const PageWord& w) { return w.rect.y1 - w.rect.y0; }
double width(const PageWord& w) { return w.rect.x1 - w.rect.x0; }

// How two consecutive words of a line stand to each other.
struct WordGap {
  double gap = 0;
  double max_height = 0;
  bool stacked = false;
};

WordGap word_gap(const PageWord& prev, const PageWord& cur) {
  WordGap g;
  g.max_height = std::fmax(height(prev), height(cur));
  g.gap = cur.rect.x0 - prev.rect.x1;
  const double overlap = std::min(prev.rect.x1, cur.rect.x1) - std::max(prev.rect.x0, cur.rect.x0);
  g.stacked = overlap > 0.3 * g.max_height && overlap > 0.5 * std::fmin(width(prev), width(cur));
  return g;
}

std::string pieces_reason(std::string_view reason, std::size_t words) {
  return std::string(reason) + pieces_suffix(words);
}

// Values that differ only in white space are one value: an AVS number read from its groups with
// blanks between them, and from the same groups glued as pieces.
bool same_value(std::string_view a, std::string_view b) {
  if (a == b) return true;
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && a[i] == ' ') ++i;
    while (j < b.size() && b[j] == ' ') ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i++] != b[j++]) return false;
  }
}

bool same_kind_page_value(const Detection& a, const Detection& b) {
  return a.kind == b.kind && a.page == b.page && same_value(a.normalized_value, b.normalized_value);
}

bool box_in(const PageRect& box, std::span<const PageRect> boxes) {
  return std::ranges::find(boxes, box) != boxes.end();
}

bool all_boxes_in(std::span<const PageRect> inner, std::span<const PageRect> outer) {
  return std::ranges::all_of(inner, [&](const PageRect& b) { return box_in(b, outer); });
}

bool intersect(const PageRect& a, const PageRect& b) {
  return a.x0 < b.x1 && a.x1 > b.x0 && a.y0 < b.y1 && a.y1 > b.y0;
}

bool intersects_any(const PageRect& box, std::span<const PageRect> boxes) {
  return std::ranges::any_of(boxes, [&](const PageRect& b) { return intersect(box, b); });
}

// Every box of `a` meets a box of `b`: `a` lies where `b` is.
bool boxes_meet_all(const Detection& a, const Detection& b) {
  return std::ranges::all_of(a.rects, [&](const PageRect& r) { return intersects_any(r, b.rects); });
}

// One of the boxes of `a` meets one of the boxes of `b`.
bool meets_boxes(const Detection& a, const Detection& b) {
  return std::ranges::any_of(a.rects, [&](const PageRect& r) { return intersects_any(r, b.rects); });
}

bool is_email(const Detection& d) { return d.kind == EntityKind(EntityKindValue::Email); }

bool is_kind(const EntityKind& kind, std::initializer_list<EntityKindValue> values) {
  return std::ranges::any_of(values, [&](EntityKindValue v) { return kind == EntityKind(v); });
}

// The kinds the line-text pass took before it looked at every kind; their findings keep its rules
// for duplicates (equal boxes), the others are duplicates as soon as a box meets one of a finding of
// the same value, as in the piece pass.
bool first_line_text_kind(const IdentifierMatch& m) {
  return is_kind(m.kind, {EntityKindValue::Email, EntityKindValue::Telefono, EntityKindValue::NpaCh}) ||
         m.reason_code == "ch_avs_vecchio_etichetta";
}

// Kinds whose own check proves a number that a paragraph wrapped over a line end: check digits, or
// the complete form of a phone number.
bool joins_over_line_end(const IdentifierMatch& m) {
  return is_kind(m.kind, {EntityKindValue::Iban, EntityKindValue::IbanCh, EntityKindValue::Avs, EntityKindValue::Uid,
                          EntityKindValue::Egrid, EntityKindValue::CartaCredito, EntityKindValue::Telefono}) &&
         m.reason_code != "ch_avs_vecchio";
}

bool is_ascii_letter_byte(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool is_digit_or_lookalike(char ch) {
  return (ch >= '0' && ch <= '9') || ch == 'O' || ch == 'o' || ch == 'I' || ch == 'l';
}

// A part that can open an IBAN of more than six groups: a country code and two check digits (as
// OCR reads them), also right after a label glued to it by a colon.
bool may_open_long_iban(std::string_view part) {
  const std::size_t colon = part.rfind(':');
  if (colon != std::string_view::npos) part.remove_prefix(colon + 1);
  part = trim_identifier_edges(part);
  return part.size() >= 4 && is_ascii_letter_byte(part[0]) && is_ascii_letter_byte(part[1]) &&
         is_digit_or_lookalike(part[2]) && is_digit_or_lookalike(part[3]);
}

std::string_view trim_leading_dashes(std::string_view text) {
  while (!text.empty()) {
    std::size_t pos = 0;
    const char32_t c = next_char(text, pos);
    if (c != U'-' && c != U'\u2014' && !is_hyphen_like(c)) break;
    text.remove_prefix(pos);
  }
  return text;
}

// The largest window that starts with `first`.
std::size_t window_limit(std::string_view first) { return may_open_long_iban(first) ? MAX_IBAN_WINDOW : MAX_WINDOW; }

bool holds_ascii_digit(std::string_view text) {
  return std::ranges::any_of(text, [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The seams of a window of parts are single ASCII spaces.
bool single_space_seams(std::string_view text, std::span<const PartRange> parts, std::size_t i, std::size_t n) {
  for (std::size_t k = i; k + 1 < i + n; ++k) {
    if (parts[k + 1].start != parts[k].end + 1 || text[parts[k].end] != ' ') return false;
  }
  return true;
}

// The window's text, edge punctuation trimmed, as a view into `text`.
std::string_view window_candidate(std::string_view text, std::span<const PartRange> parts, std::size_t i,
                                  std::size_t n) {
  return trim_identifier_edges(text.substr(parts[i].start, parts[i + n - 1].end - parts[i].start));
}

// A label glued to its value by a colon (IBAN:CH93 ..., Tel.:044 ..., E-Mail:anna@...), as text
// layers and OCR often deliver it: the value after the last colon of the window's first part.
std::optional<std::string_view> value_after_glued_label(std::string_view text, std::span<const PartRange> parts,
                                                        std::size_t i, std::size_t n) {
  const std::string_view first = text.substr(parts[i].start, parts[i].end - parts[i].start);
  const std::size_t colon = first.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == first.size()) return std::nullopt;
  if (!any_char(first.substr(0, colon), is_letter)) return std::nullopt;
  const std::size_t start = parts[i].start + colon + 1;
  const std::string_view value = trim_identifier_edges(text.substr(start, parts[i + n - 1].end - start));
  if (value.empty()) return std::nullopt;
  return value;
}

// What a window of parts holds: the classified identifier and the candidate text it was read from.
struct WindowMatch {
  ContextMatch match;
  std::string_view candidate;
};

std::optional<WindowMatch> classify_window(std::string_view text, std::span<const PartRange> parts, std::size_t i,
                                           std::size_t n) {
  if (!single_space_seams(text, parts, i, n)) return std::nullopt;
  const std::string_view candidate = window_candidate(text, parts, i, n);
  if (std::optional<ContextMatch> m = classify_with_context(text, parts, i, candidate)) {
    return WindowMatch{std::move(*m), candidate};
  }
  const std::optional<std::string_view> value = value_after_glued_label(text, parts, i, n);
  if (!value) return std::nullopt;
  std::optional<IdentifierMatch> m = classify_identifier(*value);
  if (!m) return std::nullopt;
  return WindowMatch{ContextMatch{std::move(*m), false}, *value};
}

// A finding of one of the passes before it becomes a Detection.
struct Finding {
  IdentifierMatch match;
  std::string text;
  std::vector<PageRect> rects;
  PageIndex page = 0;
  bool visible = true;
  // The number of words it spans, for the reason of the passes over several words.
  std::optional<std::size_t> words;
};

Detection to_detection(Finding f) {
  std::string reason(f.match.reason);
  if (f.words) reason = pieces_reason(reason, *f.words);
  if (!f.visible) reason += REASON_INVISIBLE;
  return new_detection(f.match.kind, f.page, std::move(f.rects), std::move(f.text), std::move(f.match.value),
                       f.match.confidence, ReasonCode(f.match.reason_code), std::move(reason), f.visible);
}

// A line's words joined into one text, with the byte range of each word in it.
struct LineText {
  std::string text;
  std::vector<PartRange> word_ranges;
};

LineText build_line_text(const PageLine& line, double tol) {
  LineText built;
  for (std::size_t k = 0; k < line.words.size(); ++k) {
    const PageWord& w = *line.words[k];
    if (k > 0) {
      const PageWord& prev = *line.words[k - 1];
      const WordGap g = word_gap(prev, w);
      if (!ends_with_white_space(prev.text) && !starts_with_white_space(w.text) &&
          (g.gap > tol * g.max_height || g.stacked)) {
        built.text += ' ';
      }
    }
    const std::size_t start = built.text.size();
    built.text += w.text;
    built.word_ranges.push_back({start, built.text.size()});
  }
  return built;
}

// A text of the piece pass: parts of the line's words regrouped by geometry.
struct Piece {
  std::string text;
  // (word index in the line, part index in the word)
  std::vector<std::pair<std::size_t, std::size_t>> positions;
  // May stand in one window with the piece before it.
  bool seam = false;
};

std::size_t leading_white_space(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n)
    if (!is_white_space(next_char(text, pos))) return n;
  return n;
}

std::size_t trailing_white_space(std::string_view text) {
  return char_count(text) - char_count(trim_end_white_space(text));
}

std::vector<Piece> build_pieces(const PageLine& line, double tol) {
  std::vector<Piece> pieces;
  std::size_t white = 0;
  std::optional<std::size_t> previous;  // the last word with parts
  for (std::size_t k = 0; k < line.words.size(); ++k) {
    const PageWord& w = *line.words[k];
    const std::vector<PartRange> parts = part_ranges(w.text);
    if (parts.empty()) {
      white += std::max<std::size_t>(1, char_count(w.text));
      continue;
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::string_view text = std::string_view(w.text).substr(parts[p].start, parts[p].end - parts[p].start);
      if (p > 0) {
        const std::string_view between =
            std::string_view(w.text).substr(parts[p - 1].end, parts[p].start - parts[p - 1].end);
        pieces.push_back({std::string(text), {{k, p}}, char_count(between) == 1});
        continue;
      }
      if (!previous) {
        pieces.push_back({std::string(text), {{k, p}}, false});
        continue;
      }
      const PageWord& prev = *line.words[*previous];
      const std::size_t ws = trailing_white_space(prev.text) + white + leading_white_space(w.text);
      if (ws >= 1) {
        pieces.push_back({std::string(text), {{k, p}}, ws == 1});
        continue;
      }
      const WordGap g = word_gap(prev, w);
      if (g.gap <= tol * g.max_height && !g.stacked) {
        pieces.back().text += text;
        pieces.back().positions.push_back({k, p});
      } else {
        pieces.push_back({std::string(text), {{k, p}}, g.gap <= PIECE_SEAM_HEIGHTS * g.max_height});
      }
    }
    previous = k;
    white = 0;
  }
  return pieces;
}

class IdentifierPass {
 public:
  explicit IdentifierPass(const std::vector<PageWord>& words) : words_(words), lines_(lines_from_words(words)) {}

  std::vector<Detection> run() {
    for (const PageWord& w : words_) scan_word(w);
    std::vector<Detection> glued;
    for (const PageLine& line : lines_) scan_glued_words(line, glued);
    std::ranges::move(glued, std::back_inserter(result_));
    for (const PageLine& line : lines_) {
      if (line.words.size() < 2) continue;
      for (double tol : GAP_TOLERANCES) scan_line_text(line, tol);
    }
    for (const PageLine& line : lines_) {
      if (line.words.size() < 2) continue;
      for (double tol : GAP_TOLERANCES) scan_pieces(line, tol);
    }
    for (std::size_t l = 0; l < lines_.size(); ++l) scan_line_wrap(l);
    return std::move(result_);
  }

 private:
  // Pass 1: windows of the parts of one word.
  void scan_word(const PageWord& w) {
    const std::vector<PartRange> parts = part_ranges(w.text);
    for (std::size_t i = 0; i < parts.size();) {
      i += take_in_word(w, parts, i);
    }
  }

  // The number of parts the scan moves on from part i.
  std::size_t take_in_word(const PageWord& w, std::span<const PartRange> parts, std::size_t i) {
    const std::size_t limit = window_limit(part_text(w.text, parts[i]));
    for (std::size_t n = std::min(limit, parts.size() - i); n >= 1; --n) {
      std::optional<WindowMatch> m = classify_window(w.text, parts, i, n);
      if (!m) continue;
      const std::string_view candidate = m->candidate;
      if (m->match.match.kind == EntityKind(EntityKindValue::NpaCh) && !postcode_accepted(lines_, w, i, n, candidate)) {
        continue;
      }
      result_.push_back(to_detection(Finding{std::move(m->match.match),
                                             std::string(candidate),
                                             {pass_one_box(w, parts, i, n)},
                                             w.page,
                                             w.visible != 0,
                                             std::nullopt}));
      return n;
    }
    return 1;
  }

  // Pass 2: an IBAN printed as one-part words (one per group, or one per character) glued together.
  static void scan_glued_words(const PageLine& line, std::vector<Detection>& out) {
    const std::vector<const PageWord*>& words = line.words;
    for (std::size_t w = 0; w < words.size();) {
      std::size_t taken = 1;
      // Windows end before the first word that is not one part.
      std::size_t run = 0;
      while (w + run < words.size() && run < MAX_GLUED_WORDS && count_parts(words[w + run]->text) == 1) ++run;
      for (std::size_t n = run; n >= 2; --n) {
        std::string glued;
        for (std::size_t k = w; k < w + n; ++k) glued += trim_white_space(words[k]->text);
        const std::string_view candidate = trim_identifier_edges(glued);
        std::optional<IdentifierMatch> m = classify_identifier(candidate);
        if (!m || (m->kind != EntityKind(EntityKindValue::Iban) && m->kind != EntityKind(EntityKindValue::IbanCh))) {
          continue;
        }
        std::vector<PageRect> rects;
        bool visible = true;
        for (std::size_t k = w; k < w + n; ++k) {
          rects.push_back(words[k]->rect);
          visible = visible && words[k]->visible != 0;
        }
        out.push_back(
            to_detection(Finding{std::move(*m), std::string(candidate), std::move(rects), words[w]->page, visible, n}));
        taken = n;
        break;
      }
      w += taken;
    }
  }

  // Pass 3: the words of a line joined into one text.
  void scan_line_text(const PageLine& line, double tol) {
    const LineText built = build_line_text(line, tol);
    const std::vector<PartRange> parts = part_ranges(built.text);
    for (std::size_t i = 0; i < parts.size();) i += take_in_line_text(line, built, parts, i);
  }

  std::size_t take_in_line_text(const PageLine& line, const LineText& built, std::span<const PartRange> parts,
                                std::size_t i) {
    const std::size_t limit = window_limit(part_text(built.text, parts[i]));
    for (std::size_t n = std::min(limit, parts.size() - i); n >= 1; --n) {
      std::optional<WindowMatch> window = classify_window(built.text, parts, i, n);
      if (!window) continue;
      const std::string_view candidate = window->candidate;
      ContextMatch* m = &window->match;
      const EntityKind kind = m->match.kind;
      // Every kind is examined: an AVS number, an E-GRID, a card or a plate whose groups are text
      // objects of their own is read here as much as a phone number.
      const std::size_t cs = static_cast<std::size_t>(candidate.data() - built.text.data());
      const std::size_t ce = cs + candidate.size();
      std::vector<std::size_t> covered;
      for (std::size_t k = 0; k < built.word_ranges.size(); ++k) {
        if (built.word_ranges[k].start < ce && cs < built.word_ranges[k].end) covered.push_back(k);
      }
      if (covered.size() < 2 && !m->from_label) {
        // Inside one word the word pass has decided already: the window is passed over whole.
        if (first_line_text_kind(m->match)) continue;
        return n;
      }
      if (kind == EntityKind(EntityKindValue::NpaCh) && !locality_follows(built.text, parts, i + n)) continue;
      const bool equal_boxes_only = first_line_text_kind(m->match);
      Finding f{std::move(m->match), std::string(candidate), {}, line.words.front()->page, true, covered.size()};
      for (std::size_t k : covered) {
        f.rects.push_back(covered_word_box(*line.words[k], built.word_ranges[k].start, cs, ce));
        f.visible = f.visible && line.words[k]->visible != 0;
      }
      add_line_text_finding(to_detection(std::move(f)), equal_boxes_only);
      return n;
    }
    return 1;
  }

  // The one, two or three parts after the window name a locality.
  static bool locality_follows(std::string_view text, std::span<const PartRange> parts, std::size_t after) {
    std::string joined;
    for (std::size_t k = after; k < parts.size() && k < after + 3; ++k) {
      if (!joined.empty()) joined += ' ';
      joined += text.substr(parts[k].start, parts[k].end - parts[k].start);
      if (is_locality(joined)) return true;
    }
    return false;
  }

  // The box of the parts of a word (starting at byte `offset` of the line text) that the candidate
  // [cs, ce) overlaps.
  static PageRect covered_word_box(const PageWord& w, std::size_t offset, std::size_t cs, std::size_t ce) {
    const std::vector<PartRange> parts = part_ranges(w.text);
    std::optional<std::size_t> first, last;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (offset + parts[p].start < ce && cs < offset + parts[p].end) {
        if (!first) first = p;
        last = p;
      }
    }
    return first ? token_range_box(w, *first, *last) : w.rect;
  }

  void add_line_text_finding(Detection d, bool equal_boxes_only) {
    const bool duplicate = d.rects.empty() || std::ranges::any_of(result_, [&](const Detection& e) {
                             if (!same_kind_page_value(e, d)) return false;
                             return all_boxes_in(d.rects, e.rects) || (!equal_boxes_only && boxes_meet_all(d, e));
                           });
    if (duplicate) return;
    std::erase_if(result_, [&](const Detection& e) {
      // The same value found in fewer of the words (a company number without its VAT word, found
      // inside its word) gives way to the finding over all of them.
      if (!equal_boxes_only && same_kind_page_value(e, d) && boxes_meet_all(e, d)) return true;
      return !keep_existing_detection(e, d);
    });
    result_.push_back(std::move(d));
  }

  // Pass 4: the parts of a line's words regrouped into pieces by geometry.
  void scan_pieces(const PageLine& line, double tol) {
    const std::vector<Piece> pieces = build_pieces(line, tol);
    for (std::size_t p = 0; p < pieces.size();) p += take_in_pieces(line, pieces, p);
  }

  std::size_t take_in_pieces(const PageLine& line, const std::vector<Piece>& pieces, std::size_t p) {
    const std::size_t limit = window_limit(pieces[p].text);
    for (std::size_t n = std::min(limit, pieces.size() - p); n >= 1; --n) {
      bool seams = true;
      for (std::size_t k = p + 1; k < p + n; ++k) seams = seams && pieces[k].seam;
      if (!seams) continue;
      std::string joined;
      for (std::size_t k = p; k < p + n; ++k) {
        if (k > p) joined += ' ';
        joined += pieces[k].text;
      }
      const std::string_view candidate = trim_identifier_edges(joined);
      std::optional<IdentifierMatch> m = classify_identifier(candidate);
      if (!m) continue;
      // A postcode is left to the passes that look for its locality.
      const bool examined = m->kind != EntityKind(EntityKindValue::NpaCh);
      if (examined) add_piece_finding(line, pieces, p, n, std::move(*m), std::string(candidate));
      return n;
    }
    return 1;
  }

  void add_piece_finding(const PageLine& line, const std::vector<Piece>& pieces, std::size_t p, std::size_t n,
                         IdentifierMatch m, std::string text) {
    // The words of the window in order of first appearance, with the parts each one lends.
    struct Covered {
      std::size_t word;
      std::size_t lowest;
      std::size_t highest;
    };
    std::vector<Covered> covered;
    for (std::size_t k = p; k < p + n; ++k) {
      for (const auto& [word, part] : pieces[k].positions) {
        auto it = std::ranges::find(covered, word, &Covered::word);
        if (it == covered.end()) {
          covered.push_back({word, part, part});
        } else {
          it->lowest = std::min(it->lowest, part);
          it->highest = std::max(it->highest, part);
        }
      }
    }
    if (covered.size() < 2) return;
    Finding f{std::move(m), std::move(text), {}, line.words.front()->page, true, covered.size()};
    for (const Covered& c : covered) {
      f.rects.push_back(token_range_box(*line.words[c.word], c.lowest, c.highest));
      f.visible = f.visible && line.words[c.word]->visible != 0;
    }
    Detection d = to_detection(std::move(f));
    const bool duplicate = std::ranges::any_of(
        result_, [&](const Detection& e) { return same_kind_page_value(e, d) && meets_boxes(e, d); });
    if (duplicate) return;
    if (is_email(d)) {
      const auto inside_boxes = [](std::span<const PageRect> boxes, std::span<const PageRect> of) {
        return std::ranges::all_of(boxes, [&](const PageRect& b) { return intersects_any(b, of); });
      };
      const bool within_longer = std::ranges::any_of(result_, [&](const Detection& e) {
        return is_email(e) && e.page == d.page && e.normalized_value.find(d.normalized_value) != std::string::npos &&
               (d.rects.empty() || inside_boxes(d.rects, e.rects));
      });
      if (within_longer) return;
      std::erase_if(result_, [&](const Detection& e) {
        return is_email(e) && e.page == d.page && e.normalized_value != d.normalized_value &&
               d.normalized_value.find(e.normalized_value) != std::string::npos &&
               (e.rects.empty() || inside_boxes(e.rects, d.rects));
      });
    }
    result_.push_back(std::move(d));
  }

  // Pass 5: a number that its paragraph wraps over the end of a line (Tel. 091 821 / 93 11). The
  // last parts of the line and the first parts of the next line of the paragraph are joined when
  // together, and only together, they pass the identifier's own check: check digits, or the whole
  // form of a phone number.
  void scan_line_wrap(std::size_t l) {
    std::vector<LineToken> ends = line_tokens(lines_[l].words);
    // Punctuation alone at the end of a line or the start of the next (a speck, a stray full stop)
    // stands between the pieces, not in the number.
    while (!ends.empty() && !any_char(ends.back().text, is_alphanumeric)) ends.pop_back();
    if (ends.empty() || !holds_ascii_digit(ends.back().text)) return;
    const std::optional<std::size_t> below = next_line_below(lines_, l, true);
    if (!below) return;
    std::vector<LineToken> starts = line_tokens(lines_[*below].words);
    const auto speck =
        std::ranges::find_if(starts, [](const LineToken& t) { return any_char(t.text, is_alphanumeric); });
    starts.erase(starts.begin(), speck);
    if (starts.empty() || !holds_ascii_digit(starts.front().text)) return;
    const std::size_t a_max = std::min(ends.size(), MAX_IBAN_WINDOW - 1);
    const std::size_t b_max = std::min(starts.size(), MAX_IBAN_WINDOW - 1);
    for (std::size_t total = std::min(a_max + b_max, MAX_IBAN_WINDOW); total >= 2; --total) {
      for (std::size_t a = std::min(a_max, total - 1); a >= 1 && total - a <= b_max; --a) {
        const WrappedNumber wrapped{lines_[l], lines_[*below], std::span(ends).last(a),
                                    std::span(starts).first(total - a)};
        if (take_wrapped(wrapped)) return;
      }
    }
  }

  // The end of one line and the start of the next, read as one number.
  struct WrappedNumber {
    const PageLine& line;
    const PageLine& next;
    std::span<const LineToken> end;
    std::span<const LineToken> start;
  };

  bool take_wrapped(const WrappedNumber& w) {
    std::string joined;
    for (const LineToken& t : w.end) joined += (joined.empty() ? "" : " ") + std::string(t.text);
    // A number broken after one of its separators (756.1234. / 5678.97) goes on without a blank.
    const bool after_separator = joined.ends_with('.') || joined.ends_with('-') || joined.ends_with('/');
    for (const LineToken& t : w.start) {
      if (&t != &w.start.front()) {
        joined += ' ' + std::string(t.text);
        continue;
      }
      // A dash OCR put before the next line's first group belongs to no number.
      if (!after_separator) joined += ' ';
      joined += trim_leading_dashes(t.text);
    }
    const std::string_view candidate = trim_identifier_edges(joined);
    std::optional<IdentifierMatch> m = classify_identifier(candidate);
    if (!m || !joins_over_line_end(*m)) return false;
    Finding f{std::move(*m), std::string(candidate), {}, w.line.words.front()->page, true, 0};
    std::size_t words = 0;
    for (const auto& [line, tokens] : {std::pair{&w.line, w.end}, std::pair{&w.next, w.start}}) {
      for (std::size_t k = 0; k < tokens.size();) {
        const std::size_t word = tokens[k].word_index;
        const std::size_t first = tokens[k].token_index;
        while (k + 1 < tokens.size() && tokens[k + 1].word_index == word) ++k;
        f.rects.push_back(token_range_box(*line->words[word], first, tokens[k].token_index));
        f.visible = f.visible && line->words[word]->visible != 0;
        ++words;
        ++k;
      }
    }
    f.words = words;
    Detection d = to_detection(std::move(f));
    // Pieces that are already a finding of this kind are not read again as part of a longer one.
    if (std::ranges::any_of(
            result_, [&](const Detection& e) { return e.kind == d.kind && e.page == d.page && meets_boxes(e, d); })) {
      return false;
    }
    result_.push_back(std::move(d));
    return true;
  }

  const std::vector<PageWord>& words_;
  const std::vector<PageLine> lines_;
  std::vector<Detection> result_;
};

}  // namespace

std::vector<PartRange> part_ranges(std::string_view text) {
  std::vector<PartRange> parts;
  for (std::string_view part : whitespace_spans(text)) {
    const auto start = static_cast<std::size_t>(part.data() - text.data());
    parts.push_back({start, start + part.size()});
  }
  return parts;
}

std::string_view trim_identifier_edges(std::string_view text) {
  return trim_chars(text, [](char32_t c) { return in_char_set(c, IDENTIFIER_EDGES); });
}

bool keep_existing_detection(const Detection& existing, const Detection& candidate) {
  if (same_kind_page_value(existing, candidate) && existing.rects.size() < candidate.rects.size() &&
      all_boxes_in(existing.rects, candidate.rects)) {
    return false;
  }
  if (is_email(existing) && is_email(candidate) && existing.page == candidate.page &&
      existing.normalized_value != candidate.normalized_value &&
      candidate.normalized_value.find(existing.normalized_value) != std::string::npos) {
    if (existing.rects.empty()) return false;
    if (!candidate.rects.empty() && all_boxes_in(existing.rects, candidate.rects)) return false;
  }
  return true;
}

std::vector<Detection> detect_identifiers(const std::vector<PageWord>& words) { return IdentifierPass(words).run(); }

}  // namespace quarvelo
