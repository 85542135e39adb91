// The batch dialog, the overlays of the input job (drop zone, busy strip), the dialog of items not
// taken, and the note over a document that belongs to a batch row.
import { useEffect, useRef, useState } from "preact/hooks";
import type { NonTrattato, RigaVista } from "../client/record";
import { testoAvanzamento } from "../stores/avanzamento";
import {
  conta,
  daPreparare,
  dettagliRiga,
  idsPronti,
  MAX_FILE_PREDEFINITO,
  motivoNonTrattato,
  nomeRiga,
  occupatoBlocco,
  rigaDaEvento,
  righe as righeDi,
  rivediRiga,
  sceltaDiversa,
  sceltaMostrata,
  soloDisegnate,
  type StatoBlocco,
  testoStatoRiga,
} from "../stores/blocco";
import { avanzamento, blocco, client, documento, ingresso, useAvanzamento, useBlocco, useLingua } from "../stores/index";
import { linguaCorrente } from "../texts/lingua";
import { type Chiave, etichettaTipo, testoErrore, traduci, traduciPlurale } from "../texts/traduci";
import { Dialogo } from "./Dialogo";
import { AvvisoErrore } from "./dialoghi";

// One line per item not taken, in the order received, and the count of skipped system files.
export function ListaNonTrattati({ voci, residui }: { voci: readonly NonTrattato[]; residui: number }) {
  return (
    <ul class="non-trattati">
      {voci.map((v, i) => (
        <li key={i}>
          <span class="origine" title={v.origine}>
            {v.origine}
          </span>{" "}
          — {motivoNonTrattato(v)}
        </li>
      ))}
      {residui > 0 && <li>{traduciPlurale("ingresso.nt_residui", residui)}</li>}
    </ul>
  );
}

export function DialogoNessuno({ voci, residui }: { voci: readonly NonTrattato[]; residui: number }) {
  const chiudi = () => blocco.chiudiNessuno();
  return (
    <Dialogo titolo={traduci("ingresso.nessuno_titolo")} annulla={chiudi}>
      <p>{traduci("ingresso.nessuno_corpo")}</p>
      <ListaNonTrattati voci={voci} residui={residui} />
      <div class="azioni">
        <button type="button" class="primario" data-focus-iniziale onClick={chiudi}>
          {traduci("ingresso.chiudi")}
        </button>
      </div>
    </Dialogo>
  );
}

// Files dragged over the window: a frame over everything that lets the pointer through.
export function ZonaRilascio({ versoBlocco }: { versoBlocco: boolean }) {
  return (
    <div class="zona-rilascio" aria-live="polite">
      <span>{traduci(versoBlocco ? "ingresso.zona_blocco" : "ingresso.zona")}</span>
    </div>
  );
}

export function StrisciaIngresso() {
  return (
    <div class="striscia-ingresso" role="status">
      <span>{traduci("ingresso.in_corso")}</span>
      <button type="button" onClick={() => void client.chiama("ingresso_ferma").catch(() => {})}>
        {traduci("ingresso.ferma")}
      </button>
    </div>
  );
}

// The note over a document of a batch row, with the way back to the batch; it stays once the document
// was exported from here, when the user goes back for the other rows.
export function NotaGruppo({ esportata }: { esportata: boolean }) {
  return (
    <div class="avviso gruppo">
      <span class="testo">{traduci(esportata ? "gruppo.esportato" : "gruppo.nota")}</span>
      <button type="button" onClick={() => void blocco.apri(linguaCorrente())}>
        {traduci("gruppo.torna")}
      </button>
    </div>
  );
}

function Riga({ r, occupato }: { r: RigaVista; occupato: boolean }) {
  const progressi = useAvanzamento();
  return (
    <tr data-stato={r.stato}>
      <td class="nome" title={r.origine !== "" ? r.origine : r.nome}>
        {nomeRiga(r)}
      </td>
      <td>{testoStatoRiga(r.stato)}</td>
      <td>{dettagliRiga(r, testoAvanzamento(progressi, r.id_documento))}</td>
      <td>
        {(r.stato === "fermo" || r.stato === "pronto") && (
          <button type="button" disabled={occupato} onClick={() => void rivediRiga(blocco, documento, r.id)}>
            {traduci(r.stato === "fermo" ? "blocco.rivedi" : "blocco.controlla")}
          </button>
        )}
      </td>
    </tr>
  );
}

function etichettaCasella(codice: string): string {
  return etichettaTipo(codice, codice);
}

function Selezione({ s, occupato }: { s: StatoBlocco; occupato: boolean }) {
  const selezione = s.selezione;
  if (selezione === null) return null;
  const mostrata = sceltaMostrata(s);
  const diversa = sceltaDiversa(s);
  const cambia = (codice: string, attiva: boolean) => {
    const senza = mostrata.disattivate.filter((c) => c !== codice);
    blocco.impostaBozza({
      disattivate: attiva ? senza : [...senza, codice],
      privacyMassima: mostrata.privacyMassima,
    });
  };
  return (
    <fieldset class="selezione-blocco" disabled={occupato}>
      <legend>{traduci("blocco.selezione_titolo")}</legend>
      {selezione.avviso === "assente" && <p class="secondario">{traduci("blocco.selezione_assente")}</p>}
      {selezione.avviso === "illeggibile" && <p class="allerta">{traduci("blocco.selezione_illeggibile")}</p>}
      <div class="caselle">
        {s.caselle.map((c) => (
          <label key={c.codice}>
            <input
              type="checkbox"
              checked={!mostrata.disattivate.includes(c.codice)}
              onChange={(e) => cambia(c.codice, e.currentTarget.checked)}
            />
            {etichettaCasella(c.codice)}
          </label>
        ))}
      </div>
      <label>
        <input
          type="checkbox"
          checked={mostrata.privacyMassima}
          onChange={(e) =>
            blocco.impostaBozza({ disattivate: mostrata.disattivate, privacyMassima: e.currentTarget.checked })
          }
        />
        {traduci("blocco.selezione_privacy")}
      </label>
      <div class="pulsanti">
        <button
          type="button"
          disabled={!diversa}
          onClick={() => void blocco.salvaSelezione(mostrata.disattivate, mostrata.privacyMassima)}
        >
          {traduci("blocco.salva_selezione")}
        </button>
      </div>
      {s.selezioneCambiata && <p class="allerta">{traduci("blocco.selezione_cambiata")}</p>}
      {diversa && <p class="allerta">{traduci("blocco.selezione_da_salvare")}</p>}
    </fieldset>
  );
}

// The choice about rows held only for data read from drawn content; forgotten when that set changes.
function SceltaDisegnate({ s, visibile }: { s: StatoBlocco; visibile: boolean }) {
  const ids = soloDisegnate(s)
    .map((r) => r.id)
    .join(",");
  const [sceltoPer, setSceltoPer] = useState<string | null>(null);
  const ultimi = useRef(ids);
  useEffect(() => {
    if (ultimi.current === ids) return;
    ultimi.current = ids;
    setSceltoPer(null);
    blocco.scegliEsportaComunque(false);
  }, [ids]);
  const n = ids === "" ? 0 : ids.split(",").length;
  const controllo = useRef<HTMLButtonElement>(null);
  const mostra = n > 0 && visibile && sceltoPer !== ids;
  useEffect(() => {
    if (mostra) controllo.current?.focus();
  }, [mostra]);
  if (n === 0) return null;
  if (sceltoPer === ids && s.esportaComunque) return <p class="secondario">{traduciPlurale("ingresso.disegnate_scelto", n)}</p>;
  if (!visibile || sceltoPer === ids) return null;
  const scegli = (comunque: boolean) => {
    setSceltoPer(ids);
    blocco.scegliEsportaComunque(comunque);
  };
  return (
    <div class="avviso attenzione scelta-disegnate">
      <span class="testo">{traduciPlurale("ingresso.disegnate_corpo", n)}</span>
      <button ref={controllo} type="button" class="primario" onClick={() => scegli(false)}>
        {traduci("ingresso.disegnate_controllo")}
      </button>
      <button type="button" onClick={() => scegli(true)}>
        {traduci("ingresso.disegnate_comunque")}
      </button>
    </div>
  );
}

// The export confirmation, over the batch dialog whatever its scroll: it names the folder the user just
// chose, and takes the focus.
function Conferma({ s }: { s: StatoBlocco }) {
  const r = s.riepilogo;
  const primo = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (r !== null) primo.current?.focus();
  }, [r]);
  if (r === null) return null;
  const disattivate = r.selezione.caselle_disattivate;
  const selezione =
    (disattivate.length === 0
      ? traduci("blocco.selezione_tutti")
      : traduci("blocco.selezione_esclusi", { elenco: disattivate.map(etichettaCasella).join(", ") })) +
    " · " +
    traduci(r.selezione.privacy_massima ? "blocco.selezione_privacy_si" : "blocco.selezione_privacy_no");
  const conferma = () =>
    void blocco.confermaEsportazione(documento.stato.dpi, traduci("export.suffisso"), linguaCorrente());
  return (
    <div class="conferma-blocco" role="group" aria-label={traduci("blocco.conferma_titolo")}>
      <h3>{traduci("blocco.conferma_titolo")}</h3>
      <p class="conferma-righe">
        {traduciPlurale("blocco.conferma_esporta", r.pronti)} {traduciPlurale("blocco.conferma_restano", r.da_controllare)}{" "}
        {traduci("blocco.conferma_cartella", { cartella: r.cartella ?? "" })}
      </p>
      <p>{traduci("blocco.conferma_selezione", { selezione })}</p>
      <p class="secondario">{traduci("blocco.conferma_limite")}</p>
      <div class="azioni">
        <button type="button" onClick={() => blocco.annullaConferma()}>
          {traduci("blocco.annulla")}
        </button>
        <button
          ref={primo}
          type="button"
          class="primario"
          disabled={r.pronti === 0 || sceltaDiversa(s)}
          onClick={conferma}
        >
          {traduci("blocco.conferma_si")}
        </button>
      </div>
    </div>
  );
}

function StatoRapporto({ s }: { s: StatoBlocco }) {
  const b = s.blocco;
  if (b === null || b.rapporto === null) return null;
  if (b.rapporto === "salvato") return <p>{traduci("blocco.rapporto_salvato", { nome: b.nome_rapporto ?? "" })}</p>;
  const chiave: Chiave = b.rapporto === "da_risalvare" ? "blocco.rapporto_da_risalvare" : "blocco.rapporto_non_salvato";
  return (
    <p class="allerta">
      {traduci(chiave)}{" "}
      <button type="button" onClick={() => void blocco.salvaRapporto(linguaCorrente())}>
        {traduci("blocco.rapporto_riprova")}
      </button>
    </p>
  );
}

export function DialogoBlocco({ s }: { s: StatoBlocco }) {
  useLingua();
  const b = s.blocco;
  const tutte = righeDi(s);
  const occupato = occupatoBlocco(s);
  const preparare = daPreparare(s).length;
  const diversa = sceltaDiversa(s);
  const max = b?.max_file ?? MAX_FILE_PREDEFINITO;
  const pronti = idsPronti(s).length;
  const esportaAttivo = !occupato && pronti > 0 && !s.selezioneCambiata && !diversa;
  const nonTrattati = b?.non_trattati ?? [];
  const riepilogo = [
    traduciPlurale("blocco.n_pronti", conta(s, "pronto")),
    traduciPlurale("blocco.n_fermi", conta(s, "fermo")),
    traduciPlurale("blocco.n_errori", conta(s, "errore")),
    traduciPlurale("blocco.n_attesa", conta(s, "in_attesa", "non_elaborato", "in_preparazione")),
  ].join(" · ");
  return (
    <Dialogo titolo={traduci("blocco.titolo")} annulla={() => blocco.nascondi()} classe="blocco">
      {s.errore !== null && (
        <AvvisoErrore testo={testoErrore(s.errore)} chiudi={() => blocco.chiudiErrore()} />
      )}
      {b?.sottocartella != null && (
        <p>
          {traduci("blocco.sottocartella", { nome: b.sottocartella })}{" "}
          <button type="button" onClick={() => void blocco.mostraCartella()}>
            {traduci("mostra.cartella")}
          </button>
        </p>
      )}
      <StatoRapporto s={s} />
      {tutte.length === 0 ? (
        <p>{traduci("blocco.intro", { max })}</p>
      ) : (
        <>
          <p class="riepilogo-blocco">{riepilogo}</p>
          <p class="secondario contatore">
            {traduci("ingresso.contatore", { n: tutte.length, max })}
            {(b?.nomi_cambiati ?? 0) > 0 && ` · ${traduciPlurale("ingresso.nomi_cambiati", b?.nomi_cambiati ?? 0)}`}
          </p>
          <div class="tabella-blocco">
            <table>
              <tbody>
                {tutte.map((r) => (
                  <Riga key={r.id} r={r} occupato={occupato} />
                ))}
              </tbody>
            </table>
          </div>
          <SceltaDisegnate s={s} visibile={preparare === 0 && !occupato} />
          {(nonTrattati.length > 0 || (b?.residui ?? 0) > 0) && (
            <>
              <h3>{traduci("ingresso.nt_titolo")}</h3>
              <ListaNonTrattati voci={nonTrattati} residui={b?.residui ?? 0} />
            </>
          )}
        </>
      )}
      <Selezione s={s} occupato={occupato} />
      <Conferma s={s} />
      <div class="azioni">
        <button type="button" data-focus-iniziale onClick={() => blocco.nascondi()}>
          {traduci("blocco.chiudi")}
        </button>
        <button
          type="button"
          class={tutte.length === 0 ? "primario" : ""}
          disabled={occupato}
          onClick={() => void blocco.scegliFile(linguaCorrente())}
        >
          {traduci(tutte.length === 0 ? "blocco.scegli" : "blocco.nuovo")}
        </button>
        {tutte.length > 0 && (
          <button type="button" disabled={occupato} onClick={() => void ingresso.aggiungi()}>
            {traduci("ingresso.aggiungi")}
          </button>
        )}
        {s.occupato ? (
          <button type="button" onClick={() => void blocco.ferma()}>
            {traduci("blocco.ferma")}
          </button>
        ) : (
          <button
            type="button"
            class={preparare > 0 ? "primario" : ""}
            disabled={occupato || diversa || preparare === 0}
            onClick={() => void blocco.prepara()}
          >
            {traduci("blocco.prepara")}
          </button>
        )}
        <button
          type="button"
          class={preparare === 0 && esportaAttivo ? "primario" : ""}
          disabled={!esportaAttivo}
          onClick={() => void blocco.iniziaEsportazione()}
        >
          {traduci("blocco.esporta")}
        </button>
      </div>
    </Dialogo>
  );
}

// Row events: the row is replaced, and the progress of a row that is no longer preparing goes.
export function gestisciRigaEvento(p: unknown): void {
  const riga = rigaDaEvento(p);
  if (riga === null) return;
  if (riga.stato !== "in_preparazione" && riga.id_documento !== null) avanzamento.dimentica(riga.id_documento);
  blocco.aggiornaRiga(riga);
}
