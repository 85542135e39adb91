/*
 * Takes model spans, character ranges with a score, through the steps that turn them into
 * person-name findings, first for one page and then for a whole document. OnePage repairs the
 * words, groups them into lines and calls the candidate step directly, which leaves its
 * intermediate lists readable. Document goes through confirm_model_names, which also compares page
 * texts, learns surnames across pages, withdraws running headers and adds repeats. In both, the
 * page text must be built from the words before a span is placed, because offsets are found by
 * searching that text.
 */
#include "quarvelo/detection-core/model_names.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model_names/span_words.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace quarvelo {
namespace {

using testing::page_words;

// A span over the n-th occurrence of `phrase` in the page text, in characters.
NerSpan span_over(const std::string& text, std::string_view phrase, float score, std::size_t occurrence = 0) {
  // find counts bytes but a span counts characters, so the text before the hit is measured again
  // with char_count. In "é Anna" the name sits at byte 3 and starts at character 2.
  std::size_t at = text.find(phrase);
  // The occurrence counts from 0. The test for npos has to end the loop, because npos + 1 wraps to
  // 0 and the search would find the first hit again.
  for (std::size_t k = 0; k < occurrence && at != std::string::npos; ++k) at = text.find(phrase, at + 1);
  // ASSERT cannot be used in a function that returns a value, so a missing phrase is reported and
  // the code goes on with a span that starts at the end of the text.
  EXPECT_NE(at, std::string::npos) << phrase;
  const std::size_t start = char_count(std::string_view(text).substr(0, at));
  return {start, start + char_count(phrase), score};
}

// One page of words with its model result, run through the whole confirmation.
struct OnePage {
  explicit OnePage(std::vector<std::string> lines, PageIndex page = 0) : words(page_words(lines, page)) {
    // The text is a snapshot of the words at this moment; a test that changes words later does not
    // change what the spans were measured on.
    result.text = document_text(words);
  }
  OnePage& span(std::string_view phrase, float score = 0.8f) {
    result.spans.push_back(span_over(result.text, phrase, score));
    return *this;
  }
  // Each call starts from an empty ModelNameRun and leaves the page as it is, so one page can be
  // run again with other surnames or existing findings. The lines must come from the repaired
  // words, not from the raw ones.
  ModelNameRun run(std::span<const Detection> existing = {}, const SurnameSet& surnames = {}) const {
    ModelNameRun r;
    const std::vector<PageWord> repaired = words_from_fragments(words);
    const std::vector<PageLine> lines = lines_from_words(repaired);
    const std::u32string chars = decode_utf8(result.text);
    model_name_candidates({result, chars, surnames, existing}, lines, r);
    return r;
  }

  std::vector<PageWord> words;
  ModelPageResult result;
};

std::vector<std::string> texts(const ModelNameRun& run) {
  std::vector<std::string> out;
  for (const Detection& d : run.detections) out.push_back(d.text);
  return out;
}

TEST(ModelNameCandidates, ScoresAndConfidence) {
  OnePage page({"Anna Muster schreibt an Peter Kolmer und Hans Tervalm"});
  // The limit is inclusive: 0.49 is dropped before it is counted, which leaves two spans
  // considered, and 0.5 passes. A score of 1.7 is accepted, but its confidence is capped at 1.
  page.span("Anna Muster", 0.49f).span("Peter Kolmer", 0.5f).span("Hans Tervalm", 1.7f);
  const ModelNameRun run = page.run();
  EXPECT_EQ(texts(run), (std::vector<std::string>{"Peter Kolmer", "Hans Tervalm"}));
  EXPECT_EQ(run.stats.spans_considered, 2u);
  EXPECT_EQ(run.stats.created, 2u);
  EXPECT_EQ(run.detections[0].confidence, 0.5f);
  EXPECT_EQ(run.detections[1].confidence, 1.0f);
  const Detection& d = run.detections[0];
  EXPECT_EQ(d.kind, EntityKindValue::NomePersona);
  EXPECT_EQ(d.reason_code, MODEL_NAME_REASON_CODE);
  EXPECT_EQ(d.reason, MODEL_NAME_REASON);
  EXPECT_FALSE(d.needs_confirmation);
  EXPECT_EQ(d.normalized_value, d.text);

  // A score that is not a number is no score: the span is ignored, never a finding without confidence.
  OnePage unscored({"Anna Muster"});
  unscored.span("Anna Muster", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(unscored.run().detections.empty());
  EXPECT_EQ(unscored.run().stats.spans_considered, 0u);
}

// Titles before the name and particles at its edges are cut off. The joining "und" splits a span
// between two full names but not between two single first names. A found text is made of whole
// page words, which is why Müller-Lüthi keeps its comma although the span ends before it.
TEST(ModelNameCandidates, TrimmingToTheNameWords) {
  struct Case {
    const char* line;
    const char* span;
    std::vector<std::string> found;
  } cases[] = {
      {"Sehr geehrter Herr Dr. Anna Muster", "Herr Dr. Anna Muster", {"Anna Muster"}},
      {"Anna Muster von Bern", "Anna Muster von", {"Anna Muster"}},
      {"le Jean Dupont", "le Jean Dupont", {"Jean Dupont"}},
      {"Anna Muster und Peter Kolmer", "Anna Muster und Peter Kolmer", {"Anna Muster", "Peter Kolmer"}},
      {"Anna und Peter", "Anna und Peter", {"Anna und Peter"}},
      {"Anna (12) Muster", "Anna (12) Muster", {"Anna Muster"}},
      {"Frau Zoé Müller-Lüthi, Zürich", "Zoé Müller-Lüthi", {"Zoé Müller-Lüthi,"}},
  };
  for (const auto& c : cases) {
    OnePage page({c.line});
    page.span(c.span);
    EXPECT_EQ(texts(page.run()), c.found) << c.line;
  }
  // A digit token inside the span leaves its box unpainted: the runs on either side stay apart.
  OnePage page({"Anna (12) Muster"});
  page.span("Anna (12) Muster");
  const ModelNameRun run = page.run();
  ASSERT_EQ(run.detections.size(), 1u);
  EXPECT_EQ(run.detections[0].rects, (std::vector<PageRect>{page.words[0].rect, page.words[2].rect}));
}

TEST(ModelNameCandidates, LeadingParticleWithAKnownSurname) {
  OnePage page({"Zeuge: von Arx"});
  page.span("von Arx");
  // A particle at the start stays in the name when a known surname follows it. Without arx in the
  // set the same span gives no finding at all.
  EXPECT_EQ(texts(page.run({}, SurnameSet{"arx"})), (std::vector<std::string>{"von Arx"}));
  EXPECT_TRUE(page.run().detections.empty());
}

TEST(ModelNameCandidates, OfficeTitleWithASurname) {
  OnePage page({"Gemeinderat Muster eröffnet die Sitzung"});
  page.span("Gemeinderat Muster");
  const ModelNameRun run = page.run({}, SurnameSet{"muster"});
  // The finding drops the title, but the recorded phrase keeps both words in lower case with the
  // score of the span. The document run needs the pair, because it looks for the surname beside
  // its title and not for the surname alone.
  EXPECT_EQ(texts(run), (std::vector<std::string>{"Muster"}));
  ASSERT_EQ(run.repeat_phrases.size(), 1u);
  EXPECT_EQ(run.repeat_phrases[0], (RepeatPhrase{{"gemeinderat", "muster"}, 1, 2, 0.8f}));
}

TEST(ModelNameCandidates, LabelsCompaniesAndShapes) {
  struct Case {
    const char* line;
    const char* span;
    float score;
    std::vector<std::string> found;
    // A pointer to member lets each row name the counter that must reach 1, so a row also fixes
    // the step at which its span is accepted or dropped.
    std::uint64_t ModelNameStats::*counter;
  } cases[] = {
      {"Vorname Nachname", "Vorname Nachname", 0.9f, {}, &ModelNameStats::labels_only},
      {"Muster GmbH", "GmbH", 0.9f, {}, &ModelNameStats::legal_form_rejected},
      {"Tervalm Olvisse", "Tervalm Olvisse", 0.97f, {"Tervalm Olvisse"}, &ModelNameStats::created},
      {"Tervalm Olvisse", "Tervalm Olvisse", 0.94f, {}, &ModelNameStats::unconfirmed},
      {"Sozialversicherungsamt Zürich", "Sozialversicherungsamt Zürich", 0.97f, {}, &ModelNameStats::unconfirmed},
      {"Muster 12", "Muster 12", 0.97f, {}, &ModelNameStats::unconfirmed},
      {"Tervalm", "Tervalm", 0.97f, {}, &ModelNameStats::unconfirmed},
      {"tervalm olvisse", "tervalm olvisse", 0.97f, {}, &ModelNameStats::no_name_like_word},
      {"XYZ AB", "XYZ AB", 0.97f, {}, &ModelNameStats::no_name_like_word},
      {"Herr Dr.", "Herr Dr.", 0.97f, {}, &ModelNameStats::empty_after_trim},
  };
  // With no known name in the span, shape and score decide: Tervalm Olvisse passes at 0.97 and
  // fails at 0.94. A high score does not help a single word, a span with a number or an authority.
  for (const auto& c : cases) {
    OnePage page({c.line});
    page.span(c.span, c.score);
    const ModelNameRun run = page.run();
    EXPECT_EQ(texts(run), c.found) << c.line;
    EXPECT_EQ(run.stats.*c.counter, 1u) << c.line;
  }
  // A name accepted on shape alone is recorded by index, here 0 for the one finding. The document
  // run needs this record to tell such names from those confirmed by a known name, which it must
  // not withdraw.
  OnePage shaped({"Tervalm Olvisse"});
  shaped.span("Tervalm Olvisse", 0.97f);
  EXPECT_EQ(shaped.run().shape_accepted, (std::vector<std::size_t>{0}));
}

TEST(ModelNameCandidates, CompanyAndPersonFindingsCover) {
  OnePage page({"Muster AG Zürich"});
  page.span("Muster AG", 0.9f);
  const SurnameSet surnames{"muster"};
  // Muster loses AG, and a company finding over Muster drops it.
  Detection company = new_detection(EntityKindValue::NomeAzienda, 0, {page.words[0].rect, page.words[1].rect},
                                    "Muster AG", "Muster AG", 0.8f, "ch_aziende", "ragione sociale", true);
  ModelNameRun run = page.run(std::vector<Detection>{company}, surnames);
  EXPECT_TRUE(run.detections.empty());
  EXPECT_EQ(run.stats.legal_form_rejected, 1u);
  // The same span without the company finding gives Muster, which shows that the cover removed the
  // name above and not the trimming of AG.
  run = page.run({}, surnames);
  EXPECT_EQ(texts(run), (std::vector<std::string>{"Muster"}));

  // A name already covered at 90 % by a person name of the page.
  Detection person = run.detections[0];
  run = page.run(std::vector<Detection>{person}, surnames);
  EXPECT_TRUE(run.detections.empty());
  EXPECT_EQ(run.stats.already_covered, 1u);
  // ... and two spans over one name give one finding.
  OnePage twice({"Anna Muster"});
  // The second span lies wholly inside the boxes of the first, so it adds no finding even though
  // its own text is shorter.
  twice.span("Anna Muster").span("Muster");
  EXPECT_EQ(texts(twice.run()), (std::vector<std::string>{"Anna Muster"}));
}

TEST(ModelNameCandidates, HiddenText) {
  OnePage page({"Anna Muster"});
  for (PageWord& w : page.words) w.visible = 0;
  page.span("Anna Muster");
  ModelNameRun run = page.run();
  ASSERT_EQ(run.detections.size(), 1u);
  EXPECT_FALSE(run.detections[0].visible);
  EXPECT_EQ(run.detections[0].reason, std::string(MODEL_NAME_REASON) + std::string(REASON_INVISIBLE));
  // One visible word out of two is enough to make the whole finding visible and to take the suffix
  // for invisible text off its reason.
  page.words[1].visible = 1;
  run = page.run();
  EXPECT_TRUE(run.detections[0].visible);
  EXPECT_EQ(run.detections[0].reason, MODEL_NAME_REASON);
}

TEST(ModelNameCandidates, OffsetsAreCharactersNeverBytes) {
  // Every letter before the name takes two bytes: byte offsets would point elsewhere.
  OnePage page({"Ärzteverbände éèêë ÀÉÎÕÜ ça", "Frau François Brühlmann-Çelik"});
  page.span("François Brühlmann-Çelik");
  EXPECT_EQ(texts(page.run()), (std::vector<std::string>{"François Brühlmann-Çelik"}));

  // A span that starts or ends inside a word covers the whole words it touches; it is confirmed on
  // the words it reads (here the whole surname, or the whole first name).
  OnePage inside({"Sehr geehrte Frau Zoé Müller, danke"});
  const NerSpan whole = span_over(inside.result.text, "Zoé Müller", 0.8f);
  // Starting one character late reads "oé Müller", so the first name cannot confirm the span and
  // the surname set has to. The finding still covers the whole word Zoé.
  inside.result.spans.push_back({whole.start + 1, whole.end, 0.8f});
  EXPECT_EQ(texts(inside.run({}, SurnameSet{"müller"})), (std::vector<std::string>{"Zoé Müller,"}));
  // Here the end is cut by two characters, which leaves "Zoé Müll": the first name is whole and
  // confirms the span without a surname set.
  inside.result.spans = {{whole.start, whole.end - 2, 0.8f}};
  EXPECT_EQ(texts(inside.run()), (std::vector<std::string>{"Zoé Müller,"}));
  // With both ends cut the span reads "oé Müll". Neither part is a known name, so nothing is
  // found, although the words it touches are the same as before.
  inside.result.spans = {{whole.start + 1, whole.end - 2, 0.8f}};
  EXPECT_TRUE(inside.run().detections.empty());

  // Ranges outside the text, empty or reversed.
  OnePage bad({"Anna Muster"});
  const std::size_t n = char_count(bad.result.text);
  // The end of a span is exclusive, so n itself is still a valid end and n + 1 is the first one
  // out of range. All four scores are high enough, so the range alone rejects them.
  bad.result.spans = {{0, n + 1, 0.9f}, {3, 3, 0.9f}, {5, 2, 0.9f}, {n, n + 4, 0.9f}};
  const ModelNameRun run = bad.run();
  EXPECT_TRUE(run.detections.empty());
  EXPECT_EQ(run.stats.spans_bad_range, 4u);
}

TEST(SpanWords, TitleRoleAndNameTests) {
  EXPECT_TRUE(is_title_or_role_word("Gemeinderat"));
  EXPECT_TRUE(is_title_or_role_word("Gemeinderätin"));
  EXPECT_TRUE(is_title_or_role_word("Dr.med."));
  EXPECT_TRUE(is_title_or_role_word("Oberrichterin"));  // ends with a long role word
  EXPECT_TRUE(is_title_or_role_word("Vizegerichtsschreiber"));
  EXPECT_FALSE(is_title_or_role_word("Muster"));
  EXPECT_TRUE(is_title_or_role_word("l'avvocato"));  // a title word, elided or not
  EXPECT_TRUE(is_title_or_role_word("erede"));
  EXPECT_FALSE(is_title_or_role_word("l'erede"));  // elided: role words do not count
  // The article is stripped with a straight or a typographic apostrophe. The O' of O'Brien is part
  // of the name and stays.
  EXPECT_EQ(strip_elided_article("dell'Acqua"), "Acqua");
  EXPECT_EQ(strip_elided_article("d\u2019Anna"), "Anna");
  EXPECT_EQ(strip_elided_article("O'Brien"), "O'Brien");
  EXPECT_TRUE(has_name_like_word("Anna muster"));
  EXPECT_FALSE(has_name_like_word("ZH AG"));
  EXPECT_FALSE(has_name_like_word("H.-P."));
  EXPECT_FALSE(has_name_like_word("X___ Y___"));
  EXPECT_FALSE(has_name_like_word(""));
  // With an empty surname set, the listed first names still count: Anna is one of them, a lone A
  // is not.
  EXPECT_TRUE(has_known_name("Anna X", {}));
  EXPECT_FALSE(has_known_name("A X", {}));
  EXPECT_TRUE(has_known_name("Herr Muster", {"muster"}));
  EXPECT_TRUE(is_authority_text("Sozialversicherungsamt"));
  EXPECT_TRUE(is_authority_text("(Bezirksgericht),"));
  // Capitals before the hyphen do not suffice, as KESB-Verfahren shows, and case matters:
  // Iv-Stelle differs from IV-Stelle in one letter and fails.
  EXPECT_TRUE(is_authority_text("IV-Stelle"));
  EXPECT_FALSE(is_authority_text("KESB-Verfahren"));
  EXPECT_FALSE(is_authority_text("Iv-Stelle"));
  EXPECT_FALSE(is_authority_text("Muster"));
  // Both keys drop brackets, hyphens and commas, but this one keeps the umlaut. Surname sets hold
  // this form, as in SurnameSet{"müller"} above, so a folded key would miss the entry.
  EXPECT_EQ(lower_alnum_key("(Müller-Lüthi),"), "müllerlüthi");
  EXPECT_EQ(folded_alnum_key("Müller"), "muller");
}

TEST(SurnameSets, NeighboursOfKnownFirstNames) {
  const std::vector<std::string_view> texts{"Anna Muster und Hans-Peter Tervalm", "Dr. Peter", "Peter Gemeinderat",
                                            "Peter AB", "d'Anna Olvisse"};
  // A surname is learned from its place beside a known first name. Gemeinderat, Dr and AB also
  // stand beside Peter but are not learned: a role word, a title and two capitals do not pass as
  // surnames.
  const SurnameSet set = build_surname_set(texts);
  EXPECT_TRUE(set.contains("muster"));
  EXPECT_TRUE(set.contains("tervalm"));  // Hans-Peter is one letter word, and a listed name
  EXPECT_FALSE(set.contains("gemeinderat"));
  EXPECT_FALSE(set.contains("ab"));
  EXPECT_FALSE(set.contains("dr"));
  EXPECT_FALSE(set.contains("anna"));  // neither Muster nor d'Anna is a first name
  EXPECT_FALSE(set.contains("olvisse"));
}

// A document of pages, each with its words and, where the model read it, its result.
struct Document {
  std::vector<std::vector<PageWord>> pages;
  std::map<PageIndex, ModelPageResult> results;

  PageIndex add(std::vector<std::string> lines, bool read = true) {
    // The page number is the position in pages and also the key in results, so it has to be taken
    // before the page is pushed.
    const PageIndex page = static_cast<PageIndex>(pages.size());
    pages.push_back(page_words(lines, page));
    if (read) results[page].text = document_text(pages.back());
    return page;
  }
  void span(PageIndex page, std::string_view phrase, float score = 0.8f, std::size_t occurrence = 0) {
    // at() throws for a page added with read = false, so a span can be placed only on a page that
    // has a model result.
    ModelPageResult& r = results.at(page);
    r.spans.push_back(span_over(r.text, phrase, score, occurrence));
  }
  ModelNameRun confirm(const std::set<PageIndex>& isolated = {}, std::span<const Detection> existing = {}) const {
    return confirm_model_names(pages, results, existing, isolated);
  }
};

std::vector<std::string> texts_with_pages(const ModelNameRun& run) {
  std::vector<std::string> out;
  for (const Detection& d : run.detections) out.push_back(d.text + " @" + std::to_string(d.page));
  return out;
}

TEST(ConfirmModelNames, PagesWhoseTextChangedKeepNoSpans) {
  Document doc;
  doc.add({"Anna Muster"});
  doc.add({"Peter Kolmer"});
  doc.add({"Hans Tervalm"}, false);  // no model result
  doc.pages.emplace_back();          // a page without words
  doc.span(0, "Anna Muster");
  doc.span(1, "Peter Kolmer");
  doc.pages[1][1].text = "Kolmar";  // edited after the model read the page
  const ModelNameRun run = doc.confirm();
  EXPECT_EQ(texts_with_pages(run), (std::vector<std::string>{"Anna Muster @0"}));
  // The page without a model result and the page without words count neither as matched nor as
  // changed. The span of the edited page is not even counted as read.
  EXPECT_EQ(run.stats.pages_matched, 1u);
  EXPECT_EQ(run.stats.pages_changed, 1u);
  EXPECT_EQ(run.stats.spans_read, 1u);
  EXPECT_EQ(run.stats.created, 1u);
}

TEST(ConfirmModelNames, SurnamesOfIsolatedPagesStayThere) {
  Document doc;
  // This page has no span and gives no finding; it is here to teach the surname muster, without
  // which the single word on the other two pages would stay unconfirmed.
  doc.add({"Anna Muster"});
  doc.add({"Muster schreibt"});
  doc.add({"Muster antwortet"});
  doc.span(1, "Muster");
  doc.span(2, "Muster");
  // Learned on a page that counts for all: confirms everywhere.
  EXPECT_EQ(texts_with_pages(doc.confirm()), (std::vector<std::string>{"Muster @1", "Muster @2"}));
  // Learned on an isolated page: confirms on isolated pages only.
  EXPECT_EQ(texts_with_pages(doc.confirm({0, 2})), (std::vector<std::string>{"Muster @2"}));
}

TEST(ConfirmModelNames, NamesOnShapeInRunningHeadersAreWithdrawn) {
  const auto doc_with_header = [](std::vector<double> header_y, std::size_t pages) {
    Document doc;
    for (std::size_t p = 0; p < pages; ++p) {
      doc.add({"Tervalm Olvisse", "Seite"});
      // Both edges move by the same amount, so the words keep their height and the row keeps its
      // shape at the new position.
      const double dy = header_y[p] - doc.pages[p][0].rect.y0;
      for (std::size_t w = 0; w < 2; ++w) {
        doc.pages[p][w].rect.y0 += dy;
        doc.pages[p][w].rect.y1 += dy;
      }
      // The text is taken again after the move, because a page whose words no longer give the
      // stored text counts as changed and loses its spans.
      doc.results[static_cast<PageIndex>(p)].text = document_text(doc.pages[p]);
    }
    doc.span(0, "Tervalm Olvisse", 0.97f);
    return doc;
  };
  // The tops lie within 14 of each other on three pages, which makes the line a running header
  // although the model marked it on page 0 alone. The withdrawal also takes the name back out of
  // the created count.
  ModelNameRun run = doc_with_header({50, 60, 64}, 3).confirm();
  EXPECT_TRUE(run.detections.empty());
  EXPECT_EQ(run.stats.running_repeats_removed, 1u);
  EXPECT_EQ(run.stats.created, 0u);
  EXPECT_EQ(doc_with_header({50, 60}, 2).confirm().detections.size(), 1u);        // two pages: it stays
  EXPECT_EQ(doc_with_header({50, 200, 400}, 3).confirm().detections.size(), 1u);  // other heights: it stays
  // A name confirmed by a first name is never withdrawn.
  Document confirmed = doc_with_header({50, 60, 64}, 3);
  // The old span was measured on "Tervalm Olvisse" and must go before the words change. The order
  // matters: new words first, then the text built from them, then a span found in that text.
  confirmed.results[0].spans.clear();
  for (std::size_t p = 0; p < 3; ++p) confirmed.pages[p][0].text = "Anna";
  for (std::size_t p = 0; p < 3; ++p)
    confirmed.results[static_cast<PageIndex>(p)].text = document_text(confirmed.pages[p]);
  confirmed.span(0, "Anna Olvisse", 0.97f);
  EXPECT_EQ(confirmed.confirm().detections.size(), 1u);
}

TEST(ConfirmModelNames, RepeatedNamesBesideTheirOfficeTitle) {
  Document doc;
  doc.add({"Anna Muster ist Gemeinderätin.", "Gemeinderat Muster eröffnet die Sitzung."});
  doc.add({"Dank an Gemeinderat Muster.", "Muster Gemeinderat stimmt zu."});
  doc.add({"Gemeinderat Muster"});
  doc.add({"Gemeinderat | | | Muster"});  // a column apart: no match
  doc.span(0, "Gemeinderat Muster", 1.3f);
  // Page 2 is isolated, so the phrase found on page 0 is not searched there and its Gemeinderat
  // Muster gives no finding.
  const ModelNameRun run = doc.confirm({2});
  // The repeats on page 1 match with the title before or after the surname. Muster in the first
  // line of page 0 is left out, since its neighbours are Anna and ist, not the title.
  EXPECT_EQ(texts_with_pages(run), (std::vector<std::string>{"Muster @0", "Muster. @1", "Muster @1"}));
  ASSERT_EQ(run.detections.size(), 3u);
  EXPECT_FALSE(run.detections[0].needs_confirmation);
  const Detection& repeat = run.detections[1];
  // The model did not mark this place itself, so the repeat asks for confirmation, while the name
  // from the span does not. Its confidence comes from the phrase, with the score of 1.3 capped at
  // 1.
  EXPECT_TRUE(repeat.needs_confirmation);
  EXPECT_EQ(repeat.reason_code, MODEL_REPEAT_REASON_CODE);
  EXPECT_EQ(repeat.reason, MODEL_NAME_REASON);
  EXPECT_EQ(repeat.confidence, 1.0f);
  EXPECT_EQ(run.stats.repeats_created, 2u);
  // Both lists are working data for the steps after the candidates, and the finished document run
  // returns them empty.
  EXPECT_TRUE(run.repeat_phrases.empty());
  EXPECT_TRUE(run.shape_accepted.empty());
}

TEST(ConfirmModelNames, TheLaterRecordOfTheSameWordsDecides) {
  Document doc;
  // The first line makes muster a known surname; without it neither span below could be confirmed
  // and there would be no phrase to repeat.
  doc.add({"Anna Muster", "Gemeinderat Muster", "Gemeinderat Muster"});
  doc.add({"Gemeinderat Muster"});
  doc.span(0, "Gemeinderat Muster", 0.6f, 0);
  // Occurrence 1 puts this span on the third line, so the two spans give separate findings but
  // record the same phrase twice, with 0.6 and then 0.9.
  doc.span(0, "Gemeinderat Muster", 0.9f, 1);
  const ModelNameRun run = doc.confirm();
  // Two findings come from the spans on page 0 and the third is the repeat on page 1, which takes
  // its confidence from the second record.
  ASSERT_EQ(run.detections.size(), 3u);
  EXPECT_EQ(run.detections[2].page, 1u);
  EXPECT_EQ(run.detections[2].confidence, 0.9f);
}

}  // namespace
}  // namespace quarvelo
