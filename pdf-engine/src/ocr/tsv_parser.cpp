/*
 * Turns Tesseract's TSV into page words. Each word row is read, dropped if it looks like dust, cut
 * in two where two words were read as one, and scaled from image pixels to page units. E-mail
 * addresses are then joined while the boxes still have their read edges, house numbers are
 * repaired, and only after that do margins move the edges. Last, neighbours on a line with a small
 * gap between them become one phrase. The later steps compare adjacent tokens, so they depend on
 * the order of the rows.
 */
#include "ocr/tsv_parser.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ocr/tsv_text.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "text_classes.hpp"

namespace quarvelo {
namespace {

// A word or a piece of a word, in page units.
struct OcrToken {
  std::string text;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint32_t block = 0, par = 0, line = 0;
  double height() const { return y1 - y0; }
};

// All three numbers are needed: Tesseract counts lines anew in each paragraph and paragraphs anew
// in each block.
bool same_line(const OcrToken& a, const OcrToken& b) {
  return a.block == b.block && a.par == b.par && a.line == b.line;
}

// Below U+00AA the only lower-case letters are a to z, and below U+00C0 the only capitals are A to
// Z, so the Unicode lookups matter only from there on.
bool is_lower_class(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0xAA && is_lower(c)); }
bool is_upper_class(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_upper(c)); }
bool is_separator(char32_t c) { return c == U',' || c == U';' || c == U'[' || c == U']' || c == U'|'; }

// Casting a double outside the target's range is undefined, so NaN and negatives become 0 and
// large values stop at UINT32_MAX.
std::uint32_t clamp_u32(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 4294967295.0) return UINT32_MAX;
  return static_cast<std::uint32_t>(value);
}

std::size_t leading_digits(std::u32string_view s) {
  std::size_t n = 0;
  while (n < s.size() && text::is_ascii_digit(s[n])) ++n;
  return n;
}

bool all_ascii_digits(std::u32string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), text::is_ascii_digit);
}

// A text cut into at most two pieces, each with the number of characters its box spans.
struct Piece {
  std::u32string text;
  // May be more than the length of the text: a dropped bar, hyphen or speck still took up width in
  // the image.
  std::size_t counted = 0;
};

// Cuts at the first separator with a postcode on one side. "8004,Bern" gives "8004," (5
// characters) and "Bern" (4); with a bar instead of the comma the bar is dropped but still
// counted.
std::optional<std::array<Piece, 2>> separator_split(const std::u32string& t) {
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (!is_separator(t[i])) continue;
    const std::u32string_view prefix(t.data(), i);
    std::u32string_view suffix = std::u32string_view(t).substr(i + 1);
    // A speck after the separator reads as a stop (59,.1417 Essertines).
    const bool speck = suffix.size() > 1 && suffix[0] == U'.' && text::is_ascii_digit(suffix[1]);
    if (speck) suffix.remove_prefix(1);
    if (suffix.empty()) continue;
    const bool postcode = (prefix.size() == 4 || prefix.size() == 5) && all_ascii_digits(prefix);
    const std::size_t digits = leading_digits(suffix);
    // Exactly four or five digits: "3,8004" is cut into "3," and "8004", while "12,500" stays one
    // amount.
    const bool number_follows = digits == 4 || digits == 5;
    const bool qualifies =
        postcode ? (is_letter(suffix[0]) || number_follows ||
                    (suffix.size() >= 3 && suffix[0] == U'0' && is_lower_class(suffix[1]) && is_lower_class(suffix[2])))
                 : number_follows;
    if (!qualifies) continue;
    const bool keeps_separator = t[i] == U',' || t[i] == U';';
    return std::array<Piece, 2>{Piece{t.substr(0, keeps_separator ? i + 1 : i), i + 1},
                                Piece{std::u32string(suffix), suffix.size() + (speck ? 1 : 0)}};
  }
  return std::nullopt;
}

// Cuts a four-digit postcode from a capitalised place name with up to two stray characters between
// them. In "8004-Bern" k is 1: the pieces are "8004", counted as 5 with the hyphen, and "Bern",
// counted as 4.
std::optional<std::array<Piece, 2>> postcode_split(const std::u32string& t) {
  if (t.size() < 7 || !all_ascii_digits(std::u32string_view(t).substr(0, 4))) return std::nullopt;
  for (std::size_t k = 0; k <= 2; ++k) {
    if (t.size() < k + 6 || !is_upper_class(t[k + 4]) || !is_lower_class(t[k + 5])) continue;
    // A stop after two letters is accepted only when something stood between number and name:
    // "9000-St.Gallen" is cut here, "9000St.Gallen" is not.
    const bool end_fits = t.size() == k + 6 || is_lower_class(t[k + 6]) || (k >= 1 && t[k + 6] == U'.');
    if (!end_fits) continue;
    return std::array<Piece, 2>{Piece{t.substr(0, 4), k + 4}, Piece{t.substr(k + 4), t.size() - (k + 4)}};
  }
  return std::nullopt;
}

// An IBAN opens with a two-letter country code and two check digits, as in CH64.
bool is_iban_start(std::u32string_view s) {
  return s.size() >= 4 && s[0] >= U'A' && s[0] <= U'Z' && s[1] >= U'A' && s[1] <= U'Z' && text::is_ascii_digit(s[2]) &&
         text::is_ascii_digit(s[3]);
}

// Two words a speck in the gap made one: a word of the sentence and an account number after its stop or
// colon (conto.CH64, Konto:CH65), two words after a colon (Date:de naissance), a number's last group and the next word
// after a mark read as a hyphen (5-am), or a number's last group, its full stop and a bracket that opens the next words
// (28.(da). The stop or colon stays with the word before; the hyphen goes.
std::optional<std::array<Piece, 2>> speck_split(const std::u32string& t) {
  // Starts at 2 because two lower-case letters must precede the mark; abbreviations such as "V."
  // and times such as "10:30" therefore stay whole.
  for (std::size_t i = 2; i + 1 < t.size(); ++i) {
    const std::u32string_view suffix = std::u32string_view(t).substr(i + 1);
    if ((t[i] == U'.' || t[i] == U':') && is_lower_class(t[i - 1]) && is_lower_class(t[i - 2]) &&
        (is_iban_start(suffix) || (t[i] == U':' && is_letter(suffix.front())))) {
      return std::array<Piece, 2>{Piece{t.substr(0, i + 1), i + 1}, Piece{std::u32string(suffix), suffix.size()}};
    }
  }
  const std::size_t digits = leading_digits(t);
  if (digits > 0 && digits + 3 < t.size() && t[digits] == U'.' && t[digits + 1] == U'(' && is_letter(t[digits + 2])) {
    const std::u32string_view rest = std::u32string_view(t).substr(digits + 1);
    return std::array<Piece, 2>{Piece{t.substr(0, digits + 1), digits + 1}, Piece{std::u32string(rest), rest.size()}};
  }
  // At least two letters must follow the hyphen: "5-am" becomes "5" (counted as 2) and "am", while
  // "5-a" stays whole, as a house number might be written.
  if (digits == 0 || digits + 3 > t.size() || t[digits] != U'-') return std::nullopt;
  const std::u32string_view word = std::u32string_view(t).substr(digits + 1);
  if (!std::all_of(word.begin(), word.end(), is_lower_class)) return std::nullopt;
  return std::array<Piece, 2>{Piece{t.substr(0, digits), digits + 1}, Piece{std::u32string(word), word.size()}};
}

// A locality after a postcode whose initial O was read as the digit zero.
void repair_initial_o(const Piece& first, Piece& second) {
  std::u32string_view number = first.text;
  while (!number.empty() && is_separator(number.back())) number.remove_suffix(1);
  const auto& s = second.text;
  // "4600,0lten" arrives as "4600," and "0lten". The comma is ignored for the digit test, and the
  // zero followed by two lower-case letters becomes "Olten".
  if (all_ascii_digits(number) && s.size() >= 3 && s[0] == U'0' && is_lower_class(s[1]) && is_lower_class(s[2])) {
    second.text[0] = U'O';
  }
}

// The first rule that matches wins and the pieces are not cut again, so a token yields at most
// two.
std::vector<Piece> split_token(const std::u32string& t) {
  auto split = separator_split(t);
  if (!split) split = postcode_split(t);
  if (!split) split = speck_split(t);
  if (!split) return {Piece{t, t.size()}};
  repair_initial_o((*split)[0], (*split)[1]);
  return {std::move((*split)[0]), std::move((*split)[1])};
}

struct RowValues {
  std::uint32_t block, par, line;
  double left, top, width, height;
  std::string text;
};

// Trailing bars and underscores are noise when letters or digits remain.
std::string_view without_trailing_bars(std::string_view text) {
  std::string_view stripped = text;
  while (!stripped.empty() && (stripped.back() == '|' || stripped.back() == '_')) stripped.remove_suffix(1);
  // A text of bars alone is returned as it was, so a non-empty text never becomes empty here.
  return text::has_alphanumeric(stripped) ? stripped : text;
}

std::optional<RowValues> read_row(std::string_view line) {
  const auto f = tsv::fields(line);
  // Level 5 marks a word row; pages, blocks, paragraphs and lines carry lower levels and no text
  // of their own.
  if (f.size() != tsv::FIELD_COUNT || f[0] != "5") return std::nullopt;
  const auto block = tsv::number(f[2]), par = tsv::number(f[3]), line_num = tsv::number(f[4]);
  const auto left = tsv::finite_number(f[tsv::LEFT]), top = tsv::finite_number(f[tsv::TOP]);
  const auto width = tsv::finite_number(f[tsv::WIDTH]), height = tsv::finite_number(f[tsv::HEIGHT]);
  if (!block || !par || !line_num || !left || !top || !width || !height) return std::nullopt;
  const std::string_view trimmed = trim_white_space(f[tsv::TEXT]);
  // Boxes without extent are refused because the gap and margin rules further on are measured in
  // word heights.
  if (trimmed.empty() || !(*width > 0) || !(*height > 0)) return std::nullopt;
  return RowValues{clamp_u32(*block),
                   clamp_u32(*par),
                   clamp_u32(*line_num),
                   *left,
                   *top,
                   *width,
                   *height,
                   std::string(without_trailing_bars(trimmed))};
}

// No letter or digit is printed lower than this, in points: a single one read in a box that flat is a
// speck of dust (the "i" after "Meierhans", an "a" in an empty table cell).
constexpr double MIN_GLYPH_HEIGHT_PT = 1.5;

// At 0.24 points per pixel (300 dpi) a lone letter 6 pixels high measures 1.44 points and is
// dropped, one of 7 pixels measures 1.68 and stays. Lone punctuation is not tested, since a stop
// or a dash is rightly that flat.
bool is_dust_read_as_a_letter(const RowValues& row, double scale_y) {
  const std::u32string text = decode_utf8(row.text);
  return text.size() == 1 && text::is_alphanumeric(text.front()) && row.height * scale_y < MIN_GLYPH_HEIGHT_PT;
}

void append_row_tokens(const RowValues& row, double scale_x, double scale_y, std::vector<OcrToken>& tokens) {
  const auto pieces = split_token(decode_utf8(row.text));
  std::size_t total = 0;
  for (const auto& p : pieces) total += p.counted;
  total = std::max<std::size_t>(total, 1);
  std::size_t before = 0;
  for (const auto& p : pieces) {
    // The width is shared by character count, as if all characters were equally wide. "8004,Bern"
    // in a box 90 pixels wide gives the first piece 0 to 50 and the second 50 to 90.
    const double share0 = static_cast<double>(before) / static_cast<double>(total);
    const double share1 = static_cast<double>(before + p.counted) / static_cast<double>(total);
    OcrToken token{.text = encode_utf8(p.text),
                   .x0 = (row.left + row.width * share0) * scale_x,
                   .y0 = row.top * scale_y,
                   .x1 = (row.left + row.width * share1) * scale_x,
                   .y1 = (row.top + row.height) * scale_y,
                   .block = row.block,
                   .par = row.par,
                   .line = row.line};
    if (token.x1 < token.x0) std::swap(token.x0, token.x1);
    if (token.y1 < token.y0) std::swap(token.y0, token.y1);
    tokens.push_back(std::move(token));
    before += p.counted;
  }
}

// The gap may be up to one and a half times the taller height. Overlapping boxes have a negative
// gap and pass too, so callers check the line separately.
bool near(const OcrToken& a, const OcrToken& b) { return b.x0 - a.x1 <= 1.5 * std::max(a.height(), b.height()); }

bool is_local_part_char(char32_t c) {
  return text::is_alphanumeric(c) || c == U'.' || c == U'_' || c == U'-' || c == U'+';
}

bool only_at_signs(std::string_view text) {
  return !text.empty() && text.find_first_not_of('@') == std::string_view::npos;
}

// Block, paragraph and line come from the first token, so both must already be on the same line.
OcrToken joined(const OcrToken& first, const OcrToken& last, std::string text) {
  OcrToken out = first;
  out.text = std::move(text);
  out.x0 = std::min(first.x0, last.x0);
  out.y0 = std::min(first.y0, last.y0);
  out.x1 = std::max(first.x1, last.x1);
  out.y1 = std::max(first.y1, last.y1);
  return out;
}

// Puts together an address read as "info" "@example.ch", "info@" "example.ch" or "info" "@"
// "example.ch". Tokens that fit none of these shapes are copied unchanged.
std::vector<OcrToken> join_email_addresses(std::vector<OcrToken> tokens) {
  std::vector<OcrToken> out;
  out.reserve(tokens.size());
  std::size_t i = 0;
  while (i < tokens.size()) {
    const OcrToken& c = tokens[i];
    std::string_view local = c.text;
    while (local.ends_with('@')) local.remove_suffix(1);
    bool qualifies = !local.empty();
    // An address that was read whole has its @ inside, which is no local-part character, so it is
    // not joined with anything.
    for (std::size_t pos = 0; qualifies && pos < local.size();) qualifies = is_local_part_char(next_char(local, pos));
    if (qualifies) {
      const OcrToken* n = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
      if (c.text.find('@') == std::string::npos && n && n->text.starts_with('@') &&
          looks_like_domain(std::string_view(n->text).substr(1)) && same_line(c, *n) && near(c, *n)) {
        out.push_back(joined(c, *n, c.text + n->text));
        i += 2;
        continue;
      }
      // The index of the token that holds the @; the size of the list stands for none.
      std::size_t a = tokens.size();
      if (n && only_at_signs(n->text) && same_line(c, *n) && near(c, *n)) {
        a = i + 1;
      } else if (c.text.ends_with('@')) {
        a = i;
      }
      if (a < tokens.size() && a + 1 < tokens.size()) {
        const OcrToken& d = tokens[a + 1];
        if (looks_like_domain(d.text) && same_line(tokens[a], d) && near(tokens[a], d)) {
          out.push_back(joined(c, d, std::string(local) + "@" + d.text));
          // Continues behind the domain: two tokens are used up when the @ ended the first one,
          // three when it stood alone.
          i = a + 2;
          continue;
        }
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

// Only the ending counts, so compounds such as "Bahnhofstrasse," match once the comma is stripped
// and the case lowered.
bool ends_with_street_word(std::string_view text) {
  while (!text.empty() && (text.back() == ',' || text.back() == '.')) text.remove_suffix(1);
  const std::string lower = text::to_lower(text);
  for (const std::string_view street : {"strasse", "straße", "gasse", "weg", "platz", "allee", "rain"}) {
    if (std::string_view(lower).ends_with(street)) return true;
  }
  return false;
}

// "Ab" or "Ab," after a street word is the house number "4b".
void repair_house_numbers(std::vector<OcrToken>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    std::string& t = tokens[i].text;
    const bool shape =
        (t.size() == 2 || (t.size() == 3 && (t[2] == ',' || t[2] == '.'))) && t[0] == 'A' && t[1] >= 'a' && t[1] <= 'h';
    if (shape && same_line(tokens[i - 1], tokens[i]) && ends_with_street_word(tokens[i - 1].text)) t[0] = '4';
  }
}

// Words grow sideways by up to 30 % of their height without reaching into a neighbour on their line,
// and shrink by 4 % of their height at top and bottom.
void apply_margins(std::vector<OcrToken>& tokens) {
  // Gaps are measured on this copy. Otherwise a word would see its left neighbour already widened
  // and get less room than its right one.
  const std::vector<OcrToken> before = tokens;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const OcrToken& t = before[i];
    const double h = t.height();
    const double m = 0.3 * h;
    double left = m, right = m;
    // Each side takes half the gap less one unit. At height 10 the margin is at most 3: a gap of 4
    // gives 1 to each word and leaves 2 between them, and a gap of 2 or less gives nothing.
    if (i > 0 && same_line(before[i - 1], t)) left = std::min(m, std::max((t.x0 - before[i - 1].x1) * 0.5 - 1, 0.0));
    if (i + 1 < before.size() && same_line(t, before[i + 1])) {
      right = std::min(m, std::max((before[i + 1].x0 - t.x1) * 0.5 - 1, 0.0));
    }
    OcrToken& out = tokens[i];
    out.x0 = t.x0 - left;
    out.x1 = t.x1 + right;
    out.y0 = t.y0 + 0.04 * h;
    out.y1 = t.y1 - 0.04 * h;
    if (out.x1 < out.x0) std::swap(out.x0, out.x1);
    if (out.y1 < out.y0) std::swap(out.y0, out.y1);
  }
}

PageWord phrase_word(std::span<const OcrToken> tokens, PageIndex page) {
  PageWord word;
  std::vector<PageRect> boxes;
  for (const OcrToken& t : tokens) {
    if (&t != &tokens.front()) word.text += ' ';
    word.text += t.text;
    const PageRect box{t.x0, t.y0, t.x1, t.y1};
    word.rect = boxes.empty() ? box : rect_union(word.rect, box);
    boxes.push_back(box);
  }
  word.page = page;
  word.visible = 1;
  word.vertical = 0;
  // Boxes are kept per token only when the joined text has as many parts as there are tokens;
  // otherwise the word has just the union of them.
  if (count_parts(word.text) == boxes.size()) {
    word.token_rects = std::move(boxes);
    word.pieces_boxes = 1;
  }
  return word;
}

std::vector<PageWord> phrases(const std::vector<OcrToken>& tokens, PageIndex page) {
  std::vector<PageWord> words;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= tokens.size(); ++i) {
    // The gap is judged after the margins. Two words of height 10 with 15 between them are now 9.2
    // high and 9 apart, so they stay together; with 16 between them they are 10 apart and are
    // separated. The extra round at the end of the list closes the last phrase.
    const bool ends = i == tokens.size() || !same_line(tokens[i - 1], tokens[i]) ||
                      tokens[i].x0 - tokens[i - 1].x1 > std::max(tokens[i - 1].height(), tokens[i].height());
    if (!ends) continue;
    if (start < i) words.push_back(phrase_word(std::span(tokens).subspan(start, i - start), page));
    start = i;
  }
  return words;
}

}  // namespace

bool looks_like_domain(std::string_view text) {
  if (text.empty() || text.find('@') != std::string_view::npos || text.find('.') == std::string_view::npos) {
    return false;
  }
  // A trailing comma or stop fails the test, so "example.ch" passes and "example.ch," does not.
  return text::is_alphanumeric(first_char(text)) && text::is_alphanumeric(last_char(text));
}

EngineResult<std::vector<PageWord>> parse_tesseract_tsv(std::string_view tsv, double scale_x, double scale_y,
                                                        PageIndex page) {
  const auto all_lines = tsv::lines(tsv);
  // A missing header means the output is not TSV and is an error, whereas a header without usable
  // word rows gives an empty list.
  if (all_lines.empty() || all_lines[0].size() < 6 || !all_lines[0].starts_with("level\t")) {
    return std::unexpected(EngineError::with_text(EngineErrorKind::OcrFailed, "uscita senza intestazione TSV"));
  }
  std::vector<OcrToken> tokens;
  for (std::size_t i = 1; i < all_lines.size(); ++i) {
    const auto row = read_row(all_lines[i]);
    if (row && !is_dust_read_as_a_letter(*row, scale_y)) append_row_tokens(*row, scale_x, scale_y, tokens);
  }
  tokens = join_email_addresses(std::move(tokens));
  repair_house_numbers(tokens);
  apply_margins(tokens);
  return phrases(tokens, page);
}

}  // namespace quarvelo
