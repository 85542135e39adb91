#pragma once

// Independent readers of exported files: qpdf and poppler's tools, run as programs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo::testing {

// Expects `path` to be an image-only PDF of `pages` pages made of exactly the exported layout's
// objects: qpdf finds no error, poppler finds no font, no text, no form, no script and one RGB image
// per page, and there is no annotation, attachment, outline, optional content, encryption or
// incremental update.
void expect_image_only_pdf(const std::filesystem::path& path, std::uint32_t pages);

// Every object of `path` with its streams decoded, as qpdf writes them in QDF form.
std::string decoded_objects(const std::filesystem::path& path);

// The decoded image of page `index` of an exported file (object 4 + 3 x index).
std::vector<std::uint8_t> exported_image(const std::filesystem::path& path, std::uint32_t index);

// The displayed sizes of the pages, as pdfinfo prints them ("595.28 x 841.89").
std::vector<std::string> page_sizes(const std::filesystem::path& path);

// The words of page `index` as poppler reads them, in page space (points, origin top-left).
std::vector<PageWord> poppler_words(const std::filesystem::path& path, std::uint32_t index);

}  // namespace quarvelo::testing
