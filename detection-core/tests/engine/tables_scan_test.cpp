// Tables of people on a scanned page: the page drawn as a PDF with specks of dust, rendered by
// PDFium, read by the real Tesseract through the engine's OCR, then given to the page pass.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quarvelo/detection-core/page_pass.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

using testing::PageSpec;
using testing::TextRun;

constexpr double FONT_SIZE = 10;
constexpr double ROW_PITCH = 14;
constexpr double TABLE_PITCH = 110;
constexpr std::uint32_t OCR_DPI = 300;
// A speck of dust, in points: two of them one above the other read as a colon.
constexpr double SPECK = 0.9;

struct ScanTable {
  std::vector<std::string> headers;
  std::vector<double> columns;  // left edge of each column
  // The header a colon of dust stands beside (its right end, in points from the column's edge).
  std::size_t dusty_header = 0;
  double dust_after = 0;
  std::vector<std::vector<std::string>> rows;
};

std::string dust_colon(double x, double baseline) {
  return fmt::format("0 g {0} {1} {3} {3} re f {0} {2} {3} {3} re f\n", x, baseline, baseline + 5.2, SPECK);
}

PageSpec page_of(const std::vector<ScanTable>& tables) {
  PageSpec page{.media = {0, 0, 520, 60 + TABLE_PITCH * static_cast<double>(tables.size())}};
  double top = page.media.y1 - 40;
  for (const ScanTable& t : tables) {
    for (std::size_t c = 0; c < t.headers.size(); ++c)
      page.runs.push_back(TextRun{.text = t.headers[c], .x = t.columns[c], .y = top, .size = FONT_SIZE});
    page.extra_content += dust_colon(t.columns[t.dusty_header] + t.dust_after, top);
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const double y = top - ROW_PITCH * static_cast<double>(r + 1);
      for (std::size_t c = 0; c < t.rows[r].size(); ++c)
        page.runs.push_back(TextRun{.text = t.rows[r][c], .x = t.columns[c], .y = y, .size = FONT_SIZE});
    }
    top -= TABLE_PITCH;
  }
  return page;
}

std::vector<std::string> texts_of(const std::vector<Detection>& detections, EntityKindValue kind) {
  std::vector<std::string> texts;
  for (const Detection& d : detections)
    if (d.kind == kind) texts.push_back(d.text);
  std::ranges::sort(texts);
  return texts;
}

// Dust beside a header is read as a colon ("Prénom :"): the row is still the head of its table, and
// every name and birth date under it is found, in German, French and Italian tables alike.
TEST(TablesOnScans, AColonOfDustBesideAHeaderKeepsTheTable) {
  const std::vector<ScanTable> tables = {
      {{"Nom", "Prénom", "Date de naissance", "Lien"},
       {40, 140, 240, 360},
       1,
       41,
       {{"Morel", "Céline", "05.08.1962", "épouse"}, {"Morel", "Pierre", "10.03.2007", "fils"}}},
      {{"Name", "Vorname", "Geburtsdatum", "Beziehung"},
       {40, 140, 240, 360},
       2,
       68,
       {{"Aeschbach", "Lotti", "18.10.1957", "Ehefrau"}, {"Aeschbach", "Ruedi", "21.09.1989", "Sohn"}}},
      {{"Cognome", "Nome", "Data di nascita", "Relazione"},
       {40, 140, 240, 360},
       1,
       31,
       {{"Vanoni", "Loredana", "21.02.1943", "madre"}, {"Vanoni", "Tiziana", "07.12.1977", "figlia"}}},
  };
  testing::TempDir dir;
  const auto path = dir.write("scan.pdf", testing::make_pdf({.pages = {page_of(tables)}}));
  auto document = open_pdf_locked(path.string());
  ASSERT_TRUE(document) << document.error().message();
  auto raster = render_pdf_page(*document, 0, OCR_DPI, false);
  auto size = page_size(*document, 0);
  ASSERT_TRUE(raster && size);
  const auto read = ocr_page(rgb_to_pgm(*raster, size->displayed_width(), size->displayed_height(), 0, OCR_DPI));
  ASSERT_TRUE(read) << read.error().message();

  std::string headers;
  for (const PageWord& w : read->words) headers += w.text + "|";
  SCOPED_TRACE(headers);
  for (const char* dusty : {"Prénom :", "Geburtsdatum :", "Nome :"})
    ASSERT_NE(headers.find(dusty), std::string::npos) << "the dust is no longer read as a colon: " << dusty;

  const std::vector<Detection> found = detect_page_text(read->words);
  const std::vector<std::string> names = texts_of(found, EntityKindValue::NomePersona);
  const std::vector<std::string> births = texts_of(found, EntityKindValue::DataNascita);
  for (const ScanTable& t : tables) {
    for (const std::vector<std::string>& row : t.rows) {
      EXPECT_GE(std::ranges::count(names, row[0]), 1) << row[0];
      EXPECT_EQ(std::ranges::count(names, row[1]), 1) << row[1];
      EXPECT_EQ(std::ranges::count(births, row[2]), 1) << row[2];
    }
  }
}

}  // namespace
}  // namespace quarvelo
