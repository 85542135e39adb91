/*
 * Converts page words to tagged text lines and back, and checks detector results against the words
 * they came from. Reading gathers words with their part boxes kept apart, because t and f lines
 * change the word before them, and joins the two once the whole text is read. Writing puts the
 * search terms first and emits a page line only where the page changes, with line breaks flattened
 * so that a value cannot start a line of its own.
 */
#include "page_words_text.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

namespace quarvelo::fuzz {
namespace {

// Reads numbers one after the other from a NUL-terminated copy of a line.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {}
  // Where no number can be read, strtod returns 0 and leaves end at its start, so the position
  // stays put: "1 2|x" gives the rectangle 1 2 0 0.
  double next() {
    char* end = nullptr;
    const double value = std::strtod(text_.c_str() + pos_, &end);
    pos_ = static_cast<std::size_t>(end - text_.c_str());
    return value;
  }
  unsigned long next_unsigned() {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text_.c_str() + pos_, &end, 10);
    pos_ = static_cast<std::size_t>(end - text_.c_str());
    return value;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

struct PendingWord {
  PageWord word;
  std::vector<PageRect> boxes;
};

PageRect read_rect(NumberReader& numbers) {
  PageRect rect;
  rect.x0 = numbers.next();
  rect.y0 = numbers.next();
  rect.x1 = numbers.next();
  rect.y1 = numbers.next();
  return rect;
}

// The shortest text that reads back as the same value ("nan" and "inf" included).
std::string number(double value) { return fmt::format("{}", value); }

std::string rect_text(const PageRect& r) {
  return fmt::format("{} {} {} {}", number(r.x0), number(r.y0), number(r.x1), number(r.y1));
}

std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\n') c = ' ';
  }
  return out;
}

}  // namespace

PageWordsInput read_page_words(std::string_view text) {
  PageWordsInput input;
  std::vector<PendingWord> pending;
  PageIndex page = 0;
  for_each_tagged_line(text, [&](char kind, std::string_view rest) {
    switch (kind) {
      case 'w': {
        if (pending.size() == MAX_FUZZ_WORDS) break;
        const std::size_t bar = rest.find('|');
        // Without a bar, the whole rest is read as numbers and the word's text stays as it was.
        NumberReader numbers(rest.substr(0, bar));
        PendingWord w;
        w.word.rect = read_rect(numbers);
        const unsigned long flags = numbers.next_unsigned();
        // Bit 0 is inverted: flags 5 means not visible, no piece boxes, vertical. Missing flags
        // read as 0, hence a visible word.
        w.word.visible = (flags & 1) ? 0 : 1;
        w.word.pieces_boxes = (flags & 2) ? 1 : 0;
        w.word.vertical = (flags & 4) ? 1 : 0;
        w.word.page = page;
        if (bar != std::string_view::npos) w.word.text = std::string(rest.substr(bar + 1));
        pending.push_back(std::move(w));
        break;
      }
      case 't':
        if (!pending.empty()) {
          NumberReader numbers(rest);
          pending.back().boxes.push_back(read_rect(numbers));
        }
        break;
      case 'f':
        if (!pending.empty()) pending.back().word.field_name = std::string(rest);
        break;
      case 'p': page = static_cast<PageIndex>(NumberReader(rest).next_unsigned()); break;
      case 's': input.terms.emplace_back(rest); break;
      default: break;
    }
  });
  // The engine hands out part boxes only when there is one per white-space part; so do the inputs.
  for (auto& w : pending) input.words.push_back(attach_token_rects(std::move(w.word), std::move(w.boxes)));
  return input;
}

std::string write_page_words(const std::vector<PageWord>& words, const std::vector<std::string>& terms) {
  std::string out;
  for (const auto& term : terms) out += "s " + one_line(term) + "\n";
  PageIndex page = 0;
  for (const PageWord& w : words) {
    // The page starts at 0 here as it does in read_page_words, so words on page 0 need no page
    // line until another page has come before them.
    if (w.page != page) {
      page = w.page;
      out += fmt::format("p {}\n", page);
    }
    const unsigned flags = (w.visible ? 0u : 1u) | (w.pieces_boxes ? 2u : 0u) | (w.vertical ? 4u : 0u);
    out += fmt::format("w {} {}|{}\n", rect_text(w.rect), flags, one_line(w.text));
    for (const PageRect& box : w.token_rects) out += "t " + rect_text(box) + "\n";
    if (w.field_name) out += "f " + one_line(*w.field_name) + "\n";
  }
  return out;
}

void check_findings(const std::vector<Detection>& findings, const std::vector<PageWord>& words) {
  for (const Detection& d : findings) {
    const bool on_a_page = std::any_of(words.begin(), words.end(), [&](const PageWord& w) { return w.page == d.page; });
    // The range test is negated as a whole so that a NaN confidence, for which both comparisons
    // are false, aborts too.
    if (d.rects.empty() || !on_a_page || !(d.confidence >= 0 && d.confidence <= 1)) std::abort();
  }
}

}  // namespace quarvelo::fuzz
