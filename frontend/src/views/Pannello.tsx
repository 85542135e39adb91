// The review panel: what the analysis found, the doubts, the kinds to redact, maximum privacy,
// redact-everywhere and what was not read.
import { Component } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import type { EntityDto } from "../client/record";
import { testoAvanzamento } from "../stores/avanzamento";
import { statoLettura } from "../stores/derivazioni";
import { testoOvunque, type StatoDocumento } from "../stores/documento";
import { documento, useAvanzamento } from "../stores/index";
import {
  type GruppoDubbio,
  type StatoCasella,
  conteggiPerTipo,
  etichettaEntita,
  gruppiDubbi,
  gruppiVoci,
  pagineMostrate,
  statoCasella,
  statoGruppo,
} from "../stores/revisione";
import { linguaCorrente } from "../texts/lingua";
import { etichettaTipo, testoMotivo, traduci, traduciPlurale } from "../texts/traduci";
import { ListaManuali } from "../viewer/StrumentiPagina";

// A check box that can show the mixed state.
function Casella({ stato, onCambia, etichetta }: { stato: StatoCasella; onCambia: (si: boolean) => void; etichetta?: string }) {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (ref.current !== null) ref.current.indeterminate = stato === "mista";
  });
  return (
    <input
      ref={ref}
      type="checkbox"
      checked={stato === "spuntata"}
      aria-checked={stato === "mista" ? "mixed" : stato === "spuntata"}
      {...(etichetta === undefined ? {} : { "aria-label": etichetta })}
      onClick={(e) => e.stopPropagation()}
      onChange={(e) => onCambia(e.currentTarget.checked)}
    />
  );
}

function mostraPagina(s: StatoDocumento, pagina: number): void {
  const posizione = s.document?.pages.findIndex((p) => p.index === pagina) ?? -1;
  if (posizione >= 0 && posizione !== s.currentPage) documento.setCurrentPage(posizione);
}

function Dubbi({ s, gruppi }: { s: StatoDocumento; gruppi: GruppoDubbio[] }) {
  const nomi = gruppi.every((g) => g.tipo === "nome_persona");
  const aperti = gruppi.filter((g) => !g.controllato).length;
  return (
    <section class="sezione dubbi">
      <h3>
        {nomi ? traduci("dub.titolo_nomi") : traduci("dub.titolo")} ({aperti})
      </h3>
      <p class="secondario">{nomi ? traduci("dub.spiega_nomi") : traduci("dub.spiega")}</p>
      <button type="button" disabled={aperti === 0} onClick={() => void documento.confirmAllDoubts()}>
        {nomi ? traduci("dub.conferma_nomi") : traduci("dub.conferma")}
      </button>
      <ul>
        {gruppi.map((g) => {
          const { elenco, altre } = pagineMostrate(g.pagine);
          const dove = traduciPlurale("dub.dove", g.pagine.length, {
            elenco: altre > 0 ? traduci("dub.e_altre", { elenco, n: altre }) : elenco,
          });
          const luogo = traduci("dub.riga_dove", { volte: traduciPlurale("dub.volte", g.occorrenze), dove });
          const stato = g.oscurato && g.controllato ? traduci("dub.controllato") : !g.oscurato ? traduci("dub.non_oscurato") : "";
          const pulsante = g.oscurato
            ? g.tipo === "nome_persona"
              ? traduci("dub.non_nome")
              : traduci("dub.non_oscurare")
            : traduci("dub.oscura_di_nuovo");
          return (
            <li key={`${g.tipo}\u0000${g.valore}`} class="dubbio">
              <button type="button" class="vai-pagina" onClick={() => mostraPagina(s, g.pagine[0] ?? 0)}>
                <strong>{g.testo}</strong> ({g.tipoEtichetta}) — {luogo}
                {stato !== "" && <span class="secondario"> {stato}</span>}
              </button>
              <button type="button" onClick={() => void documento.setDoubtValueReview(g.tipo, g.valore, !g.oscurato)}>
                {pulsante}
              </button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

interface ProprietaVoce {
  e: EntityDto;
  s: StatoDocumento;
  lingua: string;
}

// A finding is drawn again only when what it shows changed: every review answer brings the whole list,
// and a document can hold thousands of findings.
class Voce extends Component<ProprietaVoce> {
  override shouldComponentUpdate(p: ProprietaVoce): boolean {
    const a = this.props.e;
    const b = p.e;
    return (
      p.lingua !== this.props.lingua ||
      a.id !== b.id ||
      a.accepted !== b.accepted ||
      a.text !== b.text ||
      a.page !== b.page ||
      a.needs_review !== b.needs_review ||
      a.visible !== b.visible ||
      a.reason !== b.reason ||
      p.s.document !== this.props.s.document ||
      p.s.currentPage !== this.props.s.currentPage
    );
  }

  override render({ e, s }: ProprietaVoce) {
    const testo = traduci("pan.voce", { tipo: etichettaEntita(e), testo: e.text, n: e.page + 1 });
    return (
      <li class="voce">
        <div class="riga">
          <Casella
            stato={e.accepted ? "spuntata" : "vuota"}
            onCambia={(si) => void documento.setEntityReview(e.id, si)}
            etichetta={testo}
          />
          <button type="button" class="vai-pagina" onClick={() => mostraPagina(s, e.page)}>
            {testo}
            {e.needs_review && <span class="badge">{traduci("pan.da_controllare")}</span>}
            {!e.visible && <span class="badge">{traduci("pan.non_visibile")}</span>}
          </button>
        </div>
        <details>
          <summary>{traduci("pan.perche")}</summary>
          <p class="secondario">{testoMotivo(e.reason_code, e.reason_parts, e.reason_pieces, e.reason)}</p>
        </details>
      </li>
    );
  }
}

function GruppoVoci({ membri, s }: { membri: EntityDto[]; s: StatoDocumento }) {
  const primo = membri[0] as EntityDto;
  return (
    <li>
      <details>
        <summary>
          <Casella
            stato={statoGruppo(membri)}
            etichetta={traduci("pan.gruppo_tutte", { testo: primo.text })}
            onCambia={(si) =>
              void documento.rivediInSequenza(
                membri.filter((m) => m.accepted !== si).map((m) => m.id),
                si,
              )
            }
          />{" "}
          {traduci("pan.gruppo", {
            tipo: etichettaEntita(primo),
            testo: primo.text,
            volte: traduciPlurale("dub.volte", membri.length),
          })}
        </summary>
        <ul>
          {membri.map((m) => (
            <Voce key={m.id} e={m} s={s} lingua={linguaCorrente()} />
          ))}
        </ul>
      </details>
    </li>
  );
}

function Ovunque({ s }: { s: StatoDocumento }) {
  const [testo, setTesto] = useState("");
  const vuoto = testo.trim() === "";
  const risultato = s.redactEverywhereSource !== null ? testoOvunque(s.redactEverywhereSource) : s.redactEverywhereMessage;
  return (
    <form
      class="sezione"
      onSubmit={(e) => {
        e.preventDefault();
        const t = testo.trim();
        if (t !== "" && !s.isRedactingEverywhere) void documento.redactEverywhere(t);
      }}
    >
      <label>
        <span>{traduci("pan.ovunque_label")}</span>
      </label>
      <div class="campo">
        <input
          type="text"
          aria-label={traduci("pan.ovunque_label")}
          placeholder={traduci("pan.ovunque_esempio")}
          value={testo}
          onInput={(e) => setTesto(e.currentTarget.value)}
        />
        <button type="submit" disabled={s.isRedactingEverywhere || vuoto}>
          {s.isRedactingEverywhere ? traduci("pan.ovunque_cerco") : traduci("pan.ovunque_oscura")}
        </button>
      </div>
      {risultato !== null && (
        <p class="secondario" role="status">
          {risultato}
        </p>
      )}
    </form>
  );
}

// How often the panel rendered: it must stay at most once per frame however fast answers arrive.
export const renderPannello = { n: 0 };

export function Pannello({ s }: { s: StatoDocumento }) {
  const avanzamento = useAvanzamento();
  renderPannello.n += 1;
  if (s.document === null) return null;
  const accettate = s.entities.filter((e) => e.accepted).length;
  const titolo = (
    <h2 class="titolo-pannello">{traduci("pan.titolo", { n: accettate, tot: s.entities.length })}</h2>
  );
  if (s.isDetecting) {
    return (
      <div class="pannello">
        {titolo}
        <p role="status">{testoAvanzamento(avanzamento, s.document.id) ?? traduci("pan.ricerca")}</p>
      </div>
    );
  }
  const lettura = statoLettura(s);
  const dubbi = gruppiDubbi(s.entities);
  const semplici = s.entities.filter((e) => !e.needs_confirmation);
  const daControllare = semplici.filter((e) => e.needs_review).length;
  const elenco = (pagine: readonly number[]) => pagine.join(", ");
  return (
    <div class="pannello">
      {titolo}
      {dubbi.length > 0 && <Dubbi s={s} gruppi={dubbi} />}
      {s.pagesOcr.length > 0 && <p>{traduciPlurale("pan.ocr", s.pagesOcr.length, { elenco: elenco(s.pagesOcr) })}</p>}
      {s.pagesOcrIncomplete.length > 0 && (
        <p>
          {traduciPlurale("pan.ocr_incompleta", s.pagesOcrIncomplete.length, { elenco: elenco(s.pagesOcrIncomplete) })}
        </p>
      )}
      {s.pagesDrawnData.length > 0 && <p>{traduci("pan.disegnata_con_dati", { elenco: elenco(s.pagesDrawnData) })}</p>}
      {s.pagesDrawnUnread.length > 0 && (
        <p role="alert" class="allerta">
          {traduci("pan.disegnata_non_letta", { elenco: elenco(s.pagesDrawnUnread) })}
        </p>
      )}
      {s.nerError !== null && (
        <p role="alert" class="allerta">
          {s.nerError === "lettura" ? traduci("pan.ner_lettura") : traduci("pan.ner_caricamento")}
        </p>
      )}
      {s.typeBoxes.length > 0 && (
        <section class="sezione">
          <h3>{traduci("pan.cosa_oscurare")}</h3>
          <ul>
            {s.typeBoxes.map((b) => {
              const testo = traduci("pan.casella", {
                tipo: etichettaTipo(b.code, b.label),
                n: b.checked,
                tot: b.total,
              });
              return (
                <li key={b.label}>
                  <label>
                    <Casella stato={statoCasella(b)} onCambia={(si) => void documento.setTypeEnabled(b.label, si)} />
                    <span>{testo}</span>
                  </label>
                </li>
              );
            })}
          </ul>
        </section>
      )}
      <ListaManuali s={s} />
      <section class="sezione">
        <label>
          <input
            type="checkbox"
            checked={s.privacyMassima}
            onChange={(e) => void documento.setPrivacyMassima(e.currentTarget.checked)}
          />
          <span>{traduci("pan.privacy")}</span>
        </label>
        <p class="secondario">{traduci("pan.privacy_spiega")}</p>
      </section>
      <Ovunque s={s} />
      {s.entities.length > 0 && (
        <section class="sezione">
          <ul>
            {conteggiPerTipo(s.entities).map((c) => (
              <li key={c.codice}>{traduci("pan.conteggio", { tipo: c.etichetta, n: c.n })}</li>
            ))}
          </ul>
          <div class="pulsanti">
            <button
              type="button"
              onClick={() =>
                void documento.rivediInSequenza(
                  s.entities.filter((e) => !e.accepted).map((e) => e.id),
                  true,
                )
              }
            >
              {traduci("pan.seleziona_tutto")}
            </button>
            <button
              type="button"
              onClick={() =>
                void documento.rivediInSequenza(
                  s.entities.filter((e) => e.accepted).map((e) => e.id),
                  false,
                )
              }
            >
              {traduci("pan.deseleziona_tutto")}
            </button>
          </div>
        </section>
      )}
      {daControllare > 0 && <p>{traduci("pan.senza_checksum", { n: daControllare })}</p>}
      {s.pagesNotAnalyzed > 0 && <p>{traduciPlurale("pan.non_analizzate", s.pagesNotAnalyzed)}</p>}
      {lettura === "parziale" && s.pagesWithoutText.length > 0 && (
        <p>{traduciPlurale("pan.senza_testo", s.pagesWithoutText.length, { elenco: elenco(s.pagesWithoutText) })}</p>
      )}
      {s.filledFormFields > 0 && <p>{traduciPlurale("pan.modulo", s.filledFormFields)}</p>}
      <p class="secondario">{traduci("pan.non_esaustiva")}</p>
      {lettura === "fallita" && <p class="allerta">{traduci("pan.fallita")}</p>}
      {lettura === "non-letto" && <p class="allerta">{traduci("pan.non_letto")}</p>}
      <ListaVoci s={s} semplici={semplici} lettura={lettura} />
    </div>
  );
}

function ListaVoci({ s, semplici, lettura }: { s: StatoDocumento; semplici: EntityDto[]; lettura: string }) {
  if (semplici.length === 0) {
    return lettura === "letto" && s.entities.length === 0 ? <p>{traduci("pan.nessuna_entita")}</p> : null;
  }
  return (
    <ul class="voci">
      {gruppiVoci(semplici).map((g) =>
        g.membri.length === 1 ? (
          <Voce key={g.chiave} e={g.membri[0] as EntityDto} s={s} lingua={linguaCorrente()} />
        ) : (
          <GruppoVoci key={g.chiave} membri={g.membri} s={s} />
        ),
      )}
    </ul>
  );
}
