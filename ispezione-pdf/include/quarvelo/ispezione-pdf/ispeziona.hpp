#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <variant>

namespace quarvelo {

// What a produced PDF holds beyond its page images. Clean when none of the nine flags is set.
struct RapportoIspezione {
  std::uint32_t page_count = 0;
  bool has_document_info = false;
  bool has_xmp_metadata = false;
  bool has_annotations = false;
  bool has_forms = false;
  bool has_attachments = false;
  bool has_javascript = false;
  bool has_optional_content = false;
  bool has_outlines = false;
  bool has_incremental_update = false;

  bool pulito() const;
  friend bool operator==(const RapportoIspezione&, const RapportoIspezione&) = default;
};

// Why a file could not be inspected completely.
struct ErroreIspezione {
  struct TroppePagine {
    friend bool operator==(const TroppePagine&, const TroppePagine&) = default;
  };
  struct NonIspezionabile {
    std::string ragione;
    friend bool operator==(const NonIspezionabile&, const NonIspezionabile&) = default;
  };
  struct Lettura {
    std::filesystem::path percorso;
    // The reader's or the file system's own text.
    std::string causa;
    friend bool operator==(const Lettura&, const Lettura&) = default;
  };

  std::variant<TroppePagine, NonIspezionabile, Lettura> variante;

  // The Italian display text.
  std::string message() const;
  friend bool operator==(const ErroreIspezione&, const ErroreIspezione&) = default;
};

inline constexpr const char* RAGIONE_DOCUMENTO_CIFRATO = "documento cifrato";

// Reads the PDF at `path` and reports the structures it holds. Only reads the file, keeps no state
// and may run on several threads at once.
std::expected<RapportoIspezione, ErroreIspezione> ispeziona(const std::filesystem::path& path);

}  // namespace quarvelo
