// The page the window tests drive: the real client of the application, exposed to the test harness as
// window.prova, plus the probes of what the page must not be able to do.
import { ascolta, chiama, chiamaByte, EVENTO_CHIUSURA, isErroreIpc } from "../../src/client";
import type { Json } from "../../src/client";
// The application's own start page, rendered as the program renders it.
import "../../src/main";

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
  statoAvvio: () => document.querySelector(".stato")?.getAttribute("data-stato") ?? null,
  lingua: () => navigator.language,
  archivio: (chiave: string, valore?: string) => {
    if (valore !== undefined) localStorage.setItem(chiave, valore);
    return localStorage.getItem(chiave);
  },
};

(globalThis as unknown as { prova: typeof prova }).prova = prova;
