// The labelled corpus of the detection-quality benchmark, checked against readers that did not
// write it (the identifier validators, the postcode register, poppler's pdftotext), and generated
// documents run through the whole rule-based detection: every datum that carries check digits must
// be found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/references.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/detection-core/validators.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/detect_corpus.hpp"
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
  ASSERT_EQ(corpus().size(), std::size(DOCUMENT_TYPES) * std::size(LANGUAGES));
  std::set<std::string> names;
  for (const CorpusDocument& d : corpus()) {
    EXPECT_TRUE(names.insert(d.name).second) << d.name;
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
      if (datum.kind == "iban_ch") EXPECT_TRUE(is_ch_iban(v)) << v;
      if (datum.kind == "avs") EXPECT_TRUE(is_avs13(v)) << v;
      if (datum.kind == "uid") EXPECT_TRUE(check_uid(v)) << v;
      if (datum.kind == "egrid") EXPECT_TRUE(is_egrid(v)) << v;
      if (datum.kind == "carta_credito") EXPECT_TRUE(card_number(v)) << v;
      if (datum.kind == "riferimento_pagamento") {
        EXPECT_TRUE(v.starts_with("RF") ? iso11649_ok(remove_white_space(v)) : mod10_recursive_ok(digits_only(v))) << v;
      }
      if (datum.kind == "telefono") EXPECT_TRUE(validate_phone(v) || phone_from_token(remove_white_space(v))) << v;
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

TEST(DetectScore, CoverageAndPlacement) {
  const TruthBox box{0, 100, 10, 200, 20};
  EXPECT_DOUBLE_EQ(covered_share(box, std::vector<PageRect>{{100, 12, 150, 18}, {140, 12, 180, 18}}), 0.8);
  // A rectangle on another line does not count.
  EXPECT_DOUBLE_EQ(covered_share(box, std::vector<PageRect>{{100, 19, 200, 40}}), 0.0);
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

  // The truth survives its JSON form.
  const std::optional<CorpusDocument> back = truth_from_json(truth_json(truth));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->data.front().boxes, truth.data.front().boxes);
  EXPECT_EQ(back->look_alikes.front().forbidden, truth.look_alikes.front().forbidden);
  EXPECT_FALSE(truth_from_json("{\"document\": 3}"));
}

}  // namespace
}  // namespace quarvelo
