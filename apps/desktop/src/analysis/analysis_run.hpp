#pragma once

// The analysis of one open document, from its first page to its last, leaving the result in its
// session: every page's text layer is read (by OCR when it is thin), its drawn content compared with
// the text layer, its QR codes decoded, the name model and the detectors run on its readings, and
// everything merged into the session's entities and automatic redactions.

#include <expected>
#include <variant>

#include "sessions/app_state.hpp"
#include "sessions/command_errors.hpp"

namespace quarvelo {

// No session with the id (at the start or at any step); the session is being analysed already; or
// every page failed (the first page's engine error).
using AnalysisError = std::variant<UnknownDocument, DetectionRunning, EngineError>;

// Runs on the caller's thread and returns when the document is done. `batch` chooses the progress
// slot: the batch's, else the single document's.
std::expected<void, AnalysisError> run_document_analysis(AppState& app, const Uuid& id, bool batch);

// The claim of a session by one run, from the claim until the run returns by whatever path.
class AnalysisGuard {
 public:
  AnalysisGuard(AppState& app, const Uuid& id, std::uint64_t generation)
      : app_(app), id_(id), generation_(generation) {}
  AnalysisGuard(const AnalysisGuard&) = delete;
  AnalysisGuard& operator=(const AnalysisGuard&) = delete;
  ~AnalysisGuard();

 private:
  friend void release_analysis_guard(const AnalysisGuard& guard);
  AppState& app_;
  Uuid id_;
  std::uint64_t generation_;
};

// A run that ends without concluding leaves its session interrupted (unless another run or the
// session's removal took it over).
void release_analysis_guard(const AnalysisGuard& guard);

// The command with which the front end has an open document analysed: installs its progress
// reporter (which stays installed) and runs the analysis.
std::expected<void, AnalysisError> detect_entities(AppState& app, const Uuid& id, ProgressCallback reporter);

}  // namespace quarvelo
