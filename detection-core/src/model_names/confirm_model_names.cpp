/*
 * Turns the name spans a model marked on a document's pages into person detections, withdraws
 * those that look like running headers, and marks further occurrences of confirmed names. Pages
 * whose text still matches what the model read supply the surnames and go through
 * model_name_candidates, all writing to one ModelNameRun. That run carries the detections, the
 * indices of names accepted on shape and the recorded phrases to the later steps. The order is
 * fixed: the indices point into the detections, so withdrawal must come before anything is
 * removed, and repeats are added last.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "model_names/span_words.hpp"
#include "quarvelo/detection-core/model_names.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/word_sets.hpp"

namespace quarvelo {
namespace {

// A name accepted on shape alone that stands at this height on more than two pages is a letterhead.
constexpr double RUNNING_HEIGHT_TOLERANCE = 15.0;
// The name's own page counts as well, so it takes three different pages to withdraw it.
constexpr std::size_t RUNNING_PAGES = 2;

// The lines of one page's words, with what they are built from kept alive.
struct PageLines {
  // The three outer vectors run in parallel: tokens[l] and keys[l] belong to lines[l], and
  // keys[l][t] is the trimmed, lower-cased text of tokens[l][t]. The lines are built from the
  // member, hence `this->`, because the parameter of the same name may go away.
  explicit PageLines(const std::vector<PageWord>& words) : words(words_from_fragments(words)) {
    lines = lines_from_words(this->words);
    for (const PageLine& line : lines) {
      tokens.push_back(line_tokens(line.words));
      std::vector<std::string> line_keys;
      for (const LineToken& t : tokens.back()) line_keys.push_back(to_lower_full(trim_edge_punctuation(t.text)));
      keys.push_back(std::move(line_keys));
    }
  }
  // The lines hold pointers to words, so a copy would point into the object it was copied from.
  // This also rules out moving, which is why confirm_model_names keeps these objects behind
  // unique_ptr.
  PageLines(const PageLines&) = delete;
  PageLines& operator=(const PageLines&) = delete;

  std::vector<PageWord> words;
  std::vector<PageLine> lines;
  std::vector<std::vector<LineToken>> tokens;
  std::vector<std::vector<std::string>> keys;
};

PageIndex page_of(const PageLine& line) { return line.words.empty() ? 0 : line.words.front()->page; }

bool keys_at(const std::vector<std::string>& keys, std::size_t t, std::span<const std::string> words) {
  // Keeps the comparison below from running past the end of the line.
  if (t + words.size() > keys.size()) return false;
  return std::equal(words.begin(), words.end(), keys.begin() + static_cast<std::ptrdiff_t>(t));
}

// Consecutive tokens of different words stand at most twice the larger word height apart.
bool close_on_line(const PageLine& line, const std::vector<LineToken>& tokens, std::size_t t, std::size_t n) {
  // Expects t + n to lie within the tokens, which callers ensure by testing keys_at first. A
  // single token has no neighbour to compare and passes.
  for (std::size_t k = t; k + 1 < t + n; ++k) {
    const std::size_t a = tokens[k].word_index, b = tokens[k + 1].word_index;
    if (a == b || a >= line.words.size() || b >= line.words.size()) continue;
    const PageRect& ra = line.words[a]->rect;
    const PageRect& rb = line.words[b]->rect;
    // At a word height of 10 a gap of 20 still passes. The negated form makes a NaN gap count as
    // too wide.
    if (!(rb.x0 - ra.x1 <= 2 * std::max(ra.y1 - ra.y0, rb.y1 - rb.y0))) return false;
  }
  return true;
}

// Step 4: the pages on which a shape-accepted name stands at the height it has on its own page.
bool is_running_repeat(const Detection& d, const std::vector<std::unique_ptr<PageLines>>& pages) {
  std::vector<std::string> words;
  // Trimmed and lower-cased exactly as PageLines makes its keys, or nothing would match.
  for (std::string_view part : whitespace_spans(d.text)) words.push_back(to_lower_full(trim_edge_punctuation(part)));
  // Reads the first rectangle unchecked; the caller skips detections without any.
  const double y = d.rects.front().y0;
  // A set, so several hits on one page count once.
  std::set<PageIndex> found_on;
  for (const auto& page : pages) {
    for (std::size_t l = 0; l < page->lines.size(); ++l) {
      const PageLine& line = page->lines[l];
      for (std::size_t t = 0; t < page->tokens[l].size(); ++t) {
        if (!keys_at(page->keys[l], t, words)) continue;
        const std::optional<TokenSpan> span = span_from_tokens(line.words, page->tokens[l], t, t + words.size());
        if (span && !span->rects.empty() && std::abs(span->rects.front().y0 - y) <= RUNNING_HEIGHT_TOLERANCE)
          found_on.insert(page_of(line));
      }
    }
  }
  return found_on.size() > RUNNING_PAGES;
}

// Step 6: the recorded phrases, and each two-word phrase reversed (Herr Muster, Muster Herr).
std::vector<RepeatPhrase> phrases_with_reversals(const std::vector<RepeatPhrase>& recorded) {
  std::vector<RepeatPhrase> phrases = recorded;
  for (const RepeatPhrase& p : recorded) {
    if (p.words.size() != 2) continue;
    // The name's range is half-open and has to be mirrored: in "herr muster" the name is 1 to 2,
    // and in "muster herr" it becomes 2 - 2 = 0 to 2 - 1 = 1.
    RepeatPhrase reversed{{p.words[1], p.words[0]}, 2 - p.name_end, 2 - p.name_start, p.score};
    // A phrase already present in that order keeps its own score and range.
    const bool known =
        std::any_of(phrases.begin(), phrases.end(), [&](const RepeatPhrase& q) { return q.words == reversed.words; });
    if (!known) phrases.push_back(std::move(reversed));
  }
  return phrases;
}

void mark_repeated_name(const PageLine& line, const std::vector<LineToken>& tokens, std::size_t start, std::size_t end,
                        const RepeatPhrase& phrase, std::span<const Detection> existing, ModelNameRun& run) {
  std::optional<TokenSpan> span = span_from_tokens(line.words, tokens, start, end);
  const std::vector<TokenBox> boxes = token_boxes(line.words, tokens, start, end);
  if (!span || boxes.empty()) return;
  const PageIndex page = page_of(line);
  // Checks the caller's detections and those of this run, so a name the model found itself, or an
  // earlier repeat, is not marked twice.
  if (overlaps_kind_on_page(boxes, EntityKindValue::NomePersona, page, existing, run.detections)) return;
  std::string reason(MODEL_NAME_REASON);
  if (!span->visible) reason += REASON_INVISIBLE;
  // Copied first, because span->text is moved away in the call below.
  std::string value = span->text;
  Detection d = new_detection(EntityKindValue::NomePersona, page, std::move(span->rects), std::move(span->text),
                              std::move(value), std::clamp(phrase.score, 0.0f, 1.0f),
                              std::string(MODEL_REPEAT_REASON_CODE), std::move(reason), span->visible);
  d.needs_confirmation = true;
  run.detections.push_back(std::move(d));
  ++run.stats.repeats_created;
}

void mark_repeated_names(const PageLines& page, const std::vector<RepeatPhrase>& phrases,
                         std::span<const Detection> existing, ModelNameRun& run) {
  for (std::size_t l = 0; l < page.lines.size(); ++l) {
    const std::vector<LineToken>& tokens = page.tokens[l];
    std::size_t t = 0;
    while (t < tokens.size()) {
      const RepeatPhrase* best = nullptr;
      for (const RepeatPhrase& p : phrases) {
        if (!keys_at(page.keys[l], t, p.words) || !close_on_line(page.lines[l], tokens, t, p.words.size())) continue;
        // The longest phrase; among equals the later one.
        if (!best || p.words.size() >= best->words.size()) best = &p;
      }
      if (!best) {
        ++t;
        continue;
      }
      // Only the name is marked; the title or role word served to recognise it.
      mark_repeated_name(page.lines[l], tokens, t + best->name_start, t + best->name_end, *best, existing, run);
      // Skips the whole phrase, even when nothing was marked, so its tokens cannot begin another
      // match.
      t += best->words.size();
    }
  }
}

}  // namespace

// Learns surnames from their neighbours: a capitalised word directly before or after a known first
// name is taken, unless it is an abbreviation, title or role word. The result is lower-cased, and
// empty when no first names are loaded.
SurnameSet build_surname_set(std::span<const std::string_view> texts) {
  SurnameSet set;
  if (FIRST_NAMES().size() == 0) return set;
  const auto is_word_letter = [](char32_t c) { return c < 0x80 ? is_letter(c) : c >= 0xAA && is_letter(c); };
  // Tests the word as written, since lower-casing would hide the capital.
  const auto qualifies = [](const std::string& w) {
    const char32_t c = first_char(w);
    return ((c >= U'A' && c <= U'Z') || is_upper(c)) && !is_abbreviation(w) && !is_title_or_role_word(w);
  };
  for (std::string_view text : texts) {
    // Letter words: runs of letters, joined by an apostrophe or hyphen before a letter (d'Anna, Hans-Peter).
    const std::u32string chars = decode_utf8(text);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < chars.size();) {
      if (!is_word_letter(chars[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < chars.size()) {
        if (is_word_letter(chars[j])) {
          ++j;
        } else if ((chars[j] == U'\'' || chars[j] == U'-' || chars[j] == U'\u2019') && j + 1 < chars.size() &&
                   is_word_letter(chars[j + 1])) {
          // Takes the joining mark together with the letter behind it. A mark with no letter after
          // it ends the word, so "Anna-" gives "Anna".
          j += 2;
        } else {
          break;
        }
      }
      words.push_back(encode_utf8(std::u32string_view(chars).substr(i, j - i)));
      i = j;
    }
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
      const std::string a = to_lower_full(words[k]), b = to_lower_full(words[k + 1]);
      // Both orders are tried: "Anna Muster" and "Muster Anna" each add "muster". Only letter
      // words were collected, so a comma or line break between the two does not separate them.
      if (FIRST_NAMES().contains(a) && qualifies(words[k + 1])) set.insert(b);
      if (FIRST_NAMES().contains(b) && qualifies(words[k])) set.insert(a);
    }
  }
  return set;
}

ModelNameRun confirm_model_names(std::span<const std::vector<PageWord>> pages,
                                 const std::map<PageIndex, ModelPageResult>& results,
                                 std::span<const Detection> existing, const std::set<PageIndex>& isolated_pages) {
  ModelNameRun run;
  // Step 1: the pages whose text is still the one the model read.
  struct Matched {
    const std::vector<PageWord>* words;
    const ModelPageResult* result;
    PageIndex page;
  };
  std::vector<Matched> matched;
  for (const std::vector<PageWord>& words : pages) {
    // Pages without words or without a model result count neither as matched nor as changed.
    if (words.empty()) continue;
    const auto found = results.find(words.front().page);
    if (found == results.end()) continue;
    // The spans belong to the text the model read; on changed text they could fall on other words.
    if (document_text(words) == found->second.text) {
      ++run.stats.pages_matched;
      matched.push_back({&words, &found->second, words.front().page});
    } else {
      ++run.stats.pages_changed;
    }
  }

  // Step 2: surnames learned on isolated pages confirm names there only.
  std::vector<std::string_view> main_texts, all_texts;
  for (const Matched& m : matched) {
    all_texts.push_back(m.result->text);
    if (!isolated_pages.contains(m.page)) main_texts.push_back(m.result->text);
  }
  const SurnameSet surnames_main = build_surname_set(main_texts);
  // Equal counts mean that no matched page is isolated, so the second set would be the same and
  // need not be built.
  const SurnameSet surnames_all = main_texts.size() == all_texts.size() ? surnames_main : build_surname_set(all_texts);

  // Step 3: the spans of each page.
  for (const Matched& m : matched) {
    run.stats.spans_read += m.result->spans.size();
    const std::u32string characters = decode_utf8(m.result->text);
    const PageLines lines(*m.words);
    const ModelPage page{*m.result, characters, isolated_pages.contains(m.page) ? surnames_all : surnames_main,
                         existing};
    model_name_candidates(page, lines.lines, run);
  }

  std::vector<std::unique_ptr<PageLines>> page_lines;
  // Built for all pages, not just the matched ones: headers are counted across the whole document,
  // and step 6 uses the same index for pages and page_lines.
  for (const std::vector<PageWord>& words : pages) page_lines.push_back(std::make_unique<PageLines>(words));

  // Steps 4 and 5: names on shape alone that run through the pages' headers or footers.
  std::vector<bool> withdrawn(run.detections.size(), false);
  std::size_t removed = 0;
  for (std::size_t index : run.shape_accepted) {
    if (index >= run.detections.size() || run.detections[index].rects.empty()) continue;
    // The second test keeps an index listed twice from being counted twice.
    if (is_running_repeat(run.detections[index], page_lines) && !withdrawn[index]) {
      withdrawn[index] = true;
      ++removed;
    }
  }
  std::vector<Detection> kept;
  for (std::size_t i = 0; i < run.detections.size(); ++i)
    if (!withdrawn[i]) kept.push_back(std::move(run.detections[i]));
  run.detections = std::move(kept);
  run.stats.running_repeats_removed += removed;
  // The counter is unsigned, so the amount is capped to stop it from wrapping below zero.
  run.stats.created -= std::min<std::uint64_t>(run.stats.created, removed);

  // Step 6: further occurrences of a surname next to its title or role word.
  const std::vector<RepeatPhrase> phrases = phrases_with_reversals(run.repeat_phrases);
  if (!phrases.empty()) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
      // Isolated pages get no repeats, in keeping with their surnames staying out of the main set.
      if (pages[p].empty() || isolated_pages.contains(pages[p].front().page)) continue;
      mark_repeated_names(*page_lines[p], phrases, existing, run);
    }
  }
  // Both lists only served the steps above, and the indices no longer fit the shortened
  // detections.
  run.repeat_phrases.clear();
  run.shape_accepted.clear();
  return run;
}

}  // namespace quarvelo
