#pragma once

// Documents that hide data where a careless export would carry it along: metadata, annotations,
// form values, attachments, scripts, hidden layers, outlines, older revisions, invisible text and
// text under a black rectangle. Also the pieces to craft such files by hand.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::testing {

// What a one-page document adds to its skeleton: raw entries for the catalog, the page, the page's
// resources (besides the font /F1, Helvetica) and the trailer, and the page's content stream.
struct PageExtras {
  std::string catalog;
  std::string page;
  std::string resources;
  std::string trailer;
  std::string content = "BT /F1 12 Tf 72 720 Td (Pagina) Tj ET";
};

// A one-page A4 document. `add` may add objects to the builder first (their numbers come before the
// skeleton's) and returns the entries that refer to them. When it adds none, the skeleton's objects
// are numbered as below.
std::string one_page_pdf(const std::function<PageExtras(PdfBuilder&)>& add);
inline constexpr int SKELETON_CATALOG = 1;
inline constexpr int SKELETON_PAGE = 4;
inline constexpr int SKELETON_CONTENT = 5;

// `base` followed by an incremental update: the objects (number, body) written after its end, a
// cross-reference section for them and a trailer that points back with /Prev.
std::string append_update(std::string_view base, const std::vector<std::pair<int, std::string>>& objects, int root,
                          std::string_view trailer_extra = {});

// `pdf` with the cross-reference entry of `object` pointing at `offset` instead (classic tables
// with 20-byte entries, as PdfBuilder writes them).
std::string with_xref_offset(std::string pdf, int object, std::size_t offset);

// One document per hiding place, each hiding its own marker.
struct HiddenMarker {
  std::string hiding_place;
  std::string marker;
  std::string pdf;
};
std::vector<HiddenMarker> hostile_corpus();

}  // namespace quarvelo::testing
