// The labelled corpus of the detection-quality benchmark, checked against readers that did not
// write it (the identifier validators, the postcode register, poppler's pdftotext), and generated
// documents run through the whole rule-based detection: every datum that carries check digits must
// be found.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/references.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/validators.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/detect_corpus.hpp"
#include "quarvelo/test-support/detect_corpus_scan.hpp"
#include "quarvelo/test-support/detect_score.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

using namespace testing::corpus;

constexpr std::uint64_t SEED = 2026;

const std::vector<CorpusDocument>& corpus() {
  static const std::vector<CorpusDocument> documents = make_corpus(SEED, 1);
  return documents;
}

TEST(DetectCorpus, EveryTypeInEveryLanguage) {
  ASSERT_EQ(corpus().size(), std::size(DOCUMENT_TYPES) * std::size(LANGUAGES) * std::size(TEXT_RENDERINGS));
  std::set<std::string> names;
  for (const CorpusDocument& d : corpus()) {
    EXPECT_TRUE(names.insert(d.name).second) << d.name;
    EXPECT_TRUE(d.name.ends_with(fmt::format("-{}", rendering_code(d.rendering)))) << d.name;
    EXPECT_GE(d.pages, 1u) << d.name;
    EXPECT_FALSE(d.data.empty()) << d.name;
    for (const Datum& datum : d.data) {
      EXPECT_FALSE(datum.text.empty()) << d.name;
      for (const TruthBox& b : datum.boxes) {
        EXPECT_LT(b.page, d.pages) << d.name << " " << datum.text;
        EXPECT_LT(b.x0, b.x1) << datum.text;
        EXPECT_LT(b.y0, b.y1) << datum.text;
      }
    }
  }
}

TEST(DetectCorpus, SameSeedSameDocuments) {
  const CorpusDocument a = make_document(DocumentType::Letter, Language::Fr, 7);
  const CorpusDocument b = make_document(DocumentType::Letter, Language::Fr, 7);
  const CorpusDocument c = make_document(DocumentType::Letter, Language::Fr, 8);
  EXPECT_EQ(a.pdf, b.pdf);
  EXPECT_EQ(truth_json(a), truth_json(b));
  EXPECT_NE(a.pdf, c.pdf);
}

TEST(DetectCorpus, CheckDigitsAsTheirIssuersComputeThem) {
  // Published examples.
  EXPECT_EQ(iban_check("CH", "00762011623852957"), 93);
  EXPECT_EQ(mod10_recursive("21000000000313947143000901"), 7);
  EXPECT_EQ(ean13_check("756921707698"), 5);
  EXPECT_EQ(luhn_check("411111111111111"), 1);

  std::size_t checked = 0;
  for (const CorpusDocument& d : corpus()) {
    for (const Datum& datum : d.data) {
      const std::string& v = datum.text;
      if (datum.kind == "iban_ch") {
        EXPECT_TRUE(is_ch_iban(v)) << v;
      }
      if (datum.kind == "avs") {
        EXPECT_TRUE(is_avs13(v)) << v;
      }
      if (datum.kind == "uid") {
        EXPECT_TRUE(check_uid(v)) << v;
      }
      if (datum.kind == "egrid") {
        EXPECT_TRUE(is_egrid(v)) << v;
      }
      if (datum.kind == "carta_credito") {
        EXPECT_TRUE(card_number(v)) << v;
      }
      if (datum.kind == "riferimento_pagamento") {
        EXPECT_TRUE(v.starts_with("RF") ? iso11649_ok(remove_white_space(v)) : mod10_recursive_ok(digits_only(v))) << v;
      }
      if (datum.kind == "telefono") {
        EXPECT_TRUE(validate_phone(v) || phone_from_token(remove_white_space(v))) << v;
      }
      checked += datum.kind != "nome_persona" && datum.kind != "indirizzo";
    }
  }
  EXPECT_GT(checked, 100u);
}

TEST(DetectCorpus, PostcodesAndLocalitiesAreRegistered) {
  // Every "postcode locality" pair of an address is one of the register's (a box number before the
  // postcode is followed by a number, not a locality).
  const std::regex pair(R"((?:^| )(\d{4}) ([^\s\d]\S*(?: \S+)?))");
  std::size_t pairs = 0;
  for (const CorpusDocument& d : corpus()) {
    for (const Datum& datum : d.data) {
      if (datum.kind != "indirizzo") continue;
      for (auto it = std::sregex_iterator(datum.text.begin(), datum.text.end(), pair); it != std::sregex_iterator();
           ++it) {
        // The number of a post-office box (Postfach 1523, Case postale 45) is no postcode.
        const std::string before = datum.text.substr(0, static_cast<std::size_t>(it->position(1)));
        if (before.ends_with("Postfach ") || before.ends_with("postale ")) continue;
        const auto code = static_cast<std::uint16_t>(std::stoi((*it)[1]));
        const std::string after = (*it)[2];
        const std::vector<std::string_view> words = whitespace_spans(after);
        EXPECT_TRUE(npa_in_register(code) && match_npa_locality(code, words).matched) << d.name << ": " << datum.text;
        ++pairs;
      }
    }
  }
  EXPECT_GT(pairs, 50u);
}

// The words poppler reads from a page: text and box.
struct PopplerWord {
  std::uint32_t page;
  double x0, y0, x1, y1;
  std::string text;
};

std::vector<PopplerWord> poppler_words(const std::filesystem::path& pdf) {
  const std::string html = testing::run_command("pdftotext -bbox '" + pdf.string() + "' -");
  std::vector<PopplerWord> words;
  const std::regex item(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  int page = -1;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].length() == 0) {
      ++page;
      continue;
    }
    words.push_back({static_cast<std::uint32_t>(page), std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4]), (*it)[5]});
  }
  return words;
}

std::string unescaped(std::string text) {
  for (const auto& [from, to] : {std::pair{"&amp;", "&"}, std::pair{"&apos;", "'"}, std::pair{"&quot;", "\""},
                                 std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}}) {
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::strlen(from), to);
  }
  return text;
}

TEST(DetectCorpus, BoxesLieWherePopplerReadsTheText) {
  testing::TempDir dir;
  for (const CorpusDocument& d : corpus()) {
    if (d.name.find("-de-") == std::string::npos && d.name.find("-it-") == std::string::npos) continue;
    const auto pdf = dir.write(d.name + ".pdf", d.pdf);
    const std::vector<PopplerWord> words = poppler_words(pdf);
    ASSERT_FALSE(words.empty()) << d.name;
    for (const Datum& datum : d.data) {
      std::string read;
      for (const TruthBox& box : datum.boxes) {
        // The words whose middle lies inside the box; together they hold the box's text.
        double left = 1e9, right = -1e9;
        for (const PopplerWord& w : words) {
          const double mx = (w.x0 + w.x1) / 2, my = (w.y0 + w.y1) / 2;
          if (w.page != box.page || mx < box.x0 || mx > box.x1 || my < box.y0 || my > box.y1) continue;
          read += (read.empty() ? "" : " ") + unescaped(w.text);
          left = std::min(left, w.x0);
          right = std::max(right, w.x1);
        }
        // The ink lies within the words poppler reports (a glyph may overhang its advance a little, J
        // or f; a word may go on with punctuation beyond the datum).
        EXPECT_LE(left, box.x0 + 1.0) << d.name << " " << datum.text;
        EXPECT_GE(right, box.x1 - 1.0) << d.name << " " << datum.text;
      }
      for (std::string_view part : whitespace_spans(datum.text)) {
        EXPECT_NE(read.find(trim_edge_punctuation(part)), std::string::npos)
            << d.name << ": " << datum.text << " read as " << read;
      }
    }
  }
}

std::size_t text_objects(const std::string& pdf) {
  std::size_t count = 0;
  for (std::size_t at = pdf.find("BT "); at != std::string::npos; at = pdf.find("BT ", at + 1)) ++count;
  return count;
}

TEST(DetectCorpus, WordStyleDrawsEachWordWhereTheLineDrawsIt) {
  testing::TempDir dir;
  for (const DocumentType type : {DocumentType::Salary, DocumentType::Registration}) {
    const CorpusDocument lines = make_document(type, Language::De, 11, RunStyle::Line);
    const CorpusDocument words = make_document(type, Language::De, 11, RunStyle::Word);
    EXPECT_EQ(truth_json(lines), truth_json(words));
    const std::vector<PopplerWord> read_lines = poppler_words(dir.write("righe.pdf", lines.pdf));
    const std::vector<PopplerWord> read_words = poppler_words(dir.write("parole.pdf", words.pdf));
    // One text object per blank-separated word: as many as poppler reads words; fewer lines.
    EXPECT_EQ(text_objects(words.pdf), read_lines.size());
    EXPECT_LT(text_objects(lines.pdf), read_lines.size());
    ASSERT_EQ(read_words.size(), read_lines.size());
    // The widths the file declares are whole thousandths of an em, so that a line's run drifts from
    // the exact advances by a few hundredths of a point; a word placed wrongly would be off by a
    // blank's width at least.
    for (std::size_t i = 0; i < read_lines.size(); ++i) {
      const PopplerWord &a = read_lines[i], &b = read_words[i];
      EXPECT_EQ(a.text, b.text);
      EXPECT_EQ(a.page, b.page);
      EXPECT_NEAR(a.x0, b.x0, 0.1) << a.text;
      EXPECT_NEAR(a.x1, b.x1, 0.1) << a.text;
      EXPECT_NEAR(a.y0, b.y0, 0.01) << a.text;
    }
  }
}

TEST(DetectCorpus, ScanBoxesAreTurnedHullsThatGiveTheirBoxesBack) {
  const TruthBox box{0, 100, 200, 400, 212};
  struct Case {
    double degrees;
    // Where the box's left top corner goes on an A4 page: a positive angle turns clockwise as seen,
    // so a corner left of the centre moves up.
    bool left_top_moves_up;
  };
  for (const Case& c : {Case{0.8, true}, Case{-0.8, false}, Case{12, true}}) {
    const TruthBox hull = turned_hull(box, c.degrees, 595, 842);
    const PagePoint corner = turned_point({box.x0, box.y0}, c.degrees, 595, 842);
    EXPECT_EQ(corner.y < box.y0, c.left_top_moves_up) << c.degrees;
    EXPECT_GT(hull.y1 - hull.y0, box.y1 - box.y0) << c.degrees;
    const TurnedBox back = box_of_hull(hull, c.degrees);
    EXPECT_NEAR(back.width, box.x1 - box.x0, 1e-9) << c.degrees;
    EXPECT_NEAR(back.height, box.y1 - box.y0, 1e-9) << c.degrees;
    // The box's own corners, walked from its centre along its axes, are the turned corners.
    const PagePoint walked = back.at(-back.width / 2, -back.height / 2);
    EXPECT_NEAR(walked.x, corner.x, 1e-9) << c.degrees;
    EXPECT_NEAR(walked.y, corner.y, 1e-9) << c.degrees;
  }
  const TruthBox still = turned_hull(box, 0, 595, 842);
  EXPECT_EQ(still, box);
  for (const char* name : {"lettera-de-01-scan", "fattura-it-02-scan"}) {
    EXPECT_LE(std::abs(scan_rotation(2026, name)), MAX_SCAN_DEGREES) << name;
    EXPECT_EQ(scan_rotation(2026, name), scan_rotation(2026, name));
  }
  EXPECT_NE(scan_rotation(2026, "lettera-de-01-scan"), scan_rotation(2026, "lettera-de-02-scan"));
}

class DetectionOfTheCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv(PDFIUM_LIB_ENV, QUARVELO_PDFIUM_BUILT, 1);
    ASSERT_TRUE(pdfium_ready());
  }

  std::vector<Detection> detect(const CorpusDocument& d) {
    const auto path = dir_.write(d.name + ".pdf", d.pdf);
    auto document = open_pdf_locked(path.string());
    EXPECT_TRUE(document) << d.name;
    if (!document) return {};
    std::vector<std::vector<PageWord>> pages;
    for (PageIndex p = 0; p < pdf_page_count(*document); ++p) {
      auto words = extract_page_text(*document, p);
      EXPECT_TRUE(words) << d.name;
      pages.push_back(words ? std::move(*words) : std::vector<PageWord>{});
    }
    return document_rule_findings(pages);
  }

  testing::TempDir dir_;
};

TEST_F(DetectionOfTheCorpus, EveryChecksumDatumIsFound) {
  static const std::set<std::string> CHECKSUM_KINDS{
      "iban", "iban_ch", "avs", "uid", "egrid", "carta_credito", "riferimento_pagamento"};
  const std::vector<std::pair<DocumentType, Language>> picked{
      {DocumentType::Invoice, Language::De},      {DocumentType::Invoice, Language::It},
      {DocumentType::Salary, Language::Fr},       {DocumentType::Registration, Language::It},
      {DocumentType::LandRegister, Language::De}, {DocumentType::Insurance, Language::Fr},
      {DocumentType::Ruling, Language::De}};
  std::size_t checked = 0;
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const CorpusDocument d = make_document(picked[i].first, picked[i].second, SEED + i);
    const std::vector<Detection> found = detect(d);
    for (const Datum& datum : d.data) {
      if (!CHECKSUM_KINDS.contains(datum.kind)) continue;
      EXPECT_TRUE(datum_found(datum, found)) << d.name << ": " << datum.kind << " " << datum.text;
      ++checked;
    }
    // Nothing the detection reports about identifiers lies where no personal datum is.
    const DocumentScore score = score_document(d, found);
    for (const Detection* f : score.false_findings) {
      EXPECT_FALSE(CHECKSUM_KINDS.contains(std::string(f->kind.code()))) << d.name << ": " << f->text;
    }
  }
  EXPECT_GT(checked, 15u);
}

// Of the dark points of the source page's box (every half point), the share that is dark at the
// same place of the box on the scan.
double ink_kept(const PageRaster& source, const PageRaster& scan, const TruthBox& was, const TurnedBox& is) {
  const double scale = SCAN_DPI / 72.0;
  const auto dark = [&](const PageRaster& r, double x, double y, int below) {
    const auto px = static_cast<std::size_t>(x * scale), py = static_cast<std::size_t>(y * scale);
    return px < r.width && py < r.height && r.rgb[3 * (py * r.width + px)] < below;
  };
  std::size_t ink = 0, kept = 0;
  for (double v = was.y0; v < was.y1; v += 0.5) {
    for (double u = was.x0; u < was.x1; u += 0.5) {
      if (!dark(source, u, v, 60)) continue;
      ++ink;
      const PagePoint p = is.at(u - (was.x0 + was.x1) / 2, v - (was.y0 + was.y1) / 2);
      kept += dark(scan, p.x, p.y, 170);
    }
  }
  return ink == 0 ? 1.0 : static_cast<double>(kept) / static_cast<double>(ink);
}

TEST_F(DetectionOfTheCorpus, ScanKeepsTheInkOfEveryDatumInsideItsTurnedBox) {
  CorpusDocument source = make_document(DocumentType::Letter, Language::It, SEED);
  source.name = "lettera-it-01-righe";
  const auto drawn = scan_document(source, SEED);
  ASSERT_TRUE(drawn) << drawn.error();
  EXPECT_EQ(drawn->name, "lettera-it-01-scan");
  EXPECT_EQ(drawn->rendering, Rendering::Scan);
  EXPECT_EQ(drawn->rotation, scan_rotation(SEED, drawn->name));
  EXPECT_EQ(drawn->pages, source.pages);
  ASSERT_EQ(drawn->data.size(), source.data.size());
  ASSERT_EQ(drawn->look_alikes.size(), source.look_alikes.size());

  // A turn larger than any scan's, so that a box turned the wrong way loses the ink at its ends.
  const auto scan = scan_document(source, SEED, 3.0);
  ASSERT_TRUE(scan) << scan.error();
  const auto source_path = dir_.write("righe.pdf", source.pdf), scan_path = dir_.write("scan.pdf", scan->pdf);
  auto text = open_pdf_locked(source_path.string());
  auto image = open_pdf_locked(scan_path.string());
  ASSERT_TRUE(text && image);
  auto words = extract_page_text(*image, 0);
  ASSERT_TRUE(words);
  EXPECT_TRUE(words->empty()) << "a scan has no text layer";
  auto before = render_pdf_page(*text, 0, SCAN_DPI, false);
  auto after = render_pdf_page(*image, 0, SCAN_DPI, false);
  ASSERT_TRUE(before && after);
  std::size_t checked = 0;
  for (std::size_t i = 0; i < source.data.size(); ++i) {
    for (std::size_t b = 0; b < source.data[i].boxes.size(); ++b) {
      const TruthBox &was = source.data[i].boxes[b], &is = scan->data[i].boxes[b];
      if (was.page != 0) continue;
      EXPECT_GT(ink_kept(*before, *after, was, box_of_hull(is, scan->rotation)), 0.95) << source.data[i].text;
      ++checked;
    }
  }
  EXPECT_GT(checked, 5u);
}

// On this scan the page's OCR reads the first groups of an AVS number that the line end cut
// ("756.5521." at the end of a line, "9074.96" on the next) as "7505521:" with low confidence; the
// second reading of that word reads it right, and the number is found whole across the line end.
TEST_F(DetectionOfTheCorpus, ScannedNumberCutByALineEndIsReadAgainAndFound) {
  const auto source = std::ranges::find(corpus(), "opposizione-de-01-righe", &CorpusDocument::name);
  ASSERT_NE(source, corpus().end());
  const auto scan = scan_document(*source, SEED);
  ASSERT_TRUE(scan) << scan.error();
  const auto path = dir_.write("scan.pdf", scan->pdf);
  auto document = open_pdf_locked(path.string());
  ASSERT_TRUE(document);
  constexpr std::uint32_t OCR_DPI = 300;
  auto raster = render_pdf_page(*document, 0, OCR_DPI, false);
  auto size = page_size(*document, 0);
  ASSERT_TRUE(raster && size);
  const auto read = ocr_page(rgb_to_pgm(*raster, size->displayed_width(), size->displayed_height(), 0, OCR_DPI));
  ASSERT_TRUE(read) << read.error().message();
  const std::vector<Detection> found = detect_identifiers(read->words);
  std::size_t checked = 0;
  for (const Datum& datum : scan->data) {
    if (datum.kind != "avs" || datum.boxes.size() < 2) continue;
    EXPECT_TRUE(datum_found(datum, found)) << datum.text;
    ++checked;
  }
  EXPECT_EQ(checked, 1u);
}

TEST(DetectScore, BoxWidthIsTheReachOfTheFindingsOverTheDatum) {
  const TruthBox box{0, 100, 10, 200, 20};
  struct Case {
    const char* what;
    std::vector<PageRect> rects;
    double width;
  };
  const Case cases[] = {
      {"exact", {{100, 10, 200, 20}}, 1.0},
      {"the whole sentence", {{50, 10, 450, 20}}, 4.0},
      {"two pieces", {{100, 10, 140, 20}, {145, 10, 210, 20}}, 1.1},
      {"a finding on the next line", {{100, 10, 200, 20}, {0, 22, 500, 32}}, 1.0},
      {"a neighbour touching its edge", {{100, 10, 200, 20}, {199, 10, 260, 20}}, 1.0},
      {"nothing over it", {{300, 10, 400, 20}}, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(box_width(box, c.rects), c.width) << c.what;

  const WidthSummary none = summarize_widths({});
  EXPECT_EQ(none.count, 0u);
  const WidthSummary odd = summarize_widths({1.0, 4.0, 1.2});
  EXPECT_DOUBLE_EQ(odd.median, 1.2);
  EXPECT_DOUBLE_EQ(odd.wide_share, 1.0 / 3);
  const WidthSummary even = summarize_widths({1.0, 1.4, 1.3, 1.1});
  EXPECT_DOUBLE_EQ(even.median, 1.2);
  EXPECT_DOUBLE_EQ(even.wide_share, 0.25);  // 1.3 itself is not too wide

  // Only found data give widths, one per box, from the findings of their own kind.
  const Datum name{"nome_persona", "Anna Muster", {box}};
  const Datum missed{"nome_persona", "Beat Keller", {{0, 300, 10, 400, 20}}};
  CorpusDocument truth{.name = "t", .pages = 1, .data = {name, missed}};
  const std::vector<Detection> found{
      new_detection(EntityKindValue::NomePersona, 0, {{100, 10, 280, 20}}, "Anna Muster sagt", "", 1, "c", "r", true),
      new_detection(EntityKindValue::NomeAzienda, 0, {{0, 10, 500, 20}}, "x", "", 1, "c", "r", true)};
  DocumentScore score = score_document(truth, found);
  EXPECT_EQ(score.kinds.at("nome_persona").box_widths, std::vector<double>{1.8});
  add_counts(score, score_document(truth, found));
  EXPECT_EQ(score.kinds.at("nome_persona").box_widths.size(), 2u);
}

// A white page of 100 x 40 points at 2 pixels per point.
struct TestImage {
  static constexpr std::uint32_t W = 200, H = 80;
  std::vector<std::uint8_t> grey = std::vector<std::uint8_t>(W * H, 240);
  void fill(double x0, double y0, double x1, double y1, std::uint8_t value) {
    for (auto y = static_cast<std::uint32_t>(y0 * 2); y < y1 * 2; ++y)
      for (auto x = static_cast<std::uint32_t>(x0 * 2); x < x1 * 2; ++x) grey[y * W + x] = value;
  }
  GreyImage view() const { return {grey, W, H, 2.0}; }
};

TEST(DetectScore, PaintedShareCountsThePaperUnderPaint) {
  // A datum box 10..90 x 10..30 points, its ink a dark stroke over its middle.
  const TurnedBox box = box_of_hull({0, 10, 10, 90, 30}, 0);
  TestImage source;
  source.fill(10, 18, 90, 22, 20);
  struct Case {
    const char* what;
    double paint_to;  // painted from x 10 to here (page points)
    double share;
  };
  for (const Case& c : {Case{"nothing painted", 10, 0.0}, Case{"half painted", 50, 0.5}, Case{"all painted", 90, 1.0},
                        Case{"painted beyond", 99, 1.0}}) {
    TestImage exported = source;
    exported.fill(10, 5, c.paint_to, 35, 0);
    EXPECT_NEAR(painted_share(box, source.view(), exported.view()), c.share, 0.02) << c.what;
  }
  // The ink stays dark when nothing is painted: it counts for nothing either way.
  TestImage ink_only = source;
  EXPECT_NEAR(painted_share(box, source.view(), ink_only.view()), 0.0, 1e-9);
  // A bar only over the top rows of the box leaves the middle band, where the ink lies, open.
  TestImage top = source;
  top.fill(10, 10, 90, 15, 0);
  EXPECT_LT(painted_share(box, source.view(), top.view()), 0.2);
  // A turned box follows its own axes: the bar painted along the turned band covers it.
  const double degrees = 5;
  const TurnedBox turned = box_of_hull(turned_hull({0, 30, 15, 70, 25}, degrees, 100, 40), degrees);
  TestImage bar;
  for (double u = -20; u <= 20; u += 0.25)
    for (double v = -5; v <= 5; v += 0.25) {
      const PagePoint p = turned.at(u, v);
      bar.fill(p.x, p.y, p.x + 0.5, p.y + 0.5, 0);
    }
  EXPECT_GT(painted_share(turned, TestImage{}.view(), bar.view()), 0.97);
}

TEST(DetectScore, DatumTextReadInsideItsBox) {
  EXPECT_EQ(legibility_tokens("Zoë Müller-Lüthi, 8001 Zürich"),
            (std::vector<std::string>{"zoe", "muller", "luthi", "8001", "zurich"}));
  EXPECT_EQ(legibility_tokens("CH93 0076 2011 6238 5295 7"),
            (std::vector<std::string>{"ch93", "0076", "2011", "6238", "5295"}));
  const std::vector<std::string> tokens = legibility_tokens("Anna Müller");
  const TruthBox box{1, 100, 10, 200, 20};
  const auto word = [](std::string text, PageIndex page, PageRect rect) {
    return PageWord{.text = std::move(text), .rect = rect, .page = page};
  };
  struct Case {
    const char* what;
    PageWord read;
    std::optional<std::string> token;
  };
  const Case cases[] = {
      {"read as written", word("MÜLLER,", 1, {150, 10, 190, 20}), "muller"},
      {"just beyond the box, within the growth", word("Anna", 1, {96, 11, 103, 19}), "anna"},
      {"another page", word("Müller", 0, {150, 10, 190, 20}), std::nullopt},
      {"another line", word("Müller", 1, {150, 30, 190, 40}), std::nullopt},
      {"other text", word("Meier", 1, {150, 10, 190, 20}), std::nullopt},
      // OCR joined the datum with the next cell: the token stands inside the box.
      {"joined with what follows", word("Müller01.02.1990", 1, {150, 10, 310, 20}), "muller"},
      // A painted bar's end read as a mark and joined with the next word, which holds a token of the
      // datum: the word's middle lies in the box, that token beyond it.
      {"in a neighbour joined to the bar", word("|www.muller.ch", 1, {166, 10, 240, 20}), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(token_read(tokens, box, std::vector<PageWord>{c.read}, 3.0), c.token) << c.what;
  }
}

TEST(DetectScore, CoverageAndPlacement) {
  const TruthBox box{0, 100, 10, 200, 20};
  EXPECT_DOUBLE_EQ(covered_share(box, std::vector<PageRect>{{100, 12, 150, 18}, {140, 12, 180, 18}}), 0.8);
  // A rectangle on another line does not count.
  EXPECT_DOUBLE_EQ(covered_share(box, std::vector<PageRect>{{100, 19, 200, 40}}), 0.0);
  // The blanks between the words of a finding drawn word by word are covered; a missing word is not,
  // nor what lies before the first rectangle.
  EXPECT_DOUBLE_EQ(
      covered_share(box, std::vector<PageRect>{{100, 12, 130, 18}, {134, 12, 170, 18}, {174, 12, 200, 18}}), 1.0);
  EXPECT_DOUBLE_EQ(covered_share(box, std::vector<PageRect>{{100, 12, 130, 18}, {160, 12, 200, 18}}), 0.7);
  EXPECT_DOUBLE_EQ(covered_share(box, std::vector<PageRect>{{104, 12, 200, 18}}), 0.96);
  const Datum name{"nome_persona", "Anna Muster", {box}};
  const Detection whole =
      new_detection(EntityKindValue::NomePersona, 0, {{99, 10, 201, 20}}, "Anna Muster", "", 1, "c", "r", true);
  const Detection other_kind =
      new_detection(EntityKindValue::NomeAzienda, 0, {{99, 10, 201, 20}}, "Anna Muster", "", 1, "c", "r", true);
  const Detection other_page =
      new_detection(EntityKindValue::NomePersona, 1, {{99, 10, 201, 20}}, "Anna Muster", "", 1, "c", "r", true);
  EXPECT_TRUE(datum_found(name, std::vector<Detection>{whole}));
  EXPECT_FALSE(datum_found(name, std::vector<Detection>{other_kind}));
  EXPECT_FALSE(datum_found(name, std::vector<Detection>{other_page}));
  // Postcodes reported on their own complete an address.
  const Datum address{"indirizzo", "8001 Zürich", {box}};
  const Detection postcode =
      new_detection(EntityKindValue::NpaCh, 0, {{100, 10, 125, 20}}, "8001", "", 1, "c", "r", true);
  const Detection locality =
      new_detection(EntityKindValue::Indirizzo, 0, {{128, 10, 200, 20}}, "Zürich", "", 1, "c", "r", true);
  EXPECT_TRUE(datum_found(address, std::vector<Detection>{postcode, locality}));
  EXPECT_FALSE(datum_found(address, std::vector<Detection>{locality}));

  CorpusDocument truth{.name = "t", .pages = 2, .data = {name}};
  truth.look_alikes.push_back({"data", "12.03.2024", {"data_nascita"}, {{1, 0, 0, 50, 10}}});
  const Detection date =
      new_detection(EntityKindValue::DataNascita, 1, {{0, 0, 50, 10}}, "12.03.2024", "", 1, "c", "r", true);
  const DocumentScore score = score_document(truth, std::vector<Detection>{other_kind, date});
  EXPECT_EQ(score.kinds.at("nome_persona").data, 1u);
  EXPECT_EQ(score.kinds.at("nome_persona").found, 0u);
  EXPECT_EQ(score.kinds.at("nome_azienda").right, 1u);  // over a datum of another kind
  EXPECT_EQ(score.kinds.at("data_nascita").right, 0u);
  EXPECT_EQ(score.look_alikes.at("data"), (std::pair<std::size_t, std::size_t>{1, 1}));

  // The truth survives its JSON form; a truth written before the renderings reads as righe.
  truth.rendering = Rendering::Scan;
  truth.rotation = -0.375;
  const std::optional<CorpusDocument> back = truth_from_json(truth_json(truth));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->data.front().boxes, truth.data.front().boxes);
  EXPECT_EQ(back->look_alikes.front().forbidden, truth.look_alikes.front().forbidden);
  EXPECT_EQ(back->rendering, Rendering::Scan);
  EXPECT_EQ(back->rotation, -0.375);
  const std::optional<CorpusDocument> old =
      truth_from_json(R"({"document": "d", "pages": 1, "data": [], "look_alikes": []})");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->rendering, Rendering::Righe);
  EXPECT_EQ(old->rotation, 0.0);
  EXPECT_FALSE(truth_from_json("{\"document\": 3}"));
  EXPECT_FALSE(truth_from_json(R"({"document": "d", "pages": 1, "rendering": "fax", "data": [], "look_alikes": []})"));
}

}  // namespace
}  // namespace quarvelo
