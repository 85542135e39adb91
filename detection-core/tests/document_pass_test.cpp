#include "quarvelo/detection-core/document_pass.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvelo/detection-core/page_pass.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/test-support/page_words.hpp"
#include "word_rows.hpp"

namespace quarvelo {
namespace {

// A page's words, row by row.
struct TestPage {
  std::vector<PageWord> list;
  TestPage& row(std::string_view text, double x, double y, PageIndex page = 0) {
    testing::append_words(list, testing::cells_row(text, x, y, page));
    return *this;
  }
  const std::vector<PageWord>& words() const { return list; }
};
using Pages = std::vector<std::vector<PageWord>>;
using Dets = std::vector<Detection>;

// A finding of `kind` over the first run of words that spells `text` (one word per white-space part).
Detection finding_over(const std::vector<PageWord>& words, std::string_view text, EntityKind kind,
                       std::string reason = "dopo un titolo", float confidence = 0.8f) {
  const std::vector<std::string_view> parts = whitespace_spans(text);
  for (std::size_t i = 0; i + parts.size() <= words.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < parts.size() && same; ++j) same = words[i + j].text == parts[j];
    if (!same) continue;
    std::vector<PageRect> rects;
    for (std::size_t j = 0; j < parts.size(); ++j) rects.push_back(words[i + j].rect);
    return new_detection(kind, words[i].page, rects, std::string(text), std::string(text), confidence,
                         "ch_nome_dopo_titolo", std::move(reason), true);
  }
  ADD_FAILURE() << "no words spell " << text;
  return {};
}

Detection name_over(const std::vector<PageWord>& words, std::string_view text, bool doubt = false) {
  Detection d = finding_over(words, text, EntityKindValue::NomePersona);
  d.needs_confirmation = doubt;
  return d;
}

Detection name_text(std::string text, bool doubt = false, std::string code = "ch_nome_dopo_titolo") {
  Detection d = new_detection(EntityKindValue::NomePersona, 0, {{0, 0, 10, 10}}, text, text, 0.8f, std::move(code),
                              "motivo", true);
  d.needs_confirmation = doubt;
  return d;
}

std::vector<std::string> texts(const std::vector<Detection>& found) {
  std::vector<std::string> out;
  for (const Detection& d : found) out.push_back(d.text);
  return out;
}

// ---- Name patterns ----

struct PatternView {
  std::vector<std::string> words;
  bool doubt;
  bool surname;
  friend bool operator==(const PatternView&, const PatternView&) = default;
};

std::vector<PatternView> patterns_of(const std::vector<Detection>& detections, const Pages& pages = {}) {
  std::vector<PatternView> out;
  for (const NamePattern& p : collect_name_patterns(detections, pages)) {
    out.push_back({p.words, p.needs_confirmation, p.surname_only});
  }
  return out;
}

// The words of the surname-only patterns.
std::vector<std::string> surnames_of(const Dets& detections) {
  std::vector<std::string> surnames;
  for (const NamePattern& p : collect_name_patterns(detections, {})) {
    if (p.surname_only) surnames.push_back(p.words.front());
  }
  return surnames;
}

TEST(NamePatterns, FullNamesReversalsAndSurnames) {
  const std::vector<PatternView> anna{
      {{"anna", "muster"}, false, false}, {{"muster", "anna"}, false, false}, {{"muster"}, true, true}};
  EXPECT_EQ(patterns_of({name_text("Anna Muster")}), anna);
  // The same name again adds nothing; the first detection stays the source.
  const std::vector<NamePattern> twice =
      collect_name_patterns(Dets{name_text("Anna Muster"), name_text("Anna Muster")}, {});
  ASSERT_EQ(twice.size(), 3u);
  EXPECT_TRUE(std::all_of(twice.begin(), twice.end(), [](const NamePattern& p) { return p.source == 0; }));
  // Titles in front are dropped.
  EXPECT_EQ(patterns_of({name_text("Prof. Dr. iur. Anna Muster")}), anna);
  // A doubtful name gives its full forms, doubtful, and no surname.
  EXPECT_EQ(patterns_of({name_text("Anna Muster", true)}),
            (std::vector<PatternView>{{{"anna", "muster"}, true, false}, {{"muster", "anna"}, true, false}}));
  // A doubtful run of a listed first name and a capitalised word still gives its surname: the
  // parties of a ruling are named so once and then by surname alone.
  EXPECT_EQ(patterns_of({name_text("Karl-Heinz Brunnacher", true, "ch_nome_di_battesimo")}),
            (std::vector<PatternView>{{{"karl-heinz", "brunnacher"}, true, false},
                                      {{"brunnacher", "karl-heinz"}, true, false},
                                      {{"brunnacher"}, true, true}}));
}

TEST(NamePatterns, WhatGivesNoPattern) {
  const std::vector<Detection> none{name_text("Anna Maria Luisa Muster Beispiel"),
                                    name_text("Muster"),
                                    name_text("Anna Muster2"),
                                    name_text("Graf", false, "ch_nome_autore_citato"),
                                    name_text("muster", false, "ch_nome_autore_citato"),
                                    name_text("Gemeinde Muster")};
  for (const Detection& d : none) EXPECT_TRUE(patterns_of({d}).empty()) << d.text;
  EXPECT_TRUE(patterns_of({}).empty());
  // A name line found only by its place above an address.
  Detection block = name_text("Anna Muster");
  block.reason = std::string(BLOCK_NAME_REASON_RANGE) + std::string(REASON_INVISIBLE);
  EXPECT_TRUE(patterns_of({block}).empty());
  // Other kinds are no source.
  Detection company = name_text("Anna Muster");
  company.kind = EntityKindValue::NomeAzienda;
  EXPECT_TRUE(patterns_of({company}).empty());
}

TEST(NamePatterns, CitedAuthorOfOneWord) {
  EXPECT_EQ(patterns_of({name_text("Muster", false, "ch_nome_autore_citato")}),
            (std::vector<PatternView>{{{"muster"}, false, false}}));
}

TEST(NamePatterns, SurnameTests) {
  struct Case {
    const char* name;
    std::vector<std::string> surnames;
  };
  const std::vector<Case> cases{
      {"Lea Bauer", {"bauer"}},
      {"Lea Graf", {}},  // four letters
      {"Muster-Beispiel Anna", {"muster-beispiel"}},
      {"Muster-beispiel Anna", {}},
      {"Muster, Beispiel Anna", {"muster"}},  // a word right after the comma never is one
      {"Anna (Muster)", {}},
      {"Anna Olten", {}},  // a register locality
      {"Hans Muster", {"muster"}},
      {"Bruno Muster", {"muster"}},
      {"Quaxo Yzzwort", {}},  // neither word is a known first name
      {"Zeuge Ernst", {}},    // a role is no surname
      {"Jean-Luc Cretegny", {"cretegny"}},
  };
  for (const Case& c : cases) EXPECT_EQ(surnames_of({name_text(c.name)}), c.surnames) << c.name;
}

TEST(NamePatterns, PlaceNameAsSurnameOnlyWhenATitleNamesIt) {
  const std::vector<std::string> olten{"olten"};
  // Olten is a register locality: "Anna Olten" alone gives no surname.
  EXPECT_TRUE(surnames_of({name_text("Anna Olten")}).empty());
  // The document names her "Frau Olten" elsewhere: the word is her surname here.
  EXPECT_EQ(surnames_of({name_text("Anna Olten"), name_text("Olten")}), olten);
  EXPECT_EQ(surnames_of({name_text("Olten,"), name_text("Anna Olten")}), olten);
  EXPECT_EQ(surnames_of({name_text("Frau Olten"), name_text("Anna Olten")}), olten);
  // Found alone by another rule, or by a title with more words, it vouches for nothing.
  EXPECT_TRUE(surnames_of({name_text("Anna Olten"), name_text("Olten", false, "ch_nome_autore_citato")}).empty());
  EXPECT_EQ(surnames_of({name_text("Anna Olten"), name_text("Beat Olten Muster")}), std::vector<std::string>{"muster"});
}

TEST(NamePatterns, LowerCaseWordOfTheDocumentRemovesTheSurname) {
  TestPage page;
  page.row("Der Keller ist feucht; im keller steht Wasser.", 72, 100);
  const std::vector<PatternView> found = patterns_of({name_text("Anna Keller")}, {page.words()});
  EXPECT_EQ(found, (std::vector<PatternView>{{{"anna", "keller"}, false, false}, {{"keller", "anna"}, false, false}}));
}

TEST(NamePatterns, Keys) {
  EXPECT_EQ(name_word_keys("«Anna» (Muster-Beispiel), 3."), (std::vector<std::string>{"anna", "muster-beispiel", "3"}));
  EXPECT_EQ(name_word_keys("-- ..."), std::vector<std::string>{});
  EXPECT_EQ(strip_leading_titles("Dr. med. h.c. Anna Dr. Muster"), "Anna Dr. Muster");
  EXPECT_EQ(strip_leading_titles("Prof. Dr."), "");
  const auto parts = name_words_with_keys("Anna -- Muster,");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].second, "");
  EXPECT_EQ(parts[2].first, "Muster,");
  EXPECT_EQ(parts[2].second, "muster");
}

// ---- The scan ----

TEST(RepeatedNames, FoundAgainOnALaterPage) {
  TestPage first, second, third;
  first.row("Gesuch von Anna Muster", 72, 100, 0);
  second.row("Keine Namen hier.", 72, 100, 1);
  third.row("Anna Muster hat unterschrieben; Muster Anna steht im Verzeichnis.", 72, 100, 2);
  const Pages pages{first.words(), second.words(), third.words()};
  Detection source = name_over(pages[0], "Anna Muster");
  source.confidence = 0.7f;
  const std::vector<Detection> found = detect_repeated_names(pages, Dets{source});
  ASSERT_EQ(texts(found), (std::vector<std::string>{"Anna Muster", "Muster Anna"}));
  for (const Detection& d : found) {
    EXPECT_EQ(d.page, 2u);
    EXPECT_EQ(d.kind, EntityKindValue::NomePersona);
    EXPECT_EQ(d.reason_code, REPEATED_NAME_CODE);
    EXPECT_EQ(d.reason, source.reason);
    EXPECT_FLOAT_EQ(d.confidence, 0.7f);
    EXPECT_FALSE(d.needs_confirmation);
    EXPECT_EQ(d.normalized_value, d.text);
  }
  EXPECT_EQ(found[0].rects.size(), 2u);
}

TEST(RepeatedNames, CoveredOccurrencesAreLeftAlone) {
  TestPage first, second;
  first.row("Gesuch von Anna Muster", 72, 100, 0);
  second.row("Anna Muster", 72, 100, 1).row("Anna Muster", 72, 200, 1);
  const Pages pages{first.words(), second.words()};
  std::vector<Detection> input{name_over(pages[0], "Anna Muster"), name_over(pages[1], "Anna Muster")};
  // The second occurrence: Muster covered less than 90 %.
  Detection partly = name_over(std::vector<PageWord>(pages[1].begin() + 2, pages[1].end()), "Anna Muster");
  partly.rects.back().x1 -= 4;  // 26 of 30 points: less than 90 %
  input.push_back(partly);
  const std::vector<Detection> found = detect_repeated_names(pages, input);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].rects.front().y0, 200);
  EXPECT_EQ(found[0].rects.size(), 2u);
}

TEST(RepeatedNames, SurnameAloneIsDoubtful) {
  TestPage first, second;
  first.row("Gesuch von Anna Muster", 72, 100, 0);
  second.row("Frau Muster erschien. Anna und Muster", 72, 100, 1).row("Muster Anna", 72, 200, 1);
  const Pages pages{first.words(), second.words()};
  const std::vector<Detection> found = detect_repeated_names(pages, Dets{name_over(pages[0], "Anna Muster")});
  // "Anna und Muster": the surname alone; "Muster Anna": the two-word pattern wins over [muster].
  ASSERT_EQ(texts(found), (std::vector<std::string>{"Muster", "Muster", "Muster Anna"}));
  EXPECT_TRUE(found[0].needs_confirmation);
  EXPECT_TRUE(found[1].needs_confirmation);
  EXPECT_FALSE(found[2].needs_confirmation);
}

TEST(RepeatedNames, WideGapBreaksAFullName) {
  TestPage first, second;
  first.row("Gesuch von Anna Muster", 72, 100, 0);
  second.row("Anna || Muster", 72, 100, 1);
  const Pages pages{first.words(), second.words()};
  EXPECT_EQ(texts(detect_repeated_names(pages, Dets{name_over(pages[0], "Anna Muster")})),
            (std::vector<std::string>{"Muster"}));

  // Inside one line (a taller word elsewhere on the row keeps wider gaps in it), a gap of more than
  // twice the larger height of the two words parts them too.
  const NamePattern full{{"anna", "muster"}, 0, false, false};
  const std::vector<std::string> keys{"anna", "muster"};
  for (const auto& [gap, matches] : {std::pair{19.0, true}, std::pair{21.0, false}}) {
    const std::vector<PageWord> words{testing::word_at("Anna", 72, 100, 92, 110),
                                      testing::word_at("Muster", 92 + gap, 100, 122 + gap, 110)};
    const PageLine line = testing::line_of(words);
    EXPECT_EQ(pattern_matches_at(full, 0, line_tokens(line.words), keys, line), matches) << gap;
  }
}

TEST(RepeatedNames, PositionTests) {
  const NamePattern surname{{"muster"}, 0, true, true};
  const NamePattern full{{"anna", "muster"}, 0, false, false};
  const NamePattern initial{{"muster", "a"}, 0, false, false};
  struct Case {
    const char* line;
    std::size_t position;
    const NamePattern* pattern;
    bool matches;
  };
  const std::vector<Case> cases{
      {"Frau Muster", 1, &surname, true},
      {"der Muster", 1, &surname, false},
      {"il Muster", 1, &surname, false},
      {"l' Muster", 1, &surname, false},
      {"A. Muster", 1, &surname, false},
      {"muster", 0, &surname, false},
      {"Muster", 0, &surname, true},
      {"Anna Muster", 0, &full, true},
      {"anna muster", 0, &full, true},
      {"Anna Muster-", 0, &full, false},
      {"Anna", 0, &full, false},
      // A word of one letter stands for an initial.
      {"Muster A.", 0, &initial, true},
      {"Muster a saisi", 0, &initial, false},
  };
  for (const Case& c : cases) {
    TestPage page;
    page.row(c.line, 72, 100);
    const std::vector<PageLine> lines = lines_from_words(page.words());
    const PageLine& line = lines.front();
    const std::vector<LineToken> tokens = line_tokens(line.words);
    std::vector<std::string> keys;
    for (const LineToken& t : tokens) keys.push_back(to_lower_full(trim_edge_punctuation(t.text)));
    EXPECT_EQ(pattern_matches_at(*c.pattern, c.position, tokens, keys, line), c.matches) << c.line;
  }
}

// The rules read lines that borrow the words of their own page; a page list that is moved must not
// leave them pointing at words it no longer holds.
TEST(PagesWithLines, LinesBorrowTheirOwnPagesWords) {
  TestPage first, second;
  first.row("Anna Muster wohnt hier", 72, 100, 0).row("Weber Hans", 72, 130, 0);
  second.row("Seite zwei", 72, 100, 1);
  std::vector<PageWithLines> built = pages_with_lines(Pages{first.words(), second.words()});
  const std::vector<PageWithLines> moved = std::move(built);
  ASSERT_EQ(moved.size(), 2u);
  std::vector<std::vector<std::string>> line_texts;
  for (const PageWithLines& page : moved) {
    std::vector<std::string> texts_of_page;
    for (const PageLine& line : page.lines) {
      texts_of_page.push_back(line.text);
      for (const PageWord* w : line.words) {
        EXPECT_TRUE(w >= page.words.data() && w < page.words.data() + page.words.size()) << line.text;
      }
    }
    line_texts.push_back(std::move(texts_of_page));
  }
  EXPECT_EQ(line_texts,
            (std::vector<std::vector<std::string>>{{"Anna Muster wohnt hier", "Weber Hans"}, {"Seite zwei"}}));
  EXPECT_TRUE(pages_with_lines({}).empty());
}

TEST(RepeatedNames, NothingToLookFor) {
  TestPage page;
  page.row("Anna Muster", 72, 100);
  EXPECT_TRUE(detect_repeated_names(Pages{page.words()}, {}).empty());
  EXPECT_TRUE(detect_repeated_names({}, Dets{name_text("Anna Muster")}).empty());
}

// ---- Extended case numbers ----

Detection case_number(const std::vector<PageWord>& words, std::string_view text, std::string reason = "motivo") {
  return finding_over(words, text, EntityKindValue::NumeroPratica, std::move(reason), 0.65f);
}

TEST(ExtendedCaseNumbers, LongFormsOfAShortNumber) {
  TestPage first, second;
  first.row("Verfahren 1234 und 56789 sowie 123456", 72, 100, 0);
  second.row("Nr.9999991234 und 0000056789 und 12.345.678.901 und 1234567890123456789012", 72, 100, 1);
  const Pages pages{first.words(), second.words()};
  Detection seed = case_number(pages[0], "1234", "prima");
  seed.needs_confirmation = true;
  const std::vector<Detection> found = detect_extended_case_numbers(
      pages, Dets{seed, case_number(pages[0], "56789"), case_number(pages[0], "123456", "dopo")});
  // 56789 in a core of 10 digits lacks digits (10 < 5 + 6); the dotted core is no run of digits; a core
  // of 22 digits is too long.
  ASSERT_EQ(texts(found), (std::vector<std::string>{"Nr.9999991234"}));
  EXPECT_EQ(found[0].kind, EntityKindValue::NumeroPratica);
  EXPECT_EQ(found[0].reason_code, EXTENDED_CASE_CODE);
  EXPECT_EQ(found[0].reason, "prima");
  EXPECT_FLOAT_EQ(found[0].confidence, 0.65f);
  EXPECT_TRUE(found[0].needs_confirmation);
  EXPECT_EQ(found[0].page, 1u);

  // Two seeds in one core: the one listed first supplies the reason.
  TestPage third;
  third.row("Akte 0012345600001234", 72, 100, 2);
  const Pages both{first.words(), third.words()};
  const std::vector<Detection> first_listed = detect_extended_case_numbers(
      both, Dets{case_number(pages[0], "123456", "sei cifre"), case_number(pages[0], "1234", "quattro cifre")});
  ASSERT_EQ(first_listed.size(), 1u);
  EXPECT_EQ(first_listed[0].reason, "sei cifre");
}

TEST(ExtendedCaseNumbers, CoveredOrWithoutSeed) {
  TestPage page;
  page.row("Nr.9999991234 und 1234", 72, 100);
  const Pages pages{page.words()};
  EXPECT_TRUE(detect_extended_case_numbers(pages, Dets{}).empty());
  EXPECT_TRUE(detect_extended_case_numbers(pages, Dets{case_number(pages[0], "Nr.9999991234")}).empty());
  // The long form already covered by a case number: nothing new.
  EXPECT_TRUE(
      detect_extended_case_numbers(pages, Dets{case_number(pages[0], "1234"), case_number(pages[0], "Nr.9999991234")})
          .empty());
}

// ---- Names in table columns ----

struct Table {
  TestPage page;
  std::vector<PageWord> words;
  std::vector<Detection> names;
};

// Rows "Surname First || date" at the given left edges; rows listed in `named` carry a person name.
Table table(const std::vector<std::string>& cells, const std::vector<double>& lefts, const std::vector<bool>& named) {
  Table t;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    t.page.row(cells[i] + " || 12.03.1985", lefts[i], 100 + 16.0 * static_cast<double>(i));
  }
  t.words = t.page.words();
  std::size_t start = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::size_t n = whitespace_spans(cells[i]).size();
    if (named[i]) {
      t.names.push_back(name_over(
          std::vector<PageWord>(t.words.begin() + static_cast<std::ptrdiff_t>(start), t.words.end()), cells[i]));
      t.names.back().reason = "riga " + std::to_string(i);
    }
    start += n + 1;
  }
  return t;
}

TEST(ColumnNames, TheMissingRowsOfANameColumn) {
  const std::vector<std::string> six{"Keller Anna", "Weber Hans", "Meier Lea", "Frei Urs", "Roth Eva", "Graf Pia"};
  Table t = table(six, std::vector<double>(6, 72), {true, true, false, true, true, true});
  const std::vector<Detection> found = detect_column_names(Pages{t.words}, t.names);
  ASSERT_EQ(texts(found), (std::vector<std::string>{"Meier Lea"}));
  EXPECT_EQ(found[0].reason_code, COLUMN_NAME_CODE);
  EXPECT_EQ(found[0].reason, "riga 0");
  EXPECT_TRUE(found[0].needs_confirmation);

  // Five rows are too few; six named rows of ten are below 70 %.
  Table five = table({six.begin(), six.begin() + 5}, std::vector<double>(5, 72), {true, true, false, true, true});
  EXPECT_TRUE(detect_column_names(Pages{five.words}, five.names).empty());
  std::vector<std::string> ten = six;
  ten.insert(ten.end(), {"Huber Max", "Moser Ida", "Suter Jan", "Wyss Ria"});
  Table sparse =
      table(ten, std::vector<double>(10, 72), {true, true, false, true, true, true, false, false, false, false});
  EXPECT_TRUE(detect_column_names(Pages{sparse.words}, sparse.names).empty());
}

TEST(ColumnNames, RunsOfCloseLeftEdges) {
  const std::vector<std::string> six{"Keller Anna", "Weber Hans", "Meier Lea", "Frei Urs", "Roth Eva", "Graf Pia"};
  Table chain = table(six, {100, 102.5, 105, 107.5, 110, 112.5}, {true, true, true, true, true, false});
  EXPECT_EQ(texts(detect_column_names(Pages{chain.words}, chain.names)), (std::vector<std::string>{"Graf Pia"}));
  // A step of more than 3 points parts the column.
  Table parted = table(six, {100, 102.5, 105, 108.1, 110, 112.5}, {true, true, true, true, true, false});
  EXPECT_TRUE(detect_column_names(Pages{parted.words}, parted.names).empty());
}

TEST(ColumnNames, TheFirstCellEndsAtAWideGapInsideTheLine) {
  const std::vector<std::string> six{"Keller Anna", "Weber Hans", "Meier Lea", "Frei Urs", "Roth Eva", "Graf Pia"};
  TestPage page;
  for (std::size_t i = 0; i < six.size(); ++i)
    page.row(six[i] + " || 12.03.1985", 72, 100 + 40.0 * static_cast<double>(i));
  std::vector<PageWord> words = page.words();
  // A tall stamp at the end of the last row keeps that row's date in the name's line.
  words.push_back(testing::word_at("ANLAGE", 400, 285, 460, 315));
  std::vector<Detection> names;
  for (std::size_t i = 0; i + 1 < six.size(); ++i) {
    names.push_back(
        name_over(std::vector<PageWord>(words.begin() + static_cast<std::ptrdiff_t>(3 * i), words.end()), six[i]));
  }
  EXPECT_EQ(texts(detect_column_names(Pages{words}, names)), (std::vector<std::string>{"Graf Pia"}));
}

TEST(ColumnNames, SurnameCommaFirstName) {
  const std::vector<std::string> rows{"Keller Anna", "Weber Hans",   "Meier Lea",
                                      "Frei Urs",    "Muster, Anna", "Muster, Beispiel"};
  Table t = table(rows, std::vector<double>(6, 72), {true, true, true, true, false, false});
  // The surnames are covered by names of their own, the first names are not.
  const auto cell = [&](std::size_t row) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < row; ++i) start += whitespace_spans(rows[i]).size() + 1;
    return std::vector<PageWord>(t.words.begin() + static_cast<std::ptrdiff_t>(start), t.words.end());
  };
  t.names.push_back(name_over(cell(4), "Muster,"));
  t.names.push_back(name_over(cell(5), "Muster,"));
  // "Anna" after the comma is a first name: only it is new. "Beispiel" is none: the name part ends
  // with the surname, which is covered already.
  EXPECT_EQ(texts(detect_column_names(Pages{t.words}, t.names)), (std::vector<std::string>{"Anna"}));
}

TEST(ColumnNames, CellsThatAreNoCandidates) {
  const std::vector<std::string> rows{"Keller Anna", "Weber Hans", "Meier Lea",
                                      "Frei Urs",    "Roth Eva",   "Anna Maria Luisa Eva Lea Pia Ida"};
  Table t = table(rows, std::vector<double>(6, 72), {true, true, true, true, true, false});
  // Seven tokens: no candidate, and five cells are too few for a run.
  EXPECT_TRUE(detect_column_names(Pages{t.words}, t.names).empty());
  Table lower = table({"Keller Anna", "Weber Hans", "Meier Lea", "Frei Urs", "Roth Eva", "keller anna"},
                      std::vector<double>(6, 72), {true, true, true, true, true, false});
  EXPECT_TRUE(detect_column_names(Pages{lower.words}, lower.names).empty());
}

TEST(DocumentPass, OrderOfTheSteps) {
  const std::vector<std::string> six{"Keller Anna", "Weber Hans", "Meier Lea", "Frei Urs", "Roth Eva", "Graf Pia"};
  Table t = table(six, std::vector<double>(6, 72), {true, true, true, true, true, false});
  TestPage second;
  second.row("Keller Anna zahlt Nr.9999991234 und 1234", 72, 100, 1);
  const Pages pages{t.words, second.words()};
  std::vector<Detection> input = t.names;
  input.push_back(case_number(pages[1], "1234"));
  const std::vector<Detection> found = document_pass(pages, input);
  std::vector<std::string> codes;
  for (const Detection& d : found) codes.push_back(d.reason_code + " " + d.text);
  EXPECT_EQ(codes, (std::vector<std::string>{"ch_nome_ripetuto Keller Anna", "ch_pratica_estesa Nr.9999991234",
                                             "ch_nome_colonna Graf Pia"}));
  EXPECT_TRUE(document_pass({}, {}).empty());
}

}  // namespace
}  // namespace quarvelo
