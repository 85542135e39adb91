#pragma once

// The two decisions of the inside-word pass that look beyond the candidate: whether a number the
// classifier took for a postcode stands where an address puts one, and which box a finding inside
// a word gets (private to the detection engine).

#include <cstddef>
#include <span>
#include <string_view>

#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// The text of a part; empty for a range that does not lie in the text.
inline std::string_view part_text(std::string_view text, const PartRange& part) {
  if (part.start > part.end || part.end > text.size()) return {};
  return text.substr(part.start, part.end - part.start);
}

// Parts i..i+n-1 of `word` hold the postcode `candidate`; `lines` are the page's lines, one of which
// holds the word (found by identity).
bool postcode_accepted(std::span<const PageLine> lines, const PageWord& word, std::size_t i, std::size_t n,
                       std::string_view candidate);

// Part `first` of a line's parts stands right after the words of a post-office box (Postfach,
// case postale, CP): the number there is the box's own.
bool follows_post_office_box(std::span<const std::string_view> parts, std::size_t first);

// The box of a finding in parts i..i+n-1 of `word`: the parts' boxes, without the labels at the
// word's ends, with the close parts around them that are no labels.
PageRect pass_one_box(const PageWord& word, std::span<const PartRange> parts, std::size_t i, std::size_t n);

}  // namespace quarvelo
