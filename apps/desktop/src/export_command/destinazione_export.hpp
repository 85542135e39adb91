#pragma once

// What the save dialog of an export offers: a file name without the personal data the export takes
// off the pages, and the folder the document came from (never the application's work folder).

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bridge/errore_ipc.hpp"
#include "platform/dialoghi.hpp"
#include "sessions/app_state.hpp"
#include "sessions/dato_personale.hpp"
#include "sessions/selezione.hpp"

namespace quarvelo {

struct ProposedDestination {
  // The proposed name, ending in ".pdf".
  std::string file_name;
  // The folder to open the dialog in.
  std::optional<std::filesystem::path> directory;
  // The proposed stem had personal data taken out, or is the neutral name.
  bool nome_ripulito = false;
  friend bool operator==(const ProposedDestination&, const ProposedDestination&) = default;
};

// The check-box codes the session has switched off (by the labels of its type boxes) and its
// maximum-privacy flag. Called under the sessions lock.
Selezione disabled_box_codes(const DocumentSession& session);

// The name and the folder to offer for the export of document `id`; `suffisso` is the validated
// suffix, `valori_blocco` the personal values of every batch row. Fails with "documento_sconosciuto"
// when no session has the id.
std::expected<ProposedDestination, ErroreIpc> propose_export_destination(AppState& app, const Uuid& id,
                                                                         std::string_view suffisso,
                                                                         std::string_view lingua,
                                                                         std::span<const DatoPersonale> valori_blocco);

// True when `path` lies inside `root` (or is it), compared component by component.
bool sotto_cartella(const std::filesystem::path& path, const std::filesystem::path& root);

// The dialog's settings for a proposal: the folder only when it exists and is a folder (a link
// counts by what it leads to).
RichiestaSalvataggio richiesta_salvataggio(const ProposedDestination& proposta, std::string lingua = {});

}  // namespace quarvelo
