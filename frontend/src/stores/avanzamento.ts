// Progress of the analyses, from the event "avanzamento": the last report of each document.
import type { ProgressDto } from "../client/record";
import { traduci } from "../texts/traduci";
import { Negozio } from "./negozio";

export interface StatoAvanzamento {
  per: ReadonlyMap<string, ProgressDto>;
}

export class StoreAvanzamento extends Negozio<StatoAvanzamento> {
  constructor() {
    super({ per: new Map() });
  }

  // A report counts only with a document id and at least one page.
  registra(payload: unknown): void {
    if (typeof payload !== "object" || payload === null) return;
    const p = payload as Partial<ProgressDto>;
    if (typeof p.id_documento !== "string" || typeof p.pagine !== "number" || !(p.pagine > 0)) return;
    const voce: ProgressDto = {
      id_documento: p.id_documento,
      fase: typeof p.fase === "string" ? p.fase : "",
      pagina: typeof p.pagina === "number" ? p.pagina : 0,
      pagine: p.pagine,
    };
    this.aggiorna((s) => ({ per: new Map(s.per).set(voce.id_documento, voce) }));
  }

  dimentica(id: string): void {
    if (!this.stato.per.has(id)) return;
    this.aggiorna((s) => {
      const per = new Map(s.per);
      per.delete(id);
      return { per };
    });
  }
}

// The progress text of a document, or null when it has none.
export function testoAvanzamento(stato: StatoAvanzamento, id: string | null | undefined): string | null {
  const p = id === null || id === undefined ? undefined : stato.per.get(id);
  if (p === undefined || !(p.pagine > 0)) return null;
  const parametri = { pagina: Math.min(Math.max(p.pagina, 0), p.pagine), pagine: p.pagine };
  if (p.fase === "ocr") return traduci("avanzamento.ocr", parametri);
  if (p.fase === "ricerca") return traduci("avanzamento.ricerca", parametri);
  return traduci("avanzamento.lettura", parametri);
}
