/*
 * Keeps the state of a batch and turns it into the JSON the front end shows. A run starts by
 * drawing a token, and only that token can end it; rows change state under the batch mutex that
 * blocca hands out. The views are built from the rows, and the personal values gathered from all
 * rows also serve to anonymise the names of items that were not taken.
 */
#include "sessions/blocco.hpp"

#include <algorithm>
#include <array>

#include "bridge/codici_errore.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "sessions/nome_visibile.hpp"
#include "sessions/ordine_lock.hpp"

namespace quarvelo {
namespace {

using ojson = nlohmann::ordered_json;

template <class T>
ojson o_null(const std::optional<T>& valore) {
  return valore ? ojson(*valore) : ojson(nullptr);
}

// The input job's refusal as the command layer names it: the same code.
MotivoNonTrattato motivo_non_trattato(ingresso::MotivoScarto motivo) {
  // The two enumerations are matched through their code texts, so their numeric values need not
  // agree. The search ends at CartellaIlleggibile, which must therefore stay the last enumerator;
  // a code without a counterpart becomes TipoNonRiconosciuto.
  const std::string_view voluto = ingresso::codice_motivo(motivo);
  for (std::uint8_t i = 0; i <= static_cast<std::uint8_t>(MotivoNonTrattato::CartellaIlleggibile); ++i) {
    if (codice_motivo(static_cast<MotivoNonTrattato>(i)) == voluto) return static_cast<MotivoNonTrattato>(i);
  }
  return MotivoNonTrattato::TipoNonRiconosciuto;
}

}  // namespace

std::string_view codice(RigaStato stato) {
  // Indexed by the enumerator's value, so the texts must keep the order of RigaStato: Esportato is
  // 7 and gives the eighth entry, "esportato". The index is not checked, so a new state needs its
  // text here too.
  constexpr std::array<std::string_view, 9> CODICI{"in_attesa",       "in_preparazione", "pronto",
                                                   "fermo",           "errore",          "non_elaborato",
                                                   "in_esportazione", "esportato",       "esportato_a_mano"};
  return CODICI[static_cast<std::size_t>(stato)];
}

std::string_view codice(MotivoRiga motivo) {
  constexpr std::array<std::string_view, 12> CODICI{"rilevazione",    "densita",  "senza_testo", "ocr",
                                                    "ocr_incompleta", "modulo",   "disegnata",   "disegnata_non_letta",
                                                    "prevolo",        "troncato", "password",    "modificato"};
  return CODICI[static_cast<std::size_t>(motivo)];
}

std::string_view codice(Verifica verifica) {
  constexpr std::array<std::string_view, 3> CODICI{"non_eseguita", "ok", "fallita"};
  return CODICI[static_cast<std::size_t>(verifica)];
}

std::string_view codice(StatoRapporto::Tipo tipo) {
  constexpr std::array<std::string_view, 3> CODICI{"salvato", "da_risalvare", "non_salvato"};
  return CODICI[static_cast<std::size_t>(tipo)];
}

Blocco::Accesso Blocco::blocca() {
  // Checked before the mutex is asked for, so the wrong order shows up on every such call and not
  // only when two threads happen to collide.
  if (sessioni_tenute_dal_thread()) ordine_lock_violato("lock del blocco chiesto tenendo il lock delle sessioni");
  return Accesso(mutex_, dati_);
}

Riga riga_da_documento(const ingresso::ElementoIngresso& elemento, std::uint32_t id) {
  // Fields not named here keep their default initialisers, so the row starts as InAttesa with no
  // session, reasons or export result.
  return Riga{.id = id,
              .percorso = elemento.percorso,
              .nome = elemento.nome,
              .origine = elemento.origine,
              .impronta = elemento.impronta,
              .sorgente = elemento.sorgente,
              .da_foto = elemento.da_foto,
              .temporaneo = elemento.temporaneo};
}

NonTrattato voce_non_trattata(const ingresso::VoceScartata& voce, const ValoriNomi& valori, bool anonimizza,
                              LinguaIndice lingua) {
  NonTrattato out{.origine = nome_visibile(voce.origine, valori, anonimizza, false, 0, lingua),
                  .motivo = motivo_non_trattato(voce.motivo),
                  .dettaglio = std::nullopt};
  // The detail means different things by reason. For a duplicate it names another item and can
  // hold personal data, so it is anonymised like the origin; for an unsupported type it is passed
  // on unchanged; for other reasons it is left out.
  if (voce.motivo == ingresso::MotivoScarto::doppione && voce.dettaglio) {
    out.dettaglio = nome_visibile(*voce.dettaglio, valori, anonimizza, false, 0, lingua);
  } else if (voce.motivo == ingresso::MotivoScarto::tipo_non_supportato) {
    out.dettaglio = voce.dettaglio;
  }
  return out;
}

std::optional<TokenLavoro> avvia_lavoro(DatiBlocco& dati) {
  if (dati.in_corso()) return std::nullopt;
  // The counter only goes up and is not reset when a run ends, so a late call from an old run
  // cannot match a newer one: if run 1 has ended and run 2 is active, termina_lavoro with token 1
  // returns false and leaves run 2 alone.
  dati.lavoro = ++dati.ultimo_lavoro;
  return dati.lavoro;
}

bool termina_lavoro(DatiBlocco& dati, TokenLavoro token) {
  // An empty optional differs from every token, so ending the same run twice gives false the
  // second time.
  if (dati.lavoro != token) return false;
  dati.lavoro.reset();
  return true;
}

bool concludi_lavoro_blocco(Blocco& blocco, TokenLavoro token) {
  auto dati = blocco.blocca();
  // Flag and rows change under one hold of the mutex, so no other thread can start a run between
  // the two steps and have its rows altered here.
  if (!termina_lavoro(*dati, token)) return false;
  for (Riga& riga : dati->righe) {
    if (riga.stato == RigaStato::InPreparazione) {
      riga.stato = RigaStato::NonElaborato;
    } else if (riga.stato == RigaStato::InEsportazione) {
      riga.stato = RigaStato::Errore;
      riga.errore = "export_io";
    }
  }
  return true;
}

ParametriErrore parametri_errore(const ErroreIpc& errore) {
  ParametriErrore parametri;
  for (const auto& [chiave, valore] : errore.params) parametri.emplace(chiave, valore);
  return parametri;
}

Riga* trova_riga(DatiBlocco& dati, std::uint32_t id) {
  const auto it = std::find_if(dati.righe.begin(), dati.righe.end(), [id](const Riga& r) { return r.id == id; });
  // Points into the vector: it is valid only until rows are added or removed, and only while the
  // caller holds the batch mutex.
  return it == dati.righe.end() ? nullptr : &*it;
}

void azzera_riga(Riga& riga) {
  riga.stato = RigaStato::InAttesa;
  // With its values gone, the row no longer contributes to the names anonymised for the whole
  // batch until it is prepared again.
  riga.dati_nomi_file.clear();
  riga.nome_cambiato = false;
  riga.motivi.clear();
  riga.errore.reset();
  riga.errore_parametri.clear();
  riga.id_documento.reset();
  riga.firmato = false;
  riga.pagine = 0;
  riga.impronta_originale.reset();
  riga.impronta_revisione.reset();
}

std::vector<DatoPersonale> dati_nomi_file_blocco(std::span<const Riga> righe) {
  std::vector<DatoPersonale> dati;
  for (const Riga& riga : righe) dati.insert(dati.end(), riga.dati_nomi_file.begin(), riga.dati_nomi_file.end());
  // Each row's list is sorted by itself, but joined end to end they are not, and two rows can
  // share a value; ValoriNomi needs one sorted list without duplicates.
  ordina_dati_personali(dati);
  return dati;
}

bool anonimizza_nomi(const DatiBlocco& dati) {
  // Without a frozen selection the answer is yes, so names are shown in clear only after an
  // explicit choice.
  return !dati.selezione_congelata ||
         !dati.selezione_congelata->caselle_disattivate.contains(std::string(CASELLA_NOMI_FILE));
}

std::optional<std::string> nome_sottocartella(const std::filesystem::path& sottocartella) {
  // Like the last component of the path once "." and a trailing separator are set aside; "..", the
  // root or nothing at all give none.
  std::optional<std::filesystem::path> ultimo;
  // A trailing separator yields an empty last component: "/tmp/out/" gives "tmp", "out" and "",
  // and the result is "out". A ".." is not resolved, so "a/.." gives none rather than the parent's
  // name.
  for (const std::filesystem::path& parte : sottocartella.relative_path()) {
    if (parte.empty() || parte == ".") continue;
    ultimo = parte;
  }
  if (!ultimo || *ultimo == "..") return std::nullopt;
  return valid_utf8(ultimo->native());
}

ojson vista_riga(const Riga& riga) {
  ojson motivi = ojson::array();
  for (MotivoRiga motivo : riga.motivi) motivi.push_back(codice(motivo));
  ojson out;
  out["id"] = riga.id;
  out["nome"] = riga.nome;
  out["stato"] = codice(riga.stato);
  out["motivi"] = std::move(motivi);
  out["errore"] = o_null(riga.errore);
  // Created before the loop so that a row without parameters sends an empty object instead of
  // lacking the key.
  out["errore_parametri"] = ojson::object();
  for (const auto& [chiave, valore] : riga.errore_parametri) out["errore_parametri"][chiave] = valore;
  out["id_documento"] = riga.id_documento ? ojson(riga.id_documento->to_string()) : ojson(nullptr);
  out["firmato"] = riga.firmato;
  out["pagine"] = riga.pagine;
  out["uscita"] = o_null(riga.uscita);
  out["verifica"] = codice(riga.verifica);
  out["origine"] = riga.origine;
  out["da_foto"] = riga.da_foto;
  out["nome_cambiato"] = riga.nome_cambiato;
  out["con_avviso"] = riga.con_avviso;
  return out;
}

ojson vista_blocco(const DatiBlocco& dati) {
  ojson righe = ojson::array();
  std::uint64_t nomi_cambiati = 0;
  for (const Riga& riga : dati.righe) {
    righe.push_back(vista_riga(riga));
    nomi_cambiati += riga.nome_cambiato ? 1 : 0;
  }
  ojson out;
  out["righe"] = std::move(righe);
  out["in_corso"] = dati.in_corso();
  out["selezione_congelata"] =
      dati.selezione_congelata ? vista_selezione(*dati.selezione_congelata, std::nullopt) : ojson(nullptr);
  out["rapporto"] = dati.rapporto ? ojson(codice(dati.rapporto->tipo)) : ojson(nullptr);
  // The report's name is sent only while the report matches the rows; once it has to be saved
  // again, the state is still sent but the name is null.
  const bool salvato = dati.rapporto && dati.rapporto->tipo == StatoRapporto::Tipo::Salvato;
  out["nome_rapporto"] = salvato ? ojson(dati.rapporto->nome_file) : ojson(nullptr);
  out["sottocartella"] = dati.sottocartella ? o_null(nome_sottocartella(*dati.sottocartella)) : ojson(nullptr);
  out["max_file"] = BLOCCO_MAX_FILE;
  ojson non_trattati = ojson::array();
  if (!dati.non_trattati.empty()) {
    // The search automaton is built once for all the items, and not at all when there are none to
    // show.
    const ValoriNomi valori(dati_nomi_file_blocco(dati.righe));
    const LinguaIndice lingua = lingua_indice(dati.lingua);
    for (const ingresso::VoceScartata& voce : dati.non_trattati) {
      non_trattati.push_back(serializza_non_trattato(voce_non_trattata(voce, valori, anonimizza_nomi(dati), lingua)));
    }
  }
  out["non_trattati"] = std::move(non_trattati);
  out["residui"] = dati.residui;
  out["nomi_cambiati"] = nomi_cambiati;
  return out;
}

ojson risposta_stato_blocco(Blocco& blocco, const std::optional<std::filesystem::path>& percorso_selezione) {
  // The file is read before the batch mutex is taken: the disk never holds up the batch.
  const SelezioneCaricata salvata = carica_selezione(percorso_selezione);
  ojson out;
  // The temporary access object lives until the end of this statement, so the mutex covers the
  // whole batch view and is free again before the selection and the check boxes are added.
  out["blocco"] = vista_blocco(*blocco.blocca());
  out["selezione"] = vista_selezione(salvata.selezione, salvata.stato);
  out["caselle"] = vista_caselle();
  return out;
}

}  // namespace quarvelo
