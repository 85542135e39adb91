#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {

bool is_first_name_any_case(std::string_view word) {
  return is_known_first_name_or_part(to_lower_full(strip_elision(word)));
}

}  // namespace quarvelo
