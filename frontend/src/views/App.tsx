// The application frame: toolbar, notices, the page column and the side column, the footer and the
// dialogs above them; and the page-wide behaviour installed once with it.
import type { ComponentChildren } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { ascolta, chiama, EVENTO_CHIUSURA } from "../client";
import type { EsitoIngresso } from "../client/record";
import { exportChiedeConferma } from "../stores/derivazioni";
import type { StatoDocumento } from "../stores/documento";
import { notaRiga, sorvegliaRighe } from "../stores/blocco";
import { avanzamento, blocco, documento, ingresso, useBlocco, useDocumento, useIngresso, useLingua } from "../stores/index";
import { linguaCorrente } from "../texts/lingua";
import { impostaLingua, isLingua, LINGUE, NOMI_LINGUE } from "../texts/lingua";
import { testoFallimento, traduci, traduciPlurale } from "../texts/traduci";
import { StrumentiPagina } from "../viewer/StrumentiPagina";
import { Visore } from "../viewer/Visore";
import {
  AvvisoErrore,
  DialogoConfermaExport,
  DialogoInfo,
  DialogoPassword,
  DialogoPerdi,
  DialogoRapporto,
} from "./dialoghi";
import { dialogoAperto } from "./fuoco";
import {
  DialogoBlocco,
  DialogoNessuno,
  gestisciRigaEvento,
  NotaGruppo,
  StrisciaIngresso,
  ZonaRilascio,
} from "./Blocco";
import { DialogoGuida } from "./Guida";
import { Pannello } from "./Pannello";
import { PulsanteIcona } from "./PulsanteIcona";
import "./stile.css";

function Logo() {
  return (
    <div class="logo" aria-hidden="true">
      <span class="emblema">
        {Array.from({ length: 9 }, (_, i) => (
          <span key={i} />
        ))}
      </span>
      Quarvelo
    </div>
  );
}

interface ProprietaBarra {
  s: StatoDocumento;
  esporta: () => void;
  esportaRef: { current: HTMLButtonElement | null };
  apriGuida: () => void;
}

function Barra({ s, esporta, esportaRef, apriGuida }: ProprietaBarra) {
  const lingua = useLingua();
  const documentoAperto = s.document !== null;
  return (
    <header class="barra">
      <Logo />
      <div class="file">
        {s.document === null ? (
          <span>{traduci("barra.nessun_documento")}</span>
        ) : (
          <>
            <span class="nome" title={s.document.file_name}>
              {s.document.file_name}
            </span>
            <span class="pagine">{traduciPlurale("barra.documento", s.document.pages.length)}</span>
          </>
        )}
      </div>
      <div class="strumenti">
        <button
          type="button"
          disabled={s.isOpening}
          onClick={() => documento.chiediConferma(() => void ingresso.apri())}
        >
          {s.isOpening ? traduci("barra.apertura") : traduci("barra.apri")}
        </button>
        <button type="button" disabled={!documentoAperto} onClick={() => documento.chiediConferma(() => void documento.closeDocument())}>
          {traduci("barra.chiudi_documento")}
        </button>
        <button type="button" class="apri-blocco" onClick={() => void blocco.apri(linguaCorrente())}>
          {traduci("blocco.apri")}
        </button>
        <select
          aria-label={traduci("barra.lingua")}
          title={traduci("barra.lingua")}
          value={lingua}
          onChange={(e) => {
            const v = e.currentTarget.value;
            if (isLingua(v)) impostaLingua(v);
          }}
        >
          {LINGUE.map((l) => (
            <option key={l} value={l}>
              {NOMI_LINGUE[l]}
            </option>
          ))}
        </select>
        <button type="button" class="apri-guida" onClick={apriGuida}>
          {traduci("guida.apri")}
        </button>
      </div>
      <button
        ref={esportaRef}
        type="button"
        class="primario esporta"
        disabled={!documentoAperto || s.isExporting || s.isDetecting}
        onClick={esporta}
      >
        {s.isExporting ? traduci("barra.export_in_corso") : traduci("barra.esporta")}
      </button>
    </header>
  );
}

interface ProprietaAvviso {
  ridotto: boolean;
  cambia: () => void;
  classe?: string;
  allarme?: boolean;
  chiudi?: () => void;
  children: ComponentChildren;
}

// A notice over the page: whole until the user, having read it, folds it to one line; a folded notice
// opens again with a click on it. Folded notices leave the page its room in a small window.
function Avviso({ ridotto, cambia, classe = "", allarme = false, chiudi, children }: ProprietaAvviso) {
  return (
    <div class={`avviso ${classe}${ridotto ? " ridotto" : ""}`} {...(allarme ? { role: "alert" } : {})}>
      <span class="testo" onClick={ridotto ? cambia : undefined}>
        {children}
      </span>
      <PulsanteIcona nome={traduci(ridotto ? "app.apri_avviso" : "app.riduci_avviso")} onClick={cambia}>
        {ridotto ? "▾" : "▴"}
      </PulsanteIcona>
      {chiudi !== undefined && (
        <PulsanteIcona nome={traduci("app.chiudi_avviso")} onClick={chiudi}>
          ×
        </PulsanteIcona>
      )}
    </div>
  );
}

function Avvisi({ s }: { s: StatoDocumento }) {
  // The notices the user folded: the note on the export for the page's life, the others per document.
  const [ridotti, setRidotti] = useState<ReadonlySet<string>>(new Set());
  const preflight = s.preflight.stato === "fatto" ? s.preflight.report : null;
  const id = s.document?.id ?? "";
  const piega = (chiave: string) => ({
    ridotto: ridotti.has(chiave),
    cambia: () =>
      setRidotti((r) => {
        const nuovi = new Set(r);
        if (!nuovi.delete(chiave)) nuovi.add(chiave);
        return nuovi;
      }),
  });
  return (
    <>
      {s.errorMessage !== null && (
        <AvvisoErrore
          testo={s.errorSource !== null ? testoFallimento(s.errorSource) : s.errorMessage}
          chiudi={() => documento.dismissError()}
        />
      )}
      {s.document !== null && (
        <>
          {s.document.firmato && (
            <Avviso classe="attenzione" {...piega(`${id}:firma`)}>
              {traduci("app.avviso_firma")}
            </Avviso>
          )}
          {s.document.troncato && (
            <Avviso classe="attenzione" {...piega(`${id}:troncato`)}>
              {traduci("app.avviso_troncato")}
            </Avviso>
          )}
          <Avviso {...piega("export")}>{traduci("app.nota_export")}</Avviso>
        </>
      )}
      {preflight !== null && preflight.misura_valida && preflight.zone_segnalate > 0 && (
        <Avviso classe="attenzione" allarme chiudi={() => documento.dismissPreflight()} {...piega(`${id}:preflight`)}>
          <strong>{traduciPlurale("app.preflight", preflight.zone_segnalate)}</strong>
          <br /> {traduci("app.preflight_corpo")}
        </Avviso>
      )}
    </>
  );
}

function OpzioniExport({ s }: { s: StatoDocumento }) {
  return (
    <details class="sezione" open>
      <summary>{traduci("export.opzioni")}</summary>
      <label>
        <span>{traduci("barra.dpi")}</span>
        <select
          value={String(s.dpi)}
          disabled={s.document === null}
          onChange={(e) => documento.setDpi(Number(e.currentTarget.value))}
        >
          {[150, 200, 300].map((d) => (
            <option key={d} value={String(d)}>
              {d} dpi
            </option>
          ))}
        </select>
      </label>
      <p class="secondario">{traduci("export.opzioni_dpi")}</p>
    </details>
  );
}

// Inputs that take typed text; a check box is not one of them.
const SENZA_TESTO = new Set(["checkbox", "radio", "button", "submit", "reset", "range", "color", "file", "image"]);

// Whether the key goes to a field where it types or chooses: a text input, a choice list, a text area.
export function inCampo(t: EventTarget | null): boolean {
  if (!(t instanceof HTMLElement)) return false;
  if (t instanceof HTMLInputElement) return !SENZA_TESTO.has(t.type);
  return t instanceof HTMLSelectElement || t instanceof HTMLTextAreaElement || t.isContentEditable;
}

// The keyboard shortcuts of the workspace; none while a dialog is open.
function scorciatoia(e: KeyboardEvent): void {
  // Outside a field, selecting all would select every text of the window, buttons and notices alike.
  if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.key === "a" || e.key === "A") && !inCampo(e.target)) {
    e.preventDefault();
    return;
  }
  if (e.defaultPrevented || dialogoAperto()) return;
  const s = documento.stato;
  if ((e.key === "Delete" || e.key === "Backspace") && s.selectedRedactionId !== null && !inCampo(e.target)) {
    e.preventDefault();
    void documento.removeRedaction(s.selectedRedactionId);
    return;
  }
  if (s.document === null) return;
  if ((e.ctrlKey || e.metaKey) && !e.altKey) {
    const k = e.key;
    if (k === "=" || k === "+") documento.zoomPiu();
    else if (k === "-" || k === "_") documento.zoomMeno();
    else if (k === "0") documento.setZoom(1);
    else if ((k === "z" || k === "Z") && !e.shiftKey && !inCampo(e.target)) void documento.annullaUltima();
    else return;
    e.preventDefault();
    return;
  }
  if (e.altKey || e.ctrlKey || e.metaKey || inCampo(e.target)) return;
  if (e.key === "Escape" || e.key === "v" || e.key === "V") documento.setModo("seleziona");
  else if (e.key === "r" || e.key === "R") documento.setModo("area");
  else if (e.key === "t" || e.key === "T") documento.setModo("testo");
}

// Events, the context menu, the close request and the shortcuts, installed once with the screen.
function useComportamentoPagina(): void {
  useEffect(() => {
    const via = [
      ascolta("avanzamento", (p) => avanzamento.registra(p)),
      ascolta("blocco-riga", gestisciRigaEvento),
      ascolta("apri-da-sistema", () => void documento.richiestaApertura()),
      ascolta("ingresso-trascinamento", (p) => ingresso.imposta(p === "dentro")),
      ascolta("ingresso-lavoro", (p) => ingresso.impostaLavoro(p === true)),
      ascolta("ingresso-esito", (p) => ingresso.applicaDaRilascio(p as unknown as EsitoIngresso)),
      ascolta("ingresso-errore", (p) => ingresso.errore(p)),
      ascolta(EVENTO_CHIUSURA, () => documento.richiestaChiusura()),
    ];
    void documento.richiestaApertura();
    const menu = (e: MouseEvent) => {
      const t = e.target;
      if (t instanceof HTMLElement && (t.tagName === "INPUT" || t.tagName === "TEXTAREA" || t.isContentEditable)) return;
      e.preventDefault();
    };
    via.push(sorvegliaRighe(blocco, documento));
    document.addEventListener("contextmenu", menu);
    document.addEventListener("keydown", scorciatoia);
    return () => {
      for (const v of via) v();
      document.removeEventListener("contextmenu", menu);
      document.removeEventListener("keydown", scorciatoia);
    };
  }, []);
}

// Tells the back end which screen receives dropped files.
function useSchermata(bloccoAperto: boolean, documentoAperto: boolean): void {
  useEffect(() => {
    const schermata = bloccoAperto ? "blocco" : documentoAperto ? "documento" : "iniziale";
    chiama("ingresso_schermata", { schermata }).catch(() => {});
  }, [bloccoAperto, documentoAperto]);
}

export function App() {
  useLingua();
  const s = useDocumento();
  const ing = useIngresso();
  const b = useBlocco();
  useComportamentoPagina();
  useSchermata(b.aperto, s.document !== null);
  const [info, setInfo] = useState(false);
  const [guida, setGuida] = useState(false);
  const [confermaPer, setConfermaPer] = useState<string | null>(null);
  const esportaRef = useRef<HTMLButtonElement>(null);
  const doc = s.document;
  const pagina = doc?.pages[s.currentPage];
  const nota = notaRiga(blocco, doc?.id);

  const esporta = () => {
    if (doc === null) return;
    if (exportChiedeConferma(s)) setConfermaPer(doc.id);
    else void documento.runExport();
  };
  const chiudiConferma = (esportaOra: boolean) => {
    const per = confermaPer;
    setConfermaPer(null);
    esportaRef.current?.focus();
    if (esportaOra && per !== null && documento.stato.document?.id === per) void documento.runExport();
  };

  return (
    <div class="app">
      <Barra s={s} esporta={esporta} esportaRef={esportaRef} apriGuida={() => setGuida(true)} />
      {ing.inCorso && <StrisciaIngresso />}
      {nota !== null && <NotaGruppo esportata={nota === "esportata"} />}
      <Avvisi s={s} />
      <div class="corpo">
        <main class="colonna-pagina">
          {doc !== null && pagina !== undefined ? (
            <>
              <StrumentiPagina s={s} />
              <Visore
                documentId={doc.id}
                pagina={pagina}
                currentPage={s.currentPage}
                redazioni={s.redactions.filter((r) => r.page === pagina.index)}
                proposte={s.entities.filter((e) => e.page === pagina.index && !e.accepted)}
                selezionata={s.selectedRedactionId}
                modo={s.modo}
                zoom={s.zoom}
                isDetecting={s.isDetecting}
              />
            </>
          ) : (
            <div class="schermo-vuoto">
              <p class="vuoto">{traduci("app.vuoto")}</p>
              <button type="button" class="invito-guida" onClick={() => setGuida(true)}>
                {traduci("guida.invito")}
              </button>
            </div>
          )}
        </main>
        <aside class="colonna-lato">
          <OpzioniExport s={s} />
          <Pannello s={s} />
        </aside>
      </div>
      <footer class="piede">
        <button type="button" onClick={() => setInfo(true)}>
          {traduci("info.apri")}
        </button>
      </footer>
      {info && <DialogoInfo chiudi={() => setInfo(false)} />}
      {guida && <DialogoGuida chiudi={() => setGuida(false)} />}
      {b.aperto && <DialogoBlocco s={b} />}
      {b.ingressoNessuno !== null && (
        <DialogoNessuno voci={b.ingressoNessuno.non_trattati} residui={b.ingressoNessuno.residui} />
      )}
      {confermaPer !== null && doc?.id === confermaPer && <DialogoConfermaExport stato={s} chiudi={chiudiConferma} />}
      {s.exportReport !== null && <DialogoRapporto report={s.exportReport} documentId={doc?.id ?? null} ritorno={esportaRef} />}
      {s.confermaPendente !== null && <DialogoPerdi />}
      {s.passwordPrompt !== null && <DialogoPassword stato={s} />}
      {ing.trascinando && <ZonaRilascio versoBlocco={b.aperto} />}
    </div>
  );
}
