/*
 * Answers the front end's batch commands, from the state of the batch through preparation and
 * export to the report. The comando_ functions take the shared states and arguments out of the
 * call and pass them to a blocco_ function, or to a worker run through esegui_lavoro;
 * registra_comandi_blocco ties them to their names. They work on one Blocco, whose data is reached
 * through blocca() for short stretches, and commands that would disturb a running job check
 * in_corso() first. Choosing a folder needs a preparation, and the report an export.
 */
#include "batch/comandi_blocco.hpp"

#include <sys/stat.h>

#include <exception>
#include <utility>

#include "batch/esportazione.hpp"
#include "batch/preparazione.hpp"
#include "batch/rapporto.hpp"
#include "batch/riconciliazione.hpp"
#include "bridge/codici_errore.hpp"
#include "bridge/record.hpp"
#include "platform/cartella_istanza.hpp"
#include "platform/stato_ingresso.hpp"
#include "platform/traccia.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "review/apertura.hpp"
#include "sessions/nomi_uscita.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

std::unexpected<ErroreIpc> rifiuto(TipoErroreBlocco tipo) { return std::unexpected(errore_blocco(tipo)); }

// Used when the selection cannot be stored, for want of a configuration folder or because writing
// failed.
ErroreIpc errore_configurazione(std::string messaggio) {
  return ErroreIpc{.category = "blocco", .code = "export_io", .params = {}, .message = std::move(messaggio)};
}

// A worker that failed: the batch is put right, and the failure answered in its own words.
ErroreIpc lavoro_fallito(Blocco& blocco, const std::optional<TokenLavoro>& token, std::string testo) {
  // An empty token means that the worker failed before it had a run to its name, so there is none
  // to conclude.
  if (token) concludi_lavoro_blocco(blocco, *token);
  // The text may be the message of any exception, so it is made valid UTF-8 before it goes into an
  // answer.
  return ErroreIpc{.category = "blocco", .code = "errore_pdfium", .params = {}, .message = valid_utf8(testo)};
}

// Asked for again by each command rather than kept here, so that a selection saved in between is
// taken into account.
SelezioneCaricata selezione_salvata() { return carica_selezione(percorso_selezione()); }

// lstat does not follow symbolic links, so a link is not regular even when it points to a file;
// neither is a path that cannot be examined.
bool regolare(const fs::path& percorso) {
  struct stat st {};
  return ::lstat(percorso.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The ready and held rows, and the selection they were prepared with; none before a preparation.
std::expected<ojson, TipoErroreBlocco> riepilogo_cartella(const DatiBlocco& dati) {
  if (!dati.selezione_congelata) return std::unexpected(TipoErroreBlocco::NessunaPreparazione);
  ojson ids = ojson::array();
  std::uint64_t fermi = 0;
  for (const Riga& riga : dati.righe) {
    if (riga.stato == RigaStato::Pronto) ids.push_back(riga.id);
    if (riga.stato == RigaStato::Fermo) ++fermi;
  }
  ojson out;
  // Counted before ids is moved away below. Ready rows 3 and 7 and held row 5 give pronti 2,
  // da_controllare 1 and ids_pronti [3, 7].
  out["pronti"] = ids.size();
  out["da_controllare"] = fermi;
  out["selezione"] = vista_selezione(*dati.selezione_congelata, std::nullopt);
  out["ids_pronti"] = std::move(ids);
  // The folder chosen for the export, named in the confirmation the page shows.
  out["cartella"] = dati.cartella ? ojson(valid_utf8(dati.cartella->string())) : ojson(nullptr);
  return out;
}

// The last step of the commands without a worker: turns the result of a blocco_ function into the
// dispatcher's, an error into a Rifiuto and a value into a Risposta.
template <typename T>
EsitoComando risposta(std::expected<T, ErroreIpc> esito) {
  if (!esito) return std::unexpected(Rifiuto(std::move(esito.error())));
  return Risposta(std::move(*esito));
}

// Runs a batch worker on the pool for blocking tasks and waits for it. A worker that fails puts the
// batch right through its run's token and is answered in its own words.
template <typename Lavoro>
EsitoComando esegui_lavoro(Chiamata& c, Blocco& blocco, std::string_view nome, Lavoro lavoro) {
  traccia(std::string(nome) + " inizio");
  // Declared outside the try block because the worker fills it by reference and the handlers need
  // it after the exception has left the worker.
  std::optional<TokenLavoro> token;
  std::expected<ojson, TipoErroreBlocco> esito;
  try {
    // The job refers to locals of this function and of its caller, which is sound only because the
    // call waits for it to end.
    esito = c.app.bloccante().esegui_e_attendi([&] { return lavoro(token); });
  } catch (const std::exception& e) {
    return std::unexpected(Rifiuto(lavoro_fallito(blocco, token, e.what())));
  } catch (...) {
    // Something thrown that is not a std::exception carries no text, so the name of the worker
    // stands in.
    return std::unexpected(Rifiuto(lavoro_fallito(blocco, token, std::string(nome) + " interrotto")));
  }
  traccia(std::string(nome) + " fine");
  // A refusal returned by the worker is an ordinary answer: unlike after an exception, no run is
  // concluded here.
  if (!esito) return std::unexpected(Rifiuto(errore_blocco(esito.error())));
  return Risposta(std::move(*esito));
}

EsitoComando comando_stato(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
  QUARVELO_PRENDI(lingua, c.argomenti.testo_opzionale("lingua"));
  return Risposta(blocco_stato(**app, **blocco, *lingua));
}

// Raises the stop flags of the batch and of the intake and answers at once, without waiting for
// the work to end. It does not ask whether anything is running.
EsitoComando comando_ferma(Chiamata& c) {
  QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
  QUARVELO_PRENDI(ingresso, c.stato<StatoIngresso>("ingresso"));
  (*blocco)->ferma.exchange(true);
  (*ingresso)->fermo.exchange(true);
  return risposta_nulla();
}

EsitoComando comando_chiudi(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
  QUARVELO_PRENDI(ingresso, c.stato<StatoIngresso>("ingresso"));
  return Risposta(blocco_chiudi(**app, **blocco, **ingresso));
}

EsitoComando comando_salva_selezione(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
  QUARVELO_PRENDI(codici, c.argomenti.lista_testo("caselleDisattivate"));
  QUARVELO_PRENDI(privacy, c.argomenti.booleano("privacyMassima"));
  return risposta(blocco_salva_selezione(**app, **blocco, nuova_selezione(*codici, *privacy)));
}

EsitoComando comando_prepara(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
  // Accepted for the front end's sake; the saved selection is what the preparation applies.
  QUARVELO_PRENDI(codici, c.argomenti.lista_testo_opzionale("caselleDisattivate"));
  QUARVELO_PRENDI(privacy, c.argomenti.booleano_opzionale("privacyMassima"));
  // Fixed before the worker starts, so a selection saved while it runs does not change what this
  // run is given.
  const Selezione selezione = selezione_in_vigore(**blocco, selezione_salvata());
  return esegui_lavoro(c, **blocco, "blocco_prepara", [&](std::optional<TokenLavoro>& token) {
    return lavoro_preparazione(**app, **blocco, c.app.eventi(), selezione, token);
  });
}

EsitoComando comando_esporta(Chiamata& c) {
  QUARVELO_PRENDI(app, c.stato<AppState>("state"));
  QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
  QUARVELO_PRENDI(ids, c.argomenti.lista_u32("ids"));
  QUARVELO_PRENDI(ids_avviso, c.argomenti.lista_u32_opzionale("idsAvviso"));
  QUARVELO_PRENDI(dpi, c.argomenti.u32("dpi"));
  QUARVELO_PRENDI(suffisso, c.argomenti.testo("suffisso"));
  QUARVELO_PRENDI(lingua, c.argomenti.testo("lingua"));
  QUARVELO_PRENDI(ora, c.argomenti.testo("oraLocale"));
  // The suffix and the resolution are checked before the worker starts, so a bad argument is
  // refused without a run. The suffix passed on is the one valida_suffisso gives back, not the raw
  // argument.
  const auto valido = valida_suffisso(*suffisso);
  if (!valido) return std::unexpected(Rifiuto(errore_suffisso_non_valido()));
  // Both ends are allowed: 72 and 1200 pass, 71 and 1201 are refused.
  if (*dpi < 72 || *dpi > 1200) return std::unexpected(Rifiuto(errore_dpi(*dpi)));
  // A missing idsAvviso becomes an empty list, so the worker need not tell the two apart.
  const ArgomentiEsportazione argomenti{.ids = std::move(*ids),
                                        .ids_avviso = ids_avviso->value_or(std::vector<std::uint32_t>{}),
                                        .suffisso = *valido,
                                        .lingua = std::move(*lingua),
                                        .ora_locale = std::move(*ora),
                                        .dpi = *dpi};
  const Selezione selezione = selezione_in_vigore(**blocco, selezione_salvata());
  return esegui_lavoro(c, **blocco, "blocco_esporta", [&](std::optional<TokenLavoro>& token) {
    return lavoro_esportazione(**app, **blocco, c.app.eventi(), argomenti, selezione, token);
  });
}

// The folder a row's document came from: that of the photo or archive it was taken out of, else its
// own unless it lies in a work folder.
std::optional<fs::path> cartella_della_riga(const Riga& riga) {
  if (riga.sorgente) return riga.sorgente->parent_path();
  if (!riga.temporaneo) return riga.percorso.parent_path();
  // A temporary document without a known source says nothing about where the batch came from, so
  // the row is passed over.
  return std::nullopt;
}

// The deepest folder that holds both, component by component.
fs::path cartella_comune(const fs::path& a, const fs::path& b) {
  fs::path comune;
  // Whole components are compared, not characters: /dati/uno and /dati/unodue share /dati, not
  // /dati/uno. Paths that differ from the first component on give an empty path.
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end() && ib != b.end() && *ia == *ib; ++ia, ++ib) comune /= *ia;
  return comune;
}

// Where the folder dialog opens: the folder chosen last, else the folder that holds the documents of the
// batch (the one dropped or picked from), else none.
RichiestaCartella richiesta_cartella(const DatiBlocco& dati) {
  RichiestaCartella richiesta{.lingua = dati.lingua, .cartella = dati.cartella};
  if (richiesta.cartella) return richiesta;
  for (const Riga& riga : dati.righe) {
    const std::optional<fs::path> cartella = cartella_della_riga(riga);
    if (!cartella) continue;
    // The first folder found starts the fold and each further one can only shorten it. Once the
    // common path is empty it stays so, since the optional still holds a value.
    richiesta.cartella = richiesta.cartella ? cartella_comune(*richiesta.cartella, *cartella) : *cartella;
  }
  // An empty path is no folder to open the dialog at, so it is turned into no folder at all.
  if (richiesta.cartella && richiesta.cartella->empty()) richiesta.cartella.reset();
  return richiesta;
}

}  // namespace

// The saved file goes first, then the selection frozen by the preparation, then the defaults. The
// fallback calls blocca() itself, so call this while not holding the batch's data, as the callers
// here do.
Selezione selezione_in_vigore(Blocco& blocco, const SelezioneCaricata& salvata) {
  if (salvata.stato == StatoCaricamento::Letta) return salvata.selezione;
  return blocco.blocca()->selezione_congelata.value_or(Selezione{});
}

ojson blocco_stato(AppState& app, Blocco& blocco, const std::optional<std::string>& lingua) {
  // Without a language in the call the one stored in the batch stays.
  if (lingua) imposta_lingua(blocco, *lingua);
  riconcilia_righe(blocco, app);
  // Busy or changed is no failure of this command: the answer shows the batch as it is now.
  (void)verifica_selezione(blocco, app, selezione_in_vigore(blocco, selezione_salvata()));
  // Built last, so that it shows what the reconciliation and the check have changed.
  return risposta_stato_blocco(blocco, percorso_selezione());
}

// Closes the batch: removes the sessions of its rows, gives up its work folders and starts again
// from empty data. The data is held from the check to the reset, so others who go through blocca()
// do not meet a half-closed batch.
ojson blocco_chiudi(AppState& app, Blocco& blocco, StatoIngresso& ingresso) {
  auto dati = blocco.blocca();
  // A running job is not interrupted: nothing is closed, and the answer is the batch as it stands
  // rather than an error.
  if (dati->in_corso()) return vista_blocco(*dati);
  for (Riga& riga : dati->righe) {
    // The row gives up its document id before the session is removed, so it does not go on naming
    // a session that is gone.
    if (const std::optional<Uuid> documento = std::exchange(riga.id_documento, std::nullopt)) {
      remove_session(app, *documento);
    }
  }
  // Done after the sessions are removed, since their documents may lie in these folders.
  for (const fs::path& cartella : dati->cartelle_lavoro) rimuovi_o_affida(app, ingresso, cartella);
  // Everything not carried over below returns to its default, the chosen folder, the frozen
  // selection and the report included.
  DatiBlocco vuoto;
  vuoto.lingua = std::move(dati->lingua);
  // Tokens are never given twice, so a run that ended long ago stays a stranger.
  vuoto.ultimo_lavoro = dati->ultimo_lavoro;
  *dati = std::move(vuoto);
  return vista_blocco(*dati);
}

std::expected<ojson, ErroreIpc> blocco_salva_selezione(AppState& app, Blocco& blocco, const Selezione& nuova) {
  // The batch is held only for this check and not during the write to disk, which is why
  // in_corso() is asked again before the preparation is discarded.
  if (blocco.blocca()->in_corso()) return rifiuto(TipoErroreBlocco::Occupato);
  const std::optional<fs::path> percorso = percorso_selezione();
  if (!percorso) return std::unexpected(errore_configurazione("nessuna cartella di configurazione"));
  // If writing fails, the function ends here and the preparation stays as it was.
  if (auto scritto = salva_selezione_su_file(*percorso, nuova); !scritto) {
    return std::unexpected(errore_configurazione(valid_utf8(scritto.error().message())));
  }
  // Only a selection now safely on disk throws the preparation away. A run that started meanwhile
  // froze the selection it read; the next check compares it with the file.
  {
    auto dati = blocco.blocca();
    // Saving a selection equal to the one in force keeps the preparation.
    if (!dati->in_corso() && selezione_cambiata(*dati, nuova)) scarta_preparazione(app, *dati);
  }
  return risposta_stato_blocco(blocco, percorso);
}

// Answers with what the page needs to open one row for review. What it needs of the row is copied
// out first, and the batch is let go before the sessions are used; the pointer to the row must not
// outlive that block.
std::expected<ojson, ErroreIpc> blocco_rivedi(AppState& app, Blocco& blocco, std::uint32_t id,
                                              const VistaRilevazione& vista_rilevazione) {
  std::optional<Uuid> documento;
  fs::path percorso;
  std::set<MotivoRiga> motivi;
  {
    auto dati = blocco.blocca();
    if (dati->in_corso()) return rifiuto(TipoErroreBlocco::Occupato);
    const Riga* riga = trova_riga(*dati, id);
    if (!riga) return rifiuto(TipoErroreBlocco::RigaSconosciuta);
    // Only ready and held rows can be reviewed; a row in another state, such as an exported one,
    // is refused.
    if (riga->stato != RigaStato::Pronto && riga->stato != RigaStato::Fermo) {
      return rifiuto(TipoErroreBlocco::RigaNonPronta);
    }
    documento = riga->id_documento;
    percorso = riga->percorso;
    motivi = riga->motivi;
  }
  ojson out;
  // A row without an open document is answered as one that needs its password: its path is noted
  // as pending, and the answer has the same keys as the ordinary one.
  if (!documento) {
    set_pending_password(app, percorso);
    out["riassunto"] = nullptr;
    out["stato"] = nullptr;
    out["privacy_massima"] = false;
    out["rilevazione_fallita"] = false;
    out["serve_password"] = true;
    return out;
  }
  auto riassunto = document_summary(app, *documento);
  // The session may have been closed since the batch was let go, so each look at it below can
  // still end in a refusal.
  if (!riassunto) return rifiuto(TipoErroreBlocco::DocumentoSconosciuto);
  ojson stato = nullptr;
  // The view is optional: when none was supplied, stato stays null.
  if (vista_rilevazione) {
    auto vista = vista_rilevazione(app, *documento);
    if (!vista) return rifiuto(TipoErroreBlocco::DocumentoSconosciuto);
    stato = std::move(*vista);
  }
  bool privacy = false, non_conclusa = false;
  {
    // The pointer is used only while sessions is held, so both values are copied out inside the
    // block.
    auto sessions = app.announce_and_lock();
    const DocumentSession* session = sessions.find(*documento);
    if (!session) return rifiuto(TipoErroreBlocco::DocumentoSconosciuto);
    privacy = session->privacy_massima;
    non_conclusa = session->detection_status != DetectionStatus::Concluded;
  }
  out["riassunto"] = serialize_document_summary(*riassunto);
  out["stato"] = std::move(stato);
  out["privacy_massima"] = privacy;
  // Both must hold: the row was marked for its detection, and the session's detection is still not
  // concluded. A detection concluded since then clears the flag even if the row keeps its reason.
  out["rilevazione_fallita"] = non_conclusa && motivi.contains(MotivoRiga::Rilevazione);
  out["serve_password"] = false;
  return out;
}

// Lets the user choose the export folder and answers with the summary to confirm. The conditions
// are checked before the dialog, so that it does not open in vain, and again after it.
std::expected<ojson, ErroreIpc> blocco_scegli_cartella(AppState& app, Blocco& blocco, Dialoghi& dialoghi) {
  riconcilia_righe(blocco, app);
  if (auto verificata = verifica_selezione(blocco, app, selezione_in_vigore(blocco, selezione_salvata()));
      !verificata) {
    return rifiuto(verificata.error());
  }
  RichiestaCartella richiesta;
  {
    auto dati = blocco.blocca();
    // Only the check matters here: the summary is dropped and built anew once the folder is known.
    if (auto riepilogo = riepilogo_cartella(*dati); !riepilogo) return rifiuto(riepilogo.error());
    richiesta = richiesta_cartella(*dati);
  }
  // The batch is not held while the dialog is open, which can take as long as the user likes. A
  // run may start or the preparation may be discarded meanwhile.
  auto scelta = dialoghi.scegli_cartella(richiesta);
  if (!scelta) return std::unexpected(errore_dialogo(valid_utf8(scelta.error())));
  // The outer result tells whether the dialog worked, the inner one whether a folder was chosen.
  // Without a choice the answer is null and the earlier folder stays.
  if (!*scelta) return ojson(nullptr);
  auto dati = blocco.blocca();
  if (dati->in_corso()) return rifiuto(TipoErroreBlocco::Occupato);
  // Stored before the summary is built, so that the summary names the new folder.
  dati->cartella = std::move(**scelta);
  auto riepilogo = riepilogo_cartella(*dati);
  if (!riepilogo) return rifiuto(riepilogo.error());
  return std::move(*riepilogo);
}

std::expected<ojson, ErroreIpc> blocco_salva_rapporto(AppState& app, Blocco& blocco, const std::string& lingua) {
  riconcilia_righe(blocco, app);
  fs::path sottocartella;
  {
    auto dati = blocco.blocca();
    if (dati->in_corso()) return rifiuto(TipoErroreBlocco::Occupato);
    // The subfolder is set only once there has been an export, and the report is written into it.
    if (!dati->sottocartella) return rifiuto(TipoErroreBlocco::NessunExport);
    sottocartella = *dati->sottocartella;
  }
  // Called with the batch let go, because it is given the batch itself; the view returned is taken
  // afterwards and shows what it recorded.
  write_batch_report(blocco, lingua, sottocartella);
  return vista_blocco(*blocco.blocca());
}

// Picks what the file manager should point at: the first exported file still in place, else the
// saved report, else the export folder itself. Nothing only when no export subfolder is set.
std::optional<fs::path> elemento_da_mostrare(Blocco& blocco) {
  auto dati = blocco.blocca();
  if (!dati->sottocartella) return std::nullopt;
  for (const Riga& riga : dati->righe) {
    if (riga.stato != RigaStato::Esportato || !riga.uscita) continue;
    const fs::path file = *dati->sottocartella / *riga.uscita;
    // A file moved or deleted since the export is passed over: if the first row's is gone and the
    // second's is there, the second is shown.
    if (regolare(file)) return file;
  }
  if (dati->rapporto && dati->rapporto->tipo == StatoRapporto::Tipo::Salvato) {
    const fs::path rapporto = *dati->sottocartella / dati->rapporto->nome_file;
    if (regolare(rapporto)) return rapporto;
  }
  return *dati->sottocartella;
}

std::expected<void, ErroreIpc> blocco_mostra_cartella(Blocco& blocco, GestoreFile& gestore) {
  const std::optional<fs::path> elemento = elemento_da_mostrare(blocco);
  if (!elemento) return std::unexpected(errore_mostra(MotivoMostra{MotivoMostra::NessunExport{}}));
  auto mostrato = gestore.mostra(*elemento);
  if (mostrato) return {};
  // An error with text comes from the file manager and is passed on in its words; the other kind
  // is answered as an element not found.
  if (const auto* testo = std::get_if<std::string>(&mostrato.error())) {
    return std::unexpected(errore_mostra(MotivoMostra{MotivoMostra::GestoreFile{valid_utf8(*testo)}}));
  }
  return std::unexpected(errore_mostra(MotivoMostra{MotivoMostra::NonTrovato{}}));
}

void registra_comandi_blocco(Dispatcher& dispatcher, PiattaformaBlocco piattaforma) {
  // Shared because the handlers outlive this call: each one that captures p keeps the platform's
  // dialogs, file manager and detection view alive.
  auto p = std::make_shared<const PiattaformaBlocco>(std::move(piattaforma));
  dispatcher.registra("blocco_stato", comando_stato);
  dispatcher.registra("blocco_ferma", comando_ferma);
  dispatcher.registra("blocco_chiudi", comando_chiudi);
  dispatcher.registra("blocco_salva_selezione", comando_salva_selezione);
  dispatcher.registra("blocco_prepara", comando_prepara);
  dispatcher.registra("blocco_esporta", comando_esporta);
  dispatcher.registra("blocco_rivedi", [p](Chiamata& c) -> EsitoComando {
    QUARVELO_PRENDI(app, c.stato<AppState>("state"));
    QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
    QUARVELO_PRENDI(id, c.argomenti.u32("id"));
    return risposta(blocco_rivedi(**app, **blocco, *id, p->vista_rilevazione));
  });
  dispatcher.registra("blocco_scegli_cartella", [p](Chiamata& c) -> EsitoComando {
    QUARVELO_PRENDI(app, c.stato<AppState>("state"));
    QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
    return risposta(blocco_scegli_cartella(**app, **blocco, *p->dialoghi));
  });
  dispatcher.registra("blocco_salva_rapporto", [](Chiamata& c) -> EsitoComando {
    QUARVELO_PRENDI(app, c.stato<AppState>("state"));
    QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
    QUARVELO_PRENDI(lingua, c.argomenti.testo("lingua"));
    return risposta(blocco_salva_rapporto(**app, **blocco, *lingua));
  });
  dispatcher.registra("blocco_mostra_cartella", [p](Chiamata& c) -> EsitoComando {
    QUARVELO_PRENDI(blocco, c.stato<Blocco>("blocco"));
    auto mostrato = blocco_mostra_cartella(**blocco, *p->gestore_file);
    if (!mostrato) return std::unexpected(Rifiuto(std::move(mostrato.error())));
    // Success carries no value, so this handler builds its answer itself instead of going through
    // risposta.
    return risposta_nulla();
  });
}

}  // namespace quarvelo
