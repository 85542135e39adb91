/*
 * Translates a reason text back into the codes of its base text and suffixes and its number of
 * pieces. The base text is found first, and the rest is read only from what follows it, so words
 * inside the base cannot count as a suffix. pieces_suffix writes the marker that pieces_in looks
 * for.
 */
#include "quarvelo/detection-core/motivi.hpp"

#include <charconv>
#include <limits>

#include <fmt/format.h>

namespace quarvelo {
namespace {

// The longest base text that begins the reason; on equal length the later row.
const ReasonText* base_text_of(std::string_view reason) {
  const ReasonText* taken = nullptr;
  for (const ReasonText& row : REASON_TEXTS) {
    if (!reason.starts_with(row.text)) continue;
    if (taken == nullptr || row.text.size() >= taken->text.size()) taken = &row;
  }
  return taken;
}

// The number after the first pieces marker, read up to the next marker: its leading decimal digits.
std::optional<std::uint32_t> pieces_in(std::string_view rest) {
  const std::size_t marker = rest.find(motivi::PEZZI_INIZIO);
  if (marker == std::string_view::npos) return std::nullopt;
  std::string_view after = rest.substr(marker + motivi::PEZZI_INIZIO.size());
  after = after.substr(0, after.find(motivi::PEZZI_INIZIO));
  std::size_t digits = 0;
  while (digits < after.size() && after[digits] >= '0' && after[digits] <= '9') ++digits;
  if (digits == 0) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(after.data(), after.data() + digits, value);
  // A number too large for 32 bits gives no count at all instead of a truncated one.
  if (error != std::errc() || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string pieces_suffix(std::uint64_t pieces) {
  return fmt::format("{}{}{}", motivi::PEZZI_INIZIO, pieces, motivi::PEZZI_FINE);
}

ReasonExplanation explain_reason(std::string_view reason) {
  ReasonExplanation explanation;
  const ReasonText* base = base_text_of(reason);
  // An unknown reason returns the explanation as constructed, with nothing filled in.
  if (base == nullptr) return explanation;
  explanation.reason_code = base->code;
  const std::string_view rest = reason.substr(base->text.size());
  // Codes come in the order of the table, not of the text, and a repeated suffix adds its code
  // once per row.
  for (const ReasonText& suffix : REASON_SUFFIXES) {
    if (rest.find(suffix.text) != std::string_view::npos) explanation.reason_parts.emplace_back(suffix.code);
  }
  explanation.reason_pieces = pieces_in(rest);
  return explanation;
}

}  // namespace quarvelo
