#pragma once

// Dates of birth: a date after a birth trigger (Geburtsdatum, geboren am, né le, nata il, data di
// nascita, date of birth, Jahrgang ...) on the same line, in the table cell to the right or on the line
// below.

#include <span>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

inline constexpr std::string_view BIRTH_DATE_REASON_CODE = "ch_data_di_nascita";
inline constexpr float BIRTH_DATE_CONFIDENCE = 0.85f;
inline constexpr std::string_view BIRTH_DATE_REASON = motivi::DATA_NASCITA;
inline constexpr std::string_view BIRTH_DATE_JAHRGANG_SUFFIX = motivi::SUFFISSO_JAHRGANG;

// Appends one data_nascita finding per date of birth of the lines, in the order they are found.
void detect_birth_dates(std::span<const PageLine> lines, std::vector<Detection>& detections);

}  // namespace quarvelo
