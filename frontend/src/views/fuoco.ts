// The focus trap of dialogs: the dialog on top keeps the focus while it is open, Escape cancels it, and
// the focus goes back where it was when it closes.

interface Aperto {
  elemento: HTMLElement;
  annulla: (() => void) | undefined;
  precedente: Element | null;
}

const pila: Aperto[] = [];
let installata = false;

const SELETTORE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

// The elements that can take the focus: enabled, rendered and not hidden.
export function focalizzabili(dialogo: HTMLElement): HTMLElement[] {
  return [...dialogo.querySelectorAll<HTMLElement>(SELETTORE)].filter(
    (el) => el.getClientRects().length > 0 && el.closest("[hidden]") === null,
  );
}

function iniziale(dialogo: HTMLElement): HTMLElement | undefined {
  return dialogo.querySelector<HTMLElement>("[data-focus-iniziale]") ?? focalizzabili(dialogo)[0];
}

function tasto(e: KeyboardEvent): void {
  const cima = pila.at(-1);
  if (cima === undefined) return;
  if (e.key === "Escape") {
    if (cima.annulla === undefined) return;
    e.preventDefault();
    e.stopPropagation();
    cima.annulla();
    return;
  }
  if (e.key !== "Tab") return;
  const elementi = focalizzabili(cima.elemento);
  const primo = elementi[0];
  const ultimo = elementi.at(-1);
  if (primo === undefined || ultimo === undefined) {
    e.preventDefault();
    return;
  }
  const attivo = document.activeElement;
  if (attivo === null || !cima.elemento.contains(attivo)) {
    e.preventDefault();
    (e.shiftKey ? ultimo : primo).focus();
  } else if (e.shiftKey && attivo === primo) {
    e.preventDefault();
    ultimo.focus();
  } else if (!e.shiftKey && attivo === ultimo) {
    e.preventDefault();
    primo.focus();
  }
}

// Whether a dialog is open: page-wide shortcuts do nothing meanwhile.
export function dialogoAperto(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

// Puts the dialog on top and gives it the focus; the returned action takes it away again.
export function trappolaFuoco(elemento: HTMLElement, annulla?: () => void): () => void {
  if (!installata) {
    installata = true;
    document.addEventListener("keydown", tasto, true);
  }
  const voce: Aperto = { elemento, annulla, precedente: document.activeElement };
  pila.push(voce);
  iniziale(elemento)?.focus();
  return () => {
    const i = pila.indexOf(voce);
    if (i < 0) return;
    pila.splice(i, 1);
    const prima = voce.precedente;
    if (prima instanceof HTMLElement && document.contains(prima)) prima.focus();
    else {
      const cima = pila.at(-1);
      if (cima !== undefined) iniziale(cima.elemento)?.focus();
    }
  };
}
