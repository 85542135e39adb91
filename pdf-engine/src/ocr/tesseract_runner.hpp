#pragma once

// The parts of a Tesseract run that do not need a process: reading its standard error and turning
// its end into a result.

#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

// The language codes whose data Tesseract could not load, each once, in the order first named.
std::vector<std::string> missing_languages(std::string_view standard_error);

// The result of a run that ended with `exit_code`: missing language data whatever the exit code,
// else the error of a non-zero exit, else the standard output.
EngineResult<std::string> tesseract_outcome(int exit_code, std::string standard_output,
                                            std::string_view standard_error);

}  // namespace quarvelo
