/*
 * Runs one input job from the chosen paths to its answer: no document, one open session, or a
 * batch. importa_elementi passes the busy gate, creates the job's folder and lets percorri_scelti
 * fill a ContestoIngresso with accepted, refused and ignored items; one of the esito_ functions
 * then turns that context into the result. The job folder has one owner at a time: it is deleted
 * on failure or when nothing in it is needed, and otherwise handed to the session or to the batch.
 * Rows change under the batch's lock, after the busy and size refusals have been decided.
 */
#include "input/lavoro_ingresso.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "input/percorri.hpp"
#include "platform/cartella_istanza.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "review/apertura.hpp"
#include "review/errori_revisione.hpp"
#include "sessions/anonimizza_nome_file.hpp"
#include "sessions/selezione.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using ingresso::ContestoIngresso;
using ingresso::ElementoIngresso;
using ingresso::EsitoCammino;
using ingresso::VoceScartata;

ErroreIpc busta_ingresso(std::string_view code, std::string message) {
  return ErroreIpc{.category = "ingresso", .code = code, .params = {}, .message = std::move(message)};
}

// The parent of the work folder is where the application keeps its temporary files: the export
// recognises documents that live there.
void registra_radice_temporanea(AppState& app, const fs::path& cartella_istanza) {
  // Each job passes here, so the root is looked up before it is added. A one-part relative path
  // has an empty parent, which is not registered.
  const fs::path radice = cartella_istanza.parent_path();
  if (radice.empty()) return;
  auto sessioni = app.sessions.lock();
  if (std::ranges::find(sessioni->temporary_roots, radice) == sessioni->temporary_roots.end()) {
    sessioni->temporary_roots.push_back(radice);
  }
}

// The job's own folder, created fresh (never an existing one, never its parents).
std::optional<fs::path> crea_cartella_lavoro(StatoIngresso& ingresso, const fs::path& cartella_istanza) {
  // The number is used up even when mkdir fails, so the next job tries a different name.
  const std::uint64_t numero = ingresso.contatore_lavori.fetch_add(1);
  fs::path cartella = cartella_istanza / nome_cartella_lavoro(numero);
  // mkdir fails on a name that already exists, so leftovers of another run are not mixed with this
  // job's files; 0700 leaves the folder to its owner.
  if (::mkdir(cartella.c_str(), 0700) != 0) return std::nullopt;
  return cartella;
}

// The file name of a chosen path as text, "?" when it has none.
std::string nome_scelto(const fs::path& percorso) {
  const fs::path nome = percorso.filename();
  return nome.empty() ? std::string("?") : valid_utf8(nome.native());
}

// Walks the paths in the order given and stops at the first outcome that ends the job; a refused
// item is not such an outcome. The file name serves as both name and origin at depth 0, so an
// entry inside a chosen folder gets an origin such as "Cartella/a.pdf".
EsitoCammino percorri_scelti(ContestoIngresso& contesto, const std::vector<fs::path>& percorsi) {
  for (const fs::path& percorso : percorsi) {
    if (contesto.fermato()) return EsitoCammino::interrotto();
    const std::string nome = nome_scelto(percorso);
    EsitoCammino esito = ingresso::percorri_elemento(contesto, percorso, nome, nome, 0);
    if (!esito.prosegue()) return esito;
  }
  return EsitoCammino::continua();
}

// Names in a "nessuno" answer are anonymised unless the saved batch selection switches that off.
bool anonimizza_nomi_salvati() {
  // A selection that could not be read counts as anonymise: names stay as they are only when a
  // loaded selection lists CASELLA_NOMI_FILE among the boxes switched off.
  const SelezioneCaricata salvata = carica_selezione(percorso_selezione());
  return salvata.stato != StatoCaricamento::Letta ||
         !salvata.selezione.caselle_disattivate.contains(std::string(CASELLA_NOMI_FILE));
}

EsitoIngresso esito_nessuno(ContestoIngresso& contesto, std::string_view lingua) {
  const bool anonimizza = anonimizza_nomi_salvati();
  // The job accepted no document and so has no personal data values to offer: the names are
  // handled with an empty list.
  const ValoriNomi nessun_valore{std::span<const DatoPersonale>()};
  EsitoIngresso esito{.esito = Esito::Nessuno};
  for (const VoceScartata& voce : contesto.scartati) {
    esito.non_trattati.push_back(voce_non_trattata(voce, nessun_valore, anonimizza, lingua_indice(lingua)));
  }
  rimuovi_percorso(contesto.cartella_lavoro);
  esito.residui = contesto.ignorati;
  esito.byte_estratti = contesto.byte_estratti;
  return esito;
}

// One document, the user's own PDF or a photo, opens as a session. A photo's PDF lives in the job
// folder, which the session then owns; any other outcome leaves no folder behind.
std::expected<EsitoIngresso, ErroreIpc> esito_singolo(StatoIngresso& ingresso, AppState& app,
                                                      ContestoIngresso& contesto) {
  // Needs an accepted item: importa_elementi calls this when there is exactly one and the chosen
  // path was itself the document, which is why no refused items are reported below.
  const ElementoIngresso& elemento = contesto.accettati.front();
  auto riassunto = open_document_path(app, elemento.percorso);
  if (!riassunto) {
    rimuovi_percorso(contesto.cartella_lavoro);
    // The page shows the failure above the document still open, so it names the file that did not open.
    return std::unexpected(con_parametro(std::move(riassunto.error()), "file", elemento.origine));
  }
  if (elemento.da_foto) {
    const Uuid id = riassunto->id;
    set_session_origin(app, id, elemento.nome);
    set_session_origin_detail(app, id, elemento.sorgente);
    {
      // The folder is registered under the session's id before the summary is asked for, so that
      // close_document can find it if that fails. The lock is confined to this block and released
      // before close_document, which receives the same ingresso.
      std::lock_guard lock(ingresso.mutex_file);
      ingresso.file_temporanei[id] = contesto.cartella_lavoro;
    }
    // The summary again, now with the photo's name in place of the job's file name.
    auto con_nome = document_summary(app, id);
    if (!con_nome) {
      // The page would never learn the session's id: it goes, with its folder.
      close_document(app, ingresso, id);
      return std::unexpected(errore_sessione(std::move(con_nome.error())));
    }
    riassunto = std::move(*con_nome);
  } else {
    // The user's PDF is opened where it lies, so the job folder holds nothing the session needs.
    rimuovi_percorso(contesto.cartella_lavoro);
  }
  return EsitoIngresso{.esito = Esito::Singolo,
                       .documento = std::move(*riassunto),
                       .blocco = std::nullopt,
                       .non_trattati = {},
                       .residui = contesto.ignorati,
                       .documenti = 1,
                       .byte_estratti = contesto.byte_estratti};
}

// One more than the highest id in use, 0 for no rows: ids 0, 1 and 4 give 5, so gaps are not
// refilled.
std::uint32_t primo_id_libero(const DatiBlocco& dati) {
  std::uint32_t m = 0;
  for (const Riga& riga : dati.righe) m = std::max(m, riga.id + 1);
  return m;
}

// Adds the found documents to a batch that has rows. Documents already in the batch are refused as
// duplicates of the row that holds them.
std::optional<ErroreIpc> aggiungi_al_blocco(Blocco& blocco, ContestoIngresso& contesto) {
  auto dati = blocco.blocca();
  if (dati->in_corso()) return errore_blocco(TipoErroreBlocco::Occupato);
  std::vector<ElementoIngresso> tenuti;
  std::vector<VoceScartata> doppioni;
  for (ElementoIngresso& elemento : contesto.accettati) {
    // The walk compared fingerprints within this job; here they are compared with the rows of
    // earlier ones.
    const auto riga = std::ranges::find_if(dati->righe, [&](const Riga& r) { return r.impronta == elemento.impronta; });
    if (riga == dati->righe.end()) {
      tenuti.push_back(std::move(elemento));
      continue;
    }
    doppioni.push_back(VoceScartata{elemento.origine, ingresso::MotivoScarto::doppione, riga->origine});
    // A photo's PDF inside the job folder is deleted; a PDF chosen by the user lies elsewhere and
    // must stay.
    if (dentro_cartella(contesto.cartella_lavoro, elemento.percorso)) rimuovi_percorso(elemento.percorso);
  }
  // Duplicates do not count towards the cap, but they do count in scelti, as moved-from items
  // remain in accettati: 10 rows, 5 found and 2 duplicates give scelti 5 and totale 13. Up to this
  // point the batch is unchanged, so a refusal leaves it as it was.
  const std::uint64_t totale = dati->righe.size() + tenuti.size();
  if (totale > BLOCCO_MAX_FILE) return errore_troppi_documenti(contesto.accettati.size(), totale);
  std::uint32_t id = primo_id_libero(*dati);
  for (const ElementoIngresso& elemento : tenuti) dati->righe.push_back(riga_da_documento(elemento, id++));
  std::ranges::move(contesto.scartati, std::back_inserter(dati->non_trattati));
  std::ranges::move(doppioni, std::back_inserter(dati->non_trattati));
  dati->residui += contesto.ignorati;
  // From here the batch owns the folder, where the rows of photos have their PDFs.
  dati->cartelle_lavoro.push_back(contesto.cartella_lavoro);
  if (dati->rapporto && dati->rapporto->tipo == StatoRapporto::Tipo::Salvato) {
    dati->rapporto->tipo = StatoRapporto::Tipo::DaRisalvare;
  }
  return std::nullopt;
}

// The found documents become the batch. The sessions of the old rows end and their job folders go.
std::optional<ErroreIpc> sostituisci_blocco(StatoIngresso& ingresso, AppState& app, Blocco& blocco,
                                            ContestoIngresso& contesto) {
  {
    auto dati = blocco.blocca();
    if (dati->in_corso()) return errore_blocco(TipoErroreBlocco::Occupato);
    // The busy and size refusals come before the first removal: past this point the old sessions
    // and folders go and there is no way back.
    const std::uint64_t n = contesto.accettati.size();
    if (n > BLOCCO_MAX_FILE) return errore_troppi_documenti(n, n);
    for (Riga& riga : dati->righe) {
      if (auto id = std::exchange(riga.id_documento, std::nullopt)) remove_session(app, *id);
    }
    for (const fs::path& cartella : std::exchange(dati->cartelle_lavoro, {})) rimuovi_o_affida(app, ingresso, cartella);
    std::vector<Riga> righe;
    std::uint32_t id = 0;
    for (const ElementoIngresso& elemento : contesto.accettati) righe.push_back(riga_da_documento(elemento, id++));
    dati->righe = std::move(righe);
    dati->selezione_congelata.reset();
    dati->cartella.reset();
    dati->sottocartella.reset();
    dati->rapporto.reset();
    dati->non_trattati = std::move(contesto.scartati);
    dati->residui = contesto.ignorati;
    dati->cartelle_lavoro = {contesto.cartella_lavoro};
  }
  blocco.ferma.store(false);
  return std::nullopt;
}

std::expected<EsitoIngresso, ErroreIpc> esito_blocco(StatoIngresso& ingresso, AppState& app, Blocco& blocco,
                                                     ContestoIngresso& contesto, ModoIngresso modo) {
  // The lock taken for this count ends with the statement; the function chosen below takes it
  // anew.
  const std::uint64_t righe = blocco.blocca()->righe.size();
  const std::uint64_t documenti = contesto.accettati.size();
  const std::optional<ErroreIpc> rifiuto = modo == ModoIngresso::AggiungiAlBlocco && righe > 0
                                               ? aggiungi_al_blocco(blocco, contesto)
                                               : sostituisci_blocco(ingresso, app, blocco, contesto);
  if (rifiuto) {
    rimuovi_percorso(contesto.cartella_lavoro);
    return std::unexpected(*rifiuto);
  }
  return EsitoIngresso{.esito = Esito::Blocco,
                       .documento = std::nullopt,
                       .blocco = vista_blocco(*blocco.blocca()),
                       .non_trattati = {},
                       .residui = contesto.ignorati,
                       .documenti = documenti,
                       .byte_estratti = contesto.byte_estratti};
}

}  // namespace

ErroreIpc errore_ingresso_cartella() { return busta_ingresso("ingresso_cartella", "ingresso_cartella"); }
ErroreIpc errore_ingresso_interrotto() { return busta_ingresso("ingresso_interrotto", "ingresso_interrotto"); }
// Shares its code with errore_ingresso_cartella; the message alone tells them apart.
ErroreIpc errore_panico_ingresso() { return busta_ingresso("ingresso_cartella", "panico nel lavoro"); }

ErroreIpc errore_troppi_documenti(std::uint64_t scelti, std::uint64_t totale) {
  ErroreIpc e = busta_ingresso("ingresso_troppi_documenti", "troppi documenti");
  e = con_parametro_numero(std::move(e), "scelti", scelti);
  e = con_parametro_numero(std::move(e), "totale", totale);
  return con_parametro_numero(std::move(e), "max", BLOCCO_MAX_FILE);
}

std::string nome_cartella_lavoro(std::uint64_t numero) { return fmt::format("g{:05}", numero); }

std::expected<EsitoIngresso, ErroreIpc> importa_elementi(StatoIngresso& ingresso, AppState& app, Blocco& blocco,
                                                         const std::vector<fs::path>& percorsi, ModoIngresso modo,
                                                         std::string_view lingua,
                                                         const ingresso::LimitiIngresso& limiti) {
  // Held to the end, whatever the end: the gate's admission clears the busy flag when it goes.
  auto ammissione = occupa_ingresso(ingresso, app, blocco);
  if (!ammissione) return std::unexpected(std::move(ammissione.error()));
  // Set after admission, so that a job turned away at the gate leaves the batch's language alone.
  imposta_lingua(blocco, lingua);
  const CartellaIstanza* istanza = ingresso.cartella_istanza();
  if (istanza == nullptr) return std::unexpected(errore_ingresso_cartella());
  registra_radice_temporanea(app, istanza->percorso());
  // A folder or an archive that yields exactly one document fails the probe and becomes a batch of
  // one row.
  const bool singolo_possibile =
      modo == ModoIngresso::Documento && percorsi.size() == 1 && ingresso::sonda_documento_singolo(percorsi.front());
  const std::optional<fs::path> cartella = crea_cartella_lavoro(ingresso, istanza->percorso());
  if (!cartella) return std::unexpected(errore_ingresso_cartella());

  ContestoIngresso contesto(*cartella, ingresso.fermo, limiti);
  const EsitoCammino cammino = percorri_scelti(contesto, percorsi);
  if (!cammino.prosegue()) {
    rimuovi_percorso(*cartella);
    return std::unexpected(cammino.tipo == EsitoCammino::Tipo::Interrotto ? errore_ingresso_interrotto()
                                                                          : errore_ingresso_cartella());
  }
  // Tested first and whatever modo is: a job that finds nothing leaves the rows of the batch
  // alone, even for NuovoBlocco.
  if (contesto.accettati.empty()) return esito_nessuno(contesto, lingua);
  if (contesto.accettati.size() == 1 && singolo_possibile) return esito_singolo(ingresso, app, contesto);
  return esito_blocco(ingresso, app, blocco, contesto, modo);
}

}  // namespace quarvelo
