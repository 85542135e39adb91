/*
 * Builds a PDF in one in-memory string, in which each page shows one zlib-compressed RGB raster.
 * The constructor writes the header, catalog and page tree for the declared number of pages,
 * add_page appends three objects per page, and finish appends the cross-reference table and
 * trailer. offsets_ records where objects start, in object-number order, so appends must follow
 * that order.
 */
#include "quarvelo/export/raster_pdf_writer.hpp"

#include <cmath>

namespace quarvelo {
namespace {

constexpr std::uint64_t MAX_OBJECT_LENGTH = 2147483647;
// Offsets in the cross-reference table have ten digits.
constexpr std::uint64_t MAX_OFFSET = 9999999999;
constexpr std::string_view IMAGE_NAME = "Im0";

// Objects 1 and 2 are the catalog and page tree. Page k = 2 is object 9, its image 10 and its
// content 11.
std::uint64_t page_object(std::uint32_t k) { return 3 + 3 * std::uint64_t{k}; }

bool writable_size(double points) {
  const float value = static_cast<float>(points);
  return std::isfinite(value) && value > 0;
}

}  // namespace

std::uint64_t margine_righe(std::uint32_t dpi) {
  // 150 dpi gives round(3.125) = 3 pixels; 10 dpi rounds to 0 and is raised to 1.
  const double margin = std::round(1.5 * static_cast<double>(dpi) / 72.0);
  return margin < 1 ? 1 : static_cast<std::uint64_t>(margin);
}

RasterPdfWriter::RasterPdfWriter(std::uint32_t pages) : pages_(pages) {
  offsets_.reserve(3 * std::size_t{pages} + 2);
  std::vector<std::uint64_t> kids(pages);
  for (std::uint32_t k = 0; k < pages; ++k) kids[k] = page_object(k);
  out_ = INTESTAZIONE_PDF;
  offsets_.push_back(out_.size());
  out_ += oggetto_catalogo();
  offsets_.push_back(out_.size());
  out_ += oggetto_albero_pagine(kids);
}

bool RasterPdfWriter::add_page(const RasterRgb& raster, double displayed_width, double displayed_height) {
  if (written_ >= pages_) return false;
  if (raster.width > 2147483647u || raster.height > 2147483647u) return false;
  if (!writable_size(displayed_width) || !writable_size(displayed_height)) return false;
  const std::string w = numero_pdf(static_cast<float>(displayed_width));
  const std::string h = numero_pdf(static_cast<float>(displayed_height));
  const std::uint64_t number = page_object(written_);

  const std::string page = oggetto_pagina(number, w, h, number + 2, IMAGE_NAME, number + 1);
  const std::string image = comprimi_zlib(raster.rgb);
  if (image.size() > MAX_OBJECT_LENGTH) return false;
  const std::string image_head = inizio_immagine_rgb(number + 1, image.size(), raster.width, raster.height);
  const std::string content = oggetto_contenuto_immagine(number + 2, w, h, IMAGE_NAME);

  const std::uint64_t page_at = out_.size();
  const std::uint64_t image_at = page_at + page.size();
  const std::uint64_t content_at = image_at + image_head.size() + image.size() + FINE_STREAM.size();
  // content_at is the largest of the three offsets, so one check covers them. Nothing has been
  // appended yet: a refused page leaves the document unchanged.
  if (content_at > MAX_OFFSET) return false;

  out_.reserve(content_at + content.size());
  out_ += page;
  out_ += image_head;
  out_ += image;
  out_ += FINE_STREAM;
  out_ += content;
  offsets_.insert(offsets_.end(), {page_at, image_at, content_at});
  ++written_;
  return true;
}

std::string RasterPdfWriter::finish() && {
  out_ += xref_e_trailer(offsets_, out_.size());
  return std::move(out_);
}

}  // namespace quarvelo
