#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/motivi.hpp"
#include "quarvelo/detection-core/uuid.hpp"

namespace quarvelo {

// A rectangle in page space, in PDF points: origin at the top-left corner of the page as displayed
// (after its rotation), x to the right, y downward, x0 <= x1 and y0 <= y1.
struct PageRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

// min and max that take the other operand when one is NaN, so that a NaN coordinate never wins.
inline double nan_min(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? a : b;
}
inline double nan_max(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a > b ? a : b;
}

// The area of the positive intersection of two rectangles, 0 when they do not overlap with both a
// positive width and a positive height (rectangles that only touch share nothing). A NaN coordinate
// of one rectangle leaves that edge to the other.
double intersection_area(const PageRect& a, const PageRect& b);

using PageIndex = std::uint32_t;

// What a map kept by page holds for `page`, or null when the page has no entry.
template <class ByPage>
const typename ByPage::mapped_type* page_entry(const ByPage& by_page, PageIndex page) {
  const auto it = by_page.find(page);
  return it == by_page.end() ? nullptr : &it->second;
}
using RuleId = Uuid;
// The stable snake_case code of the rule behind a finding ("campo_modulo", "ch_iban", ...).
using ReasonCode = std::string;

// The 23 kinds of personal data, in their fixed order.
enum class EntityKindValue : std::uint8_t {
  Email,
  Telefono,
  Iban,
  IbanCh,
  Avs,
  Uid,
  TargaCh,
  NpaCh,
  Egrid,
  NomePersona,
  CartaCredito,
  Url,
  Ipv4,
  Ipv6,
  DataNascita,
  Indirizzo,
  NumeroPratica,
  NumeroFondo,
  RiferimentoPagamento,
  ContoBancario,
  NomeAzienda,
  CodiceQr,
  RegolaUtente,
};
inline constexpr int ENTITY_KIND_COUNT = 23;

// A kind of personal data; the user's search rules (regola_utente) carry the id of their rule.
class EntityKind {
 public:
  constexpr EntityKind(EntityKindValue value) : value_(value) {}  // NOLINT: kinds read as values
  static EntityKind user_rule(RuleId rule) { return EntityKind(EntityKindValue::RegolaUtente, rule); }

  EntityKindValue value() const { return value_; }
  // Present only for regola_utente.
  const std::optional<RuleId>& rule() const { return rule_; }

  // The serialised code ("email", ..., "regola_utente").
  std::string_view code() const;
  // The code the front end shows: equal to code() except "cercato_da_te" for user rules.
  std::string_view kind_code() const;
  // The Italian label ("Indirizzo email", ..., "Cercato da te").
  std::string_view label() const;

  // The kind whose serialised code this is; regola_utente comes back without a rule.
  static std::optional<EntityKind> from_code(std::string_view code);

  friend bool operator==(const EntityKind&, const EntityKind&) = default;

 private:
  EntityKind(EntityKindValue value, RuleId rule) : value_(value), rule_(rule) {}
  EntityKindValue value_;
  std::optional<RuleId> rule_;
};

enum class ReviewDecision : std::uint8_t { Undecided = 0, Accepted = 1, Rejected = 2 };

// One finding of a detector.
struct Detection {
  std::vector<PageRect> rects;
  std::string text;
  std::string normalized_value;
  std::string reason;
  ReasonCode reason_code;
  Uuid id;
  PageIndex page = 0;
  float confidence = 0;
  bool visible = true;
  bool needs_confirmation = false;
  bool reviewed_by_user = false;
  ReviewDecision review = ReviewDecision::Undecided;
  EntityKind kind = EntityKindValue::Email;

  friend bool operator==(const Detection&, const Detection&) = default;
};

// The only way a finding is made: draws a fresh id; doubt, review flag and decision start cleared.
Detection new_detection(EntityKind kind, PageIndex page, std::vector<PageRect> rects, std::string text,
                        std::string normalized_value, float confidence, ReasonCode reason_code, std::string reason,
                        bool visible);

// Rebuilds the finding at `index` with new rectangles: a fresh id, the review decision and the
// user's review flag cleared, every other field (the doubt flag included) kept. An index beyond the
// list changes nothing.
void replace_detection_rects(std::vector<Detection>& detections, std::size_t index, std::vector<PageRect> rects);

// The entity view flags a finding for review below this confidence.
inline constexpr float REVIEW_CONFIDENCE_THRESHOLD = 0.9f;
inline bool needs_review(const Detection& d) { return d.confidence < REVIEW_CONFIDENCE_THRESHOLD; }

// A resolution outside the allowed range.
struct InvalidDpi {
  static constexpr std::uint32_t MIN_DPI = 72;
  static constexpr std::uint32_t MAX_DPI = 1200;
  std::uint32_t dpi = 0;
  std::string message() const;
};
// Nothing when the resolution is allowed (72 to 1200 inclusive).
std::optional<InvalidDpi> check_dpi(std::uint32_t dpi);

}  // namespace quarvelo
