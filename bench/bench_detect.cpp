// The rule-based detection of whole documents: text extraction, then per page the identifier pass,
// the page pass and the filled form fields, then the document pass, as the analysis runs them
// (without OCR and without the name model). Prints pages per second beside `pdftotext -bbox` on the
// same files; with --json writes every finding of each file; with --truth scores the findings
// against the labelled corpus (recall per kind of datum, precision per kind of finding).
//
//   bench_detect [--runs N] [--json FOLDER] [--truth FOLDER] [--examples N] FILE.pdf|FOLDER ...
//
// The corpus comes from bench_detect_corpus; its truth folder is <folder>/verita.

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

std::string percent(std::size_t part, std::size_t whole) {
  return whole == 0 ? "-" : fmt::format("{:.1f} %", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

// Recall of a group of kinds, and the share of the target.
void print_group(const DocumentScore& total, std::string_view label, std::initializer_list<std::string_view> kinds,
                 double target) {
  std::size_t data = 0, found = 0;
  for (std::string_view kind : kinds) {
    const auto it = total.kinds.find(std::string(kind));
    if (it == total.kinds.end()) continue;
    data += it->second.data;
    found += it->second.found;
  }
  const double recall = data == 0 ? 1.0 : static_cast<double>(found) / static_cast<double>(data);
  fmt::print("  {:<58} {:>5}/{:<5} {:>8}  target {:.0f} % {}\n", label, found, data, percent(found, data), target * 100,
             recall >= target ? "met" : "NOT MET");
}

void print_quality(const DocumentScore& total, std::span<const std::pair<std::string, DocumentScore>> scores,
                   std::size_t examples) {
  fmt::print(
      "\nquality per kind (a datum is found when findings of its kind cover {:.0f} % of each of its boxes,\n"
      "for an address npa_ch findings included; a finding is right when it lies over a datum of any kind)\n",
      FOUND_SHARE * 100);
  fmt::print("  {:<22} {:>6} {:>6} {:>8}   {:>8} {:>6} {:>9}\n", "kind", "data", "found", "recall", "findings", "right",
             "precision");
  std::size_t findings = 0, right = 0;
  for (const auto& [kind, k] : total.kinds) {
    fmt::print("  {:<22} {:>6} {:>6} {:>8}   {:>8} {:>6} {:>9}\n", kind, k.data, k.found, percent(k.found, k.data),
               k.detections, k.right, percent(k.right, k.detections));
    findings += k.detections;
    right += k.right;
  }
  fmt::print("  {:<22} {:>46} {:>6} {:>9}\n", "all findings", findings, right, percent(right, findings));
  fmt::print("\ntargets\n");
  print_group(total, "checksum identifiers (IBAN, AVS, UID, E-GRID, cards, QR/RF refs)",
              {"iban", "iban_ch", "avs", "uid", "egrid", "carta_credito", "riferimento_pagamento"}, 0.99);
  print_group(total, "addresses, phone numbers, e-mail addresses", {"indirizzo", "telefono", "email"}, 0.97);
  print_group(total, "person names and birth dates", {"nome_persona", "data_nascita"}, 0.95);
  const double precision = findings == 0 ? 1.0 : static_cast<double>(right) / static_cast<double>(findings);
  fmt::print("  {:<58} {:>5}/{:<5} {:>8}  target 90 % {}\n", "precision, all findings", right, findings,
             percent(right, findings), precision >= 0.9 ? "met" : "NOT MET");

  fmt::print("\nlook-alikes marked with a kind they forbid\n");
  for (const auto& [what, counts] : total.look_alikes) {
    fmt::print("  {:<22} {:>5} of {:<5}\n", what, counts.second, counts.first);
  }
  if (examples == 0) return;
  std::map<std::string, std::size_t> shown;
  fmt::print("\nmissed data (up to {} per kind)\n", examples);
  for (const auto& [file, score] : scores) {
    for (const Datum* d : score.missed) {
      if (shown[d->kind]++ < examples)
        fmt::print("  {:<22} {:<28} p.{} \"{}\"\n", d->kind, file, d->boxes.front().page + 1, d->text);
    }
  }
  shown.clear();
  fmt::print("\nfalse findings (up to {} per kind)\n", examples);
  for (const auto& [file, score] : scores) {
    for (const Detection* d : score.false_findings) {
      const std::string kind(d->kind.code());
      if (shown[kind]++ < examples) {
        fmt::print("  {:<22} {:<28} p.{} \"{}\" ({})\n", kind, file, d->page + 1, d->text, d->reason_code);
      }
    }
  }
  shown.clear();
  fmt::print("\nmarked look-alikes (up to {} per kind)\n", examples);
  for (const auto& [file, score] : scores) {
    for (const auto& [look_alike, d] : score.marked) {
      if (shown[look_alike->what]++ < examples) {
        fmt::print("  {:<14} {:<28} \"{}\" as {} \"{}\" ({})\n", look_alike->what, file, look_alike->text,
                   d->kind.code(), d->text, d->reason_code);
      }
    }
  }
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
    } else if (fs::is_directory(arg)) {
      std::set<fs::path> found;
      for (const auto& entry : fs::directory_iterator(arg)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") found.insert(entry.path());
      }
      o.files.insert(o.files.end(), found.begin(), found.end());
    } else {
      o.files.emplace_back(arg);
    }
  }
  if (o.files.empty()) return std::nullopt;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    fmt::print(stderr,
               "usage: bench_detect [--runs N] [--json FOLDER] [--truth FOLDER] [--examples N] FILE.pdf|FOLDER ...\n");
    return 2;
  }
  if (auto ready = pdfium_ready(); !ready) {
    fmt::print(stderr, "{}\n", ready.error().message());
    return 1;
  }
  if (options->json) fs::create_directories(*options->json);

  fmt::print("{:<34} {:>5} {:>8} | {:>11} {:>11} {:>11} | {:>15}\n", "file", "pages", "findings", "extract p/s",
             "detect p/s", "doc pass ms", "pdftotext -bbox");
  std::size_t total_pages = 0;
  double total_extract = 0, total_detect = 0, total_reference = 0;
  bool reference_ok = true;
  DocumentScore total;
  std::vector<std::pair<std::string, DocumentScore>> scores;
  std::vector<CorpusDocument> truths;  // the scores point into them
  truths.reserve(options->files.size());
  std::vector<Run> kept;
  kept.reserve(options->files.size());
  for (const fs::path& file : options->files) {
    std::optional<Run> run = detect_document(file, options->runs);
    if (!run) return 1;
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
    if (options->truth) {
      const fs::path truth_file = *options->truth / (file.stem().string() + ".json");
      std::optional<CorpusDocument> truth = truth_from_json(testing::read_file(truth_file));
      if (!truth) {
        fmt::print(stderr, "no truth for {} in {}\n", file.filename().string(), truth_file.string());
        continue;
      }
      truths.push_back(std::move(*truth));
      kept.push_back(std::move(*run));
      DocumentScore score = score_document(truths.back(), kept.back().detections);
      add_counts(total, score);
      scores.emplace_back(file.stem().string(), std::move(score));
    }
  }
  fmt::print(
      "\n{} files, {} pages: extraction {:.1f} p/s, rule-based detection {:.1f} p/s (one thread), "
      "pdftotext -bbox {}\n",
      options->files.size(), total_pages, total_pages / total_extract, total_pages / total_detect,
      reference_ok ? fmt::format("{:.1f} p/s", total_pages / total_reference) : std::string("not available"));
  if (options->truth) print_quality(total, scores, options->examples);
  return 0;
}
