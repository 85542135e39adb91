// The page the window tests drive: the real client of the application, exposed to the test harness as
// window.prova, plus the probes of what the page must not be able to do. `prova.avviaApp` starts the
// application's own screen, on the real back end or on the document back end in memory.
import {
  ascolta,
  chiama,
  chiamaByte,
  consegnaEvento,
  EVENTO_CHIUSURA,
  isErroreIpc,
  usaTrasporto,
} from "../../src/client";
import type { Json, Trasporto } from "../../src/client";
import { trasportoFinestra } from "../../src/client/ponte";
import { avvia } from "../../src/avvio";
import { blocco, documento } from "../../src/stores/index";
import { renderPannello } from "../../src/views/Pannello";
import { EVENTO_PAGINA_DISEGNATA } from "../../src/viewer/Visore";
import { BackendFinto } from "../finto/backend_finto";
import { SCENARI } from "./scenari";

interface Esito {
  risolta: boolean;
  valore: unknown;
}

const ricevuti: { nome: string; payload: Json }[] = [];
const violazioni: string[] = [];
document.addEventListener("securitypolicyviolation", (e) => violazioni.push(e.violatedDirective));

async function esito(p: Promise<unknown>): Promise<Esito> {
  try {
    return { risolta: true, valore: await p };
  } catch (e) {
    return { risolta: false, valore: e instanceof Error ? `Error: ${e.message}` : e };
  }
}

const prova = {
  // One call through the client; the answer or the rejection as the page sees it.
  chiama: (nome: string, argomenti?: Record<string, unknown>) => esito(chiama(nome, argomenti)),
  chiamaByte: async (nome: string, argomenti?: Record<string, unknown>) => {
    const r = await esito(chiamaByte(nome, argomenti));
    return r.risolta ? { risolta: true, valore: new TextDecoder().decode(r.valore as ArrayBuffer) } : r;
  },
  isErroreIpc,
  // Many calls at once; their answers in the order they were issued.
  chiamaInsieme: (chiamate: [string, Record<string, unknown>][]) =>
    Promise.all(chiamate.map(([nome, argomenti]) => esito(chiama(nome, argomenti)))),
  // Keeps every event of the name in arrival order.
  ascolta: (nome: string) => {
    ascolta(nome, (payload) => ricevuti.push({ nome, payload }));
    return true;
  },
  intercettaChiusura: () => {
    ascolta(EVENTO_CHIUSURA, () => ricevuti.push({ nome: EVENTO_CHIUSURA, payload: null }));
    return true;
  },
  ricevuti: () => ricevuti,
  // An inline script must not run, and a request outside the app must not leave.
  scriptInline: async () => {
    const s = document.createElement("script");
    s.textContent = "window.inlineEseguito = true;";
    document.body.appendChild(s);
    await new Promise((r) => setTimeout(r, 100));
    return { eseguito: (globalThis as { inlineEseguito?: boolean }).inlineEseguito === true, violazioni };
  },
  fetchEsterno: async () => {
    const r = await esito(fetch("http://127.0.0.1:9/segreto").then((x) => x.status));
    return { ...r, valore: String(r.valore), violazioni };
  },
  indirizzo: () => location.href,
  statoAvvio: () => (document.querySelector(".barra") !== null ? "pronto" : "attesa"),
  lingua: () => navigator.language,
  archivio: (chiave: string, valore?: string) => {
    if (valore !== undefined) localStorage.setItem(chiave, valore);
    return localStorage.getItem(chiave);
  },
  // Starts the application's screen; with a scenario's name, on the back end in memory.
  avviaApp: (scenario?: keyof typeof SCENARI) => {
    if (scenario !== undefined) usaTrasporto(trasportoFinto(SCENARI[scenario]()));
    avvia();
    return true;
  },
  // The calls the back end in memory received.
  registro: () => finto?.registro.map((c) => c.nome) ?? [],
  // What the document store holds, as far as the tests look at it.
  stato: () => {
    const s = documento.stato;
    return {
      documento: s.document?.file_name ?? null,
      pagina: s.currentPage,
      zoom: s.zoom,
      modo: s.modo,
      entita: s.entities.map((e) => ({ testo: e.text, accettata: e.accepted })),
      redazioni: s.redactions.map((r) => ({ origine: r.origin, pagina: r.page, x0: r.x0, y0: r.y0, x1: r.x1, y1: r.y1 })),
      annulla: s.annulla.length,
      modifiche: s.modificheNonEsportate,
      esportazione: s.exportReport?.file_name ?? null,
      errore: s.errorMessage,
      analisi: s.isDetecting,
    };
  },
  // The element that has the focus: its tag, its accessible name or text.
  fuoco: () => {
    const a = document.activeElement;
    if (!(a instanceof HTMLElement)) return null;
    return { tag: a.tagName, nome: a.getAttribute("aria-label") ?? a.textContent?.trim() ?? "", dialogo: a.closest('[role="dialog"]') !== null };
  },
  // The rectangle of the first element matching a selector, in the window's pixels.
  rettangolo: (selettore: string) => {
    const r = document.querySelector(selettore)?.getBoundingClientRect();
    return r === undefined ? null : { x: r.left, y: r.top, w: r.width, h: r.height };
  },
  testi: (selettore: string) => [...document.querySelectorAll(selettore)].map((e) => e.textContent ?? ""),
  conta: (selettore: string) => document.querySelectorAll(selettore).length,
  // Milliseconds from a page change to the first frame painted after its image was drawn.
  misuraCambioPagina: async (posizione: number) => {
    const disegnata = new Promise<void>((fatto) =>
      addEventListener(EVENTO_PAGINA_DISEGNATA, () => fatto(), { once: true }),
    );
    const inizio = performance.now();
    documento.setCurrentPage(posizione);
    await disegnata;
    await new Promise((r) => requestAnimationFrame(() => r(null)));
    return performance.now() - inizio;
  },
  pagineDisegnate: () => disegnate,
  // Counts the frames and the panel's renders from now on.
  contaFotogrammi: () => {
    const inizio = { fotogrammi: 0, render: renderPannello.n, t: performance.now() };
    const conta = () => {
      inizio.fotogrammi += 1;
      if (conteggio === inizio) requestAnimationFrame(conta);
    };
    conteggio = inizio;
    requestAnimationFrame(conta);
    return true;
  },
  fotogrammi: () => ({
    fotogrammi: conteggio?.fotogrammi ?? 0,
    render: renderPannello.n - (conteggio?.render ?? 0),
    ms: performance.now() - (conteggio?.t ?? 0),
    risposte: finto?.registro.filter((c) => c.nome === "set_entity_review").length ?? 0,
  }),
  // Files dragged over the window and dropped: the events the back end sends for a folder.
  trascina: (dentro: boolean) => {
    consegnaEvento("ingresso-trascinamento", dentro ? "dentro" : "fuori");
    return true;
  },
  rilascia: () => {
    consegnaEvento("ingresso-trascinamento", "fuori");
    consegnaEvento("ingresso-lavoro", true);
    const esito = finto?.nuovoBlocco() ?? null;
    consegnaEvento("ingresso-esito", esito as Json);
    consegnaEvento("ingresso-lavoro", false);
    return esito !== null;
  },
  // The batch as the page holds it.
  blocco: () => ({
    aperto: blocco.stato.aperto,
    righe: (blocco.stato.blocco?.righe ?? []).map((r) => ({ id: r.id, nome: r.nome, stato: r.stato, uscita: r.uscita })),
    rapporto: blocco.stato.blocco?.rapporto ?? null,
    errore: blocco.stato.errore === null ? null : String(JSON.stringify(blocco.stato.errore)),
  }),
  // Page images fail until this is cleared.
  immagineFallisce: (si: boolean) => {
    immagineFallisce = si;
    return true;
  },
  // Page images from the window's own render_page, not from the back end in memory.
  paginaReale: (si: boolean, documento: string) => {
    paginaReale = si;
    documentoReale = documento;
    return true;
  },
};

let paginaReale = false;
let documentoReale = "";
let immagineFallisce = false;
let conteggio: { fotogrammi: number; render: number; t: number } | null = null;

let finto: BackendFinto | null = null;
let disegnate = 0;
addEventListener(EVENTO_PAGINA_DISEGNATA, () => {
  disegnate += 1;
});

// The page's client on the back end in memory: answers as the window would carry them, events
// delivered as the window delivers them, and the close command passed on to the real window.
function trasportoFinto(b: BackendFinto): Trasporto {
  finto = b;
  b.opzioni.evento = (nome, payload) => setTimeout(() => consegnaEvento(nome, payload as Json), 0);
  b.opzioni.chiudiFinestra = () => void trasportoFinestra.comando("chiudi_finestra", {});
  return {
    async comando(nome, argomenti) {
      // The window answers each command in a task of its own.
      await new Promise((r) => setTimeout(r, 0));
      try {
        return JSON.stringify({ ok: (await b.chiama(nome, argomenti)) ?? null });
      } catch (e) {
        return JSON.stringify({ no: e });
      }
    },
    async comandoByte(nome, argomenti) {
      if (immagineFallisce) {
        const e = { category: "motore", code: "render_fallito", params: { reason: "prova" }, message: "x" };
        return { stato: 400, corpo: new TextEncoder().encode(JSON.stringify(e)).buffer as ArrayBuffer };
      }
      if (paginaReale) {
        // The page of the document the window really holds, whatever the back end in memory calls it.
        return trasportoFinestra.comandoByte(nome, { ...argomenti, documentId: documentoReale });
      }
      try {
        const r = (await b.chiama(nome, argomenti)) as Uint8Array;
        return { stato: 200, corpo: r.slice().buffer };
      } catch (e) {
        return { stato: 400, corpo: new TextEncoder().encode(JSON.stringify(e)).buffer as ArrayBuffer };
      }
    },
    ascolta: (nome, attivo) => trasportoFinestra.ascolta(nome, attivo),
  };
}

(globalThis as unknown as { prova: typeof prova }).prova = prova;
