#pragma once

// Personal data in filled PDF forms: a field whose name declares a person's name or a postal address
// makes its typed value a finding, whatever the value looks like.

#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

inline constexpr std::string_view FORM_FIELD_REASON_CODE = "campo_modulo";
inline constexpr float FORM_FIELD_CONFIDENCE = 0.7f;
// Also the reason of a name read after a form label in the page text: the label, not the value, says
// that a person's name stands there.
inline constexpr std::string_view FORM_FIELD_PERSON_REASON = motivi::MODULO_NOME;

// The letters of a field name: lower-cased, common accented Latin letters folded to a to z (ß to ss),
// every other character a separator.
struct FieldNameLetters {
  // All taken letters in one string.
  std::string joined;
  // The maximal runs of taken letters, in order.
  std::vector<std::string> runs;
  friend bool operator==(const FieldNameLetters&, const FieldNameLetters&) = default;
};
FieldNameLetters field_name_letters(std::string_view name);

// One finding per word whose field name declares a person (nome_persona) or an address (indirizzo),
// in word order. Words without a field name are skipped.
std::vector<Detection> detect_form_fields(const std::vector<PageWord>& words);

}  // namespace quarvelo
