// The words of real multi-page PDFs (written by LibreOffice, some pages turned with qpdf) against a
// second reader: poppler's pdftotext -bbox must find the same word texts at the same places.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <sstream>

#include <fmt/format.h>

#include "engine_fixture.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;

struct Placed {
  std::string text;
  PageRect box;
};

struct ReferencePage {
  std::vector<Placed> words;
};

std::string html_unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + std::strlen(to))) {
      text.replace(at, std::strlen(from), to);
    }
  }
  return text;
}

// The pages and words of `pdftotext -bbox`, in the page space of the displayed page.
std::vector<ReferencePage> poppler_words(const fs::path& pdf) {
  int status = 0;
  const std::string out = testing::run_command("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null", &status);
  EXPECT_EQ(status, 0);
  std::vector<ReferencePage> pages;
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.find("<page ") != std::string::npos) {
      pages.emplace_back();
    } else if (std::regex_search(line, m, word) && !pages.empty()) {
      pages.back().words.push_back(
          {html_unescape(m[5]), {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])}});
    }
  }
  return pages;
}

// Our words cut into their white-space parts, each with its own box; words whose parts have no
// boxes of their own are counted apart.
std::vector<Placed> our_parts(const std::vector<PageWord>& words, std::size_t& without_boxes) {
  std::vector<Placed> parts;
  for (const PageWord& word : words) {
    const auto texts = whitespace_spans(word.text);
    if (texts.size() == word.token_rects.size()) {
      for (std::size_t i = 0; i < texts.size(); ++i) parts.push_back({std::string(texts[i]), word.token_rects[i]});
    } else if (texts.size() == 1) {
      parts.push_back({std::string(texts[0]), word.rect});
    } else {
      without_boxes += texts.size();
    }
  }
  return parts;
}

double area(const PageRect& r) { return std::max(0.0, r.x1 - r.x0) * std::max(0.0, r.y1 - r.y0); }

// The share of `words` that have a word of the same text in `others` whose box covers at least a
// third of the smaller of the two boxes.
double matched_share(const std::vector<Placed>& words, const std::vector<Placed>& others) {
  if (words.empty()) return 1.0;
  std::size_t matched = 0;
  for (const Placed& w : words) {
    const bool found = std::any_of(others.begin(), others.end(), [&](const Placed& o) {
      return o.text == w.text && intersection_area(o.box, w.box) >= std::min(area(o.box), area(w.box)) / 3;
    });
    if (found) ++matched;
  }
  return static_cast<double>(matched) / static_cast<double>(words.size());
}

std::string letter_html() {
  std::string body =
      "<p>Muster Treuhand AG<br>Bahnhofstrasse 12<br>8001 Z\u00FCrich</p>"
      "<p>Frau<br>Anna Weber-M\u00FCller<br>Rue du Lac 5<br>1003 Lausanne</p>"
      "<p>Z\u00FCrich, 14. M\u00E4rz 2024</p><p><b>Offerte f\u00FCr die Buchhaltung 2024</b></p>"
      "<p>Sehr geehrte Frau Weber</p>";
  for (int i = 1; i <= 40; ++i) {
    body += fmt::format(
        "<p>{}. Wir danken Ihnen f\u00FCr Ihre Anfrage vom {}. Februar. Die Pflicht zur effizienten Aufl\u00F6sung "
        "der Konten liegt bei Herrn <i>Beat Brunner</i>, erreichbar unter beat.brunner@example.ch oder "
        "Tel. +41 44 {} 45 67; la soci\u00E9t\u00E9 anonyme Rossi &amp; Figli SA paga su IBAN CH93 0076 2011 6238 "
        "5295 7.</p>",
        i, i % 28 + 1, 100 + i);
    if (i % 10 == 0) {
      body += "<table border=\"1\"><tr><th>Position</th><th>Beschreibung</th><th>Betrag</th></tr>";
      for (int r = 1; r <= 6; ++r) {
        body += fmt::format("<tr><td>{}</td><td>Revision Jahresrechnung {}</td><td>CHF {}.50</td></tr>", r, 2015 + r,
                            1200 + 37 * r);
      }
      body += "</table>";
    }
  }
  return "<html><body>" + body + "<p>Freundliche Gr\u00FCsse</p></body></html>";
}

std::string register_html() {
  const char* first[] = {"Anna", "Beat", "Chiara", "Dominik", "\u00C9lodie", "Fritz", "Giulia", "Hans"};
  const char* last[] = {"Weber", "Brunner", "Rossi", "Keller", "Favre", "M\u00FCller", "Bianchi", "Schmid"};
  const char* place[] = {"8001 Z\u00FCrich", "3011 Bern", "6900 Lugano", "1003 Lausanne", "4051 Basel"};
  std::string rows;
  for (int i = 0; i < 150; ++i) {
    rows += fmt::format(
        "<tr><td>{}</td><td>{} {}</td><td>Dorfstrasse {}</td><td>{}</td><td>756.{:04}.{:04}.{:02}</td></tr>", i + 1,
        first[i % 8], last[(i * 3) % 8], i % 40 + 1, place[i % 5], 1000 + i * 7, 2000 + i * 3, i % 97);
  }
  return "<html><body><h1>Register der Mitglieder</h1><table border=\"1\"><tr><th>Nr.</th><th>Name</th>"
         "<th>Adresse</th><th>Ort</th><th>AHV</th></tr>" +
         rows + "</table></body></html>";
}

class TextCrossCheckTest : public EngineTest {
 protected:
  // Writes the documents as HTML and has LibreOffice turn them into PDFs, in one run.
  std::vector<fs::path> office_pdfs(const std::vector<std::pair<std::string, std::string>>& documents) {
    std::string names;
    for (const auto& [name, html] : documents) names += " '" + dir_.write(name + ".html", html).string() + "'";
    int status = 0;
    const std::string log = testing::run_command(
        fmt::format("cd '{0}' && timeout 180 libreoffice -env:UserInstallation=file://{0}/profile --headless "
                    "--infilter='HTML (StarWriter)' --convert-to pdf:writer_pdf_Export --outdir '{0}' {1} 2>&1",
                    dir_.path().string(), names),
        &status);
    EXPECT_EQ(status, 0) << log;
    std::vector<fs::path> pdfs;
    for (const auto& [name, html] : documents) {
      pdfs.push_back(dir_.path() / (name + ".pdf"));
      EXPECT_TRUE(fs::exists(pdfs.back())) << "LibreOffice made no " << pdfs.back() << ": " << log;
    }
    return pdfs;
  }

  void expect_agreement(const fs::path& pdf) {
    SCOPED_TRACE(pdf.filename().string());
    const auto reference = poppler_words(pdf);
    auto document = open_pdf_locked(pdf.string());
    ASSERT_TRUE(document) << document.error().message();
    ASSERT_EQ(pdf_page_count(*document), reference.size());
    ASSERT_GE(reference.size(), 3u);
    for (PageIndex page = 0; page < reference.size(); ++page) {
      SCOPED_TRACE(fmt::format("page {}", page + 1));
      std::size_t without_boxes = 0;
      const auto ours = our_parts(words_of(*document, page), without_boxes);
      const auto& theirs = reference[page].words;
      ASSERT_GT(theirs.size(), 20u);
      // On a page turned upside down PDFium orders a line's pieces by their displayed place, and
      // the bounded text of a piece can take in its neighbour's punctuation: such a segment keeps
      // only its whole box.
      EXPECT_LE(without_boxes, theirs.size() / 10);
      EXPECT_GE(matched_share(ours, theirs), 0.95);
      EXPECT_GE(matched_share(theirs, ours), 0.95);
    }
  }
};

TEST_F(TextCrossCheckTest, WordsAgreeWithPopplerOnOfficeDocuments) {
  const auto pdfs = office_pdfs({{"brief", letter_html()}, {"register", register_html()}});
  ASSERT_EQ(pdfs.size(), 2u);
  // The letter once more, its pages turned by each quarter turn.
  const fs::path turned = dir_.path() / "brief-gedreht.pdf";
  int status = 0;
  const std::string log =
      testing::run_command(fmt::format("qpdf '{}' --rotate=+90:2 --rotate=+180:3 --rotate=+270:4 '{}' 2>&1",
                                       pdfs[0].string(), turned.string()),
                           &status);
  ASSERT_EQ(status, 0) << log;
  for (const auto& pdf : {pdfs[0], pdfs[1], turned}) expect_agreement(pdf);
}

}  // namespace
}  // namespace quarvelo
