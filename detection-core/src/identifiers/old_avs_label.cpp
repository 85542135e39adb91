/*
 * Classifies a candidate number from a page's text, turning to the parts before it when the number
 * does not speak for itself. classify_with_context tries the plain classifier first, then an AVS
 * label up to four parts back, then a phone label directly before the number. The flag in the
 * returned ContextMatch is false for a plain match and true when a label decided. No state is kept
 * between calls; i is the index in parts from which the search runs backwards.
 */
#include "quarvelo/detection-core/identifiers.hpp"

#include <algorithm>
#include <array>

#include "identifiers/pass_one.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/validators.hpp"

namespace quarvelo {
namespace {

constexpr std::string_view OLD_AVS_REASON = motivi::AVS_VECCHIO;
constexpr std::string_view OLD_AVS_LABEL_CODE = "ch_avs_vecchio_etichetta";
constexpr float OLD_AVS_LABEL_CONFIDENCE = 0.85f;
// The old AVS number was looked up by its label at most this many parts before it.
constexpr std::size_t AVS_LABEL_REACH = 4;

constexpr std::array<std::string_view, 8> PHONE_LABELS{"t", "f", "tel", "fax", "tel.", "tél", "tél.", "telefon"};

// Punctuation around an AVS label (AHV-Nr.:, (AVS), N°).
constexpr std::u32string_view AVS_LABEL_EDGES = U",;:()[]\"'.\u00B0";

// The old form in dots or spaces (ddd.dd.ddd.ddd, ddd dd ddd ddd), or 11 digits in one block.
bool has_old_avs_shape(std::string_view candidate) {
  if (is_old_avs(candidate, ". ")) return true;
  return candidate.size() == 11 && std::ranges::all_of(candidate, [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::optional<ContextMatch> old_avs_beside_label(std::string_view text, std::span<const PartRange> parts, std::size_t i,
                                                 std::string_view candidate) {
  if (i == 0 || !has_old_avs_shape(candidate)) return std::nullopt;
  const std::size_t reach = std::min(i, AVS_LABEL_REACH);
  // The nearest part is tried first. With i = 2 the reach is 2, so parts 1 and 0 are read and the
  // index cannot fall below zero.
  for (std::size_t k = 1; k <= reach; ++k) {
    if (!has_avs_label_before(text, parts, i, k)) continue;
    return ContextMatch{IdentifierMatch{digits_only(candidate), OLD_AVS_REASON, OLD_AVS_LABEL_CODE,
                                        OLD_AVS_LABEL_CONFIDENCE, EntityKindValue::Avs},
                        true};
  }
  return std::nullopt;
}

bool is_phone_label(std::string_view part) {
  // The colon alone is trimmed because the list holds spellings with their dot: Tel.: becomes tel.
  // and matches.
  const std::string_view label = trim_end_ascii(part, ":");
  return !label.empty() && in_list(PHONE_LABELS, to_lower_full(label));
}

// 41 44 123 45 67 after Tel.: is the Swiss number +41 44 123 45 67 with its plus sign lost.
std::optional<ContextMatch> phone_after_label(std::string_view text, std::span<const PartRange> parts, std::size_t i,
                                              std::string_view candidate) {
  if (candidate.size() < 3 || !candidate.starts_with("41 ")) return std::nullopt;
  if (i == 0 || i > parts.size() || !is_phone_label(part_text(text, parts[i - 1]))) return std::nullopt;
  // The restored plus sign is a guess, so the result counts only if the classifier then reads a
  // phone number and no other kind.
  std::optional<IdentifierMatch> phone = classify_identifier("+" + std::string(candidate));
  if (!phone || phone->kind != EntityKind(EntityKindValue::Telefono)) return std::nullopt;
  return ContextMatch{std::move(*phone), true};
}

}  // namespace

bool has_avs_label_before(std::string_view text, std::span<const PartRange> parts, std::size_t i, std::size_t k) {
  // k > i must be ruled out before i - k is computed, since the unsigned difference would wrap to
  // a huge index.
  if (k == 0 || k > i || i - k >= parts.size()) return false;
  const std::string label = to_lower_full(
      trim_chars(part_text(text, parts[i - k]), [](char32_t c) { return in_char_set(c, AVS_LABEL_EDGES); }));
  // Without a dot, find gives npos and substr keeps the whole label; AHV.Nr is cut to ahv.
  const std::string_view head = std::string_view(label).substr(0, label.find('.'));
  return head.size() >= 3 && (head.starts_with("ahv") || head.starts_with("avs"));
}

std::optional<ContextMatch> classify_with_context(std::string_view text, std::span<const PartRange> parts,
                                                  std::size_t i, std::string_view candidate) {
  // A number recognised by itself keeps that kind, whatever label stands before it.
  if (std::optional<IdentifierMatch> plain = classify_identifier(candidate))
    return ContextMatch{std::move(*plain), false};
  if (auto labelled = old_avs_beside_label(text, parts, i, candidate)) return labelled;
  return phone_after_label(text, parts, i, candidate);
}

}  // namespace quarvelo
