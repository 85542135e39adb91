// Swiss letters and rulings put a person's place right after the name: Kopie an: Hans Muster, Bern;
// vertreten durch Rechtsanwalt Peter Muster, Olten. Only a locality of the register that closes its
// clause is taken.

#include <algorithm>

#include "generated/word_lists.hpp"
#include "indirizzi/address_builder.hpp"
#include "indirizzi/address_reasons.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/address_localities.hpp"
#include "quarvelo/detection-core/address_pass.hpp"
#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"

namespace quarvelo {
namespace {

using namespace address_reasons;

constexpr std::size_t MAX_LOCALITY_TOKENS = 3;

std::vector<PageRect> name_rects_on(std::span<const Detection> detections, PageIndex page) {
  std::vector<PageRect> rects;
  for (const Detection& d : detections) {
    if (d.kind == EntityKind(EntityKindValue::NomePersona) && d.page == page)
      rects.insert(rects.end(), d.rects.begin(), d.rects.end());
  }
  return rects;
}

// The place of a professional may follow the profession rather than the name (Christophe Jaquet,
// avocat à Marin-Epagnier): the token after the profession's link word, else `from` itself.
std::size_t after_profession(std::span<const LineToken> tokens, std::size_t from) {
  if (from + 2 >= tokens.size() || ends_with_separator(tokens[from].text)) return from;
  const bool profession = in_list(lists::office_place_professions, to_lower_full(tokens[from].text));
  return profession && in_list(lists::office_place_links, tokens[from + 1].text) ? from + 2 : from;
}

bool closes_clause(std::span<const LineToken> tokens, std::size_t end) {
  if (end == tokens.size()) return true;
  const std::string_view last = tokens[end - 1].text;
  return last.ends_with(',') || last.ends_with(';') || last.ends_with('.');
}

void localities_on_line(const PageLine& line, std::vector<Detection>& detections) {
  const std::vector<LineToken> tokens = line_tokens(line.words);
  if (tokens.size() < 2) return;
  const std::vector<PageRect> names = name_rects_on(detections, page_of_line(line));
  if (names.empty()) return;
  const std::vector<TokenBox> boxes = token_boxes(line.words, tokens, 0, tokens.size());
  if (boxes.size() != tokens.size()) return;
  const auto named = [&](std::size_t k) { return overlap_fraction(boxes[k], names) >= ALREADY_COVERED_FRACTION; };
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (!tokens[k].text.ends_with(',') || !named(k) || named(k + 1)) continue;
    const std::size_t from = after_profession(tokens, k + 1);
    const std::size_t reach = std::min(tokens.size() - from, MAX_LOCALITY_TOKENS);
    if (lookup_locality(std::span<const LineToken>(tokens).subspan(from, reach)) == 0) continue;
    const LocalityExtent extent = locality_extent(line.words, tokens, from);
    if (extent.verdict != LocalityVerdict::Accepted || extent.start != from || !closes_clause(tokens, extent.end))
      continue;
    add_address_detection(line.words, tokens, {LOCALITA_DOPO_NOME, extent.start, extent.end, false, false}, detections);
  }
}

}  // namespace

void detect_localities_after_names(std::span<const PageLine> lines, std::vector<Detection>& detections) {
  for (const PageLine& line : lines) localities_on_line(line, detections);
}

}  // namespace quarvelo
