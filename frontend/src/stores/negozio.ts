// A small state store: one immutable state object, replaced member by member, and the subscribers
// told after each replacement. The views read it through `usaNegozio`, which renders at most once per
// frame however many answers arrive in between.
import { useEffect, useReducer } from "preact/hooks";

export class Negozio<S extends object> {
  #stato: S;
  readonly #iscritti = new Set<() => void>();

  constructor(iniziale: S) {
    this.#stato = iniziale;
  }

  get stato(): S {
    return this.#stato;
  }

  aggiorna(cambio: Partial<S> | ((s: S) => Partial<S>)): void {
    const parziale = typeof cambio === "function" ? cambio(this.#stato) : cambio;
    this.#stato = { ...this.#stato, ...parziale };
    for (const f of [...this.#iscritti]) f();
  }

  iscrivi(f: () => void): () => void {
    this.#iscritti.add(f);
    return () => {
      this.#iscritti.delete(f);
    };
  }
}

// Updates waiting for the next frame; each view is updated once however often its stores changed.
const inAttesa = new Set<() => void>();
let fotogrammaChiesto = false;

function prossimoFotogramma(f: () => void): void {
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(f);
  else setTimeout(f, 0);
}

export function pianificaPerFotogramma(aggiorna: () => void): void {
  inAttesa.add(aggiorna);
  if (fotogrammaChiesto) return;
  fotogrammaChiesto = true;
  prossimoFotogramma(() => {
    fotogrammaChiesto = false;
    const tutti = [...inAttesa];
    inAttesa.clear();
    for (const f of tutti) f();
  });
}

// The store's state for a view; the view renders again (in the next frame) after any change.
export function usaNegozio<S extends object>(negozio: Negozio<S>): S {
  const [, forza] = useReducer((x: number) => x + 1, 0);
  const letto = negozio.stato;
  useEffect(() => {
    const aggiorna = (): void => forza(1);
    // A change between the render and this subscription must not be missed.
    if (negozio.stato !== letto) pianificaPerFotogramma(aggiorna);
    return negozio.iscrivi(() => pianificaPerFotogramma(aggiorna));
  }, [negozio]);
  return negozio.stato;
}
