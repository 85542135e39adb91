// Postal address blocks in letters and forms: a name line, often a street line, and a postcode line
// sharing one left edge, found from their last line upward.

#include <algorithm>
#include <cstdint>

#include "generated/word_lists.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/page_pass.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// The findings of a block share one of these two values: the higher if its postcode is in the
// register, the lower if it is only within the postcode range.
constexpr float CONFIDENCE_IN_REGISTER = 0.6f;
constexpr float CONFIDENCE_IN_RANGE = 0.45f;
constexpr std::size_t MAX_NAME_TOKENS = 4;

bool is_locality_token(std::string_view token) {
  const std::string_view t = trim_edge_punctuation(token);
  return !t.empty() && is_upper(first_char(t)) && all_chars(t, is_letter);
}

// The postcode of a postcode line: the first postcode token with a capitalised word of letters after
// it. Its value is in 1000..9658, so it fits 16 bits.
std::optional<std::uint16_t> postcode_of_line(std::string_view text) {
  // The capitalised word may stand anywhere after the postcode, not just next to it. 6900 Lugano
  // gives 6900; Lugano 6900 gives nothing, as no word follows.
  const std::vector<std::string_view> tokens = whitespace_spans(text);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::optional<std::string_view> digits = postcode_in_token(tokens[i]);
    if (!digits) continue;
    if (std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens.end(), is_locality_token)) {
      // The dereference relies on postcode_in_token yielding only digits whose value is within the
      // limit passed here.
      return static_cast<std::uint16_t>(*parse_ascii_digits(*digits, 9658));
    }
  }
  return std::nullopt;
}

// One visible word is enough, so a partly hidden line counts as visible.
bool any_visible(const PageLine& line) {
  return std::any_of(line.words.begin(), line.words.end(), [](const PageWord* w) { return w->visible != 0; });
}

PageIndex page_of(const PageLine& line) { return line.words.empty() ? 0 : line.words.front()->page; }

PageRect union_of_words(const PageLine& line) {
  if (line.words.empty()) return {};
  PageRect box = line.words.front()->rect;
  for (const PageWord* w : line.words) box = rect_union(box, w->rect);
  return box;
}

// The box of token t of the line, or none beyond the line's words.
std::optional<PageRect> token_box(const PageLine& line, std::size_t t) {
  // token_counts says how many tokens each word holds. With counts 1 and 3, token 2 falls in the
  // second word, which starts at 1, and takes its token_rects[1]. A word without a box for that
  // token gives its whole box instead.
  std::size_t start = 0;
  const std::size_t n = std::min(line.words.size(), line.token_counts.size());
  for (std::size_t w = 0; w < n; ++w) {
    const std::size_t end = start + line.token_counts[w];
    if (t < end) {
      const PageWord& word = *line.words[w];
      return t - start < word.token_rects.size() ? word.token_rects[t - start] : word.rect;
    }
    start = end;
  }
  return std::nullopt;
}

// What is left of a top line once its label and salutations are removed, when it reads as a name.
struct NameLine {
  std::string name;
  // Counted in tokens from the front of the line, so that text_after_tokens and
  // line_boxes_from_token can both start at the same place.
  std::size_t removed = 0;
  bool authority = false;
};

std::size_t token_count(const PageLine& line) { return whitespace_spans(line.text).size(); }

std::optional<NameLine> read_name_line(const PageLine& top) {
  std::vector<std::string_view> tokens = whitespace_spans(top.text);
  if (std::any_of(tokens.begin(), tokens.end(),
                  [](std::string_view t) { return check_uid(trim_edge_punctuation(t)); })) {
    return std::nullopt;
  }
  std::size_t removed = 0;
  bool label = false;
  // Searched from the right, so the last colon ends the label: in Cognome e nome: Rossi the colon
  // is at token 2 and removed becomes 3. The words before it go even if they are no name label;
  // that only decides how many words the name needs.
  for (std::size_t i = tokens.size(); i-- > 0;) {
    if (!tokens[i].ends_with(':')) continue;
    label = is_name_label(std::span<const std::string_view>(tokens).first(i + 1));
    removed = i + 1;
    break;
  }
  bool saluted = false;
  while (removed < tokens.size() &&
         in_list(lists::salutation_words, to_lower_full(trim_edge_punctuation(tokens[removed])))) {
    ++removed;
    saluted = true;
  }
  const std::span<const std::string_view> rest = std::span<const std::string_view>(tokens).subspan(removed);
  // Sehr geehrter Herr Muster, : the salutation of the letter, which the body follows, not an addressee.
  if (saluted && !rest.empty() && rest.back().ends_with(',')) return std::nullopt;
  // One word is enough after a salutation, or after a name label if it can start a name; otherwise
  // two are needed. The minimum is never 0, so a line with nothing left is refused next.
  const std::size_t min = saluted || (label && !rest.empty() && can_start_name(rest.front())) ? 1 : 2;
  if (rest.size() < min || rest.size() > MAX_NAME_TOKENS) return std::nullopt;

  std::size_t capitalised = 0;
  for (std::string_view token : rest) {
    const std::string_view t = trim_edge_punctuation(token);
    if (t.empty() || !all_chars(t, [](char32_t c) { return is_letter(c) || c == U'-' || c == U'\''; })) {
      return std::nullopt;
    }
    const std::string lower = to_lower_full(t);
    if (in_list(lists::company_form_words, lower)) return std::nullopt;
    if (is_upper(first_char(t))) {
      ++capitalised;
    } else if (!in_list(lists::authority_particles, lower)) {
      return std::nullopt;
    }
  }
  // Particles pass the loop but are not counted, so one capitalised word with particles is refused
  // where two are needed.
  if (capitalised < min) return std::nullopt;
  std::string joined;
  for (std::string_view token : rest) joined += (joined.empty() ? "" : " ") + std::string(token);
  NameLine line{.name = std::string(trim_separators(joined)), .removed = removed};
  if (line.name.empty()) return std::nullopt;
  // An authority is marked, not refused: its block still gives an address, though its name is no
  // person's.
  line.authority = has_authority_word(line.name, 2);
  return line;
}

// The findings of one block: its top line T, the lines below it down to the postcode line P.
struct Block {
  const PageLine* top = nullptr;
  // Kept from top to bottom and never empty: the finding functions take rest.back() as the
  // postcode line.
  std::vector<const PageLine*> rest;  // street line (if any), then the postcode line
  float confidence = 0;
  bool in_register = false;
};

void push_top_line_findings(const Block& block, const NameLine& name, std::vector<Detection>& detections) {
  const PageLine& top = *block.top;
  const bool visible = any_visible(top);
  if (!name.authority) {
    std::string reason(block.in_register ? BLOCK_NAME_REASON_REGISTER : BLOCK_NAME_REASON_RANGE);
    if (!visible) reason += REASON_INVISIBLE;
    detections.push_back(new_detection(EntityKindValue::NomePersona, page_of(top),
                                       line_boxes_from_token(top, name.removed), name.name, name.name, block.confidence,
                                       std::string(BLOCK_NAME_CODE), std::move(reason), visible));
    return;
  }
  const std::vector<std::string> localities = locality_words_after_postcode(block.rest.back()->text);
  const std::vector<std::string_view> tokens = whitespace_spans(top.text);
  for (std::size_t k = name.removed; k < tokens.size(); ++k) {
    const std::string_view t = trim_edge_punctuation(tokens[k]);
    // Of an authority's name only the words that repeat the locality of the postcode line are
    // reported: above 6900 Lugano, the Lugano in Comune di Lugano gets its own box.
    if (t.empty() || !is_upper(first_char(t)) || !in_list(localities, to_lower_full(t))) continue;
    const std::optional<PageRect> box = token_box(top, k);
    if (!box) continue;
    detections.push_back(new_detection(EntityKindValue::Indirizzo, page_of(top), {*box}, std::string(t), std::string(t),
                                       block.confidence, std::string(REPEATED_LOCALITY_CODE),
                                       std::string(REPEATED_LOCALITY_REASON), visible));
  }
}

// Text and boxes are gathered separately but leave out the same parts: an authority's name, a
// label or salutation on the top line, and an impersonal prefix before a street.
void push_block_finding(const Block& block, const NameLine& name, std::vector<Detection>& detections) {
  const PageLine& top = *block.top;
  std::string text;
  const auto add_text = [&](std::string piece) {
    if (piece.empty()) return;
    text += (text.empty() ? "" : " ") + piece;
  };
  if (!name.authority) add_text(text_after_tokens(top.text, name.removed));
  for (const PageLine* line : block.rest) {
    const std::optional<std::size_t> k = impersonal_prefix(*line);
    add_text(k ? text_after_tokens(line->text, *k) : line->text);
  }

  // Holds the lines whose boxes are still to be made. A top line with removed tokens has its boxes
  // made at once; an uncut one joins the list, so that its box can merge with the lines below.
  std::vector<const PageLine*> following;
  std::vector<PageRect> rects;
  if (!name.authority && name.removed > 0) {
    rects = line_boxes_from_token(top, name.removed);
  } else if (!name.authority) {
    following.push_back(&top);
  }
  following.insert(following.end(), block.rest.begin(), block.rest.end());

  const std::vector<std::string> localities = locality_words_after_postcode(block.rest.back()->text);
  const std::vector<std::string_view> locality_views(localities.begin(), localities.end());
  // Lines that need no cut share one rectangle; a cut line closes it.
  std::optional<PageRect> pending;
  for (const PageLine* line : following) {
    const std::optional<std::size_t> k = impersonal_prefix(*line);
    if (k && *k > 0) {
      // The shared rectangle must be closed before the cut line. If it went on growing, the lines
      // above and below the cut would merge into one box that also covers the prefix just left
      // out.
      if (pending) rects.push_back(*pending);
      pending.reset();
      const std::vector<PageRect> boxes = line_boxes_from_token(*line, *k);
      rects.insert(rects.end(), boxes.begin(), boxes.end());
      for (std::size_t t : positions_of_listed_words(line->text, *k, locality_views)) {
        if (const std::optional<PageRect> box = token_box(*line, t)) rects.push_back(*box);
      }
    } else {
      const PageRect box = union_of_words(*line);
      pending = pending ? rect_union(*pending, box) : box;
    }
  }
  if (pending) rects.push_back(*pending);
  if (rects.empty()) return;

  const bool visible = any_visible(top) || std::any_of(block.rest.begin(), block.rest.end(),
                                                       [](const PageLine* l) { return any_visible(*l); });
  detections.push_back(new_detection(EntityKindValue::Indirizzo, page_of(top), std::move(rects), text, text,
                                     block.confidence, std::string(ADDRESS_BLOCK_CODE),
                                     std::string(ADDRESS_BLOCK_REASON), visible));
}

}  // namespace

// Gives one box for each word from token k on. With token counts 1 and 3 and k = 2, the first word
// is skipped and the second is cut: its offset is 1, so its token boxes 1 and 2 are joined. A cut
// word without token boxes is taken whole.
std::vector<PageRect> line_boxes_from_token(const PageLine& line, std::size_t k) {
  std::vector<PageRect> boxes;
  std::size_t start = 0;
  const std::size_t n = std::min(line.words.size(), line.token_counts.size());
  for (std::size_t w = 0; w < n; ++w) {
    const PageWord& word = *line.words[w];
    const std::size_t end = start + line.token_counts[w];
    if (end > k) {
      if (start < k && !word.token_rects.empty() && k - start < word.token_rects.size()) {
        PageRect box = word.token_rects[k - start];
        for (std::size_t i = k - start + 1; i < word.token_rects.size(); ++i)
          box = rect_union(box, word.token_rects[i]);
        boxes.push_back(box);
      } else {
        boxes.push_back(word.rect);
      }
    }
    start = end;
  }
  // The result is never empty: when k lies past the last token, the whole line is boxed.
  if (boxes.empty()) boxes.push_back(union_of_words(line));
  return boxes;
}

std::string text_after_tokens(std::string_view text, std::size_t n) {
  std::string out;
  const std::vector<std::string_view> tokens = whitespace_spans(text);
  for (std::size_t i = n; i < tokens.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += tokens[i];
  }
  return out;
}

// No value means that the line is used whole, either because no street start was found or because
// the words before it are not impersonal and must stay in the finding.
std::optional<std::size_t> impersonal_prefix(const PageLine& line) {
  if (!has_street_and_number(line.text)) return std::nullopt;
  // k counts the tokens of the words, while the prefix is cut from the line's text; both must
  // split alike for k to mean the same place.
  const std::vector<LineToken> tokens = line_tokens(line.words);
  const std::optional<std::size_t> k = street_part_start(tokens);
  if (!k) return std::nullopt;
  const std::vector<std::string_view> parts = whitespace_spans(line.text);
  std::string prefix;
  for (std::size_t i = 0; i < *k && i < parts.size(); ++i) prefix += (i ? " " : "") + std::string(parts[i]);
  if (!is_impersonal_text(prefix)) return std::nullopt;
  return k;
}

void find_address_blocks(std::span<const PageLine> lines, double line_pitch, std::vector<Detection>& detections) {
  IndexSet used_tops;
  for (std::size_t p = 0; p < lines.size(); ++p) {
    const std::optional<std::uint16_t> postcode = postcode_of_line(lines[p].text);
    if (!postcode) continue;

    const bool street_on_postcode_line = has_street_and_number(lines[p].text);
    std::vector<std::size_t> climbed{p};
    const int need = street_on_postcode_line ? 1 : 2;
    bool found = true;
    for (int step = 0; step < need && found; ++step) {
      const std::optional<std::size_t> above = aligned_line_above(lines, climbed.back(), line_pitch);
      // Only the first step of a two-step climb must land on a street line; the top line is judged
      // later by read_name_line.
      found = above && (step > 0 || street_on_postcode_line || has_street_and_number(lines[*above].text));
      if (found) climbed.push_back(*above);
    }
    if (!found) continue;
    // The lines of a postal address are short; a line of running text (a date read as a street and
    // its number, a year as a postcode) is no part of one.
    const auto below_top = std::span<const std::size_t>(climbed).first(climbed.size() - 1);
    if (std::ranges::any_of(below_top, [&](std::size_t l) { return token_count(lines[l]) > MAX_ADDRESS_LINE_TOKENS; }))
      continue;
    // A top line serves one block only. It is claimed before its name is read, so a line refused
    // as a name is not tried again for a later postcode.
    if (index_set_insert(used_tops, climbed.back())) continue;

    const std::optional<NameLine> name = read_name_line(lines[climbed.back()]);
    if (!name) continue;
    Block block{.top = &lines[climbed.back()], .in_register = npa_in_register(*postcode)};
    block.confidence = block.in_register ? CONFIDENCE_IN_REGISTER : CONFIDENCE_IN_RANGE;
    for (std::size_t i = climbed.size() - 1; i-- > 0;) block.rest.push_back(&lines[climbed[i]]);
    push_top_line_findings(block, *name, detections);
    push_block_finding(block, *name, detections);
  }
}

}  // namespace quarvelo
