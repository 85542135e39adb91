// The OCR passes after Tesseract's page run: the two ink re-reads over a page image, then the TSV
// parser, exactly as ocr_page chains them. The strips are answered by the input instead of Tesseract.
//
// Input: form-feed separated texts, the page's TSV first, then one answer per strip read (a strip
// read past the last answer fails, as a Tesseract run can). Read from the end: the image's width and
// height (1 to 320), the resolution, the background grey level and up to 64 rectangles painted on
// it (left, top, width, height, grey level, pattern: solid, vertical strokes or a checker board).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_input.hpp"
#include "ocr/tsv_parser.hpp"
#include "ocr_inchiostro/ink.hpp"

using namespace quarvelo;

namespace {

// Small pages: the passes visit every pixel several times, and a page of real size would cost each
// run half a second; the fixture pages that seed this target are drawn at this size.
constexpr std::uint64_t MAX_SIDE = 320;
constexpr std::size_t MAX_PAINTS = 64;
constexpr std::uint16_t MAX_POSITION = MAX_SIDE - 1;

struct Paint {
  std::uint16_t x, y, width, height;
  std::uint8_t grey, pattern;
};

std::uint8_t painted(const Paint& p, std::uint64_t x, std::uint64_t y) {
  const bool ink = p.pattern == 0 || (p.pattern == 1 && x % 3 == 0) || (p.pattern == 2 && (x + y) % 2 == 0);
  return ink ? p.grey : 255;
}

// The strip must be a complete PGM whose size its header states, with every crop inside it.
void check_strip(const ReadStrip& strip) {
  unsigned long width = 0, height = 0;
  int header = 0;
  const std::string start(strip.pgm.begin(), strip.pgm.begin() + std::min<std::size_t>(strip.pgm.size(), 48));
  if (std::sscanf(start.c_str(), "P5\n%lu %lu\n255\n%n", &width, &height, &header) != 2 || header == 0) std::abort();
  if (strip.pgm.size() != static_cast<std::size_t>(header) + width * height) std::abort();
  for (const StripPlacement& p : strip.placements) {
    if (p.strip_y + p.strip_height > height || p.strip_x >= width) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto width = in.ConsumeIntegralInRange<std::uint64_t>(1, MAX_SIDE);
  const auto height = in.ConsumeIntegralInRange<std::uint64_t>(1, MAX_SIDE);
  const auto dpi = in.ConsumeIntegral<std::uint32_t>();
  std::vector<std::uint8_t> pixels(width * height, in.ConsumeIntegral<std::uint8_t>());
  const auto paints = in.ConsumeIntegralInRange<std::size_t>(0, MAX_PAINTS);
  for (std::size_t i = 0; i < paints; ++i) {
    const Paint p{in.ConsumeIntegralInRange<std::uint16_t>(0, MAX_POSITION),
                  in.ConsumeIntegralInRange<std::uint16_t>(0, MAX_POSITION),
                  in.ConsumeIntegralInRange<std::uint16_t>(0, MAX_POSITION),
                  in.ConsumeIntegralInRange<std::uint16_t>(0, MAX_POSITION),
                  in.ConsumeIntegral<std::uint8_t>(),
                  in.ConsumeIntegralInRange<std::uint8_t>(0, 2)};
    for (std::uint64_t y = p.y; y < std::min<std::uint64_t>(p.y + p.height, height); ++y) {
      for (std::uint64_t x = p.x; x < std::min<std::uint64_t>(p.x + p.width, width); ++x) {
        pixels[y * width + x] = painted(p, x, y);
      }
    }
  }
  const std::string text = in.ConsumeRemainingBytesAsString();
  const auto parts = fuzz::sections(text);

  std::size_t next_answer = 1;
  const StripReader answer = [&](const ReadStrip& strip, std::uint32_t) -> EngineResult<std::string> {
    check_strip(strip);
    if (next_answer >= parts.size()) return std::unexpected(EngineError::bare(EngineErrorKind::OcrFailed));
    return std::string(parts[next_answer++]);
  };
  const GreyView grey{pixels, width, height};
  const auto first = reread_ink(parts[0], grey, dpi, answer);
  const std::string second = reread_ink_second(first.tsv, grey, dpi, answer);
  // The passes keep the header line: what Tesseract's answer starts with still starts the text.
  const auto words = parse_tesseract_tsv(second, 0.48, 0.48, 0);
  if (parts[0].starts_with("level\t") != words.has_value()) std::abort();
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include "fixtures.hpp"

namespace {

// Rectangles that stand for the page: every word Tesseract read as strokes, and the ink outside the
// words (a signature, a stamp) as blocks of 16 x 16 pixels joined along their rows.
std::vector<Paint> paints_of(const fuzz::OcrFixture& page) {
  std::vector<Paint> out;
  std::vector<PixelBox> words;
  for (const auto line : tsv::lines(page.tsv)) {
    if (const auto row = tsv::word_row(line, false)) {
      words.push_back(row->box);
      out.push_back(Paint{static_cast<std::uint16_t>(row->box.x), static_cast<std::uint16_t>(row->box.y),
                          static_cast<std::uint16_t>(row->box.width), static_cast<std::uint16_t>(row->box.height), 20,
                          1});
    }
  }
  constexpr std::uint64_t cell = 16;
  for (std::uint64_t cy = 0; cy < page.height; cy += cell) {
    std::optional<Paint> run;
    for (std::uint64_t cx = 0; cx <= page.width; cx += cell) {
      bool ink = false;
      const PixelBox box{double(cx), double(cy), double(cell), double(cell)};
      const bool in_word = std::any_of(words.begin(), words.end(), [&](const PixelBox& w) {
        return tsv::horizontal_overlap(w, box) > 0 && w.y < box.bottom() && box.y < w.bottom();
      });
      for (std::uint64_t y = cy; !in_word && y < std::min(cy + cell, page.height); ++y) {
        for (std::uint64_t x = cx; x < std::min(cx + cell, page.width); ++x) ink |= page.grey[y * page.width + x] < 128;
      }
      if (ink && run) {
        run->width = static_cast<std::uint16_t>(run->width + cell);
      } else if (ink) {
        run = Paint{static_cast<std::uint16_t>(cx), static_cast<std::uint16_t>(cy), cell, cell, 0, 2};
      } else if (run) {
        out.push_back(*run);
        run.reset();
      }
    }
  }
  if (out.size() > MAX_PAINTS) out.resize(MAX_PAINTS);
  return out;
}

std::string seed_of(const fuzz::OcrFixture& page, std::uint32_t dpi, const std::vector<std::string>& answers) {
  fuzz::TailWriter tail;
  tail.integral<std::uint64_t>(page.width, 1, MAX_SIDE).integral<std::uint64_t>(page.height, 1, MAX_SIDE);
  tail.integral<std::uint32_t>(dpi).integral<std::uint8_t>(255);
  const auto paints = paints_of(page);
  tail.integral<std::size_t>(paints.size(), 0, MAX_PAINTS);
  for (const Paint& p : paints) {
    tail.integral<std::uint16_t>(p.x, 0, MAX_POSITION).integral<std::uint16_t>(p.y, 0, MAX_POSITION);
    tail.integral<std::uint16_t>(p.width, 0, MAX_POSITION).integral<std::uint16_t>(p.height, 0, MAX_POSITION);
    tail.integral<std::uint8_t>(p.grey).integral<std::uint8_t>(p.pattern, 0, 2);
  }
  std::string text = page.tsv;
  for (const auto& a : answers) text += "\f" + a;
  return tail.finish(text);
}

}  // namespace

std::vector<std::string> quarvelo::fuzz::seeds() {
  std::vector<std::string> out;
  for (const auto& page : fixture_ocr_pages()) {
    // The strips real Tesseract was given on the real page, and its answers.
    std::vector<std::string> answers;
    const StripReader record = [&](const ReadStrip& strip, std::uint32_t dpi) {
      auto tsv = run_strip(strip, dpi);
      if (tsv) answers.push_back(*tsv);
      return tsv;
    };
    const GreyView grey{page.grey, page.width, page.height};
    const auto first = reread_ink(page.tsv, grey, page.dpi, record);
    (void)reread_ink_second(first.tsv, grey, page.dpi, record);
    out.push_back(seed_of(page, page.dpi, answers));
    out.push_back(seed_of(page, 72, answers));
    out.push_back(seed_of(page, 1200, {}));
  }
  return out;
}
#endif
