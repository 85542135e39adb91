// What the export of a labelled corpus document still shows of its personal data, through the
// application's own road: each PDF opened into a session as the application opens it, analysed by
// run_document_analysis with the default settings (text layer, OCR where a page has no usable text,
// every rule detector; the name model only when QUARVELO_NER_DIR names its folder), exported at the
// default resolution by the export command's own road (run_export: render, paint, publish, inspect
// again). Then, for every labelled datum, on the exported pages:
//   - painted share: of each of its truth boxes (a scan's turned box followed along its own axes), the
//     paper that the export painted; below 90 % for any box the datum leaked: "scoperto";
//   - legibility: the exported page read by the engine's OCR (Tesseract, deu+fra+ita); a token of the
//     datum (letters and digits, 3 characters or more, case and accents ignored) read within its box
//     grown by 3 points: "leggibile".
// Prints per kind and for text (righe + parole) and scans: data, leaked, rate; the leak targets; the
// first leaks; and recall, precision and box width per kind from the findings the export painted (the
// session's entities that have redactions, with the redactions' rectangles), with their targets.
//
//   bench_leak [--jobs N] [--dpi N] [--examples N] [--json FILE] [--keep FOLDER] [--no-ocr] --truth FOLDER
//              FILE.pdf|FOLDER ...
//
// --keep FOLDER keeps the exported files there (named <stem>-export.pdf) to be looked at.
// --no-ocr judges the painted share alone (no OCR of the exported pages, about half the time): for
// quick rounds, never for the figures.
// The corpus comes from bench_detect_corpus (truth in <folder>/verita); a subset is chosen by the
// files named, e.g. <folder>/documenti/*-scan.pdf or <folder>/documenti/fattura-*.pdf. Documents run
// in parallel (--jobs, default 4), each with one page worker; the export of each goes to a temporary
// folder and is removed.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "analysis/analysis_run.hpp"
#include "bridge/eventi.hpp"
#include "export_command/export_document.hpp"
#include "quality_report.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/pdf-engine/pdfium_binding.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/detect_corpus_scan.hpp"
#include "quarvelo/test-support/detect_score.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/blocco.hpp"
#include "sessions/name_model_pass.hpp"
#include "sessions/sessions.hpp"

namespace {

namespace fs = std::filesystem;
using namespace quarvelo;
using namespace quarvelo::testing::corpus;
using Clock = std::chrono::steady_clock;

// The resolution the export dialog proposes.
constexpr std::uint32_t DEFAULT_DPI = 200;
// How far around a datum's box a word read by OCR still counts as read there.
constexpr double READ_GROWTH = 3.0;

struct Options {
  unsigned jobs = 4;
  std::uint32_t dpi = DEFAULT_DPI;
  std::size_t examples = 5;
  bool legibility = true;
  std::optional<fs::path> json;
  std::optional<fs::path> keep;
  fs::path truth;
  std::vector<fs::path> files;
};

// What the export left of one datum.
struct DatumOutcome {
  const Datum* datum = nullptr;
  double painted = 1;      // the least painted share over its boxes
  std::uint32_t page = 0;  // of that box
  std::optional<std::string> read;
  bool uncovered() const { return painted < PAINTED_SHARE; }
  bool leaked() const { return uncovered() || read.has_value(); }
  std::string_view why() const { return uncovered() ? "scoperto" : read ? "leggibile" : ""; }
};

struct DocumentOutcome {
  fs::path file;
  CorpusDocument truth;
  std::vector<Detection> painted;  // what the export paints, by finding
  DocumentScore score;
  std::vector<DatumOutcome> data;
  std::uint32_t pages = 0;
  double analysis = 0, exported = 0, measured = 0;
  std::string error;
};

// The export's events go nowhere: there is no front end to hear them.
class NoFrontEnd : public Emettitore {
 public:
  void consegna(std::string, std::string) override {}
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The session's entities that the export paints, each with the rectangles of its redactions.
std::vector<Detection> painted_findings(const DocumentSession& session) {
  std::vector<Detection> out;
  for (const Detection& entity : session.entities) {
    std::vector<PageRect> rects;
    for (const Redaction& r : session.redactions) {
      if (r.detection_id == entity.id) rects.push_back(r.rect);
    }
    if (rects.empty()) continue;
    out.push_back(entity);
    out.back().rects = std::move(rects);
  }
  return out;
}

struct PageImages {
  PageRaster source, exported;
  std::vector<std::uint8_t> source_grey, exported_grey;
  std::vector<PageWord> read;  // OCR of the exported page
};

std::optional<PageImages> page_images(const EngineDocument& source, const EngineDocument& exported, PageIndex p,
                                      std::uint32_t dpi, bool legibility, std::string& error) {
  auto before = render_pdf_page(source, p, dpi, true);
  auto after = render_pdf_page(exported, p, dpi, true);
  auto size = page_size(exported, p);
  if (!before || !after || !size) {
    error = fmt::format("page {} cannot be rendered", p + 1);
    return std::nullopt;
  }
  if (before->width != after->width || before->height != after->height) {
    error = fmt::format("page {}: the export is {}x{} pixels, the source {}x{}", p + 1, after->width, after->height,
                        before->width, before->height);
    return std::nullopt;
  }
  PageImages images{.source = std::move(*before), .exported = std::move(*after), .read = {}};
  if (legibility) {
    auto read = ocr_page(rgb_to_pgm(images.exported, size->displayed_width(), size->displayed_height(), p, dpi));
    if (!read) {
      error = fmt::format("page {}: OCR failed: {}", p + 1, read.error().message());
      return std::nullopt;
    }
    images.read = std::move(read->words);
  }
  images.source_grey = grey_of(images.source);
  images.exported_grey = grey_of(images.exported);
  return images;
}

void measure_box(DatumOutcome& outcome, const TruthBox& box, double rotation, const PageImages& images, double scale) {
  const GreyImage source{images.source_grey, images.source.width, images.source.height, scale};
  const GreyImage exported{images.exported_grey, images.exported.width, images.exported.height, scale};
  const double painted = painted_share(box_of_hull(box, rotation), source, exported);
  if (painted < outcome.painted) {
    outcome.painted = painted;
    outcome.page = box.page;
  }
  if (!outcome.read) {
    const std::vector<std::string> tokens = legibility_tokens(outcome.datum->text);
    outcome.read = token_read(tokens, box, images.read, READ_GROWTH);
    if (outcome.read) outcome.page = box.page;
  }
}

// Every datum's outcome from the exported file, page by page.
bool measure(DocumentOutcome& out, const fs::path& exported_file, const Options& options) {
  auto source = open_pdf_locked(out.file.string());
  auto exported = open_pdf_locked(exported_file.string());
  if (!source || !exported) {
    out.error = "the source or the export cannot be opened again";
    return false;
  }
  for (const Datum& d : out.truth.data) out.data.push_back({.datum = &d});
  std::set<std::uint32_t> pages;
  for (const Datum& d : out.truth.data)
    for (const TruthBox& b : d.boxes) pages.insert(b.page);
  for (const std::uint32_t p : pages) {
    const std::optional<PageImages> images =
        page_images(*source, *exported, p, options.dpi, options.legibility, out.error);
    if (!images) return false;
    for (DatumOutcome& o : out.data) {
      for (const TruthBox& b : o.datum->boxes) {
        if (b.page == p) measure_box(o, b, out.truth.rotation, *images, options.dpi / 72.0);
      }
    }
  }
  return true;
}

// Opens, analyses, exports and measures one document; the outcome's error tells what failed.
void run_document(DocumentOutcome& out, const Options& options, const std::shared_ptr<NerModelSlot>& model,
                  const fs::path& work) {
  const fs::path truth_file = options.truth / (out.file.stem().string() + ".json");
  std::optional<CorpusDocument> truth =
      fs::exists(truth_file) ? truth_from_json(testing::read_file(truth_file)) : std::nullopt;
  if (!truth) {
    out.error = "no truth in " + truth_file.string();
    return;
  }
  out.truth = std::move(*truth);
  AppState app;
  app.ner_model = model;
  app.analysis_workers = 1;
  auto document = open_pdf_locked(out.file.string());
  if (!document) {
    out.error = document.error().message();
    return;
  }
  out.pages = pdf_page_count(*document);
  auto id = insert_session(app, std::move(*document), out.file);
  if (!id) {
    out.error = id.error().message();
    return;
  }
  auto start = Clock::now();
  if (!run_document_analysis(app, *id, false)) {
    out.error = "the analysis failed";
    return;
  }
  out.analysis = seconds_since(start);
  out.painted = painted_findings(*app.sessions.lock().find(*id));

  start = Clock::now();
  Blocco blocco;
  NoFrontEnd events;
  const fs::path exported = work / (out.file.stem().string() + "-export.pdf");
  auto report = run_export(app, blocco, events, *id, options.dpi, exported, false);
  if (!report) {
    out.error = "the export failed: " + report.error().message;
    return;
  }
  out.exported = seconds_since(start);
  remove_session(app, *id);

  start = Clock::now();
  const bool measured = measure(out, exported, options);
  out.measured = seconds_since(start);
  if (!options.keep) fs::remove(exported);
  if (measured) out.score = score_document(out.truth, out.painted);
}

// The model the analyses share: the application's, reading the folder QUARVELO_NER_DIR names; none
// (the default holder, switched off) when the variable is unset or empty.
std::shared_ptr<NerModelSlot> name_model() {
  const char* folder = std::getenv("QUARVELO_NER_DIR");
  if (folder == nullptr || *folder == '\0') return AppState{}.ner_model;
  auto slot = application_model_slot();
  slot->set_model_folder(fs::path(folder));
  return slot;
}

void run_all(std::vector<DocumentOutcome>& outcomes, const Options& options) {
  const std::shared_ptr<NerModelSlot> model = name_model();
  testing::TempDir temporary;
  const fs::path work = options.keep.value_or(temporary.path());
  std::atomic<std::size_t> next{0};
  std::mutex print;
  const auto worker = [&] {
    for (std::size_t i; (i = next++) < outcomes.size();) {
      DocumentOutcome& out = outcomes[i];
      run_document(out, options, model, work);
      std::size_t leaked = 0;
      for (const DatumOutcome& o : out.data) leaked += o.leaked();
      std::lock_guard lock(print);
      if (!out.error.empty()) {
        fmt::print("{:<36} error: {}\n", out.file.filename().string(), out.error);
      } else {
        fmt::print("{:<36} {:>5} {:>10.1f} {:>10.1f} {:>10.1f} {:>6} {:>7}\n", out.file.filename().string(), out.pages,
                   out.analysis, out.exported, out.measured, out.data.size(), leaked);
      }
      std::fflush(stdout);
    }
  };
  std::vector<std::jthread> threads;
  for (unsigned j = 0; j < std::max(1u, options.jobs); ++j) threads.emplace_back(worker);
}

// ---- What is printed ----

struct LeakCount {
  std::size_t data = 0, leaked = 0, uncovered = 0, read = 0;
  void add(const DatumOutcome& o) {
    ++data;
    leaked += o.leaked();
    uncovered += o.uncovered();
    read += o.read.has_value();
  }
};

std::string_view group_of(Rendering rendering) { return rendering == Rendering::Scan ? "scan" : "text"; }

void print_leaks(const std::vector<DocumentOutcome>& outcomes) {
  std::map<std::string, std::map<std::string_view, LeakCount>> counts;  // kind -> group -> counts
  std::map<std::string_view, LeakCount> all;
  for (const DocumentOutcome& out : outcomes) {
    for (const DatumOutcome& o : out.data) {
      counts[o.datum->kind][group_of(out.truth.rendering)].add(o);
      all[group_of(out.truth.rendering)].add(o);
    }
  }
  fmt::print(
      "\nleaks per kind (leaked: painted less than {:.0f} % of a box (scoperto) or a token read by OCR in it "
      "(leggibile))\n",
      PAINTED_SHARE * 100);
  fmt::print("  {:<22} {:<5} {:>6} {:>7} {:>8} {:>9} {:>9}\n", "kind", "group", "data", "leaked", "rate", "scoperto",
             "leggibile");
  const auto row = [](std::string_view kind, std::string_view group, const LeakCount& c) {
    fmt::print("  {:<22} {:<5} {:>6} {:>7} {:>8} {:>9} {:>9}\n", kind, group, c.data, c.leaked,
               bench::percent(c.leaked, c.data), c.uncovered, c.read);
  };
  for (const auto& [kind, groups] : counts)
    for (const auto& [group, c] : groups) row(kind, group, c);
  for (const auto& [group, c] : all) row("all data", group, c);

  fmt::print("\nleak targets\n");
  struct LeakTarget {
    std::string_view label;
    std::vector<std::string_view> kinds;
    double text, scan;
  };
  const std::vector<LeakTarget> targets{
      {"checksum identifiers and reference numbers", bench::checksum_and_reference_kinds(), 0.0, 0.0},
      {"person names", {"nome_persona"}, 0.02, 0.05},
      {"birth dates", {"data_nascita"}, 0.02, 0.05},
      {"addresses", {"indirizzo"}, 0.02, 0.05},
  };
  for (std::string_view group : {"text", "scan"}) {
    for (const LeakTarget& t : targets) {
      LeakCount c;
      for (std::string_view kind : t.kinds) {
        const auto k = counts.find(std::string(kind));
        if (k == counts.end()) continue;
        const auto g = k->second.find(group);
        if (g == k->second.end()) continue;
        c.data += g->second.data;
        c.leaked += g->second.leaked;
      }
      if (c.data == 0) continue;
      const double goal = group == "scan" ? t.scan : t.text;
      fmt::print("  {:<4} {:<50} leaked {:>5}/{:<5} {:>8}  target <= {:.0f} % {}\n", group, t.label, c.leaked, c.data,
                 bench::percent(c.leaked, c.data), goal * 100, bench::met(bench::share(c.leaked, c.data) <= goal));
    }
  }
}

void print_leak_examples(const std::vector<DocumentOutcome>& outcomes, std::size_t examples) {
  if (examples == 0) return;
  fmt::print("\nfirst leaks (up to {} per kind and group)\n", examples);
  std::map<std::string, std::size_t> shown;
  for (const DocumentOutcome& out : outcomes) {
    for (const DatumOutcome& o : out.data) {
      if (!o.leaked()) continue;
      if (shown[fmt::format("{} {}", o.datum->kind, group_of(out.truth.rendering))]++ >= examples) continue;
      fmt::print("  {:<22} {:<36} p.{} \"{}\" {} (painted {:.0f} %{})\n", o.datum->kind, out.file.stem().string(),
                 o.page + 1, o.datum->text, o.why(), 100 * o.painted, o.read ? ", read \"" + *o.read + "\"" : "");
    }
  }
}

void write_json(const fs::path& path, const std::vector<DocumentOutcome>& outcomes) {
  nlohmann::json out = nlohmann::json::array();
  for (const DocumentOutcome& doc : outcomes) {
    for (const DatumOutcome& o : doc.data) {
      out.push_back({{"file", doc.file.filename().string()},
                     {"rendering", rendering_code(doc.truth.rendering)},
                     {"kind", o.datum->kind},
                     {"text", o.datum->text},
                     {"page", o.page + 1},
                     {"painted", o.painted},
                     {"read", o.read ? nlohmann::json(*o.read) : nlohmann::json(nullptr)},
                     {"leaked", o.leaked()},
                     {"why", o.why()}});
    }
  }
  std::ofstream(path) << out.dump(1) << '\n';
}

void print_quality(const std::vector<DocumentOutcome>& outcomes, std::size_t examples) {
  bench::RenderingScores totals;
  std::vector<bench::ScoredDocument> scores;
  for (const DocumentOutcome& out : outcomes) {
    if (!out.error.empty()) continue;
    totals.add(out.truth.rendering, out.score);
    scores.push_back({out.file.stem().string(), out.truth.rendering, out.score});
  }
  fmt::print("\nthe findings the export painted, against the truth");
  bench::print_quality(totals, scores, examples);
}

std::optional<Options> parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--jobs" || arg == "--dpi" || arg == "--examples" || arg == "--json" || arg == "--truth" ||
        arg == "--keep") {
      if (i + 1 >= argc) return std::nullopt;
      const std::string v = argv[++i];
      if (arg == "--jobs") o.jobs = static_cast<unsigned>(std::max(1, std::atoi(v.c_str())));
      if (arg == "--dpi") o.dpi = static_cast<std::uint32_t>(std::max(0, std::atoi(v.c_str())));
      if (arg == "--examples") o.examples = static_cast<std::size_t>(std::max(0, std::atoi(v.c_str())));
      if (arg == "--json") o.json = fs::path(v);
      if (arg == "--truth") o.truth = fs::path(v);
      if (arg == "--keep") o.keep = fs::path(v);
    } else if (arg == "--no-ocr") {
      o.legibility = false;
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      bench::add_pdf_files(arg, o.files);
    }
  }
  if (o.files.empty() || o.truth.empty() || check_dpi(o.dpi)) return std::nullopt;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    fmt::print(
        stderr,
        "usage: bench_leak [--jobs N] [--dpi N] [--examples N] [--json FILE] --truth FOLDER FILE.pdf|FOLDER ...\n"
        "  e.g. bench_leak --truth corpus/verita corpus/documenti\n"
        "       bench_leak --truth corpus/verita corpus/documenti/*-scan.pdf\n");
    return 2;
  }
  if (auto ready = pdfium_ready(); !ready) {
    fmt::print(stderr, "{}\n", ready.error().message());
    return 1;
  }
  if (options->keep) fs::create_directories(*options->keep);
  std::vector<DocumentOutcome> outcomes(options->files.size());
  for (std::size_t i = 0; i < outcomes.size(); ++i) outcomes[i].file = options->files[i];
  fmt::print("{} documents, {} at a time, export at {} dpi, name model {}{}\n", outcomes.size(), options->jobs,
             options->dpi, std::getenv("QUARVELO_NER_DIR") ? "from QUARVELO_NER_DIR" : "off",
             options->legibility ? "" : ", painted share only (no OCR of the exports: nothing is judged legible)");
  fmt::print("{:<36} {:>5} {:>10} {:>10} {:>10} {:>6} {:>7}\n", "file", "pages", "analysis s", "export s", "measure s",
             "data", "leaked");
  const auto start = Clock::now();
  run_all(outcomes, *options);
  const double wall = seconds_since(start);

  std::size_t failed = 0, pages = 0;
  double analysis = 0, exported = 0, measured = 0;
  for (const DocumentOutcome& out : outcomes) {
    failed += !out.error.empty();
    pages += out.pages;
    analysis += out.analysis;
    exported += out.exported;
    measured += out.measured;
  }
  fmt::print(
      "\n{} documents ({} failed), {} pages in {:.1f} s wall clock; summed over documents: analysis {:.1f} s, "
      "export {:.1f} s, measure {:.1f} s\n",
      outcomes.size(), failed, pages, wall, analysis, exported, measured);
  print_leaks(outcomes);
  print_leak_examples(outcomes, options->examples);
  print_quality(outcomes, options->examples);
  if (options->json) write_json(*options->json, outcomes);
  return failed == 0 ? 0 : 1;
}
