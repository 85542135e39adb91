/*
 * Adds up document scores per rendering and prints tables, target verdicts and examples from them.
 * A caller adds each DocumentScore to a RenderingScores, keeps the single documents as
 * ScoredDocument, and hands both to print_quality. Tables, targets and look-alike counts read the
 * sums; the examples read the single documents, since they name the file. Figures for several
 * renderings are worked out from summed counts, not averaged from percentages. The verdicts are
 * only printed: no function here returns whether a target was met.
 */
#pragma once

// What bench_detect and bench_leak print about detection quality against the labelled corpus:
// recall, precision and box width per kind, for each rendering (righe, parole, scan), for the text
// renderings together and for all; the targets the detection is held to, each met or NOT MET; and
// the first examples of misses, false findings and marked look-alikes. Also how both take the files
// they are given.

#include <array>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "quarvelo/test-support/detect_score.hpp"

namespace quarvelo::bench {

using testing::corpus::DocumentScore;
using testing::corpus::Rendering;

// A folder gives its PDFs in name order; anything else is taken as a file.
inline void add_pdf_files(std::string_view arg, std::vector<std::filesystem::path>& files) {
  // A path that does not exist is no directory either, so it is added unchecked like a file.
  if (!std::filesystem::is_directory(arg)) {
    files.emplace_back(arg);
    return;
  }
  // Directory iteration has no fixed order; the set sorts the paths, so the same folder gives the
  // same sequence each time.
  std::set<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(arg)) {
    // Subfolders are not entered, and the comparison is case-sensitive: "a.PDF" is left out.
    if (entry.is_regular_file() && entry.path().extension() == ".pdf") found.insert(entry.path());
  }
  files.insert(files.end(), found.begin(), found.end());
}

// With nothing to divide by it prints "-", so that an empty row is not read as 0 %.
inline std::string percent(std::size_t part, std::size_t whole) {
  return whole == 0 ? "-" : fmt::format("{:.1f} %", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

// The unrounded value that targets are compared with. An empty whole counts as 1.0, so a target
// without data is met. 2299 of 2500 is 0.9196: percent shows 92.0 %, yet a target of 0.92 is not
// met.
inline double share(std::size_t part, std::size_t whole) {
  return whole == 0 ? 1.0 : static_cast<double>(part) / static_cast<double>(whole);
}

inline std::string_view met(bool ok) { return ok ? "met" : "NOT MET"; }

// The renderings a figure is given for: text (righe and parole together) and scans.
struct RenderingGroup {
  // More than a label: print_recall_target compares it with "scan" to choose the goal, so a
  // renamed scan group would be held to the text goals.
  std::string_view name;
  std::vector<Rendering> renderings;
};
inline const std::array<RenderingGroup, 2>& rendering_groups() {
  static const std::array<RenderingGroup, 2> groups{RenderingGroup{"text", {Rendering::Righe, Rendering::Parole}},
                                                    RenderingGroup{"scan", {Rendering::Scan}}};
  return groups;
}

// The document scores summed per rendering.
class RenderingScores {
 public:
  // The first score of a rendering creates its entry, so an absent entry means the rendering was
  // not scored, as opposed to scored with zero counts.
  void add(Rendering rendering, const DocumentScore& score) {
    testing::corpus::add_counts(by_rendering_[rendering], score);
  }
  bool has(Rendering rendering) const { return by_rendering_.contains(rendering); }
  // The pointer leads into the map and is valid only as long as this object lives; null when the
  // rendering was not scored.
  const DocumentScore* of(Rendering rendering) const {
    const auto it = by_rendering_.find(rendering);
    return it == by_rendering_.end() ? nullptr : &it->second;
  }
  // The sum over the renderings; none when none of them was scored.
  std::optional<DocumentScore> sum(std::span<const Rendering> renderings) const {
    std::optional<DocumentScore> total;
    for (Rendering r : renderings) {
      if (const DocumentScore* s = of(r)) {
        if (!total) total.emplace();
        testing::corpus::add_counts(*total, *s);
      }
    }
    return total;
  }

 private:
  std::map<Rendering, DocumentScore> by_rendering_;
};

// Recall divides by the labelled data and precision by the findings, so the two columns of a row
// have different bases. The last row totals the findings only and gives no recall.
inline void print_kind_table(std::string_view title, const DocumentScore& total) {
  fmt::print("\n{}\n", title);
  fmt::print("  {:<22} {:>6} {:>6} {:>8}   {:>8} {:>6} {:>9}   {:>6} {:>9} {:>7}\n", "kind", "data", "found", "recall",
             "findings", "right", "precision", "boxes", "median w.", ">1.3x");
  std::size_t findings = 0, right = 0;
  for (const auto& [kind, k] : total.kinds) {
    const testing::corpus::WidthSummary w = testing::corpus::summarize_widths(k.box_widths);
    fmt::print("  {:<22} {:>6} {:>6} {:>8}   {:>8} {:>6} {:>9}   {:>6} {:>9} {:>7}\n", kind, k.data, k.found,
               percent(k.found, k.data), k.detections, k.right, percent(k.right, k.detections), w.count,
               w.count == 0 ? std::string("-") : fmt::format("{:.2f}x", w.median),
               w.count == 0 ? std::string("-") : fmt::format("{:.1f} %", 100 * w.wide_share));
    findings += k.detections;
    right += k.right;
  }
  fmt::print("  {:<22} {:>32} {:>6} {:>9}\n", "all findings", findings, right, percent(right, findings));
}

// Per rendering, then each group of renderings, then everything.
inline void print_quality_tables(const RenderingScores& scores) {
  fmt::print(
      "\nquality per kind (a datum is found when findings of its kind cover {:.0f} % of each of its boxes, for an\n"
      "address npa_ch findings included; a finding is right when it lies over a datum of any kind; box width:\n"
      "for each box of a found datum, the reach of the findings of its kind over it on its line / its width)\n",
      testing::corpus::FOUND_SHARE * 100);
  for (Rendering r : testing::corpus::RENDERINGS) {
    if (const DocumentScore* s = scores.of(r)) {
      print_kind_table(fmt::format("rendering {}", testing::corpus::rendering_code(r)), *s);
    }
  }
  for (const RenderingGroup& g : rendering_groups()) {
    // A group of one rendering, here scan, would only repeat the table printed for that rendering
    // above.
    if (g.renderings.size() < 2) continue;
    if (const auto s = scores.sum(g.renderings)) print_kind_table(fmt::format("{} (all its renderings)", g.name), *s);
  }
  const auto all = scores.sum(testing::corpus::RENDERINGS);
  if (all) print_kind_table("all renderings", *all);
}

// A group of kinds held to one recall target on text and one on scans.
struct KindTarget {
  std::string_view label;
  std::vector<std::string_view> kinds;
  double text = 0, scan = 0;
};

// Used by the recall targets and by print_width_target, so a kind added here is held to both.
inline const std::vector<std::string_view>& checksum_and_reference_kinds() {
  static const std::vector<std::string_view> kinds{
      "iban",           "iban_ch",     "avs", "uid", "egrid", "carta_credito", "riferimento_pagamento",
      "numero_pratica", "numero_fondo"};
  return kinds;
}

inline const std::vector<KindTarget>& recall_targets() {
  static const std::vector<KindTarget> targets{
      {"checksum identifiers and reference numbers", checksum_and_reference_kinds(), 0.99, 0.97},
      {"phone numbers, e-mail addresses, plates", {"telefono", "email", "targa_ch"}, 0.97, 0.93},
      {"person names", {"nome_persona"}, 0.95, 0.90},
      {"birth dates", {"data_nascita"}, 0.97, 0.93},
      {"addresses", {"indirizzo"}, 0.97, 0.93},
      {"company names", {"nome_azienda"}, 0.95, 0.90},
  };
  return targets;
}

// Applied to each kind by itself, with the same value for text and scans.
inline constexpr double PRECISION_TARGET = 0.92;
inline constexpr double WIDE_SHARE_TARGET = 0.95;  // of boxes at most WIDE_BOX
inline constexpr double MEDIAN_WIDTH_TARGET = 1.1;

// Sums data and found over the kinds of the target; a kind missing from the scores adds nothing.
// 90 of 100 and 9 of 10 give 99 of 110, or 90.0 %, which misses a goal of 99 %.
inline void print_recall_target(const DocumentScore& total, const KindTarget& target, std::string_view group) {
  std::size_t data = 0, found = 0;
  for (std::string_view kind : target.kinds) {
    const auto it = total.kinds.find(std::string(kind));
    if (it == total.kinds.end()) continue;
    data += it->second.data;
    found += it->second.found;
  }
  const double goal = group == "scan" ? target.scan : target.text;
  fmt::print("  {:<4} {:<50} recall    {:>5}/{:<5} {:>8}  target {:.0f} % {}\n", group, target.label, found, data,
             percent(found, data), goal * 100, met(share(found, data) >= goal));
}

// Pools the widths of all boxes first, so the median is one over boxes and not over the medians of
// the kinds.
inline void print_width_target(const DocumentScore& total, std::string_view group) {
  std::vector<double> widths;
  for (std::string_view kind : checksum_and_reference_kinds()) {
    const auto it = total.kinds.find(std::string(kind));
    if (it != total.kinds.end())
      widths.insert(widths.end(), it->second.box_widths.begin(), it->second.box_widths.end());
  }
  const testing::corpus::WidthSummary w = testing::corpus::summarize_widths(widths);
  // Both conditions must hold: with 6 wide boxes in 100 this is 0.94, below 0.95, and the target
  // fails whatever the median. Without boxes it counts as met.
  const double narrow = 1 - w.wide_share;
  fmt::print("  {:<4} {:<50} box width {:>5} boxes, {:.1f} % <= {:.1f}x, median {:.2f}x  target {:.0f} %, {:.1f}x {}\n",
             group, "checksum identifiers and reference numbers", w.count, 100 * narrow, testing::corpus::WIDE_BOX,
             w.median, WIDE_SHARE_TARGET * 100, MEDIAN_WIDTH_TARGET,
             met(w.count == 0 || (narrow >= WIDE_SHARE_TARGET && w.median <= MEDIAN_WIDTH_TARGET)));
}

// Goes through the kinds that were scored, including those without a recall target. A kind without
// findings has no precision and gets no line. 23 of 25 just meets 0.92; 22 of 24 does not.
inline void print_precision_targets(const DocumentScore& total, std::string_view group) {
  for (const auto& [kind, k] : total.kinds) {
    if (k.detections == 0) continue;
    fmt::print("  {:<4} {:<50} precision {:>5}/{:<5} {:>8}  target {:.0f} % {}\n", group, kind, k.right, k.detections,
               percent(k.right, k.detections), PRECISION_TARGET * 100,
               met(share(k.right, k.detections) >= PRECISION_TARGET));
  }
}

// The targets for each group of renderings that was scored.
inline void print_targets(const RenderingScores& scores) {
  fmt::print("\ntargets\n");
  for (const RenderingGroup& g : rendering_groups()) {
    const auto total = scores.sum(g.renderings);
    // A group that was not scored prints nothing; otherwise its empty counts would show as met.
    if (!total) continue;
    for (const KindTarget& t : recall_targets()) print_recall_target(*total, t, g.name);
    print_width_target(*total, g.name);
    print_precision_targets(*total, g.name);
  }
}

// One scored document, with the rendering it was drawn in.
struct ScoredDocument {
  std::string file;
  Rendering rendering = Rendering::Righe;
  // Its lists of misses, false findings and marked look-alikes hold pointers, so what they point
  // to must live until print_examples has run.
  DocumentScore score;
};

inline void print_examples(std::span<const ScoredDocument> scores, std::size_t examples) {
  if (examples == 0) return;
  // Counts per kind across all documents, so the documents that come first in `scores` use up the
  // limit.
  std::map<std::string, std::size_t> shown;
  fmt::print("\nmissed data (up to {} per kind)\n", examples);
  for (const ScoredDocument& s : scores) {
    for (const testing::corpus::Datum* d : s.score.missed) {
      // The counter is compared before it is raised: with a limit of 2, the values 0 and 1 print
      // and the third miss does not. Pages count from 0 and are printed from 1.
      if (shown[d->kind]++ < examples)
        fmt::print("  {:<22} {:<34} p.{} \"{}\"\n", d->kind, s.file, d->boxes.front().page + 1, d->text);
    }
  }
  // The next list uses the same kind names; without clearing, a kind that reached its limit among
  // the misses would show no false findings.
  shown.clear();
  fmt::print("\nfalse findings (up to {} per kind)\n", examples);
  for (const ScoredDocument& s : scores) {
    for (const Detection* d : s.score.false_findings) {
      const std::string kind(d->kind.code());
      if (shown[kind]++ < examples) {
        fmt::print("  {:<22} {:<34} p.{} \"{}\" ({})\n", kind, s.file, d->page + 1, d->text, d->reason_code);
      }
    }
  }
  shown.clear();
  fmt::print("\nmarked look-alikes (up to {} per kind)\n", examples);
  for (const ScoredDocument& s : scores) {
    for (const auto& [look_alike, d] : s.score.marked) {
      // The limit here goes by what the look-alike is, not by the kind it was marked as.
      if (shown[look_alike->what]++ < examples) {
        fmt::print("  {:<14} {:<34} \"{}\" as {} \"{}\" ({})\n", look_alike->what, s.file, look_alike->text,
                   d->kind.code(), d->text, d->reason_code);
      }
    }
  }
}

inline void print_look_alikes(const RenderingScores& scores) {
  const auto all = scores.sum(testing::corpus::RENDERINGS);
  if (!all) return;
  fmt::print("\nlook-alikes marked with a kind they forbid (all renderings)\n");
  // The pair holds the number of look-alikes first and the marked ones second, hence the swapped
  // order in the output.
  for (const auto& [what, counts] : all->look_alikes)
    fmt::print("  {:<22} {:>5} of {:<5}\n", what, counts.second, counts.first);
}

// Everything the quality part of a benchmark prints.
inline void print_quality(const RenderingScores& totals, std::span<const ScoredDocument> scores, std::size_t examples) {
  print_quality_tables(totals);
  print_targets(totals);
  print_look_alikes(totals);
  print_examples(scores, examples);
}

}  // namespace quarvelo::bench
