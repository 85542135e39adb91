// The rule-based detection of whole documents: text extraction, then per page the identifier pass,
// the page pass and the filled form fields, then the document pass, as the analysis runs them
// (without OCR and without the name model). Prints pages per second beside `pdftotext -bbox` on the
// same files; with --json writes every finding of each file; with --truth scores the findings
// against the labelled corpus (recall per kind of datum, precision per kind of finding, the width of
// the findings over each found datum), per rendering and for the text renderings together, and
// prints the targets as met or NOT MET.
//
//   bench_detect [--runs N] [--json FOLDER] [--truth FOLDER] [--examples N] FILE.pdf|FOLDER ...
//
// The corpus comes from bench_detect_corpus; its truth folder is <folder>/verita. Scans (files whose
// truth says "rendering": "scan", or named *-scan.pdf when there is no truth) are skipped: they have no
// text layer and this program runs no OCR; bench_leak measures them through the analysis.

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "bench_timing.hpp"
#include "quality_report.hpp"
#include "quarvelo/detection-core/document_pass.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/detect_score.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace quarvelo;
using namespace quarvelo::testing::corpus;

struct Options {
  int runs = 3;
  std::size_t examples = 5;
  std::optional<fs::path> json;
  std::optional<fs::path> truth;
  std::vector<fs::path> files;
};

// The findings of one document, with the time of each stage.
struct Run {
  std::vector<std::vector<PageWord>> pages;
  std::vector<Detection> detections;
  double extraction = 0, page_passes = 0, document = 0;
};

std::optional<Run> detect_document(const fs::path& file, int runs) {
  auto document = open_pdf_locked(file.string());
  if (!document) {
    fmt::print(stderr, "{}: {}\n", file.string(), document.error().message());
    return std::nullopt;
  }
  const PageIndex pages = pdf_page_count(*document);
  Run run;
  run.pages.resize(pages);
  bool failed = false;
  run.extraction = bench::best_time(
      [&] {
        for (PageIndex p = 0; p < pages; ++p) {
          auto words = extract_page_text(*document, p);
          if (!words) failed = true;
          run.pages[p] = words ? std::move(*words) : std::vector<PageWord>{};
        }
      },
      runs);
  if (failed) fmt::print(stderr, "{}: some pages could not be read\n", file.string());
  std::vector<Detection> per_page;
  run.page_passes = bench::best_time(
      [&] {
        per_page.clear();
        for (const std::vector<PageWord>& words : run.pages) {
          std::vector<Detection> found = page_rule_findings(words);
          per_page.insert(per_page.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        }
      },
      runs);
  std::vector<Detection> document_findings;
  run.document = bench::best_time([&] { document_findings = document_pass(run.pages, per_page); }, runs);
  run.detections = std::move(per_page);
  run.detections.insert(run.detections.end(), document_findings.begin(), document_findings.end());
  return run;
}

// Seconds of `pdftotext -bbox FILE /dev/null`, the best of `runs`; none when it cannot run.
std::optional<double> pdftotext_bbox(const fs::path& file, int runs) {
  std::optional<double> best;
  for (int i = 0; i < runs; ++i) {
    std::vector<std::string> argv{"pdftotext", "-bbox", file.string(), "/dev/null"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = best ? std::min(*best, seconds) : seconds;
  }
  return best;
}

nlohmann::json detection_json(const Detection& d) {
  nlohmann::json rects = nlohmann::json::array();
  for (const PageRect& r : d.rects) rects.push_back({{"x0", r.x0}, {"y0", r.y0}, {"x1", r.x1}, {"y1", r.y1}});
  static constexpr const char* REVIEW[] = {"undecided", "accepted", "rejected"};
  nlohmann::json j{{"id", d.id.to_string()},
                   {"page", d.page},
                   {"kind", d.kind.code()},
                   {"rects", rects},
                   {"text", d.text},
                   {"normalized_value", d.normalized_value},
                   {"reason", d.reason},
                   {"reason_code", d.reason_code},
                   {"confidence", d.confidence},
                   {"visible", d.visible},
                   {"needs_confirmation", d.needs_confirmation},
                   {"reviewed_by_user", d.reviewed_by_user},
                   {"review", REVIEW[static_cast<int>(d.review)]}};
  if (d.kind.rule()) j["rule"] = d.kind.rule()->to_string();
  return j;
}

void write_json(const fs::path& folder, const fs::path& file, std::span<const Detection> detections) {
  nlohmann::json out = nlohmann::json::array();
  for (const Detection& d : detections) out.push_back(detection_json(d));
  std::ofstream(folder / (file.stem().string() + ".json")) << out.dump(1) << '\n';
}

std::optional<Options> parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--runs" || arg == "--examples" || arg == "--json" || arg == "--truth") {
      const std::optional<std::string> v = value();
      if (!v) return std::nullopt;
      if (arg == "--runs") o.runs = std::max(1, std::atoi(v->c_str()));
      if (arg == "--examples") o.examples = static_cast<std::size_t>(std::max(0, std::atoi(v->c_str())));
      if (arg == "--json") o.json = fs::path(*v);
      if (arg == "--truth") o.truth = fs::path(*v);
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      bench::add_pdf_files(arg, o.files);
    }
  }
  if (o.files.empty()) return std::nullopt;
  return o;
}

// The truth of the file from the truth folder; none (with a message) when it cannot be read.
std::optional<CorpusDocument> truth_of(const fs::path& folder, const fs::path& file) {
  const fs::path truth_file = folder / (file.stem().string() + ".json");
  std::optional<CorpusDocument> truth;
  if (fs::exists(truth_file)) truth = truth_from_json(testing::read_file(truth_file));
  if (!truth) fmt::print(stderr, "no truth for {} in {}\n", file.filename().string(), truth_file.string());
  return truth;
}

bool is_scan(const std::optional<CorpusDocument>& truth, const fs::path& file) {
  return truth ? truth->rendering == Rendering::Scan : file.stem().string().ends_with("-scan");
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    fmt::print(stderr,
               "usage: bench_detect [--runs N] [--json FOLDER] [--truth FOLDER] [--examples N] FILE.pdf|FOLDER ...\n"
               "  scans (-scan) are skipped: no OCR here; bench_leak measures them\n");
    return 2;
  }
  if (auto ready = pdfium_ready(); !ready) {
    fmt::print(stderr, "{}\n", ready.error().message());
    return 1;
  }
  if (options->json) fs::create_directories(*options->json);

  fmt::print("{:<34} {:>5} {:>8} | {:>11} {:>11} {:>11} | {:>15}\n", "file", "pages", "findings", "extract p/s",
             "detect p/s", "doc pass ms", "pdftotext -bbox");
  std::size_t total_pages = 0, files = 0, scans = 0;
  double total_extract = 0, total_detect = 0, total_reference = 0;
  bool reference_ok = true;
  bench::RenderingScores totals;
  std::vector<bench::ScoredDocument> scores;
  std::vector<CorpusDocument> truths;  // the scores point into them
  truths.reserve(options->files.size());
  std::vector<Run> kept;
  kept.reserve(options->files.size());
  for (const fs::path& file : options->files) {
    std::optional<CorpusDocument> truth = options->truth ? truth_of(*options->truth, file) : std::nullopt;
    if (is_scan(truth, file)) {
      ++scans;
      continue;
    }
    std::optional<Run> run = detect_document(file, options->runs);
    if (!run) return 1;
    ++files;
    const std::size_t pages = run->pages.size();
    const double detect = run->page_passes + run->document;
    const std::optional<double> reference = pdftotext_bbox(file, options->runs);
    reference_ok = reference_ok && reference.has_value();
    fmt::print("{:<34} {:>5} {:>8} | {:>11.1f} {:>11.1f} {:>11.2f} | {:>11.1f} p/s\n", file.filename().string(), pages,
               run->detections.size(), pages / run->extraction, pages / detect, run->document * 1000,
               reference ? pages / *reference : 0.0);
    total_pages += pages;
    total_extract += run->extraction;
    total_detect += detect;
    total_reference += reference.value_or(0);
    if (options->json) write_json(*options->json, file, run->detections);
    if (truth) {
      truths.push_back(std::move(*truth));
      kept.push_back(std::move(*run));
      DocumentScore score = score_document(truths.back(), kept.back().detections);
      totals.add(truths.back().rendering, score);
      scores.push_back({file.stem().string(), truths.back().rendering, std::move(score)});
    }
  }
  fmt::print(
      "\n{} files, {} pages: extraction {:.1f} p/s, rule-based detection {:.1f} p/s (one thread), "
      "pdftotext -bbox {}\n",
      files, total_pages, total_pages / total_extract, total_pages / total_detect,
      reference_ok ? fmt::format("{:.1f} p/s", total_pages / total_reference) : std::string("not available"));
  if (scans > 0) fmt::print("{} scans skipped: no OCR here, bench_leak measures them\n", scans);
  if (options->truth) bench::print_quality(totals, scores, options->examples);
  return 0;
}
