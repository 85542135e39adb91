#pragma once

// The pre-flight check: areas of a document that look blacked out while the text under them is still
// in the text layer (a dark box drawn over visible text hides it on screen, not from a copy).

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "sessions/app_state.hpp"
#include "sessions/command_errors.hpp"
#include "sessions/preflight_zones.hpp"

namespace quarvelo {

struct PreflightMeasure {
  std::uint32_t pages = 0;
  // Pages whose text or image could not be read.
  std::uint32_t failed_pages = 0;
  // Absent when the document was not open, at the start or at any page.
  std::optional<std::vector<PreflightZone>> zones;
};

// Renders every page at `dpi` and measures the visible word boxes. Each page is read under the
// sessions lock (after letting announced commands through); the measurement runs outside it.
PreflightMeasure measure_preflight(AppState& app, const Uuid& id, std::uint32_t dpi);

inline constexpr std::uint32_t PREFLIGHT_DPI = 150;

struct PreflightZoneDto {
  // Counted from 1 (the largest 32-bit value stays as it is).
  std::uint32_t page = 0;
  PageRect rect;
  friend bool operator==(const PreflightZoneDto&, const PreflightZoneDto&) = default;
};

struct PreflightDto {
  bool misura_valida = false;
  std::uint32_t pagine = 0;
  std::uint32_t pagine_fallite = 0;
  std::uint64_t zone_segnalate = 0;
  std::vector<PreflightZoneDto> zone;
};

// The command body: the measurement at 150 dpi and its flagged zones.
std::expected<PreflightDto, UnknownDocument> preflight_document(AppState& app, const Uuid& id);

}  // namespace quarvelo
