// Values derived from the open document's state, shared by the workspace, the panel and the viewer.
import type { DensePageDto, DocumentSummaryDto, RedactionDto } from "../client/record";

// How far the document was read: "fallita" (the analysis failed), "non-letto" (no page has text),
// "parziale" (some pages without text or not analysed), "ocr" (some pages read by OCR), "letto".
export type StatoLettura = "fallita" | "non-letto" | "parziale" | "ocr" | "letto";

export interface Lettura {
  document: DocumentSummaryDto | null;
  detectionFailed: boolean;
  pagesWithoutText: readonly number[];
  pagesNotAnalyzed: number;
  pagesOcr: readonly number[];
  pagesOcrIncomplete: readonly number[];
  pagesDrawnUnread: readonly number[];
  pagesDense: readonly DensePageDto[];
}

export function statoLettura(s: Lettura): StatoLettura {
  if (s.detectionFailed) return "fallita";
  const n = s.pagesWithoutText.length;
  const t = s.document?.pages.length ?? 0;
  if (n > 0 && n >= t) return "non-letto";
  if (n > 0 || s.pagesNotAnalyzed > 0) return "parziale";
  if (s.pagesOcr.length > 0) return "ocr";
  return "letto";
}

// Pages to look at again: OCR left incomplete or drawn content not read; each once, ascending.
export function pagineDaRicontrollare(s: Lettura): number[] {
  return [...new Set([...s.pagesOcrIncomplete, ...s.pagesDrawnUnread])].sort((a, b) => a - b);
}

export function exportChiedeConferma(s: Lettura): boolean {
  return statoLettura(s) !== "letto" || s.pagesDense.length > 0 || pagineDaRicontrollare(s).length > 0;
}

export function isManuale(r: RedactionDto): boolean {
  return r.origin !== "automatica";
}

// The ids of the manual redactions of the new list that the old list does not hold.
export function nuoviIdManuali(vecchia: readonly RedactionDto[], nuova: readonly RedactionDto[]): string[] {
  const noti = new Set(vecchia.map((r) => r.id));
  return nuova.filter((r) => isManuale(r) && !noti.has(r.id)).map((r) => r.id);
}

export const PASSI_ZOOM: readonly number[] = [0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4];

export function zoomPiu(zoom: number): number {
  return PASSI_ZOOM.find((p) => p > zoom + 1e-9) ?? zoom;
}

export function zoomMeno(zoom: number): number {
  return [...PASSI_ZOOM].reverse().find((p) => p < zoom - 1e-9) ?? zoom;
}

// Bytes for people: under 1024 as bytes, else KB, MB or GB with one decimal.
export function dimensioneLeggibile(byte: number): string {
  if (byte < 1024) return `${byte} B`;
  const unita = ["KB", "MB", "GB"];
  let valore = byte / 1024;
  let i = 0;
  while (valore >= 1024 && i < unita.length - 1) {
    valore /= 1024;
    i += 1;
  }
  return `${valore.toFixed(1)} ${unita[i]}`;
}

// One group of the licence notices: its code and its notices as they stand.
export interface GruppoLicenze {
  codice: string;
  voci: number;
  testo: string;
}

const RIGA_DOPPIA = "=".repeat(78);
const RIGA_SEMPLICE = "-".repeat(78);

// The groups of the notices text: each opens with its code in brackets between two lines of "=", and
// each notice in it ends with a line of "-". A text without groups gives none: it is shown whole.
export function gruppiLicenze(testo: string): GruppoLicenze[] {
  const righe = testo.split("\n");
  const gruppi: { codice: string; righe: string[] }[] = [];
  for (let i = 0; i < righe.length; i++) {
    const codice = /^\[([a-z_]+)\]$/.exec(righe[i + 1] ?? "")?.[1];
    if (righe[i] === RIGA_DOPPIA && codice !== undefined && righe[i + 2] === RIGA_DOPPIA) {
      gruppi.push({ codice, righe: [] });
      i += 2;
    } else {
      gruppi.at(-1)?.righe.push(righe[i] ?? "");
    }
  }
  return gruppi.map((g) => ({
    codice: g.codice,
    voci: g.righe.filter((r) => r === RIGA_SEMPLICE).length,
    // The line that closes the group's last notice separates nothing.
    testo: g.righe.join("\n").trim().replace(/\n*-{78}$/, ""),
  }));
}
