/*
 * Builds the pieces of a PDF file as strings, which the caller joins in order while noting the
 * byte offset of each object for the final table. Object 1 is the catalog and object 2 the page
 * tree: these numbers are fixed in the text of the pages and the trailer, while the caller chooses
 * the others. The image piece stops right after "stream", so the compressed pixels and the end of
 * the stream must follow it.
 */
#include "quarvelo/export/pdf_oggetti.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <new>

#include <fmt/format.h>

namespace quarvelo {
namespace {

constexpr int DEFLATE_LEVEL = 6;

}  // namespace

// PDF numbers have no exponent form, so whole values in the 32-bit range are printed as integers
// and the rest are spelled out digit by digit. Negative zero takes the integer path and gives "0".
std::string numero_pdf(float value) {
  if (std::isfinite(value) && value == std::trunc(value) && value >= -2147483648.0f && value < 2147483648.0f) {
    return fmt::format("{}", static_cast<std::int64_t>(value));
  }
  // The shortest digits that read back as the same float, then spelled out without an exponent.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, ec == std::errc{} ? static_cast<std::size_t>(end - buffer) : 0);
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) return std::string(text);  // inf or nan: never written
  const bool negative = text.front() == '-';
  std::string digits;
  for (char c : text.substr(0, e))
    if (c >= '0' && c <= '9') digits.push_back(c);
  // 612.5 arrives as 6.125e+02: digits 6125, exponent 2, so the point goes after 3 digits. 0.05
  // arrives as 5e-02: the point is at -1, so one zero goes between "0." and the 5.
  const int exponent = std::stoi(std::string(text.substr(e + 1)));
  // The decimal point goes after `point` digits.
  const long point = 1L + exponent;
  std::string out = negative ? "-" : "";
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

// Grown as the output needs rather than sized for the worst case, so that a mostly white page costs
// little memory.
std::string comprimi_zlib(std::span<const std::uint8_t> data) {
  z_stream stream{};
  if (deflateInit(&stream, DEFLATE_LEVEL) != Z_OK) throw std::bad_alloc();
  std::string out(std::max<std::size_t>(data.size() / 16, 4096), '\0');
  std::size_t fed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // zlib counts its input in a uInt, so larger data is handed over in chunks. `fed` counts the
    // bytes handed over, not those already compressed.
    if (stream.avail_in == 0 && fed < data.size()) {
      const std::size_t chunk = std::min<std::size_t>(data.size() - fed, UINT_MAX);
      stream.next_in = const_cast<Bytef*>(data.data() + fed);
      stream.avail_in = static_cast<uInt>(chunk);
      fed += chunk;
    }
    // Growing may move the string, so next_out is set again from total_out on every pass.
    if (stream.total_out == out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min<std::size_t>(out.size() - stream.total_out, UINT_MAX);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(room);
    // Z_FINISH is repeated until the stream ends, with more room each time the output fills up.
    // Empty data starts with it and still gives a complete stream.
    status = ::deflate(&stream, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR only means that this call could make no progress; the stream stays usable.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      deflateEnd(&stream);
      throw std::bad_alloc();
    }
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string oggetto_catalogo() { return "1 0 obj\n<<\n  /Type /Catalog\n  /Pages 2 0 R\n>>\nendobj\n\n"; }

// Pages 3 and 6 give "/Kids [3 0 R 6 0 R]" and "/Count 2".
std::string oggetto_albero_pagine(std::span<const std::uint64_t> pagine) {
  std::string out = "2 0 obj\n<<\n  /Type /Pages\n  /Kids [";
  for (std::size_t k = 0; k < pagine.size(); ++k) {
    if (k > 0) out += ' ';
    out += fmt::format("{} 0 R", pagine[k]);
  }
  out += fmt::format("]\n  /Count {}\n>>\nendobj\n\n", pagine.size());
  return out;
}

// The image name must be the one the page's content stream draws, or the viewer cannot find the
// image.
std::string oggetto_pagina(std::uint64_t numero, std::string_view larghezza, std::string_view altezza,
                           std::uint64_t contenuto, std::string_view nome_immagine, std::uint64_t immagine) {
  return fmt::format(
      "{} 0 obj\n<<\n  /Type /Page\n  /MediaBox [0 0 {} {}]\n  /Parent 2 0 R\n  /Contents {} 0 R\n"
      "  /Resources <<\n    /XObject <<\n      /{} {} 0 R\n    >>\n  >>\n>>\nendobj\n\n",
      numero, larghezza, altezza, contenuto, nome_immagine, immagine);
}

std::string oggetto_contenuto_immagine(std::uint64_t numero, std::string_view larghezza, std::string_view altezza,
                                       std::string_view nome_immagine) {
  // PDF draws an image in a 1 by 1 square; the matrix stretches it to the page's size. The length
  // covers these bytes alone, without the stream's ending.
  const std::string dati = fmt::format("q\n{} 0 0 {} 0 0 cm\n/{} Do\nQ", larghezza, altezza, nome_immagine);
  return fmt::format("{} 0 obj\n<<\n  /Length {}\n>>\nstream\n{}{}", numero, dati.size(), dati, FINE_STREAM);
}

// `lunghezza` is the size after compression, so the pixels must be compressed before this header
// can be written.
std::string inizio_immagine_rgb(std::uint64_t numero, std::uint64_t lunghezza, std::uint64_t larghezza,
                                std::uint64_t altezza) {
  return fmt::format(
      "{} 0 obj\n<<\n  /Length {}\n  /Type /XObject\n  /Subtype /Image\n  /Filter /FlateDecode\n  /Width {}\n"
      "  /Height {}\n  /ColorSpace /DeviceRGB\n  /BitsPerComponent 8\n>>\nstream\n",
      numero, lunghezza, larghezza, altezza);
}

// offsets[k] is the position of object k + 1, so the offsets must be in object order without gaps;
// `inizio` is the position of the word xref. Three offsets give a size of 4, because entry 0, the
// head of the free list, counts too.
std::string xref_e_trailer(std::span<const std::uint64_t> offsets, std::uint64_t inizio) {
  const std::size_t objects = offsets.size() + 1;
  std::string out = fmt::format("xref\n0 {}\n0000000000 65535 f\r\n", objects);
  // Each entry must be exactly 20 bytes, as readers jump straight to the one they need: 10 digits,
  // a space, 5 digits, a space, the letter and the two-byte line end.
  for (std::uint64_t offset : offsets) out += fmt::format("{:010} 00000 n\r\n", offset);
  out += fmt::format("trailer\n<<\n  /Size {}\n  /Root 1 0 R\n>>\nstartxref\n{}\n%%EOF", objects, inizio);
  return out;
}

}  // namespace quarvelo
