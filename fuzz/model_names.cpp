// The confirmation of the name model's spans over a whole document: any page words on any pages, and
// spans with any character offsets and scores (the model's output is read as it comes), some pages
// isolated, the rule findings of the pages already in the list.
// Input: page words as text (support/page_words_text.hpp), and in the same text
//
//   n <page> <start> <end> <score>   a span the model found on the page
//   i <page>                         the page learns surnames only for itself
//
// Each page's model text is the text of its words, as the analysis gives it.

#include <cstdlib>
#include <map>
#include <set>

#include "fuzz_input.hpp"
#include "page_words_text.hpp"
#include "quarvelo/detection-core/model_names.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"

using namespace quarvelo;

namespace {

struct ModelInput {
  std::map<PageIndex, std::vector<NerSpan>> spans;
  std::set<PageIndex> isolated;
};

ModelInput read_model_lines(std::string_view text) {
  ModelInput input;
  fuzz::for_each_tagged_line(text, [&](char kind, std::string_view rest) {
    std::string numbers(rest);
    char* at = numbers.data();
    const auto page = static_cast<PageIndex>(std::strtoul(at, &at, 10));
    if (kind == 'i') input.isolated.insert(page);
    if (kind != 'n' || input.spans[page].size() >= 64) return;
    NerSpan span;
    span.start = std::strtoull(at, &at, 10);
    span.end = std::strtoull(at, &at, 10);
    span.score = std::strtof(at, &at);
    input.spans[page].push_back(span);
  });
  return input;
}

// The words split into pages where the page changes, in the order they come.
std::vector<std::vector<PageWord>> split_pages(const std::vector<PageWord>& words) {
  std::vector<std::vector<PageWord>> pages;
  for (const PageWord& w : words) {
    if (pages.empty() || pages.back().front().page != w.page) pages.emplace_back();
    pages.back().push_back(w);
  }
  return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto input = fuzz::read_page_words(text);
  ModelInput model = read_model_lines(text);
  const auto pages = split_pages(input.words);

  std::map<PageIndex, ModelPageResult> results;
  std::vector<Detection> existing;
  for (const auto& words : pages) {
    ModelPageResult& result = results[words.front().page];
    result.text = document_text(words);
    result.spans = std::move(model.spans[words.front().page]);
    detect_names_in_text(lines_from_words(words), existing);
  }

  const ModelNameRun run = confirm_model_names(pages, results, existing, model.isolated);
  fuzz::check_findings(run.detections, input.words);
  if (run.stats.created + run.stats.repeats_created != run.detections.size()) std::abort();
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
#include <fmt/format.h>

#include "fixtures.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/test-support/page_words.hpp"

namespace {

// A span over each phrase on the page, in characters of the page's text.
std::string spans_over(const std::vector<PageWord>& words, std::initializer_list<std::string_view> phrases) {
  const std::string text = document_text(words);
  std::string out;
  for (const std::string_view phrase : phrases) {
    const std::size_t at = text.find(phrase);
    if (at == std::string::npos) continue;
    const std::size_t start = char_count(std::string_view(text).substr(0, at));
    out += fmt::format("n {} {} {} 0.9\n", words.front().page, start, start + char_count(phrase));
  }
  return out;
}

}  // namespace

// The fixtures' words with a span over the start of each page, and a document of three pages whose
// names the model found: a letterhead name on every page, names confirmed by a first name or by a
// surname seen beside one, a title with a surname that recurs, an isolated page.
std::vector<std::string> quarvelo::fuzz::seeds() {
  std::vector<std::string> out;
  for (const std::string& words : page_words_seeds()) out.push_back(words + "n 0 0 12 0.8\n");
  std::string document;
  std::vector<PageWord> all;
  for (PageIndex page = 0; page < 3; ++page) {
    const auto words = testing::page_words(
        {"Kanzlei Tervalm Rechtsanwälte", "Sehr geehrte Frau Anna Muster, Gemeinderat Kolmer und Peter Brunner",
         page == 1 ? "Anna Muster und Hans Zeller sowie Gemeinderat Kolmer" : "Muster Immobilien AG, Zürich"},
        page);
    document += spans_over(words, {"Tervalm", "Anna Muster", "Kolmer", "Peter Brunner", "Hans Zeller"});
    all.insert(all.end(), words.begin(), words.end());
  }
  out.push_back(write_page_words(all) + document + "i 2\n");
  return out;
}
#endif
