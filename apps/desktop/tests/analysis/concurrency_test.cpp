// Two analyses, page renders, summaries and pre-flight checks at once on two documents: run under
// ThreadSanitizer by the tsan preset, and in the normal build as a plain test.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "analysis/analysis_fixture.hpp"
#include "sessions/page_render.hpp"
#include "sessions/preflight.hpp"

namespace quarvelo {
namespace {

using testing::line;
using testing::TestPage;

class Concurrency : public testing::AnalysisTest {};

TEST_F(Concurrency, TwoAnalysesWithPageRendersSummariesAndPreflightChecks) {
  app_.analysis_workers = 2;
  const TestPage text{.runs = {line("Anna Rossi wohnt in Bern", 10, 80)}};
  const TestPage thin{.runs = {line("Seite 1234", 10, 80, 24)}};
  const Uuid a = open_session(testing::test_pdf({text, thin, text}), "a.pdf");
  const Uuid b = open_session(testing::test_pdf({thin, text}), "b.pdf");
  std::atomic<int> reports{0};
  app_.batch_progress.install([&](const ProgressDto&) { ++reports; });

  std::atomic<bool> done{false};
  std::vector<std::future<void>> viewers;
  for (const Uuid& id : {a, b}) {
    // The id is captured by copy: the loop variable refers to an element of the temporary list {a,
    // b}, which is gone after the loop while the task still runs.
    viewers.push_back(std::async(std::launch::async, [&, id] {
      while (!done) {
        // Both viewers ask for pages 0 and 1, because b has just two pages and a higher bound
        // would ask for one it lacks.
        for (PageIndex p = 0; p < 2; ++p) EXPECT_TRUE(render_page(app_, id, p, 72));
        EXPECT_TRUE(document_summary(app_, id));
      }
    }));
  }
  auto preflight = std::async(std::launch::async, [&] { return preflight_document(app_, a); });
  auto first = std::async(std::launch::async, [&] { return detect_entities(app_, a, recorder()); });
  auto second = std::async(std::launch::async, [&] { return run_document_analysis(app_, b, true); });
  // EXPECT and not ASSERT: leaving the test before done is set would block for ever in the
  // destructors of the viewers' futures, which wait for their tasks.
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  EXPECT_TRUE(preflight.get());
  done = true;
  for (auto& v : viewers) v.get();

  // Document a has three pages and b two; only the analysis of a is given recorder().
  EXPECT_EQ(events_.size(), 3u);
  EXPECT_EQ(reports.load(), 2);
  for (const Uuid& id : {a, b}) {
    EXPECT_EQ(with_session(id, [](DocumentSession& s) { return s.detection_status; }), DetectionStatus::Concluded);
  }
  // Every task has been joined by now, so no demand for the lock may still be counted.
  EXPECT_EQ(app_.lock_demand.value(), 0);
}

}  // namespace
}  // namespace quarvelo
