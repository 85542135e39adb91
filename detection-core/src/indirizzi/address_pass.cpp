/*
 * Runs the address rules over the lines of a page in a fixed order. Marks left by a line ending in
 * a comma and "in" or "à" are set for the whole page first; then each line is tokenised, its
 * postcode anchors are collected, and the rules built on them run before the street and
 * post-office box finders. The rules share page state in AddressPass and line state in
 * AddressLine, so moving a step can change what later ones see. Repeats of anchored localities are
 * searched last, once the loop has gone through the whole page.
 */
#include "quarvelo/detection-core/address_pass.hpp"

#include <algorithm>

#include "indirizzi/address_rules.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/text_keys.hpp"

namespace quarvelo {
namespace {

// A line that ends with ", in" or ", à": the person named before it lives at the locality that the
// line below begins with.
void mark_lines_after_comma(AddressPass& pass) {
  for (std::size_t k = 0; k < pass.lines.size(); ++k) {
    const std::vector<LineToken> tokens = line_tokens(pass.lines[k].words);
    if (tokens.size() < 2) continue;
    const std::string_view before = tokens[tokens.size() - 2].text;
    const std::string link = trim_brackets(trim_edge_punctuation(tokens.back().text));
    // "Rossi, in" sets a mark: the token before the link must carry the comma itself. The mark is
    // stored under the line below and holds k, the line with the name.
    if (before.empty() || !before.ends_with(',') || (link != "in" && link != "\u00e0")) continue;
    if (const std::optional<std::size_t> below = next_line_below(pass.lines, k, true)) {
      pass.after_comma_in[*below] = {true, k};
    }
  }
}

void emit_ranges(AddressPass& pass, const AddressLine& line, std::span<const AddressRun> ranges,
                 const AddressReason& reason, bool doubt) {
  // Findings of the four finders are never strong; only the doubt flag varies between them.
  for (const AddressRun& r : ranges) pass.emit(line.line, line.tokens, reason, r.start, r.end, false, doubt);
}

}  // namespace

bool is_anchor_token(std::span<const NpaAnchor> anchors, std::size_t token) {
  return std::ranges::any_of(anchors, [&](const NpaAnchor& a) { return a.npa_token == token; });
}

void AddressPass::emit(const PageLine& line, std::span<const LineToken> tokens, const AddressReason& reason,
                       std::size_t start, std::size_t end, bool strong, bool doubt) {
  add_address_detection(line.words, tokens, {reason, start, end, strong, doubt}, detections);
}

// Splits the line anew, so start and end must be token positions as line_tokens gives them for
// that line. An index past the page is ignored.
void AddressPass::emit_on_line(std::size_t line, const AddressReason& reason, std::size_t start, std::size_t end,
                               bool strong, bool doubt) {
  if (line >= lines.size()) return;
  const std::vector<LineToken> tokens = line_tokens(lines[line].words);
  emit(lines[line], tokens, reason, start, end, strong, doubt);
}

void detect_addresses(std::span<const PageLine> lines, std::optional<double> line_pitch,
                      std::vector<Detection>& detections) {
  AddressPass pass{.lines = lines, .line_pitch = line_pitch, .detections = detections};
  // One slot per line has to exist before marking, which writes by line index.
  pass.after_comma_in.resize(lines.size());
  mark_lines_after_comma(pass);

  for (std::size_t i = 0; i < lines.size(); ++i) {
    AddressLine line{.index = i, .line = lines[i], .tokens = line_tokens(lines[i].words)};
    collect_line_anchors(pass, line);
    apply_anchor_rules(pass, line);
    apply_closing_postcode(pass, line);
    // The line above is tried only when the page has a line pitch and this line has an anchor but
    // no street yet, so it must follow the rules that set those flags.
    if (pass.line_pitch && !line.anchors.empty() && !line.street_found && !line.skip_line_above) {
      apply_line_above_postcode(pass, line);
    }
    apply_domicile_localities(pass, line);
    emit_ranges(pass, line, find_lexicon_streets(line.line.words, line.tokens, line.anchors),
                address_reasons::VIA_LESSICO, false);
    // A cited street has no house number to support it, so it is the one finder here whose results
    // carry doubt.
    emit_ranges(pass, line, find_cited_streets(line.line, line.tokens, line.anchors), address_reasons::VIA_CITATA,
                true);
    emit_ranges(pass, line, find_anchored_streets(line.line, line.tokens, line.anchors, line.closing_postcode_resolved),
                address_reasons::VIA_ANCORATA, false);
    emit_ranges(pass, line, find_post_office_boxes(lines, i, line.tokens, line.anchors),
                address_reasons::CASELLA_POSTALE, false);
  }
  if (!pass.anchored_localities.empty()) repeat_anchored_localities(lines, pass.anchored_localities, detections);
}

}  // namespace quarvelo
