#pragma once

// Photos taken as documents: each becomes a one-page PDF in the job's folder, the photo upright at
// 300 pixels per inch, with nothing in the file but the page and its image.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/contesto_ingresso.hpp"

namespace quarvelo::ingresso {

// The one-page PDF 1.7 of an upright RGB photo of `larghezza` × `altezza` pixels (`rgb` holds exactly
// larghezza × altezza × 3 bytes): catalog, page tree, page, content stream, image, no metadata.
std::string foto_in_pdf(std::uint32_t larghezza, std::uint32_t altezza, std::span<const std::uint8_t> rgb);

// Takes one photo met by the walk or in an archive: a duplicate, too large or unreadable photo is
// refused (and not remembered as seen); otherwise its PDF is written into the job's folder and
// accepted. `foto` is released before the function returns. ErroreIo when the PDF cannot be written,
// Interrotto when the stop flag is seen during decoding.
EsitoCammino importa_foto(ContestoIngresso& contesto, std::vector<std::uint8_t> foto, std::string_view origine,
                          std::string_view nome, std::optional<std::filesystem::path> sorgente);

}  // namespace quarvelo::ingresso
