#pragma once

// The state that the rules of the address pass share, and the rules themselves (private to the
// address detection; each is a step of detect_addresses).

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "indirizzi/address_builder.hpp"
#include "quarvelo/detection-core/address_localities.hpp"
#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

// Tokens [start, end) of one line.
struct AddressRun {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const AddressRun&, const AddressRun&) = default;
};

// A line that ends with a name, a comma and "in" or "à": the line below it holds the locality.
struct AfterCommaMark {
  bool set = false;
  std::size_t line = 0;
};

// A locality after a domicile, birth or origin indication.
struct DomicileSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  // Filler words were stepped over between or after the indication's words.
  bool fillers = false;
  bool doubt = false;
};

// What the rules share for one page.
struct AddressPass {
  std::span<const PageLine> lines;
  std::optional<double> line_pitch;
  std::vector<Detection>& detections;
  std::vector<AfterCommaMark> after_comma_in;
  AnchoredLocalities anchored_localities;

  // Hands a finding on tokens [start, end) of a line to the builder.
  void emit(const PageLine& line, std::span<const LineToken> tokens, const AddressReason& reason, std::size_t start,
            std::size_t end, bool strong, bool doubt);
  // The same on another line of the page, tokenised here.
  void emit_on_line(std::size_t line, const AddressReason& reason, std::size_t start, std::size_t end, bool strong,
                    bool doubt);
};

// What the rules share for the line being walked.
struct AddressLine {
  std::size_t index = 0;
  const PageLine& line;
  std::vector<LineToken> tokens;
  std::vector<NpaAnchor> anchors;
  // A street has been marked for the line.
  bool street_found = false;
  // The street rules of the table row and column have been tried for the line.
  bool row_street_tried = false;
  // The line ends with a postcode whose locality was found in the next cell or on the next line.
  bool closing_postcode_resolved = false;
  // The closing postcode found the street of its table row: the line above is not looked at.
  bool skip_line_above = false;
  std::vector<DomicileSpan> domicile_spans;
};

// The token is a postcode of one of the anchors.
bool is_anchor_token(std::span<const NpaAnchor> anchors, std::size_t token);

// Postcode anchors: the line's anchors, and a year-like postcode that opens an address line.
void collect_line_anchors(AddressPass& pass, AddressLine& line);
// Per anchor: its locality, the street before it, the complements around it, and the street of
// its table row or column.
void apply_anchor_rules(AddressPass& pass, AddressLine& line);
// A postcode that closes its line: its locality in the next cell or on the next line, and the
// street of its table row.
void apply_closing_postcode(AddressPass& pass, AddressLine& line);
// The street (or hamlet) on the line above a postcode line.
void apply_line_above_postcode(AddressPass& pass, AddressLine& line);
// Localities after domicile, birth and origin indications.
void apply_domicile_localities(AddressPass& pass, AddressLine& line);

// Streets recognised by their words, with a house number, on a line without a postcode rule.
std::vector<AddressRun> find_lexicon_streets(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                             std::span<const NpaAnchor> anchors);
// Streets named without a house number (an der Bahnhofstrasse, Rue de la Gare, via Roma).
std::vector<AddressRun> find_cited_streets(const PageLine& line, std::span<const LineToken> tokens,
                                           std::span<const NpaAnchor> anchors);
// Capitalised words with a house number, anchored to a postcode or a trigger word (Rosenberg 12).
std::vector<AddressRun> find_anchored_streets(const PageLine& line, std::span<const LineToken> tokens,
                                              std::span<const NpaAnchor> anchors, bool closing_postcode_resolved);
// Post-office boxes with their number inside or beside an address block.
std::vector<AddressRun> find_post_office_boxes(std::span<const PageLine> lines, std::size_t index,
                                               std::span<const LineToken> tokens, std::span<const NpaAnchor> anchors);
// Further mentions on the page of the localities read after a postcode.
void repeat_anchored_localities(std::span<const PageLine> lines, const AnchoredLocalities& anchored,
                                std::vector<Detection>& detections);

}  // namespace quarvelo
