#include "export_command/destinazione_export.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include "analysis/kinds.hpp"
#include "bridge/codici_errore.hpp"
#include "platform/cartella_istanza.hpp"
#include "sessions/nomi_uscita.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;

// The components of a path, without the empty one a final separator leaves.
std::vector<fs::path> componenti(const fs::path& path) {
  std::vector<fs::path> out(path.begin(), path.end());
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// A copy the input job made: under one of the application's temporary folders or the work folders of
// every instance.
bool copia_temporanea(const SessionsData& sessions, const fs::path& percorso, const std::optional<fs::path>& radice) {
  for (const fs::path& root : sessions.temporary_roots)
    if (sotto_cartella(percorso, root)) return true;
  return radice && sotto_cartella(percorso, *radice);
}

// What the name is made from, copied under the sessions lock.
struct DatiNome {
  std::string nome_mostrato;
  std::vector<DatoPersonale> valori;
  bool anonimizza = true;
  bool analisi_fallita = false;
  std::optional<fs::path> cartella;
};

}  // namespace

bool sotto_cartella(const fs::path& path, const fs::path& root) {
  const auto parti = componenti(path.lexically_normal());
  const auto radice = componenti(root.lexically_normal());
  if (radice.empty() || radice.size() > parti.size()) return false;
  return std::equal(radice.begin(), radice.end(), parti.begin());
}

Selezione disabled_box_codes(const DocumentSession& session) {
  Selezione out{.caselle_disattivate = {}, .privacy_massima = session.privacy_massima};
  const auto catalogo = catalogo_caselle();
  if (catalogo.empty() || session.disabled_type_boxes.empty()) return out;
  for (const Casella& casella : catalogo)
    if (session.disabled_type_boxes.contains(std::string(casella.etichetta)))
      out.caselle_disattivate.emplace(casella.codice);
  return out;
}

std::expected<ProposedDestination, ErroreIpc> propose_export_destination(AppState& app, const Uuid& id,
                                                                         std::string_view suffisso,
                                                                         std::string_view lingua,
                                                                         std::span<const DatoPersonale> valori_blocco) {
  const LinguaIndice indice = lingua_indice(lingua);
  // Read before the lock: a copy the input job made must not send the dialog to a work folder.
  const std::optional<fs::path> radice = radice_istanze();

  DatiNome dati;
  {
    auto sessions = app.announce_and_lock();
    const DocumentSession* session = sessions.find(id);
    if (!session) return std::unexpected(errore_documento_sconosciuto());
    const bool temporanea = copia_temporanea(*sessions, session->path, radice);
    dati.nome_mostrato = document_file_name(*session);
    const Selezione codici = disabled_box_codes(*session);
    dati.valori = dati_nomi_file(session->entities, codici.caselle_disattivate);
    dati.anonimizza = !codici.caselle_disattivate.contains(std::string(CASELLA_NOMI_FILE));
    dati.analisi_fallita = session->detection_status == DetectionStatus::Interrupted;
    if (session->from_import) {
      dati.cartella = session->origin_folder;
    } else if (!temporanea && session->path.has_parent_path()) {
      dati.cartella = session->path.parent_path();
    }
  }
  // The name is worked out once the lock is released: anonymising against a batch's thousands of
  // values must not hold up the other documents.
  dati.valori.insert(dati.valori.end(), valori_blocco.begin(), valori_blocco.end());
  ordina_dati_personali(dati.valori);
  const NomeUscita nome = nome_file_uscita(dati.nome_mostrato, dati.valori, dati.anonimizza, dati.analisi_fallita, 1,
                                           indice, byte_per_stem(limite_nome(dati.cartella), suffisso, false));
  return ProposedDestination{.file_name = nome.stem + std::string(suffisso) + std::string(ESTENSIONE_PDF),
                             .directory = std::move(dati.cartella),
                             .nome_ripulito = nome.nome_cambiato};
}

RichiestaSalvataggio richiesta_salvataggio(const ProposedDestination& proposta, std::string lingua) {
  RichiestaSalvataggio richiesta{
      .nome_file = proposta.file_name, .cartella = std::nullopt, .lingua = std::move(lingua)};
  std::error_code ec;
  if (proposta.directory && fs::is_directory(*proposta.directory, ec)) richiesta.cartella = proposta.directory;
  return richiesta;
}

}  // namespace quarvelo
