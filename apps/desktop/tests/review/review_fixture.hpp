#pragma once

// What the review tests share: sessions opened from PDFs the tests write, findings placed into a
// session by hand, and a check that every command leaves the lock-demand counter where it found it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/kinds.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/session_fixture.hpp"

namespace quarvelo::testing {

class ReviewTest : public SessionTest {
 protected:
  void TearDown() override { EXPECT_EQ(app_.lock_demand.value(), 0) << "an announcement was left raised"; }

  // Changes a session under the lock, as the analysis would.
  template <class Change>
  void edit(const Uuid& id, Change change) {
    with_session(id, [&](DocumentSession& s) {
      change(s);
      return 0;
    });
  }

  // Adds accepted findings with their automatic redactions, as the analysis leaves them.
  void add_accepted(const Uuid& id, std::vector<Detection> findings) {
    edit(id, [&](DocumentSession& s) {
      for (Detection& d : findings) {
        d.review = ReviewDecision::Accepted;
        for (const PageRect& r : d.rects) s.redactions.push_back(entity_redaction(d, r));
        s.entities.push_back(std::move(d));
      }
    });
  }

  std::vector<Redaction> redactions(const Uuid& id) {
    return with_session(id, [](DocumentSession& s) { return s.redactions; });
  }
  std::vector<Detection> entities(const Uuid& id) {
    return with_session(id, [](DocumentSession& s) { return s.entities; });
  }
};

inline Detection finding(EntityKind kind, std::string text, std::vector<PageRect> rects, PageIndex page = 0,
                         float confidence = 1.0f, std::string reason = "checksum EAN-13 valido") {
  std::string value = text;
  return new_detection(kind, page, std::move(rects), std::move(text), std::move(value), confidence, "prova",
                       std::move(reason), true);
}

inline PageRect box(double x0, double y0, double x1, double y1) { return PageRect{x0, y0, x1, y1}; }

inline Uuid uuid(const char* text) { return *Uuid::parse(text); }

// A page of lines of text in Helvetica 12, one run per line, 20 points apart from the top.
inline PageSpec text_page(std::vector<std::string> lines, int rotate = 0, int render_mode = 0) {
  PageSpec page{.rotate = rotate};
  double y = 780;
  for (std::string& line : lines) {
    page.runs.push_back(TextRun{.text = std::move(line), .x = 72, .y = y, .render_mode = render_mode});
    y -= 20;
  }
  return page;
}

}  // namespace quarvelo::testing
