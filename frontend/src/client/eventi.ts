import { type Json, installaRicevitore, trasportoFinestra } from "./ponte";

type Gestore = (payload: Json) => void;

const gestori = new Map<string, Set<Gestore>>();
let ascoltaFinestra = (nome: string, attivo: boolean): void => trasportoFinestra.ascolta(nome, attivo);
let installato = false;

function consegna(nome: string, payload: Json): void {
  for (const g of [...(gestori.get(nome) ?? [])]) {
    try {
      g(payload);
    } catch (e) {
      console.error(e);
    }
  }
}

// Where the window is told which events the page listens to; the tests replace it.
export function usaAscoltoFinestra(ascolta: (nome: string, attivo: boolean) => void): void {
  ascoltaFinestra = ascolta;
}

// Delivers an event as the window would (for tests).
export function consegnaEvento(nome: string, payload: Json): void {
  consegna(nome, payload);
}

// Subscribes to an event of the back end; the handler receives its payload. Gives the release action,
// which may be called more than once.
export function ascolta(nome: string, gestore: Gestore): () => void {
  if (!installato) {
    installato = true;
    installaRicevitore(consegna);
  }
  let insieme = gestori.get(nome);
  if (insieme === undefined) {
    insieme = new Set();
    gestori.set(nome, insieme);
    ascoltaFinestra(nome, true);
  }
  insieme.add(gestore);
  return () => {
    const attuale = gestori.get(nome);
    if (attuale === undefined || !attuale.delete(gestore)) return;
    if (attuale.size === 0) {
      gestori.delete(nome);
      ascoltaFinestra(nome, false);
    }
  };
}

// The window's close request: the page settles unsaved work with the user and then calls
// `chiudi_finestra`. While a handler is subscribed the window does not close by itself.
export const EVENTO_CHIUSURA = "finestra-chiusura";
