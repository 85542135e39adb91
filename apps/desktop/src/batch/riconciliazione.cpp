/*
 * Detects when prepared rows no longer match their sessions or the saved selection, and sets them
 * back accordingly. A session is reduced to a fingerprint, which is compared with the one stored
 * in its row; a difference holds the row, a lost session makes it wait again. A changed selection
 * discards the whole preparation instead. Two locks are involved: where both are needed at once,
 * the batch mutex is taken first and the sessions lock inside it, and the opposite order elsewhere
 * could deadlock.
 */
#include "batch/riconciliazione.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "input/annusa_tipo.hpp"
#include "quarvelo/export/kind_tallies.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

// The shortest text that reads back to the same value, with ".0" after a whole number.
std::string numero_pt(double valore) {
  char testo[64];
  const auto fine = std::to_chars(testo, testo + sizeof testo, valore).ptr;
  std::string out(testo, fine);
  // A point or an exponent means the text already reads as a fraction, and the "n" catches "inf"
  // and "nan". So 12 becomes "12.0", while 0.5 and 1e+30 stay as they are.
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

void aggiungi(ingresso::Sha256& hash, std::string_view testo) {
  hash.aggiungi(std::span(reinterpret_cast<const std::uint8_t*>(testo.data()), testo.size()));
}

}  // namespace

// The hash runs over a fixed text form, so any change to that text, even a space, makes
// fingerprints already stored in rows stop matching. The order of the redactions counts: the same
// ones in another order give another value.
std::string calcola_impronta_revisione(const DocumentSession& session) {
  ingresso::Sha256 hash;
  for (const Redaction& r : session.redactions) {
    aggiungi(hash, fmt::format("RedactionId({})|PageIndex({})|DocumentRect {{ x0: Pt({}), y0: Pt({}), x1: Pt({}), "
                               "y1: Pt({}) }};",
                               r.id.to_string(), r.page, numero_pt(r.rect.x0), numero_pt(r.rect.y0),
                               numero_pt(r.rect.x1), numero_pt(r.rect.y1)));
  }
  // A std::set of text is already in ascending byte order.
  aggiungi(hash, "[");
  bool primo = true;
  for (const std::string& etichetta : session.disabled_type_boxes) {
    if (!primo) aggiungi(hash, ", ");
    primo = false;
    aggiungi(hash, "\"");
    aggiungi(hash, etichetta);
    aggiungi(hash, "\"");
  }
  aggiungi(hash, session.privacy_massima ? "]|true" : "]|false");
  return std::move(hash).esadecimale();
}

// Works in three steps so that the locks never overlap: copy id, document and fingerprint of the
// ready rows, compare them with the sessions, then apply the findings.
void riconcilia_righe(Blocco& blocco, AppState& app) {
  struct DaControllare {
    std::uint32_t id;
    Uuid documento;
    std::string impronta;
  };
  std::vector<DaControllare> righe;
  {
    auto dati = blocco.blocca();
    if (dati->in_corso()) return;
    for (const Riga& riga : dati->righe) {
      if (riga.stato == RigaStato::Pronto && riga.id_documento && riga.impronta_revisione) {
        righe.push_back({riga.id, *riga.id_documento, *riga.impronta_revisione});
      }
    }
  }
  std::set<std::uint32_t> cambiate, sparite;
  for (const DaControllare& r : righe) {
    // Locked anew for each row, so other work can reach the sessions between two fingerprints.
    auto sessions = app.announce_and_lock();
    const DocumentSession* session = sessions.find(r.documento);
    if (!session) {
      sparite.insert(r.id);
    } else if (calcola_impronta_revisione(*session) != r.impronta) {
      cambiate.insert(r.id);
    }
  }
  if (cambiate.empty() && sparite.empty()) return;
  auto dati = blocco.blocca();
  for (Riga& riga : dati->righe) {
    // The batch was unlocked during the comparison, so a row may have left the ready state since
    // it was copied; such a row is left alone.
    if (riga.stato != RigaStato::Pronto) continue;
    if (cambiate.contains(riga.id)) {
      riga.stato = RigaStato::Fermo;
      riga.motivi.insert(MotivoRiga::Modificato);
    } else if (sparite.contains(riga.id)) {
      azzera_riga(riga);
    }
  }
}

// The reasons add up, and an empty set means the analysis gives no cause to hold the row. A
// concluded analysis still counts as incomplete if even one page was not analysed.
std::set<MotivoRiga> motivi_sessione(const DocumentSession& session) {
  std::set<MotivoRiga> motivi;
  if (session.detection_status != DetectionStatus::Concluded || session.pages_not_analyzed > 0) {
    motivi.insert(MotivoRiga::Rilevazione);
  }
  if (!count_per_page_and_kind(session.entities).empty()) motivi.insert(MotivoRiga::Densita);
  if (!session.pages_without_text.empty()) motivi.insert(MotivoRiga::SenzaTesto);
  if (!session.pages_ocr.empty()) motivi.insert(MotivoRiga::Ocr);
  if (!session.pages_ocr_incomplete.empty()) motivi.insert(MotivoRiga::OcrIncompleta);
  if (session.filled_form_fields > 0) motivi.insert(MotivoRiga::Modulo);
  if (!session.pages_drawn_data.empty()) motivi.insert(MotivoRiga::Disegnata);
  if (!session.pages_drawn_unread.empty() || !session.pages_drawn_incomplete.empty()) {
    motivi.insert(MotivoRiga::DisegnataNonLetta);
  }
  return motivi;
}

void scarta_preparazione(AppState& app, DatiBlocco& dati) {
  for (Riga& riga : dati.righe) {
    if (riga.stato == RigaStato::Esportato || riga.stato == RigaStato::EsportatoAMano) continue;
    // The exchange empties the row's id while handing it over, so the row no longer points to the
    // session being removed.
    if (const std::optional<Uuid> documento = std::exchange(riga.id_documento, std::nullopt)) {
      remove_session(app, *documento);
    }
    azzera_riga(riga);
  }
  dati.selezione_congelata.reset();
  dati.sottocartella.reset();
  dati.rapporto.reset();
}

// With nothing frozen there is nothing to contradict, so the answer is false.
bool selezione_cambiata(const DatiBlocco& dati, const Selezione& salvata) {
  return dati.selezione_congelata &&
         (dati.selezione_congelata->privacy_massima != salvata.privacy_massima ||
          !selezioni_uguali(dati.selezione_congelata->caselle_disattivate, salvata.caselle_disattivate));
}

// The batch stays locked from the busy check to the discard. The discard also clears the frozen
// selection, so a second call does not report the same change again.
std::expected<void, TipoErroreBlocco> verifica_selezione(Blocco& blocco, AppState& app, const Selezione& salvata) {
  auto dati = blocco.blocca();
  if (dati->in_corso()) return std::unexpected(TipoErroreBlocco::Occupato);
  if (!selezione_cambiata(*dati, salvata)) return {};
  scarta_preparazione(app, *dati);
  return std::unexpected(TipoErroreBlocco::SelezioneCambiata);
}

}  // namespace quarvelo
