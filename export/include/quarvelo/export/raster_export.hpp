#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "quarvelo/detection-core/page_word.hpp"
#include "quarvelo/detection-core/redaction.hpp"
#include "quarvelo/export/errore_export.hpp"
#include "quarvelo/export/pubblicazione.hpp"
#include "quarvelo/pdf-engine/document.hpp"

namespace quarvelo {

// The words of one page as the document's analysis knows them (text layer and OCR words). The
// export reads them only for pages with redactions; a failure counts as a page without words.
using ParolePagina = std::function<EngineResult<std::vector<PageWord>>(PageIndex)>;

struct OpzioniRaster {
  // Redactions grow over the words that follow them on the line.
  bool privacy_massima = false;
  // Publish without ever replacing an existing file; an existing destination fails at once.
  bool senza_sovrascrivere = false;
  // Files besides the source that must never be the destination (the other open documents).
  std::vector<IdentitaFile> file_protetti;
};

struct EsitoRaster {
  // The destination as the caller gave it.
  std::filesystem::path percorso;
  std::uint32_t pagine = 0;
  // Every redaction passed in, also those whose page does not exist.
  std::uint64_t redazioni_richieste = 0;
  // The boxes painted over all pages.
  std::uint64_t redazioni_dipinte = 0;
  std::uint32_t dpi = 0;
  // The size of the published file.
  std::uint64_t byte = 0;
};

// Renders every page of `document` at `dpi` (72 to 1200, checked by the caller), paints the
// redactions into the images and publishes an image-only PDF at `destination` through a verified
// temporary file. The destination and its folder are checked before the first page is rendered. The source is never
// written; nothing reaches the destination unless the whole file was produced and found clean. Blocking; takes
// PDFIUM_LOCK only around each engine call.
ExportResult<EsitoRaster> write_raster_pdf(const EngineDocument& document, const ParolePagina& page_words,
                                           const std::filesystem::path& source, std::span<const Redaction> redactions,
                                           std::uint32_t dpi, OpzioniRaster opzioni,
                                           const std::filesystem::path& destination);

}  // namespace quarvelo
