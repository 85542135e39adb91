#pragma once

// The rules of the reference detector share one page context and end in push_reference (private to
// the detection engine).

#include <span>
#include <vector>

#include "quarvelo/detection-core/references.hpp"

namespace quarvelo {

// The page a call of the detector works on: its lines, their line tokens, the starts reported so
// far and the list of detections it extends.
struct ReferencePage {
  std::span<const PageLine> lines;
  std::span<const std::vector<LineToken>> line_tokens;
  EmittedStarts& emitted;
  std::vector<Detection>& detections;
};

// Builds the detections of tokens start..end-1 (one per line they lie on), unless they are an amount,
// another identifier, part of a birth date or a start already reported.
void push_reference(ReferencePage& page, std::span<const RefToken> tokens, std::size_t start, std::size_t end,
                    const ReferenceFinding& finding);

// After the value of a number-list label ending before token e: the further numbers of the list
// (1234, 1235 und 1236), each reported alone.
void continue_label_list(ReferencePage& page, std::span<const RefToken> tokens, std::size_t e, ReferenceKind kind,
                         std::uint16_t flags);

// The numbers below a column header (Objekt-Nr.) of line `line`.
void report_column_values(ReferencePage& page, std::span<const std::vector<RefToken>> ref_lines, std::size_t line);

}  // namespace quarvelo
