/*
 * Records an address run as a finding of the page while keeping one finding per place.
 * add_address_detection drops a leading label, turns the tokens into rectangles and asks
 * find_covering_address whether an address finding on the same page already holds them. Depending
 * on the answer it leaves that finding's boxes alone, stretches them, or appends a new finding.
 * The detections vector is the shared state, and the index in a CoverResult is valid only while
 * that vector keeps its order.
 */
#include "indirizzi/address_builder.hpp"

#include <string>

#include "generated/word_lists.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

// How far a new box may stick out of a finding's box and still count as inside it.
constexpr double COVER_TOLERANCE = 0.5;

bool is_address_kind(const Detection& d) { return d.kind == EntityKind(EntityKindValue::Indirizzo); }

// The box lies in the host's columns with its vertical centre inside the host.
bool hosted_by(const PageRect& r, const PageRect& host) {
  // The centre decides, so a slightly taller box still finds its host: a box from y 10 to 22 has
  // its centre at 16 and is hosted by one from 8 to 20, although it sticks out below.
  const double centre = (r.y0 + r.y1) / 2;
  return r.x0 >= host.x0 - COVER_TOLERANCE && r.x1 <= host.x1 + COVER_TOLERANCE && centre >= host.y0 &&
         centre <= host.y1;
}

bool contained_in(const PageRect& r, const PageRect& host) {
  // The same box fails here, as 22 is beyond 20 plus the tolerance of 0.5; that difference is what
  // leads to widening.
  return hosted_by(r, host) && r.y0 >= host.y0 - COVER_TOLERANCE && r.y1 <= host.y1 + COVER_TOLERANCE;
}

// A label that opens the run and is no part of the address: Wohnort:, Adresse, Zustelladresse:, but
// not Bahnhofstrasse: (a street).
bool is_leading_label(std::string_view token) {
  const std::string_view bare = trim_end_ascii(token, ":");
  const std::string key = to_lower_full(bare);
  if (in_list(lists::domicile_labels, key)) return true;
  // A word outside the label list needs its colon to count as a label; without one, trimming
  // changes nothing and the sizes are equal.
  if (bare.size() == token.size() || key.empty()) return false;
  const bool letters_and_hyphens = all_chars(bare, [](char32_t c) { return is_letter(c) || c == U'-'; });
  return letters_and_hyphens && !is_street_word(token) && !has_street_suffix(token);
}

}  // namespace

CoverResult find_covering_address(std::span<const Detection> detections, PageIndex page,
                                  std::span<const PageRect> rects) {
  CoverResult widened;
  for (std::size_t i = 0; i < detections.size(); ++i) {
    const Detection& d = detections[i];
    if (!is_address_kind(d) || d.page != page) continue;
    std::vector<std::size_t> hosts;
    for (const PageRect& r : rects) {
      std::size_t host = 0;
      while (host < d.rects.size() && !hosted_by(r, d.rects[host])) ++host;
      // One rectangle without a host rules out the whole finding; the short hosts list then fails
      // the size test below.
      if (host == d.rects.size()) break;
      hosts.push_back(host);
    }
    if (hosts.size() != rects.size()) continue;
    bool covered = true;
    for (std::size_t k = 0; k < rects.size(); ++k) covered = covered && contained_in(rects[k], d.rects[hosts[k]]);
    if (covered) return {CoverKind::Covered, i, {}};
    // The first finding that could be stretched is kept, but the loop goes on because a later one
    // may cover the run fully, and that wins.
    if (widened.kind == CoverKind::Widened) continue;
    // Hosts are judged on the finding's own rectangles; the unions gather in the copy.
    widened = {CoverKind::Widened, i, d.rects};
    for (std::size_t k = 0; k < rects.size(); ++k) {
      if (!contained_in(rects[k], d.rects[hosts[k]]))
        widened.rects[hosts[k]] = rect_union(widened.rects[hosts[k]], rects[k]);
    }
  }
  return widened;
}

void add_address_detection(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                           const FindingRecord& finding, std::vector<Detection>& detections) {
  std::size_t start = finding.start;
  // The end must be at least 2 so that a token remains once the label is skipped.
  if (!tokens.empty() && start == 0 && finding.end >= 2 && is_leading_label(tokens[0].text)) start = 1;
  const std::optional<TokenSpan> span = span_from_tokens(words, tokens, start, finding.end);
  if (!span) return;
  const PageIndex page = words.empty() ? PageIndex{0} : words.front()->page;

  CoverResult cover = find_covering_address(detections, page, span->rects);
  if (cover.kind == CoverKind::Widened) replace_detection_rects(detections, cover.index, std::move(cover.rects));
  if (cover.kind != CoverKind::None) {
    // A certain finding clears the doubt of the existing one, while a doubtful one leaves the flag
    // as it was and never sets it.
    if (!finding.doubt) detections[cover.index].needs_confirmation = false;
    return;
  }
  std::string reason(finding.reason.text);
  if (!span->visible) reason += REASON_INVISIBLE;
  Detection d = new_detection(EntityKindValue::Indirizzo, page, span->rects, span->text, span->text,
                              finding.strong ? STRONG_ADDRESS_CONFIDENCE : WEAK_ADDRESS_CONFIDENCE,
                              ReasonCode(finding.reason.code), std::move(reason), span->visible);
  d.needs_confirmation = finding.doubt;
  detections.push_back(std::move(d));
}

}  // namespace quarvelo
