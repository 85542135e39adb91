#pragma once

// What an export answers once its file is published: the report the front end shows, with the second
// inspection of the published file, and the batch row of the same document marked as exported by hand.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "quarvelo/export/kind_tallies.hpp"
#include "quarvelo/export/raster_export.hpp"
#include "quarvelo/ispezione-pdf/ispeziona.hpp"
#include "sessions/blocco.hpp"
#include "sessions/selezione.hpp"

namespace quarvelo {

// The second inspection, read on the published file, with its verdict.
struct VerificationDto : RapportoIspezione {
  // Any of the nine presence flags is set.
  bool has_forbidden_structure = false;
  friend bool operator==(const VerificationDto&, const VerificationDto&) = default;
};

VerificationDto verification_dto(const RapportoIspezione& rapporto);

struct ExportReportDto {
  // The published file's name and folder as text (bytes that are no UTF-8 become U+FFFD).
  std::string file_name;
  std::string directory;
  std::uint32_t pages = 0;
  std::uint64_t redactions_requested = 0;
  std::uint64_t redactions_painted = 0;
  std::uint32_t dpi = 0;
  std::uint64_t bytes = 0;
  VerificationDto verification;
  bool nome_ripulito = false;
  friend bool operator==(const ExportReportDto&, const ExportReportDto&) = default;
};

// The report of the writer's result, without `nome_ripulito`, which the caller sets.
ExportReportDto build_export_report(const std::filesystem::path& published, const EsitoRaster& esito,
                                    VerificationDto verification);

// Writes the verification as the member "verification" of the report object.
void serialize_verification(nlohmann::ordered_json& report, const VerificationDto& verification);
// The report as the answer of the export: members in their fixed order.
nlohmann::ordered_json serializza_rapporto_export(const ExportReportDto& report);

// The last component of a path as text; empty when it has none.
std::string testo_nome_file(const std::filesystem::path& path);

// What the batch row of an exported document is given.
struct EsportazioneAMano {
  std::optional<Uuid> id_documento;
  // The source path resolved to its final form (or as it was when that failed).
  std::filesystem::path origine_risolta;
  std::filesystem::path pubblicato;
  std::uint64_t dipinte = 0;
  std::uint32_t pagine = 0;
  KindTally conteggio_tipi;
  Selezione selezione;
  bool verificato = false;
};

// The first row that is this document's: prepared or held for it (pronto or fermo), or held (fermo)
// without a session and naming the same file. It becomes esportato_a_mano with the export's name,
// counts, selection and verification word, a report saved earlier must be saved again, and its view
// is given for the "blocco-riga" event. Nothing changes, and nothing is given, when no row matches.
// Takes the batch mutex once; the caller holds no sessions lock.
std::optional<nlohmann::ordered_json> segna_riga_esportata(Blocco& blocco, const EsportazioneAMano& export_);

// The canonical form of a path, with every link and relative part resolved; the path unchanged when
// that fails.
std::filesystem::path percorso_finale(const std::filesystem::path& path);

}  // namespace quarvelo
