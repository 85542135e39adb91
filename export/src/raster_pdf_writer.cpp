#include "quarvelo/export/raster_pdf_writer.hpp"

#include <zlib.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <new>
#include <stdexcept>

#include <fmt/format.h>

namespace quarvelo {
namespace {

constexpr std::uint64_t MAX_OBJECT_LENGTH = 2147483647;
// Offsets in the cross-reference table have ten digits.
constexpr std::uint64_t MAX_OFFSET = 9999999999;
constexpr int DEFLATE_LEVEL = 6;

std::uint64_t page_object(std::uint32_t k) { return 3 + 3 * std::uint64_t{k}; }

// One zlib stream (RFC 1950 around deflate) of `data`, grown as the output needs rather than sized
// for the worst case, so that a mostly white page costs little memory.
std::string deflate(std::span<const std::uint8_t> data) {
  z_stream stream{};
  if (deflateInit(&stream, DEFLATE_LEVEL) != Z_OK) throw std::bad_alloc();
  std::string out(std::max<std::size_t>(data.size() / 16, 4096), '\0');
  std::size_t fed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (stream.avail_in == 0 && fed < data.size()) {
      const std::size_t chunk = std::min<std::size_t>(data.size() - fed, UINT_MAX);
      stream.next_in = const_cast<Bytef*>(data.data() + fed);
      stream.avail_in = static_cast<uInt>(chunk);
      fed += chunk;
    }
    if (stream.total_out == out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min<std::size_t>(out.size() - stream.total_out, UINT_MAX);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(room);
    status = ::deflate(&stream, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      deflateEnd(&stream);
      throw std::bad_alloc();
    }
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

bool writable_size(double points) {
  const float value = static_cast<float>(points);
  return std::isfinite(value) && value > 0;
}

}  // namespace

std::uint64_t margine_righe(std::uint32_t dpi) {
  const double margin = std::round(1.5 * static_cast<double>(dpi) / 72.0);
  return margin < 1 ? 1 : static_cast<std::uint64_t>(margin);
}

std::string numero_pdf(float value) {
  if (std::isfinite(value) && value == std::trunc(value) && value >= -2147483648.0f && value < 2147483648.0f) {
    return fmt::format("{}", static_cast<std::int64_t>(value));
  }
  // The shortest digits that read back as the same float, then spelled out without an exponent.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, ec == std::errc{} ? static_cast<std::size_t>(end - buffer) : 0);
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) return std::string(text);  // inf or nan: never written by the export
  const bool negative = text.front() == '-';
  std::string digits;
  for (char c : text.substr(0, e))
    if (c >= '0' && c <= '9') digits.push_back(c);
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

RasterPdfWriter::RasterPdfWriter(std::uint32_t pages) : pages_(pages) {
  offsets_.reserve(3 * std::size_t{pages} + 2);
  out_ = "%PDF-1.7\n%\x80\x80\x80\x80\n\n";
  offsets_.push_back(out_.size());
  out_ += "1 0 obj\n<<\n  /Type /Catalog\n  /Pages 2 0 R\n>>\nendobj\n\n";
  offsets_.push_back(out_.size());
  out_ += "2 0 obj\n<<\n  /Type /Pages\n  /Kids [";
  for (std::uint32_t k = 0; k < pages; ++k) {
    if (k > 0) out_ += ' ';
    out_ += fmt::format("{} 0 R", page_object(k));
  }
  out_ += fmt::format("]\n  /Count {}\n>>\nendobj\n\n", pages);
}

bool RasterPdfWriter::add_page(const RasterRgb& raster, double displayed_width, double displayed_height) {
  if (written_ >= pages_) return false;
  if (raster.width > 2147483647u || raster.height > 2147483647u) return false;
  if (!writable_size(displayed_width) || !writable_size(displayed_height)) return false;
  const std::string w = numero_pdf(static_cast<float>(displayed_width));
  const std::string h = numero_pdf(static_cast<float>(displayed_height));
  const std::uint64_t number = page_object(written_);

  const std::string page = fmt::format(
      "{} 0 obj\n<<\n  /Type /Page\n  /MediaBox [0 0 {} {}]\n  /Parent 2 0 R\n  /Contents {} 0 R\n"
      "  /Resources <<\n    /XObject <<\n      /Im0 {} 0 R\n    >>\n  >>\n>>\nendobj\n\n",
      number, w, h, number + 2, number + 1);
  const std::string image = deflate(raster.rgb);
  if (image.size() > MAX_OBJECT_LENGTH) return false;
  const std::string image_head = fmt::format(
      "{} 0 obj\n<<\n  /Length {}\n  /Type /XObject\n  /Subtype /Image\n  /Filter /FlateDecode\n  /Width {}\n"
      "  /Height {}\n  /ColorSpace /DeviceRGB\n  /BitsPerComponent 8\n>>\nstream\n",
      number + 1, image.size(), raster.width, raster.height);
  constexpr std::string_view stream_end = "\nendstream\nendobj\n\n";
  const std::string content_data = fmt::format("q\n{} 0 0 {} 0 0 cm\n/Im0 Do\nQ", w, h);
  const std::string content = fmt::format("{} 0 obj\n<<\n  /Length {}\n>>\nstream\n{}{}", number + 2,
                                          content_data.size(), content_data, stream_end);

  const std::uint64_t page_at = out_.size();
  const std::uint64_t image_at = page_at + page.size();
  const std::uint64_t content_at = image_at + image_head.size() + image.size() + stream_end.size();
  if (content_at > MAX_OFFSET) return false;

  out_.reserve(content_at + content.size());
  out_ += page;
  out_ += image_head;
  out_ += image;
  out_ += stream_end;
  out_ += content;
  offsets_.insert(offsets_.end(), {page_at, image_at, content_at});
  ++written_;
  return true;
}

std::string RasterPdfWriter::finish() && {
  const std::uint64_t xref = out_.size();
  const std::size_t objects = offsets_.size() + 1;
  out_ += fmt::format("xref\n0 {}\n0000000000 65535 f\r\n", objects);
  for (std::uint64_t offset : offsets_) out_ += fmt::format("{:010} 00000 n\r\n", offset);
  out_ += fmt::format("trailer\n<<\n  /Size {}\n  /Root 1 0 R\n>>\nstartxref\n{}\n%%EOF", objects, xref);
  return std::move(out_);
}

}  // namespace quarvelo
