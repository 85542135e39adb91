/*
 * Exports PDFs built by the tests to image-only PDFs and compares the decoded images, pixel by
 * pixel, with the engine's own render of the same pages. Words come from poppler as a second
 * reader, through a ParolePagina callback that the export calls while it works on a page with
 * redactions. Several tests use that callback as a hook: it counts calls to prove that a refusal
 * came early, or changes files in the middle of an export. The remaining tests cover destinations
 * that are refused and failures of the engine.
 */
#include "quarvelo/export/raster_export.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include <fmt/format.h>

#include "export_fixture.hpp"
#include "quarvelo/export/raster_pdf_writer.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using testing::Box;
using testing::DocumentSpec;
using testing::PageSpec;
using testing::TextRun;

class RasterExportTest : public testing::ExportFixture {
 protected:
  // Pixels of page `index` rendered by the engine, as the export starts from them.
  PageRaster render(PageIndex index, std::uint32_t dpi) {
    auto raster = render_pdf_page(*document_, index, dpi, true);
    EXPECT_TRUE(raster) << raster.error().message();
    return raster.value_or(PageRaster{});
  }
  // The words of the source as poppler reads them.
  ParolePagina poppler_reader(int* calls = nullptr) {
    return [this, calls](PageIndex index) -> EngineResult<std::vector<PageWord>> {
      // A count of zero after a refusal shows that the export stopped before it asked for the
      // words of a page.
      if (calls) ++*calls;
      // source_ is read at the moment of the call, so the reader follows the file the fixture has
      // open then.
      return testing::poppler_words(source_, index);
    };
  }
};

// Half open: x1 and y1 are the first column and row outside.
struct PixelBox {
  std::uint64_t x0, y0, x1, y1;
  bool contains(std::uint64_t x, std::uint64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The pixels a rectangle covers once painted: 2 points of margin, rounded outwards.
PixelBox painted_box(const DocumentRect& r, double scale) {
  // At 150 dpi a point is 2.083 pixels, so x from 72 to 110 becomes 70 x 2.083 = 145.8, down to
  // 145, and 112 x 2.083 = 233.3, up to 234. Nothing is clipped: the rectangle must start at least
  // 2 points from the left and top edges, since a negative value does not convert to an unsigned
  // one.
  return {static_cast<std::uint64_t>(std::floor((r.x0 - 2) * scale)),
          static_cast<std::uint64_t>(std::floor((r.y0 - 2) * scale)),
          static_cast<std::uint64_t>(std::ceil((r.x1 + 2) * scale)),
          static_cast<std::uint64_t>(std::ceil((r.y1 + 2) * scale))};
}

// Inside the boxes every pixel is pure black; outside them the image is the page's render.
void expect_painted(const std::vector<std::uint8_t>& image, const PageRaster& render,
                    const std::vector<PixelBox>& boxes) {
  // The loops index both buffers with one offset, which needs equal sizes. A failed ASSERT leaves
  // this function but not the test that called it.
  ASSERT_EQ(image.size(), render.rgb.size());
  // Wrong pixels are counted and reported once, instead of one failure for each of them.
  std::size_t wrong_black = 0, wrong_kept = 0, black = 0;
  for (std::uint64_t y = 0; y < render.height; ++y) {
    for (std::uint64_t x = 0; x < render.width; ++x) {
      // Rows run from the top without padding, three bytes to a pixel: on a page 595 pixels wide,
      // x = 1 and y = 1 give (595 + 1) x 3 = 1788.
      const std::size_t at = (y * render.width + x) * 3;
      const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) { return b.contains(x, y); });
      if (inside) {
        black += 1;
        wrong_black += image[at] != 0 || image[at + 1] != 0 || image[at + 2] != 0;
      } else {
        wrong_kept += !std::equal(image.begin() + at, image.begin() + at + 3, render.rgb.begin() + at);
      }
    }
  }
  // Without this a box that misses the image would pass unnoticed. Callers therefore have to give
  // at least one box that lies on the page.
  EXPECT_GT(black, 0u);
  EXPECT_EQ(wrong_black, 0u) << "pixels inside the boxes that are not black";
  EXPECT_EQ(wrong_kept, 0u) << "pixels outside the boxes that differ from the render";
}

TEST_F(RasterExportTest, PagesBecomeImagesOfTheirDisplayedSize) {
  open_source(testing::make_pdf(
      DocumentSpec{.pages = {
                       PageSpec{.runs = {TextRun{.text = "Prima pagina"}}},
                       PageSpec{.media = Box{0, 0, 595.28, 841.89}, .rotate = 90, .runs = {TextRun{.text = "Ruotata"}}},
                       PageSpec{.media = Box{0, 0, 612, 792}, .crop = Box{50, 60, 350, 460}, .rotate = 270},
                   }}));
  int calls = 0;
  auto result = export_to(output(), {}, 72, {}, poppler_reader(&calls));
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(result->percorso, output());
  EXPECT_EQ(result->pagine, 3u);
  EXPECT_EQ(result->redazioni_richieste, 0u);
  EXPECT_EQ(result->redazioni_dipinte, 0u);
  EXPECT_EQ(result->dpi, 72u);
  EXPECT_EQ(result->byte, fs::file_size(output()));
  EXPECT_EQ(calls, 0) << "words are read only for pages with redactions";

  // The second page is turned by 90 degrees, so its sides change places. The third shows its crop
  // box, 350 - 50 = 300 wide and 460 - 60 = 400 high, and the turn by 270 makes that 400 x 300.
  EXPECT_EQ(testing::page_sizes(output()), (std::vector<std::string>{"595 x 842", "841.89 x 595.28", "400 x 300"}));
  const std::string file = testing::read_file(output());
  EXPECT_TRUE(file.starts_with("%PDF-1.7\n%\x80\x80\x80\x80\n\n"));
  EXPECT_TRUE(file.ends_with("\n%%EOF"));
  // Three objects go to each page, starting from 3, which gives 3, 6 and 9.
  EXPECT_NE(file.find("/Kids [3 0 R 6 0 R 9 0 R]\n  /Count 3\n"), std::string::npos);
  EXPECT_NE(file.find("/MediaBox [0 0 841.89 595.28]"), std::string::npos);
  // An image fills a unit square, so the matrix stretches it to the displayed size of the page.
  EXPECT_NE(file.find("q\n841.89 0 0 595.28 0 0 cm\n/Im0 Do\nQ"), std::string::npos);
  // Two objects for the document and three for each of three pages make 11; the size also counts
  // object 0.
  EXPECT_NE(file.find("trailer\n<<\n  /Size 12\n  /Root 1 0 R\n>>"), std::string::npos);
  // With nothing to paint the pixels have to survive the export byte for byte, so a lossy encoding
  // would fail here.
  for (PageIndex i = 0; i < 3; ++i) EXPECT_EQ(testing::exported_image(output(), i), render(i, 72).rgb) << i;
}

TEST_F(RasterExportTest, BoxesArePaintedGrownAndEverythingElseIsTheRender) {
  open_source(
      testing::make_pdf(DocumentSpec{.pages = {PageSpec{.runs = {
                                                            TextRun{.text = "Il signor Mario Rossi", .y = 700},
                                                            TextRun{.text = "abita a Lugano", .x = 250, .y = 700},
                                                            TextRun{.text = "Seconda riga del testo", .y = 600},
                                                        }}}}));
  const std::vector<PageWord> words = testing::poppler_words(source_, 0);
  // Gives the first word with exactly this text, so the words asked for occur once on the page.
  const auto word = [&](std::string_view text) {
    for (const PageWord& w : words)
      if (w.text == text) return w.rect;
    ADD_FAILURE() << text;
    return DocumentRect{};
  };
  const DocumentRect mario = word("Mario");
  const DocumentRect rossi = word("Rossi");
  // painted_box adds its 2 points to this edge, so 2 points before "abita", about 4 pixels at 150
  // dpi, stay uncovered.
  const double next_word = word("abita").x0 - 4;
  // The runs measure y from the bottom of the page and rectangles from the top: on a page 842
  // points high, 700 and 600 lie near 142 and 242, so this rectangle covers no text.
  const DocumentRect drawn{300, 300, 400, 350};
  const auto automatic = [](const DocumentRect& rect) {
    return Redaction{.page = 0, .rect = rect, .origin = RedactionOrigin::Automatica};
  };
  const std::uint32_t dpi = 150;
  const double scale = dpi / 72.0;
  const PageRaster page = render(0, dpi);

  // The automatic redaction runs up to 4 points before the next visible word; the drawn one stays;
  // the one on a page that does not exist is counted and painted nowhere.
  const std::vector<Redaction> redactions{automatic(rossi),
                                          Redaction{.page = 0, .rect = drawn, .origin = RedactionOrigin::ManualeArea},
                                          Redaction{.page = 5, .rect = drawn, .origin = RedactionOrigin::ManualeArea}};
  auto result = export_to(output(), redactions, dpi, {}, poppler_reader());
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(result->redazioni_richieste, 3u);
  EXPECT_EQ(result->redazioni_dipinte, 2u);
  expect_painted(testing::exported_image(output(), 0), page,
                 {painted_box({rossi.x0, rossi.y0, next_word, rossi.y1}, scale), painted_box(drawn, scale)});

  // A name followed closely by another word: it stays as it is, unless maximum privacy runs the bar
  // over the words that follow closely.
  ASSERT_TRUE(export_to(output("normale.pdf"), {automatic(mario)}, dpi, {}, poppler_reader()));
  expect_painted(testing::exported_image(output("normale.pdf"), 0), page, {painted_box(mario, scale)});
  ASSERT_TRUE(export_to(output("privacy.pdf"), {automatic(mario)}, dpi, {.privacy_massima = true}, poppler_reader()));
  // The bar now starts at "Mario", passes over "Rossi" and ends where the bar of "Rossi" alone
  // ended. Its height remains that of the first word.
  expect_painted(testing::exported_image(output("privacy.pdf"), 0), page,
                 {painted_box({mario.x0, mario.y0, next_word, mario.y1}, scale)});
}

TEST_F(RasterExportTest, BarsOfConsecutiveLinesKeepTheMarginBetweenThem) {
  // The baselines are 16 points apart, so the two margins of 2 points grow towards each other in a
  // narrow gap.
  open_source(testing::make_pdf(DocumentSpec{.pages = {PageSpec{.runs = {
                                                                    TextRun{.text = "Mario Rossi", .y = 700},
                                                                    TextRun{.text = "Anna Bianchi", .y = 684},
                                                                }}}}));
  const std::vector<PageWord> words = testing::poppler_words(source_, 0);
  ASSERT_EQ(words.size(), 4u);
  // Joins a word with the one after it: the four words come line by line, so 0 and 2 are the first
  // words of the two lines.
  const auto line = [&](std::size_t first) {
    return DocumentRect{words[first].rect.x0, words[first].rect.y0, words[first + 1].rect.x1, words[first + 1].rect.y1};
  };
  const std::vector<Redaction> redactions{
      Redaction{.rect = line(0), .origin = RedactionOrigin::ManualeTesto},
      Redaction{.rect = line(2), .origin = RedactionOrigin::ManualeTesto},
  };
  const std::uint32_t dpi = 150;
  ASSERT_TRUE(export_to(output(), redactions, dpi, {}, poppler_reader()));
  const std::vector<std::uint8_t> image = testing::exported_image(output(), 0);
  const PageRaster page = render(0, dpi);
  // One column is enough to see the gap between the bars. Both lines start at the same x and reach
  // beyond the end of "Mario", so this column crosses both.
  const std::uint64_t column = static_cast<std::uint64_t>(words[0].rect.x1 * dpi / 72.0);
  const auto black = [&](std::uint64_t y) {
    const std::size_t at = (y * page.width + column) * 3;
    return image[at] == 0 && image[at + 1] == 0 && image[at + 2] == 0;
  };
  // The scan runs from the top of the first line to the bottom of the second, without their outer
  // margins, so rows that are not black can only lie between the bars.
  const auto top = static_cast<std::uint64_t>(line(0).y0 * dpi / 72.0);
  const auto bottom = static_cast<std::uint64_t>(line(2).y1 * dpi / 72.0);
  std::uint64_t free_rows = 0;
  for (std::uint64_t y = top; y <= bottom; ++y) {
    if (black(y)) continue;
    ++free_rows;
    const std::size_t at = (y * page.width + column) * 3;
    // A free row has to show the page itself, not a white strip painted over it.
    EXPECT_TRUE(std::equal(image.begin() + at, image.begin() + at + 3, page.rgb.begin() + at)) << y;
  }
  // An exact count: fewer rows would let the bars run together, more would mean that the margins
  // were cut back further than needed.
  EXPECT_EQ(free_rows, margine_righe(dpi));
}

// On every rotation, with the rotation and the media box inherited or a crop box moving the
// origin, a word chosen from the engine's words is painted where the page shows it: every pixel of
// its ink, as another reader places the word, is black in the export.
TEST_F(RasterExportTest, RedactionOnARotatedPageCoversItsWord) {
  struct Case {
    const char* name;
    DocumentSpec layout;
  };
  const auto page = [](int rotate, std::optional<Box> crop = std::nullopt) {
    return PageSpec{.media = Box{0, 0, 612, 792},
                    .crop = crop,
                    .rotate = rotate,
                    .runs = {TextRun{.text = "Il signor Rossi abita qui", .x = 120, .y = 500, .size = 14}}};
  };
  // The third crop box begins at (40, 300), so the run at (120, 500) sits 80 points right and 200
  // up from its corner before the turn. Coordinates measured from the media box would put the bar
  // elsewhere.
  const Case cases[] = {
      {"180", DocumentSpec{.pages = {page(180)}}},
      {"inherited 90", DocumentSpec{.pages = {page(90)}, .inherit_media_box = true, .inherit_rotate = true}},
      {"270 with a crop box", DocumentSpec{.pages = {page(270, Box{40, 300, 500, 700})}}},
  };
  const std::uint32_t dpi = 150;
  const double scale = dpi / 72.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_source(testing::make_pdf(c.layout), fmt::format("ruotata-{}.pdf", c.name));
    auto engine_words = extract_page_text(*document_, 0);
    ASSERT_TRUE(engine_words) << engine_words.error().message();
    // The box of "Rossi": the word's own, or its part's among a phrase's boxes.
    const auto find = [](const std::vector<PageWord>& words) {
      for (const PageWord& w : words) {
        if (w.text == "Rossi") return std::optional(w.token_rects.empty() ? w.rect : w.token_rects.front());
        const std::size_t at = w.text.find("Rossi");
        if (at != std::string::npos && !w.token_rects.empty()) {
          // The spaces before the match give the index of the part: in "Il signor Rossi abita qui"
          // the match begins at 10 with two spaces before it, so the box is token_rects[2].
          const auto part = static_cast<std::size_t>(std::count(w.text.begin(), w.text.begin() + at, ' '));
          if (part < w.token_rects.size()) return std::optional(w.token_rects[part]);
        }
      }
      return std::optional<DocumentRect>();
    };
    // The redaction uses the engine's box and the ink is searched in poppler's, so a mistake in
    // the engine's coordinates cannot hide itself.
    const auto engine_rossi = find(*engine_words);
    const auto poppler_rossi = find(testing::poppler_words(source_, 0));
    ASSERT_TRUE(engine_rossi && poppler_rossi);

    const fs::path destination = output(fmt::format("redatto-{}.pdf", c.name));
    const std::vector<Redaction> redactions{Redaction{.rect = *engine_rossi, .origin = RedactionOrigin::ManualeTesto}};
    ASSERT_TRUE(export_to(destination, redactions, dpi));
    // `this->` is needed because the new variable hides the method of the same name.
    const PageRaster render = this->render(0, dpi);
    const std::vector<std::uint8_t> image = testing::exported_image(destination, 0);
    ASSERT_EQ(image.size(), render.rgb.size());
    const PixelBox ink_area = painted_box(*poppler_rossi, scale);
    std::size_t ink = 0, uncovered = 0;
    // painted_box does not clip, so the right and bottom ends are limited to the image here.
    for (std::uint64_t y = ink_area.y0; y < std::min<std::uint64_t>(ink_area.y1, render.height); ++y) {
      for (std::uint64_t x = ink_area.x0; x < std::min<std::uint64_t>(ink_area.x1, render.width); ++x) {
        const std::size_t at = (y * render.width + x) * 3;
        // A pixel is ink as soon as one channel is 244 or less, so the pale edges of smoothed
        // letters count too and have to be covered.
        if (render.rgb[at] > 244 && render.rgb[at + 1] > 244 && render.rgb[at + 2] > 244) continue;
        ++ink;
        uncovered += image[at] != 0 || image[at + 1] != 0 || image[at + 2] != 0;
      }
    }
    // On an empty patch of paper the next check would hold without proving anything.
    EXPECT_GT(ink, 20u) << "the word is drawn where the other reader places it";
    EXPECT_EQ(uncovered, 0u);
    // The check above asks whether the bar covers enough; this one asks that it covers nothing
    // more than its own box.
    expect_painted(image, render, {painted_box(*engine_rossi, scale)});
  }
}

TEST_F(RasterExportTest, PageWithoutReadableWordsIsPaintedAsStored) {
  open_source(testing::make_pdf(DocumentSpec{.pages = {PageSpec{.runs = {TextRun{.text = "Mario Rossi abita qui"}}}}}));
  const DocumentRect stored{72, 110, 110, 125};
  // Words serve to fit the bars, so failing to read them does not fail the export: the rectangle
  // is painted as it is, with the margin alone.
  const ParolePagina failing = [](PageIndex) -> EngineResult<std::vector<PageWord>> {
    return std::unexpected(EngineError::with_text(EngineErrorKind::ExtractionFailed, "prova"));
  };
  auto result = export_to(output(), {Redaction{.rect = stored}}, 72, {}, failing);
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(result->redazioni_dipinte, 1u);
  // At 72 dpi the scale is 1, so the black box runs from (70, 108) up to, but not including, (112,
  // 127).
  expect_painted(testing::exported_image(output(), 0), render(0, 72), {painted_box(stored, 1.0)});
}

TEST_F(RasterExportTest, RectangleStoredWithSwappedCornersIsPaintedAllTheSame) {
  open_source(testing::make_pdf(DocumentSpec{.pages = {PageSpec{.runs = {TextRun{.text = "Mario Rossi abita qui"}}}}}));
  // The same two corners as `covered` in the opposite order, so x0 > x1 and y0 > y1. Taken
  // literally this rectangle has a negative size and would leave the text visible.
  const DocumentRect drawn_backwards{110, 125, 72, 110};
  const DocumentRect covered{72, 110, 110, 125};
  auto result = export_to(output(), {Redaction{.rect = drawn_backwards, .origin = RedactionOrigin::ManualeArea}});
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(result->redazioni_dipinte, 1u);
  expect_painted(testing::exported_image(output(), 0), render(0, 72), {painted_box(covered, 1.0)});
}

TEST_F(RasterExportTest, SourceItselfIsNeverTheDestination) {
  open_source(testing::make_simple_pdf(2));
  // The hard link has a path of its own, so comparing paths would not recognise it as the source.
  fs::create_hard_link(source_, dir_.path() / "stesso.pdf");
  for (const fs::path& destination : {source_, dir_.path() / "stesso.pdf", dir_.path() / "." / "originale.pdf"}) {
    for (bool no_replace : {false, true}) {
      auto result = export_to(destination, {}, 72, {.senza_sovrascrivere = no_replace});
      ASSERT_FALSE(result) << destination;
      EXPECT_EQ(result.error().code(), "destinazione_uguale_originale");
    }
  }
}

TEST_F(RasterExportTest, SourceReplacedOrRemovedDuringTheExportFails) {
  open_source(testing::make_simple_pdf(2));
  const fs::path kept = dir_.path() / "vero-originale.pdf";
  // One redaction is enough to make the export ask for the page's words, and the callbacks below
  // use that moment to change files while it runs.
  const std::vector<Redaction> one{Redaction{.rect = {72, 100, 120, 120}}};
  // While the export runs another file takes the source's name.
  const ParolePagina replace_source = [&](PageIndex) -> EngineResult<std::vector<PageWord>> {
    fs::rename(source_, kept);
    // The same bytes under a new identity: a comparison of contents would see no change.
    dir_.write("impostore.pdf", source_bytes_);
    fs::rename(dir_.path() / "impostore.pdf", source_);
    return std::vector<PageWord>{};
  };
  auto changed = export_to(output(), one, 72, {}, replace_source);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error().code(), "originale_cambiato");
  EXPECT_FALSE(fs::exists(output()));
  EXPECT_EQ(testing::read_file(kept), source_bytes_);

  // While the export runs the source disappears: an I/O failure on the source's path.
  const ParolePagina remove_source = [&](PageIndex) -> EngineResult<std::vector<PageWord>> {
    // What disappears here is the file that took the name before; the true source is still safe
    // under `kept`.
    fs::remove(source_);
    return std::vector<PageWord>{};
  };
  auto missing = export_to(output(), one, 72, {}, remove_source);
  // Put back before the checks, because fs::canonical below needs the path to exist.
  fs::rename(kept, source_);
  ASSERT_FALSE(missing);
  const auto* io = std::get_if<ErroreExport::Io>(&missing.error().variante);
  ASSERT_NE(io, nullptr) << missing.error().message();
  EXPECT_EQ(io->percorso, fs::canonical(source_));
  EXPECT_FALSE(fs::exists(output()));

  // A source path that cannot be resolved fails at once, with the path as given.
  const fs::path nowhere = dir_.path() / "non-esiste.pdf";
  auto unresolved = write_raster_pdf(*document_, {}, nowhere, {}, 72, {}, output());
  ASSERT_FALSE(unresolved);
  EXPECT_EQ(std::get<ErroreExport::Io>(unresolved.error().variante).percorso, nowhere);
}

TEST_F(RasterExportTest, NoReplaceModeNeverReplacesAnExistingFile) {
  open_source(testing::make_simple_pdf(1));
  const fs::path existing = dir_.write("redatto.pdf", "di qualcun altro");
  int calls = 0;
  const std::vector<Redaction> one{Redaction{.rect = {72, 100, 120, 120}}};
  auto refused = export_to(existing, one, 72, {.senza_sovrascrivere = true}, poppler_reader(&calls));
  ASSERT_FALSE(refused);
  const auto* io = std::get_if<ErroreExport::Io>(&refused.error().variante);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->percorso, existing);
  EXPECT_EQ(io->errore, std::errc::file_exists);
  EXPECT_EQ(calls, 0) << "refused before any page was rendered";
  EXPECT_EQ(testing::read_file(existing), "di qualcun altro");

  // A file that appears at the destination while the export runs is not replaced either.
  const fs::path racing = output("in-corsa.pdf");
  // The early look at the destination has passed by the time this runs, so the refusal has to come
  // from the publishing step, which finds the name taken.
  const ParolePagina create_destination = [&](PageIndex) -> EngineResult<std::vector<PageWord>> {
    dir_.write("in-corsa.pdf", "arrivato prima");
    return std::vector<PageWord>{};
  };
  auto raced = export_to(racing, one, 72, {.senza_sovrascrivere = true}, create_destination);
  ASSERT_FALSE(raced);
  EXPECT_EQ(std::get<ErroreExport::Io>(raced.error().variante).errore, std::errc::file_exists);
  EXPECT_EQ(testing::read_file(racing), "arrivato prima");

  // Without the mode the same destination is replaced.
  auto replaced = export_to(existing, one, 72, {});
  ASSERT_TRUE(replaced) << replaced.error().message();
}

TEST_F(RasterExportTest, OverlongNameFailsBeforeAnyPageIsRendered) {
  open_source(testing::make_simple_pdf(1));
  std::string name;
  for (int i = 0; i < 126; ++i) name += "\xC3\xA0";  // 252 bytes of letters, 256 with ".pdf"
  int calls = 0;
  auto result = export_to(dir_.path() / (name + ".pdf"), {Redaction{.rect = {72, 100, 120, 120}}}, 72, {},
                          poppler_reader(&calls));
  ASSERT_FALSE(result);
  EXPECT_EQ(std::get<ErroreExport::Io>(result.error().variante).errore, std::errc::filename_too_long);
  EXPECT_EQ(calls, 0);
  // Takes away one whole letter of two bytes, so the name stays valid UTF-8: 250 bytes and 4 for
  // ".pdf".
  name.resize(name.size() - 2);
  ASSERT_TRUE(export_to(dir_.path() / (name + ".pdf"))) << "254 bytes fit";
}

TEST_F(RasterExportTest, FolderThatCannotTakeTheFileFailsBeforeAnyPageIsRendered) {
  open_source(testing::make_simple_pdf(1));
  // A regular file standing where a path expects a folder.
  dir_.write("un-file", "x");
  struct Case {
    fs::path destination;
    std::string_view code;
    // The path the failure names: the folder, never the temporary file.
    fs::path named;
  };
  // In the first two cases the folder is missing or is not a folder, and the error names it. The
  // last has no folder part at all, so the error names the path as it was given.
  const Case cases[] = {
      {dir_.path() / "manca" / "redatto.pdf", "export_io", dir_.path() / "manca"},
      {dir_.path() / "un-file" / "redatto.pdf", "export_io", dir_.path() / "un-file"},
      {"redatto.pdf", "export_senza_cartella", "redatto.pdf"},
  };
  for (const Case& c : cases) {
    int calls = 0;
    auto result = export_to(c.destination, {Redaction{.rect = {72, 100, 120, 120}}}, 72, {}, poppler_reader(&calls));
    ASSERT_FALSE(result) << c.destination;
    EXPECT_EQ(result.error().code(), c.code);
    EXPECT_EQ(calls, 0) << "no page is rendered for " << c.destination;
    if (const auto* io = std::get_if<ErroreExport::Io>(&result.error().variante)) {
      EXPECT_EQ(io->percorso, c.named);
    }
    if (const auto* no = std::get_if<ErroreExport::SenzaCartella>(&result.error().variante)) {
      EXPECT_EQ(no->percorso, c.named);
    }
  }
}

// Another open document is refused like the source, and the refusal says that it is open.
TEST_F(RasterExportTest, ProtectedFilesAreRefusedAsOpenDocuments) {
  open_source(testing::make_simple_pdf(1));
  const fs::path other = dir_.write("altro-aperto.pdf", "aperto altrove");
  struct stat st {};
  ASSERT_EQ(::stat(other.c_str(), &st), 0);
  OpzioniRaster options;
  // A protected file is known by device and inode and not by its path, so the spelling through "."
  // is refused too.
  options.file_protetti = {IdentitaFile{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
  for (const fs::path& destination : {other, dir_.path() / "." / "altro-aperto.pdf"}) {
    auto result = export_to(destination, {}, 72, options);
    ASSERT_FALSE(result) << destination;
    EXPECT_EQ(result.error().code(), "destinazione_aperta");
    EXPECT_EQ(result.error().message(),
              "la destinazione e' un documento aperto in Quarvelo o nel blocco: scegli un altro file");
  }
  EXPECT_EQ(testing::read_file(other), "aperto altrove");
  // The same options with a free destination: the list blocks the files in it and nothing else.
  ASSERT_TRUE(export_to(output(), {}, 72, options));
}

TEST_F(RasterExportTest, EngineFailureNamesThePageAndEmptyDocumentsAreRefused) {
  // The page tree announces three pages and holds two: the third cannot be loaded.
  std::string broken = testing::make_simple_pdf(2);
  // The replacement has the same eight characters, so the byte offsets in the cross-reference
  // table still hold and the count is the one thing that is wrong.
  broken.replace(broken.find("/Count 2"), 8, "/Count 3");
  open_source(broken);
  // The engine reports the announced count, so the export starts and meets the failure when it
  // reaches the third page.
  ASSERT_EQ(pdf_page_count(*document_), 3u);
  auto result = export_to(output());
  ASSERT_FALSE(result);
  const auto* engine = std::get_if<ErroreExport::MotorePagina>(&result.error().variante);
  ASSERT_NE(engine, nullptr) << result.error().message();
  // Errors count pages from 1, so index 2 is reported as page 3.
  EXPECT_EQ(engine->pagina, 3u);
  EXPECT_EQ(result.error().page(), 3u);
  EXPECT_FALSE(fs::exists(output()));

  // A document without pages can still be opened, so it is the export that has to refuse it.
  open_source(testing::make_pdf(DocumentSpec{}), "vuoto.pdf");
  auto empty = export_to(output());
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().code(), "pdf_vuoto");
}

}  // namespace
}  // namespace quarvelo
