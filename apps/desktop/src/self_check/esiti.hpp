#pragma once

// The self-check's judgements that need no engine: the pixel thresholds, the test for text in a scan,
// the engine errors that mean OCR could not run, and how names are quoted in a failure line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/pdf-engine/engine_error.hpp"
#include "self_check/misura_pixel.hpp"

namespace quarvelo::verifica {

// The AVS areas must be at least this dark, the control word at most this dark.
inline constexpr double SOGLIA_AVS = 0.9;
inline constexpr double SOGLIA_CONTROLLO = 0.6;

// None when the AVS share is at least 0.9 and the control share at most 0.6; else the failure text
// (`testo_avs` with the share and 0.9, or `testo_controllo` with the share).
std::optional<std::string> giudica_misura(const MisuraExport& misura, std::string_view testo_avs,
                                          std::string_view testo_controllo);

// Whether the text document's AVS number was recognised: at least one finding of kind avs and at
// least one area among them. A finding without an area leaves the pixel check nothing to measure (its
// share would stay 1.0 over nothing), so it does not count as recognised. None when recognised, else
// the failure text.
std::optional<std::string> giudica_riconoscimento(std::size_t trovati, std::size_t aree);

// True when the text holds a letter or a digit (by Unicode's alphabetic and numeric classes).
bool ha_lettere_o_cifre(std::string_view testo);

// The engine could not run OCR, or OCR failed.
bool errore_ocr(const EngineError& errore);

// The text between double quotes, with quotes, backslashes and control characters escaped.
std::string tra_virgolette(std::string_view testo);
// ["a", "b"]: each text quoted, separated by a comma and a blank, in square brackets.
std::string lista_di_testi(const std::vector<std::string>& testi);

}  // namespace quarvelo::verifica
