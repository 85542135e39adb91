/*
 * Builds the batch report as CSV text, publishes it in a folder and notes in the batch how that
 * went. The data goes from the live rows into a snapshot with names already made fit to show, from
 * the snapshot into ten-cell records, and from those into one string of bytes. Publishing tries
 * numbered names until one is free. Afterwards the text is built again from the current rows and
 * compared with what was written, so building it must give the same bytes for the same batch and
 * language.
 */
#include "batch/rapporto.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include "bridge/codici_errore.hpp"
#include "quarvelo/detection-core/uuid.hpp"
#include "quarvelo/export/pubblicazione.hpp"
#include "sessions/nome_visibile.hpp"
#include "sessions/nomi_uscita.hpp"

namespace quarvelo {
namespace {

// The three UTF-8 bytes of the byte-order mark; spreadsheet programs commonly rely on them to read
// accented letters as UTF-8.
constexpr std::string_view BOM = "\xEF\xBB\xBF";

using Intestazione = std::array<std::string_view, CELLE_RAPPORTO>;

// The titles stand in the same order as the indices used in celle_riga_rapporto: moving a column
// means changing all four tables and the cell numbers there. Only the titles are translated; the
// words in the cells stay the same in every language.
const Intestazione& intestazione(std::string_view lingua) {
  static constexpr Intestazione IT{"documento",   "file_prodotto", "esito",    "motivi",    "tipo",
                                   "oscuramenti", "pagine",        "verifica", "selezione", "note"};
  static constexpr Intestazione DE{"dokument",      "ausgabedatei", "ergebnis", "gruende", "typ",
                                   "schwaerzungen", "seiten",       "pruefung", "auswahl", "hinweise"};
  static constexpr Intestazione FR{"document",    "fichier_produit", "resultat",     "motifs",    "type",
                                   "caviardages", "pages",           "verification", "selection", "notes"};
  static constexpr Intestazione EN{"document",   "output_file", "result",       "reasons",   "type",
                                   "redactions", "pages",       "verification", "selection", "notes"};
  if (lingua == "it") return IT;
  if (lingua == "de") return DE;
  if (lingua == "fr") return FR;
  return EN;
}

// The bar depends on whether the output is still empty, not on the position, so empty parts at the
// front leave no trace: "a", "b" gives "a|b", while "", "a" gives just "a". No parts give an empty
// string.
std::string unisci_con_barra(const auto& parti) {
  std::string out;
  for (const auto& parte : parti) {
    if (!out.empty()) out += '|';
    out += parte;
  }
  return out;
}

bool esportata(const Riga& riga) {
  return riga.stato == RigaStato::Esportato || riga.stato == RigaStato::EsportatoAMano;
}

bool da_proteggere(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

}  // namespace

// The warning flag counts only for the state Esportato. A row in EsportatoAMano keeps its state's
// own code even when con_avviso is set.
std::string_view esito_riga(const Riga& riga) {
  if (riga.stato == RigaStato::Pronto) return "pronto_non_esportato";
  if (riga.stato == RigaStato::Esportato && riga.con_avviso) return "esportato_con_avviso";
  return codice(riga.stato);
}

IstantaneaRapporto istantanea_rapporto(const DatiBlocco& dati, std::string_view lingua) {
  const LinguaIndice indice = lingua_indice(lingua);
  const bool anonimizza = anonimizza_nomi(dati);
  // Every row's own values are part of the batch's, so the batch's list is what each row's name is
  // anonymised with: one search structure serves all rows.
  const std::vector<DatoPersonale> del_blocco = dati_nomi_file_blocco(dati.righe);
  const ValoriNomi valori(del_blocco);

  IstantaneaRapporto out;
  out.selezione = dati.selezione_congelata.value_or(Selezione{});
  for (const Riga& riga : dati.righe) {
    RigaRapporto r;
    const bool esportato = esportata(riga);
    // The counts are copied only for exported rows. For the others they stay unset and empty, so a
    // change in their counts does not alter the report text.
    if (esportato) {
      r.oscuramenti = riga.oscuramenti;
      r.oscuramenti_per_tipo = riga.oscuramenti_per_tipo;
    }
    // The row number passed along is the id plus one, so id 0 is shown as 1. The cast comes before
    // the addition, which is therefore done in 64 bits and cannot wrap at the largest 32-bit id.
    r.nome_mostrato = nome_visibile(riga.origine, valori, anonimizza, nome_generico(riga),
                                    static_cast<std::uint64_t>(riga.id) + 1, indice);
    for (MotivoRiga motivo : riga.motivi) r.motivi.push_back(codice(motivo));
    if (riga.firmato) r.note.emplace_back("firmato");
    if (riga.errore) r.note.push_back(*riga.errore);
    r.uscita = riga.uscita;
    // May be unset; testo_rapporto then falls back to the selection of the whole batch.
    r.selezione = riga.selezione;
    r.esito = esito_riga(riga);
    r.verifica = codice(riga.verifica);
    r.pagine = riga.pagine;
    out.righe.push_back(std::move(r));
  }
  // Items that were not taken go through the same search structure as the rows, so values found in
  // any row also count when their names are shown.
  for (const ingresso::VoceScartata& voce : dati.non_trattati) {
    NonTrattato mostrata = voce_non_trattata(voce, valori, anonimizza, indice);
    out.non_trattati.push_back(VoceRapporto{.nome_mostrato = std::move(mostrata.origine),
                                            .motivo = std::string(codice_motivo(mostrata.motivo)),
                                            .dettaglio = std::move(mostrata.dettaglio)});
  }
  return out;
}

std::string testo_selezione_rapporto(const Selezione& selezione) {
  const std::string caselle =
      selezione.caselle_disattivate.empty() ? "nessuna" : unisci_con_barra(selezione.caselle_disattivate);
  return fmt::format("privacy_massima={} caselle_disattivate={}", selezione.privacy_massima ? "si" : "no", caselle);
}

// Both kinds of line repeat name, output, result, reasons and page count, so each can be read
// alone. A per-kind line adds its kind and count and leaves verification, selection and notes
// empty: `conteggio` 3 puts "3" in cell 5 and nothing in cells 7 to 9. On a main line `conteggio`
// is ignored.
std::array<std::string, CELLE_RAPPORTO> celle_riga_rapporto(const RigaRapporto& riga, std::string_view selezione,
                                                            std::string_view tipo,
                                                            std::optional<std::uint64_t> conteggio, bool principale) {
  std::array<std::string, CELLE_RAPPORTO> celle;
  celle[0] = riga.nome_mostrato;
  celle[1] = riga.uscita.value_or("");
  celle[2] = riga.esito;
  celle[3] = unisci_con_barra(riga.motivi);
  celle[4] = tipo;
  celle[6] = std::to_string(riga.pagine);
  if (!principale) {
    if (conteggio) celle[5] = std::to_string(*conteggio);
    return celle;
  }
  // A total held by the row wins over the sum of its kinds. Without one, a row that has an output
  // file shows the sum, so counts of 3 and 2 give "5". With neither, the cell stays empty, which
  // keeps "not known" apart from "0".
  if (riga.oscuramenti) {
    celle[5] = std::to_string(*riga.oscuramenti);
  } else if (riga.uscita) {
    std::uint64_t somma = 0;
    for (const auto& [kind, n] : riga.oscuramenti_per_tipo) somma += n;
    celle[5] = std::to_string(somma);
  }
  celle[7] = riga.verifica;
  celle[8] = selezione;
  celle[9] = unisci_con_barra(riga.note);
  return celle;
}

void scrivi_riga_csv(std::string& out, std::span<const std::string> celle) {
  for (std::size_t i = 0; i < celle.size(); ++i) {
    if (i > 0) out += ';';
    std::string cella = celle[i];
    // The apostrophe is added before the search for special characters, so that it lands inside
    // the quotes: -5;x is written as "'-5;x". The test for an empty cell must come first, because
    // front() on an empty string is undefined.
    if (!cella.empty() && da_proteggere(cella.front())) cella.insert(cella.begin(), '\'');
    if (cella.find_first_of(";\"\r\n") == std::string::npos) {
      out += cella;
      continue;
    }
    out += '"';
    for (char c : cella) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
}

// Besides the file itself, this text serves as the yardstick in registra_rapporto. Anything that
// varies between calls, such as the current time, would make every report look outdated.
std::string testo_rapporto(const IstantaneaRapporto& istantanea, std::string_view lingua) {
  std::string out(BOM);
  const Intestazione& titoli = intestazione(lingua);
  scrivi_riga_csv(out, std::vector<std::string>(titoli.begin(), titoli.end()));
  for (const RigaRapporto& riga : istantanea.righe) {
    // A row that carries its own selection is described by it; the others show the one of the
    // snapshot.
    const std::string selezione = testo_selezione_rapporto(riga.selezione.value_or(istantanea.selezione));
    scrivi_riga_csv(out, celle_riga_rapporto(riga, selezione, "", std::nullopt, true));
    // Without an output file the main line is the row's only line.
    if (!riga.uscita) continue;
    for (const auto& [kind, n] : riga.oscuramenti_per_tipo) {
      scrivi_riga_csv(out, celle_riga_rapporto(riga, selezione, kind, n, false));
    }
  }
  // These items use the same columns as the rows: the reason goes under the reasons and the
  // detail, if there is one, under the type. The remaining cells stay empty, but all ten are
  // written so that the columns keep lining up.
  for (const VoceRapporto& voce : istantanea.non_trattati) {
    std::array<std::string, CELLE_RAPPORTO> celle;
    celle[0] = voce.nome_mostrato;
    celle[2] = "non_trattato";
    celle[3] = voce.motivo;
    celle[4] = voce.dettaglio.value_or("");
    scrivi_riga_csv(out, celle);
  }
  return out;
}

// Both 0 and 1 give the plain name, so the first number to appear is 2: "rapporto-quarvelo.csv",
// then "rapporto-quarvelo (2).csv".
std::string nome_candidato(std::string_view stem, std::string_view estensione, unsigned k) {
  if (k <= 1) return fmt::format("{}{}", stem, estensione);
  return fmt::format("{} ({}){}", stem, k, estensione);
}

std::expected<std::string, std::error_code> pubblica_rapporto(const std::filesystem::path& cartella,
                                                              std::string_view bytes) {
  // The random part keeps two runs writing to the same folder from sharing a temporary name.
  const std::filesystem::path temporaneo = cartella / (".quarvelo-" + random_uuid_v4().to_string() + ".part");
  if (auto scritto = scrivi_file_nuovo(temporaneo, bytes); !scritto) return std::unexpected(scritto.error());
  const NomeDiviso base = separa_estensione(NOME_RAPPORTO);
  for (unsigned k = 1; k <= NUMERO_NOME_MAX; ++k) {
    std::string nome = nome_candidato(base.stem, base.estensione, k);
    const auto pubblicato = collega_o_copia(temporaneo, cartella / nome);
    if (pubblicato) {
      sincronizza_cartella(cartella);
      return nome;
    }
    // Only a taken name leads to the next candidate. Any other error would most likely meet the
    // next name too, so the loop ends there and the temporary file is removed.
    if (pubblicato.error() != std::errc::file_exists) {
      ::unlink(temporaneo.c_str());
      return std::unexpected(pubblicato.error());
    }
  }
  ::unlink(temporaneo.c_str());
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

void registra_rapporto(DatiBlocco& dati, std::string_view lingua, std::string_view testo_scritto,
                       const std::expected<std::string, std::error_code>& pubblicato) {
  if (!pubblicato) {
    dati.rapporto = StatoRapporto{StatoRapporto::Tipo::NonSalvato, {}};
  } else if (testo_rapporto(istantanea_rapporto(dati, lingua), lingua) == testo_scritto) {
    dati.rapporto = StatoRapporto{StatoRapporto::Tipo::Salvato, *pubblicato};
  } else {
    dati.rapporto = StatoRapporto{StatoRapporto::Tipo::DaRisalvare, {}};
  }
}

void write_batch_report(Blocco& blocco, std::string_view lingua, const std::filesystem::path& sottocartella) {
  // The text and the disk work run without the batch mutex; the second look at the rows finds
  // what changed in the meantime.
  const std::string testo = testo_rapporto(istantanea_rapporto(*blocco.blocca(), lingua), lingua);
  const auto pubblicato = pubblica_rapporto(sottocartella, testo);
  // The lock is a temporary that lives until the end of this statement, so the comparison and the
  // recording happen under one hold of the mutex.
  registra_rapporto(*blocco.blocca(), lingua, testo, pubblicato);
}

}  // namespace quarvelo
