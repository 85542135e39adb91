#pragma once

// Company names recognised by their legal form: a form after the name (Muster Immobilien AG, Muster
// Sagl, Société anonyme), a leading form before it (Stiftung, Verein, Fondation, Fondazione,
// Genossenschaft), inside one word, or with the name on the line above or below.

#include <span>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

inline constexpr std::string_view COMPANY_REASON_CODE = "ch_aziende";
inline constexpr std::string_view COMPANY_REASON = motivi::AZIENDA;
inline constexpr std::string_view COMPANY_IRREGULAR_SUFFIX = motivi::SUFFISSO_AZIENDA_IRREGOLARE;
inline constexpr float COMPANY_CONFIDENCE = 0.8f;
inline constexpr float COMPANY_DOUBT_CONFIDENCE = 0.5f;

// Appends one nome_azienda finding per company name of the lines.
void detect_companies(std::span<const PageLine> lines, std::vector<Detection>& detections);

}  // namespace quarvelo
