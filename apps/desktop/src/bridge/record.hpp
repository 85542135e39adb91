#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/codici_errore.hpp"
#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/uuid.hpp"

namespace quarvelo {

// The records that the document and input commands answer with, as plain data (the batch's views are
// written by batch mode itself). Each is serialised with its members in the order declared here; no
// member is ever left out (an absent value is null).

struct PageSizeDto {
  std::uint32_t index = 0;
  double width_pt = 0;
  double height_pt = 0;
  friend bool operator==(const PageSizeDto&, const PageSizeDto&) = default;
};

struct DocumentSummaryDto {
  Uuid id;
  std::string file_name;
  std::vector<PageSizeDto> pages;
  bool firmato = false;
  bool troncato = false;
  bool privacy_massima = false;
  friend bool operator==(const DocumentSummaryDto&, const DocumentSummaryDto&) = default;
};

struct NonTrattato {
  std::string origine;
  MotivoNonTrattato motivo = MotivoNonTrattato::TipoNonRiconosciuto;
  std::optional<std::string> dettaglio;
};

enum class Esito : std::uint8_t { Singolo, Blocco, Nessuno };

struct EsitoIngresso {
  Esito esito = Esito::Nessuno;
  std::optional<DocumentSummaryDto> documento;
  // The batch after the items were added, as batch mode's view writes it.
  std::optional<nlohmann::ordered_json> blocco;
  std::vector<NonTrattato> non_trattati;
  std::uint64_t residui = 0;
  std::uint64_t documenti = 0;
  std::uint64_t byte_estratti = 0;
};

// JSON forms of single values: a 64-bit float in its shortest form that reads back, with a fraction or
// an exponent, null when not finite; a UUID as 36 lower-case characters.
nlohmann::ordered_json json_numero(double value);
nlohmann::ordered_json json_uuid(const Uuid& id);
nlohmann::ordered_json json_testo(const std::optional<std::string>& value);
// A rectangle's x0, y0, x1 and y1 as numbers of that form: added to a record in that order, or as an
// object of their own.
void json_rettangolo_in(nlohmann::ordered_json& out, const PageRect& rect);
nlohmann::ordered_json json_rettangolo(const PageRect& rect);

nlohmann::ordered_json serialize_page_size(const PageSizeDto& p);
nlohmann::ordered_json serialize_document_summary(const DocumentSummaryDto& d);
nlohmann::ordered_json serializza_non_trattato(const NonTrattato& n);
nlohmann::ordered_json serializza_esito_ingresso(const EsitoIngresso& e);

// The answers that may be absent (the dialog was closed, no document): null.
nlohmann::ordered_json serialize_document_summary(const std::optional<DocumentSummaryDto>& d);
nlohmann::ordered_json serializza_esito_ingresso(const std::optional<EsitoIngresso>& e);

}  // namespace quarvelo
