/*
 * Splits text into words and groups its lines into chunks of limited size, keeping offsets that
 * lead back to the whole text. chunk_text counts the words of each line with split_model_words and
 * gathers lines in a PendingChunk until the next one would not fit; a line too long for any chunk
 * goes to cut_long_line. Byte offsets serve to slice the text, character offsets to report
 * positions.
 */
#include "model_words.hpp"

#include <optional>

#include "onig_regex.hpp"

namespace quarvelo::ner {
namespace {

// A joiner needs a word character after it: "a-b" is one word, while "a--b" gives "a", "-", "-"
// and "b".
constexpr std::string_view WORD_SPLIT_REGEX = R"([\p{L}\p{N}_]+(?:[-_][\p{L}\p{N}_]+)*|[^\s\x1c-\x1f])";
constexpr std::string_view FALLBACK_REGEX = R"(\S+)";

// Compiled by the first caller and shared read-only afterwards.
const OnigRegex& word_split_regex() {
  static const OnigRegex regex = [] {
    auto compiled = OnigRegex::compile(WORD_SPLIT_REGEX);
    if (compiled) return std::move(*compiled);
    return std::move(*OnigRegex::compile(FALLBACK_REGEX));
  }();
  return regex;
}

// `open` tells a chunk holding one empty line from no chunk at all, since `text` is empty in both.
struct PendingChunk {
  std::string text;
  std::size_t words = 0;
  std::size_t start = 0;
  bool open = false;
};

void flush(PendingChunk& pending, std::vector<TextChunk>& chunks) {
  if (pending.open) chunks.push_back(TextChunk{.text = std::move(pending.text), .char_offset = pending.start});
  pending = PendingChunk{};
}

// A line of more than CHUNK_WORDS words becomes chunks of CHUNK_WORDS words each, the last one
// taking the rest.
void cut_long_line(std::string_view line, const std::vector<WordSpan>& words, std::size_t line_start,
                   std::vector<TextChunk>& chunks) {
  // 650 words give the groups 0-299, 300-599 and 600-649. White space inside a group is kept, that
  // between groups is dropped, so each offset comes from the group's first word.
  for (std::size_t first = 0; first < words.size(); first += CHUNK_WORDS) {
    const std::size_t last = std::min(first + CHUNK_WORDS, words.size()) - 1;
    const auto& a = words[first];
    const auto& b = words[last];
    chunks.push_back(TextChunk{.text = std::string(line.substr(a.byte_start, b.byte_end - a.byte_start)),
                               .char_offset = line_start + a.char_start});
  }
}

}  // namespace

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "è" has two bytes and
    // counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::vector<WordSpan> split_model_words(std::string_view text) {
  const OnigRegex& regex = word_split_regex();
  std::vector<WordSpan> words;
  std::size_t from = 0;
  std::size_t chars = 0;
  while (auto match = regex.find(text, from)) {
    const auto [begin, end] = *match;
    if (end <= begin) break;  // the patterns never match empty text
    // Counting resumes at the previous match, so the text is counted once overall. In "è ok" the
    // second word has bytes 3-5 and characters 2-4.
    const std::size_t char_start = chars + count_chars(text.substr(from, begin - from));
    const std::size_t char_end = char_start + count_chars(text.substr(begin, end - begin));
    words.push_back(WordSpan{.byte_start = begin, .byte_end = end, .char_start = char_start, .char_end = char_end});
    chars = char_end;
    from = end;
  }
  return words;
}

std::vector<TextChunk> chunk_text(std::string_view text) {
  std::vector<TextChunk> chunks;
  PendingChunk pending;
  std::size_t pos = 0;
  std::size_t line_begin = 0;
  for (;;) {
    const std::size_t feed = text.find('\n', line_begin);
    const std::string_view line =
        text.substr(line_begin, feed == std::string_view::npos ? text.npos : feed - line_begin);
    const auto words = split_model_words(line);
    if (words.size() > CHUNK_WORDS) {
      // Lines gathered so far go out first, which keeps the chunks in text order.
      flush(pending, chunks);
      cut_long_line(line, words, pos, chunks);
    } else {
      if (pending.words + words.size() > CHUNK_WORDS) flush(pending, chunks);
      if (!pending.open) {
        pending.open = true;
        pending.start = pos;
      } else {
        // The line feed is put back so that offsets inside the chunk match the text.
        pending.text.push_back('\n');
      }
      pending.text.append(line);
      pending.words += words.size();
    }
    pos += count_chars(line) + 1;
    // Tested after the line is handled, so a last line without a line feed counts too, and empty
    // text yields one empty chunk.
    if (feed == std::string_view::npos) break;
    line_begin = feed + 1;
  }
  flush(pending, chunks);
  return chunks;
}

}  // namespace quarvelo::ner
