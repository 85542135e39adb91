/*
 * Turns prepared batch rows into raster PDFs in a new sub-folder and records in each row how it
 * went. The run validates the request and takes the run token under one batch lock, then handles
 * the rows one after another and writes the report last. For a row, the batch lock is held to
 * choose the name and mark the row, released while the file is written and inspected, and taken
 * again to store the outcome, so the row is looked up twice. The session is checked against the
 * fingerprints stored by the preparation right before its data is copied for the writer. The
 * sessions lock is not held during rendering; a shared document pointer keeps the pages alive.
 */
#include "batch/esportazione.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>
#include <variant>

#include <unicode/unistr.h>

#include "batch/preparazione.hpp"
#include "batch/rapporto.hpp"
#include "batch/riconciliazione.hpp"
#include "bridge/codici_export.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "quarvelo/export/kind_tallies.hpp"
#include "quarvelo/export/page_words.hpp"
#include "quarvelo/export/raster_export.hpp"
#include "quarvelo/ispezione-pdf/ispeziona.hpp"
#include "sessions/nomi_uscita.hpp"
#include "sessions/sessions.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

// First word of the sub-folder's name; the local time follows it after a space.
constexpr std::string_view PAROLA_SOTTOCARTELLA = "Quarvelo";

// Lower-cases beyond ASCII, so that "É.pdf" and "é.pdf" compare equal. Both the folder listing and
// the candidate names pass through here; comparing a name that did not would miss clashes.
std::string minuscolo(std::string_view testo) {
  std::string out;
  icu::UnicodeString::fromUTF8(valid_utf8(testo)).toLower().toUTF8String(out);
  return out;
}

// Device and inode tell whether two looks at a path met the same file. lstat does not follow a
// link, so a link put in a file's place has an identity of its own. Empty when the path cannot be
// examined.
std::optional<IdentitaFile> identita(const fs::path& percorso) {
  struct stat st {};
  if (::lstat(percorso.c_str(), &st) != 0) return std::nullopt;
  return IdentitaFile{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// What the session gives the writer, copied under the sessions lock after the checks passed.
struct Copia {
  // Shared ownership: the document outlives the sessions lock, and even its session if that is
  // closed while the pages are rendered.
  std::shared_ptr<const EngineDocument> documento;
  std::vector<Redaction> redazioni;
  OcrWordsByPage parole_ocr;
  fs::path sorgente;
  bool privacy_massima = false;
  // Tallied while the session is locked, because the entities it is computed from are not copied.
  KindTally conteggio;
  // Files of the other open documents, handed to the writer as protected; the row's own source
  // travels separately in `sorgente`.
  std::vector<IdentitaFile> protetti;
};

// Why a candidate was not written: another file has its name, or the row fails with a code and the
// parameters its text names.
struct NomePreso {};
struct Fallimento {
  std::string codice;
  ParametriErrore parametri;
};

// Checks the session again (the row must be exactly as prepared) and copies what the writer needs.
std::expected<Copia, Fallimento> controlla_sessione(AppState& app, const Uuid& documento, const Riga& riga,
                                                    bool con_avviso, const Selezione& congelata,
                                                    const std::optional<std::string>& impronta_ora) {
  auto sessions = app.announce_and_lock();
  const DocumentSession* session = sessions.find(documento);
  if (!session) return std::unexpected(Fallimento{"documento_sconosciuto"});
  if (session->detection_status != DetectionStatus::Concluded) {
    return std::unexpected(Fallimento{"rilevazione_non_conclusa"});
  }
  // The reasons are worked out afresh from the session, not read from the row. An empty set
  // passes; {Disegnata} passes when the row is exported with warning; Disegnata together with
  // another reason is refused either way.
  const std::set<MotivoRiga> motivi = motivi_sessione(*session);
  const bool solo_disegnata = motivi == std::set<MotivoRiga>{MotivoRiga::Disegnata};
  if (!motivi.empty() && !(con_avviso && solo_disegnata)) return std::unexpected(Fallimento{"blocco_non_piu_pronto"});
  std::vector<std::string> spente;
  for (const Casella& casella : catalogo_caselle()) {
    if (session->disabled_type_boxes.contains(std::string(casella.etichetta))) spente.emplace_back(casella.etichetta);
  }
  // The vectors are compared element by element, so the labels gathered in catalogue order must be
  // sorted before they meet the frozen selection's.
  std::sort(spente.begin(), spente.end());
  if (spente != etichette_disattivate(congelata.caselle_disattivate) ||
      session->privacy_massima != congelata.privacy_massima) {
    return std::unexpected(Fallimento{"blocco_non_piu_pronto"});
  }
  // A row without a stored fingerprint is refused like a changed one: there is nothing to prove
  // that the review is still the prepared one.
  if (!riga.impronta_revisione || calcola_impronta_revisione(*session) != *riga.impronta_revisione) {
    return std::unexpected(Fallimento{"blocco_non_piu_pronto"});
  }
  // The file was hashed by the caller, so no file content is read under the sessions lock. An
  // original that could not be read now gives an empty value and counts as changed.
  if (!riga.impronta_originale || !impronta_ora || *impronta_ora != *riga.impronta_originale) {
    return std::unexpected(Fallimento{"originale_cambiato"});
  }
  Copia copia{.documento = session->document.share(),
              .redazioni = session->redactions,
              .parole_ocr = session->ocr_words,
              .sorgente = session->path,
              .privacy_massima = session->privacy_massima,
              .conteggio = redaction_kind_codes(session->entities, session->redactions),
              .protetti = {}};
  // A document whose file is no longer at its path has no identity and is left out.
  for (const auto& [altro, aperto] : sessions->documents) {
    if (altro == documento) continue;
    if (auto id = identita(aperto.path)) copia.protetti.push_back(*id);
  }
  return copia;
}

// What the row records after a successful write: the writer's own result and the tally taken from
// the checked session.
struct Scritto {
  EsitoRaster esito;
  KindTally conteggio;
};

// Writes the row's file at `destinazione`, never replacing anything there. The pages are rendered
// without the sessions lock, from the copy taken after the checks.
std::expected<Scritto, std::variant<NomePreso, Fallimento>> scrivi(AppState& app, const Uuid& documento,
                                                                   const Riga& riga, bool con_avviso,
                                                                   const ParametriRiga& parametri,
                                                                   const std::optional<std::string>& impronta_ora,
                                                                   const fs::path& destinazione) {
  // The checks run again at each call, thus for each candidate name tried, and the copy comes from
  // the same locked look at the session that passed them.
  auto copia = controlla_sessione(app, documento, riga, con_avviso, parametri.congelata, impronta_ora);
  if (!copia) return std::unexpected(std::move(copia.error()));
  // The refusal to overwrite settles the race for a name: a file that appears after the caller's
  // look at the folder makes the write fail instead of being replaced.
  const OpzioniRaster opzioni{
      .privacy_massima = copia->privacy_massima, .senza_sovrascrivere = true, .file_protetti = copia->protetti};
  const EngineDocument& pdf = *copia->documento;
  auto esito = write_raster_pdf(pdf, page_words_of(pdf, copia->parole_ocr), copia->sorgente, copia->redazioni,
                                parametri.dpi, opzioni, destinazione);
  // Gives up this call's share of the document as soon as rendering ends, on success or failure.
  // `pdf` refers to that document and must not be used below this line.
  copia->documento.reset();
  if (!esito) {
    const auto* io = std::get_if<ErroreExport::Io>(&esito.error().variante);
    // Another name helps when the destination itself is taken. The same error about a different
    // path would come back with the next name, so it becomes a failure of the row.
    if (io && io->errore == std::errc::file_exists && io->percorso == destinazione) return std::unexpected(NomePreso{});
    // The error is moved from here, so `io`, which points into it, is no longer usable.
    const ErroreIpc errore = errore_da_export(std::move(esito.error()));
    return std::unexpected(Fallimento{std::string(errore.code), parametri_errore(errore)});
  }
  return Scritto{std::move(*esito), std::move(copia->conteggio)};
}

struct Verificato {
  bool ok = false;
  // The file that failed was taken out of the folder.
  bool rimosso = false;
};

// The published file inspected again; a file that fails is taken out of the folder, when it is still
// the file that was published, so that nothing unverified lies beside the files the user passes on.
Verificato verifica_pubblicato(const fs::path& pubblicato) {
  // Taken before the inspection, to be compared with what stands at the path afterwards.
  const std::optional<IdentitaFile> scritto = identita(pubblicato);
  auto rapporto = ispeziona(pubblicato);
  if (rapporto && rapporto->pulito()) return {.ok = true};
  // The order of the conditions matters: unlink comes last, after the identity was known at first
  // and is still the same. If another file took the path during the inspection, it stays and
  // `rimosso` is false. An inspection that could not be completed leads here too, as a failure.
  const bool rimosso = scritto && identita(pubblicato) == scritto && ::unlink(pubblicato.c_str()) == 0;
  return {.ok = false, .rimosso = rimosso};
}

}  // namespace

bool ora_locale_valida(std::string_view ora) {
  // Four, two, two and four digits plus three separators: "2024-01-31 0930" is 15 characters.
  if (ora.size() != 15) return false;
  for (std::size_t i = 0; i < ora.size(); ++i) {
    const char c = ora[i];
    // Positions 4 and 7 hold the dashes, 10 the space, and the rest digits, so "9999-99-99 9999"
    // passes as well. With slashes and dots ruled out, the text cannot lead the sub-folder's path
    // elsewhere.
    const bool ok = i == 4 || i == 7 ? c == '-' : i == 10 ? c == ' ' : c >= '0' && c <= '9';
    if (!ok) return false;
  }
  return true;
}

std::expected<fs::path, TipoErroreBlocco> crea_sottocartella(const fs::path& cartella, std::string_view nome) {
  for (unsigned k = 1; k <= NUMERO_NOME_MAX; ++k) {
    const fs::path percorso = cartella / nome_candidato(nome, "", k);
    // Creating at once, without looking first, leaves no gap in which another process could take
    // the name: mkdir either makes a new folder or fails.
    if (::mkdir(percorso.c_str(), 0777) == 0) return percorso;
    // A taken name leads to the next number. Other errors, such as a missing parent or no
    // permission, would not change with the name, so the search ends.
    if (errno != EEXIST) break;
  }
  return std::unexpected(TipoErroreBlocco::Sottocartella);
}

std::set<std::string> nomi_presenti(const fs::path& cartella) {
  std::set<std::string> nomi;
  std::error_code errore;
  fs::directory_iterator it(cartella, errore);
  if (errore) return nomi;
  for (; it != fs::directory_iterator(); it.increment(errore)) {
    // An error midway ends the listing and keeps the names read so far; the caller also checks
    // each candidate on disk.
    if (errore) break;
    nomi.insert(minuscolo(it->path().filename().native()));
  }
  return nomi;
}

// Names the row, writes it under the first free name, has the result inspected, then stores the
// outcome. The session is closed once a file was written, even if its inspection failed; when
// nothing was written the row keeps its document.
void export_batch_row(AppState& app, Blocco& blocco, Emettitore& eventi, std::uint32_t id, bool con_avviso,
                      const ParametriRiga& parametri) {
  Riga riga;
  std::string stem;
  {
    auto dati = blocco.blocca();
    // Personal data found in the whole batch, not just in this row, is taken into account for the
    // file name.
    const std::vector<DatoPersonale> del_blocco = dati_nomi_file_blocco(dati->righe);
    Riga* trovata = trova_riga(*dati, id);
    // A row exported by hand since the run's checks is not exported a second time.
    if (!trovata || (trovata->stato != RigaStato::Pronto && trovata->stato != RigaStato::Fermo)) return;
    const bool anonimizza = !parametri.congelata.caselle_disattivate.contains(std::string(CASELLA_NOMI_FILE));
    // The id is widened before 1 is added, so the largest 32-bit id gives 4294967296 rather than
    // wrapping to 0. The stem's byte budget comes from the real sub-folder and suffix, whereas the
    // preparation had to assume default ones.
    stem =
        nome_file_uscita(trovata->nome, unisci_dati_nomi_file(*trovata, del_blocco), anonimizza,
                         nome_generico(*trovata), static_cast<std::uint64_t>(id) + 1, lingua_indice(parametri.lingua),
                         byte_per_stem(limite_nome(parametri.sottocartella), parametri.suffisso, true))
            .stem;
    // Set under the same lock as the state check, so a second call for this row finds it neither
    // Pronto nor Fermo and returns.
    trovata->stato = RigaStato::InEsportazione;
    // A copy, because the row may change or leave the batch once the lock is released.
    riga = *trovata;
  }
  emetti_riga(eventi, vista_riga(riga));

  std::optional<Fallimento> fallimento;
  std::optional<Scritto> scritto;
  fs::path pubblicato;
  if (!riga.id_documento) {
    fallimento = Fallimento{"blocco_non_piu_pronto"};
  } else {
    // The listing and the fingerprint are made once, before the loop; what changes afterwards in
    // the folder is caught by the check on disk and by the writer.
    const std::set<std::string> presenti = nomi_presenti(parametri.sottocartella);
    const std::optional<std::string> impronta_ora = impronta_file(riga.percorso);
    // What is left when every candidate name is taken: the first name, and why it could not be used.
    fallimento = Fallimento{
        "export_io",
        {{"file",
          valid_utf8(
              (parametri.sottocartella / nome_candidato(stem + parametri.suffisso, ESTENSIONE_PDF, 1)).native())},
         {"reason", std::make_error_code(std::errc::file_exists).message()}}};
    for (unsigned k = 1; k <= NUMERO_NOME_MAX; ++k) {
      const std::string nome = nome_candidato(stem + parametri.suffisso, ESTENSIONE_PDF, k);
      const fs::path candidato = parametri.sottocartella / nome;
      std::error_code errore;
      // The listing catches names that differ in case alone: with "Atto.pdf" present, "atto.pdf"
      // is skipped even where the file system would accept both. The status check does not follow
      // links, so a dangling link counts as taken, and so does a path whose status cannot be read.
      if (presenti.contains(minuscolo(nome)) ||
          fs::symlink_status(candidato, errore).type() != fs::file_type::not_found) {
        continue;
      }
      auto esito = scrivi(app, *riga.id_documento, riga, con_avviso, parametri, impronta_ora, candidato);
      if (esito) {
        scritto = std::move(*esito);
        pubblicato = candidato;
        fallimento.reset();
        break;
      }
      // A taken name falls through to the next number; a failure of the row itself ends the
      // search.
      if (const auto* codice = std::get_if<Fallimento>(&esito.error())) {
        fallimento = *codice;
        break;
      }
    }
  }
  // Inspected before the batch lock is taken, so a long inspection does not hold up other users of
  // the batch.
  const Verificato verificato = scritto ? verifica_pubblicato(pubblicato) : Verificato{};

  ojson vista;
  {
    auto dati = blocco.blocca();
    Riga* r = trova_riga(*dati, id);
    if (!r) {
      // The row left the batch meanwhile: its session has no owner any more.
      if (riga.id_documento) remove_session(app, *riga.id_documento);
      return;
    }
    // The session is not closed on this path and the row still names its document.
    if (fallimento) {
      r->stato = RigaStato::Errore;
      r->errore = fallimento->codice;
      r->errore_parametri = std::move(fallimento->parametri);
    } else {
      // These fields describe the written file and are filled before the verdict, so a row that
      // fails inspection also shows its selection and counts.
      r->con_avviso = con_avviso;
      r->selezione = parametri.congelata;
      r->oscuramenti_per_tipo = std::move(scritto->conteggio);
      r->oscuramenti = scritto->esito.redazioni_dipinte;
      r->uscita = pubblicato.filename().string();
      if (verificato.ok) {
        r->verifica = Verifica::Ok;
        r->stato = RigaStato::Esportato;
      } else {
        // The file that failed is gone from the folder: the row names none.
        if (verificato.rimosso) r->uscita.reset();
        r->verifica = Verifica::Fallita;
        r->errore = "export_verifica_fallita";
        r->stato = RigaStato::Errore;
      }
      // The id is cleared from the row before the session is closed, both under the batch lock, so
      // nobody reading the batch sees a row that names a closed document.
      if (const std::optional<Uuid> documento = std::exchange(r->id_documento, std::nullopt)) {
        remove_session(app, *documento);
      }
    }
    vista = vista_riga(*r);
  }
  emetti_riga(eventi, vista);
}

std::expected<ojson, TipoErroreBlocco> lavoro_esportazione(AppState& app, Blocco& blocco, Emettitore& eventi,
                                                           const ArgomentiEsportazione& argomenti,
                                                           const Selezione& salvata,
                                                           std::optional<TokenLavoro>& token) {
  // Comes before the batch lock, since it receives the batch itself and not its locked data.
  if (auto verificata = verifica_selezione(blocco, app, salvata); !verificata) {
    return std::unexpected(verificata.error());
  }
  if (!ora_locale_valida(argomenti.ora_locale)) return std::unexpected(TipoErroreBlocco::OraNonValida);
  // For example "Quarvelo 2024-01-31 0930"; a second run in the same minute gets the numbered
  // form.
  const std::string nome_sottocartella = std::string(PAROLA_SOTTOCARTELLA) + " " + argomenti.ora_locale;

  fs::path cartella;
  Selezione congelata;
  {
    // The checks and the start of the run share this lock, so no row changes between them, and a
    // refusal leaves the batch as it was.
    auto dati = blocco.blocca();
    if (dati->in_corso()) return std::unexpected(TipoErroreBlocco::Occupato);
    if (!dati->cartella) return std::unexpected(TipoErroreBlocco::NessunaCartella);
    if (!dati->selezione_congelata) return std::unexpected(TipoErroreBlocco::NessunaPreparazione);
    cartella = *dati->cartella;
    congelata = *dati->selezione_congelata;
    if (argomenti.ids.empty() && argomenti.ids_avviso.empty()) return std::unexpected(TipoErroreBlocco::NessunPronto);
    // Shared by both lists, so ids {3, 3} are refused at the second 3 and no row is exported twice
    // in a run.
    std::set<std::uint32_t> visti;
    for (const std::uint32_t id : argomenti.ids) {
      const Riga* riga = trova_riga(*dati, id);
      if (!riga) return std::unexpected(TipoErroreBlocco::RigaSconosciuta);
      if (riga->stato != RigaStato::Pronto || !visti.insert(id).second) {
        return std::unexpected(TipoErroreBlocco::RigaNonPronta);
      }
    }
    for (const std::uint32_t id : argomenti.ids_avviso) {
      const Riga* riga = trova_riga(*dati, id);
      if (!riga) return std::unexpected(TipoErroreBlocco::RigaSconosciuta);
      // The reasons must be exactly {Disegnata}; a row that is also held for Troncato, say, cannot
      // be exported with a warning.
      const bool idonea = riga->stato == RigaStato::Fermo &&
                          riga->motivi == std::set<MotivoRiga>{MotivoRiga::Disegnata} && riga->id_documento;
      if (!idonea || !visti.insert(id).second) return std::unexpected(TipoErroreBlocco::RigaNonPronta);
    }
    token = avvia_lavoro(*dati);
  }

  auto sottocartella = crea_sottocartella(cartella, nome_sottocartella);
  if (sottocartella) {
    // The lock lasts for this statement alone; export_batch_row takes it again for itself.
    blocco.blocca()->sottocartella = *sottocartella;
    const ParametriRiga parametri{.sottocartella = *sottocartella,
                                  .suffisso = argomenti.suffisso,
                                  .lingua = argomenti.lingua,
                                  .dpi = argomenti.dpi,
                                  .congelata = congelata};
    for (const std::uint32_t id : argomenti.ids) export_batch_row(app, blocco, eventi, id, false, parametri);
    for (const std::uint32_t id : argomenti.ids_avviso) export_batch_row(app, blocco, eventi, id, true, parametri);
    // Comes after the rows, so that the report finds their final outcomes.
    write_batch_report(blocco, argomenti.lingua, *sottocartella);
  }

  auto dati = blocco.blocca();
  // The run ends before the sub-folder's error is returned; returning earlier would leave the
  // batch marked as busy.
  termina_lavoro(*dati, *token);
  if (!sottocartella) return std::unexpected(sottocartella.error());
  return vista_blocco(*dati);
}

}  // namespace quarvelo
