#include "quarvelo/export/raster_export.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "quarvelo/export/allarga_redazioni.hpp"
#include "quarvelo/export/dipingi_redazioni.hpp"
#include "quarvelo/export/pubblicazione.hpp"
#include "quarvelo/export/raster_pdf_writer.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {
namespace {

// A rectangle stored with its corners swapped (drawn right to left or bottom up) covers the same
// area; painted as it stands it would cover nothing.
Redaction normalised(Redaction redaction) {
  DocumentRect& r = redaction.rect;
  if (r.x0 > r.x1) std::swap(r.x0, r.x1);
  if (r.y0 > r.y1) std::swap(r.y0, r.y1);
  return redaction;
}

std::unexpected<ErroreExport> fail(auto variant) { return std::unexpected(ErroreExport{std::move(variant)}); }

std::unexpected<ErroreExport> io(const std::filesystem::path& path, int error) {
  return fail(ErroreExport::Io{path, std::error_code(error, std::generic_category())});
}

// The source as it is when the export begins: its canonical path and identity, with a descriptor
// held open for the whole export (which also keeps the identity from being given to another file).
struct HeldSource {
  IdentitaOriginale identita;
  UniqueFd fd;
};

ExportResult<HeldSource> hold_source(const std::filesystem::path& source) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(source.c_str(), nullptr), &std::free);
  if (!resolved) return io(source, errno);
  HeldSource held;
  held.identita.percorso = resolved.get();
  held.fd = UniqueFd(::open(resolved.get(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!held.fd) return io(held.identita.percorso, errno);
  auto identity = leggi_identita(held.fd.get());
  if (!identity) return fail(ErroreExport::Io{held.identita.percorso, identity.error()});
  held.identita.presente = true;
  held.identita.identita = *identity;
  return held;
}

std::vector<DocumentRect> text_boxes(const std::vector<PageWord>& words) {
  std::vector<DocumentRect> boxes;
  for (const PageWord& word : words) {
    if (word.token_rects.empty()) {
      boxes.push_back(word.rect);
    } else {
      boxes.insert(boxes.end(), word.token_rects.begin(), word.token_rects.end());
    }
  }
  return boxes;
}

struct Page {
  PageRaster raster;
  double width = 0;
  double height = 0;
};

class PageExport {
 public:
  PageExport(const EngineDocument& document, const ParolePagina& page_words, std::span<const Redaction> redactions,
             std::uint32_t dpi, bool privacy)
      : document_(document),
        page_words_(page_words),
        redactions_(redactions),
        dpi_(dpi),
        scale_(static_cast<double>(dpi) / 72.0),
        margin_(margine_righe(dpi)),
        privacy_(privacy) {}

  // Renders page `index` and paints its redactions; adds the boxes painted to `painted`.
  ExportResult<Page> painted_page(PageIndex index, std::uint64_t& painted) const {
    const std::uint32_t number = index + 1;
    auto geometry = page_size(document_, index);
    if (!geometry) return fail(ErroreExport::MotorePagina{number, std::move(geometry.error())});
    auto raster = render_pdf_page(document_, index, dpi_, true);
    if (!raster) return fail(ErroreExport::MotorePagina{number, std::move(raster.error())});
    Page page{std::move(*raster), geometry->displayed_width(), geometry->displayed_height()};

    // The pixels are read (growth) and painted only once their number is known to be right.
    std::uint64_t expected = 0;
    if (__builtin_mul_overflow(std::uint64_t{page.raster.width}, std::uint64_t{page.raster.height}, &expected) ||
        __builtin_mul_overflow(expected, std::uint64_t{3}, &expected)) {
      return fail(ErroreExport::PaginaTroppoGrande{number});
    }
    if (page.raster.rgb.size() != expected) {
      return fail(ErroreExport::RasterIncoerente{number, page.raster.rgb.size(), expected, page.raster.width,
                                                 page.raster.height});
    }
    const std::vector<DocumentRect> rects = rectangles_to_paint(index, page);
    painted += dipingi_redazioni(page.raster.rgb, page.raster.width, page.raster.height, page.width, page.height,
                                 scale_, margin_, rects);
    return page;
  }

 private:
  std::vector<DocumentRect> rectangles_to_paint(PageIndex index, const Page& page) const {
    std::vector<Redaction> on_page;
    for (const Redaction& redaction : redactions_)
      if (redaction.page == index) on_page.push_back(normalised(redaction));
    if (on_page.empty()) return {};
    // Without its words a page is still painted, with the redactions as they are stored.
    auto words = page_words_ ? page_words_(index) : EngineResult<std::vector<PageWord>>{};
    const std::vector<DocumentRect> boxes = words ? text_boxes(*words) : std::vector<DocumentRect>{};
    const RasterRgb unpainted{page.raster.rgb, page.raster.width, page.raster.height};
    return allarga_redazioni(on_page, boxes, unpainted, scale_, page.width, privacy_);
  }

  const EngineDocument& document_;
  const ParolePagina& page_words_;
  std::span<const Redaction> redactions_;
  std::uint32_t dpi_;
  double scale_;
  std::uint64_t margin_;
  bool privacy_;
};

}  // namespace

ExportResult<EsitoRaster> write_raster_pdf(const EngineDocument& document, const ParolePagina& page_words,
                                           const std::filesystem::path& source, std::span<const Redaction> redactions,
                                           std::uint32_t dpi, OpzioniRaster opzioni,
                                           const std::filesystem::path& destination) {
  auto source_held = hold_source(source);
  if (!source_held) return std::unexpected(source_held.error());
  source_held->identita.protetti = std::move(opzioni.file_protetti);
  const IdentitaOriginale& original = source_held->identita;
  // A folder that cannot take the file fails now, naming the folder, not after every page was rendered.
  if (auto folder = verifica_cartella_destinazione(destination); !folder) return std::unexpected(folder.error());
  if (auto checked = verifica_destinazione(original, destination); !checked) return std::unexpected(checked.error());
  struct stat existing {};
  if (opzioni.senza_sovrascrivere && ::lstat(destination.c_str(), &existing) == 0) return io(destination, EEXIST);

  const std::uint32_t pages = pdf_page_count(document);
  if (pages == 0) return fail(ErroreExport::PdfVuoto{});
  if (pages > MAX_PAGINE_RASTER) return fail(ErroreExport::PaginaTroppoGrande{MAX_PAGINE_RASTER + 1});

  // Each page goes into the file as soon as it is painted: only one page raster is alive at a time.
  const PageExport exporter(document, page_words, redactions, dpi, opzioni.privacy_massima);
  RasterPdfWriter writer(pages);
  std::uint64_t painted = 0;
  for (PageIndex index = 0; index < pages; ++index) {
    auto page = exporter.painted_page(index, painted);
    if (!page) return std::unexpected(std::move(page.error()));
    const RasterRgb raster{page->raster.rgb, page->raster.width, page->raster.height};
    if (!writer.add_page(raster, page->width, page->height)) return fail(ErroreExport::PaginaTroppoGrande{index + 1});
  }
  const std::string file = std::move(writer).finish();

  auto size = pubblica_verificato(file, destination, original, opzioni.senza_sovrascrivere);
  if (!size) return std::unexpected(std::move(size.error()));
  return EsitoRaster{destination, pages, redactions.size(), painted, dpi, *size};
}

}  // namespace quarvelo
