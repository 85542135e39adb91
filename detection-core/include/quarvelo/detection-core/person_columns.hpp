#pragma once

// Tables of people (family members, staff, heirs): a header row that names a person's name, first
// name or birth date (Name | Vorname | Geburtsdatum, Nom | Prénom | Date de naissance, Cognome |
// Nome | Data di nascita) declares what each cell below it holds, down to the end of the table.

#include <span>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

inline constexpr std::string_view PERSON_COLUMN_NAME_CODE = "ch_nome_colonna";

// Appends a finding for every cell of a column of people's names or birth dates that no finding of
// that kind covers yet. A cell that holds no such datum ends the column (the table has ended).
void detect_person_columns(std::span<const PageLine> lines, std::vector<Detection>& detections);

}  // namespace quarvelo
