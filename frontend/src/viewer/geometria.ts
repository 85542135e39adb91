// The viewer's geometry: the resolution a zoom asks for, the word under the pointer, the rectangles of
// chosen words, and the rectangle a drag draws.
import type { PageWordDto, Rettangolo, RettangoloDto } from "../client/record";

// The resolution of the page image for a zoom: sharp enough for the zoom, no sharper.
export function dpiPerZoom(zoom: number): number {
  if (zoom <= 1.25) return 150;
  if (zoom <= 2) return 225;
  return 300;
}

// The most pixels one page image may have: an A3 page at 300 dpi has about 17 million, a page image
// of this size is already 108 MB in the answer.
export const PIXEL_MASSIMI = 36_000_000;
export const DPI_MINIMO = 72;

export function pixelPagina(larghezzaPt: number, altezzaPt: number, dpi: number): number {
  return Math.ceil((larghezzaPt * dpi) / 72) * Math.ceil((altezzaPt * dpi) / 72);
}

// The resolution to ask for a page: the zoom's, lowered until the image fits the pixel budget; null
// when the page is too large even at the lowest resolution the back end renders.
export function dpiPagina(larghezzaPt: number, altezzaPt: number, zoom: number): number | null {
  const voluta = dpiPerZoom(zoom);
  if (!(larghezzaPt > 0 && altezzaPt > 0) || !Number.isFinite(larghezzaPt * altezzaPt)) return null;
  if (pixelPagina(larghezzaPt, altezzaPt, voluta) <= PIXEL_MASSIMI) return voluta;
  let dpi = Math.min(voluta, Math.floor(72 * Math.sqrt(PIXEL_MASSIMI / (larghezzaPt * altezzaPt))));
  while (dpi >= DPI_MINIMO && pixelPagina(larghezzaPt, altezzaPt, dpi) > PIXEL_MASSIMI) dpi -= 1;
  return dpi >= DPI_MINIMO ? dpi : null;
}

function finito(r: RettangoloDto): r is Rettangolo {
  return [r.x0, r.y0, r.x1, r.y1].every((v) => typeof v === "number" && Number.isFinite(v));
}

// The word whose box holds the point (edges included) with the smallest area; the first on a tie; -1
// when none does.
export function parolaSotto(parole: readonly RettangoloDto[], x: number, y: number): number {
  let migliore = -1;
  let area = Infinity;
  parole.forEach((p, i) => {
    if (!finito(p)) return;
    if (x < p.x0 || x > p.x1 || y < p.y0 || y > p.y1) return;
    const a = (p.x1 - p.x0) * (p.y1 - p.y0);
    if (a < area) {
      area = a;
      migliore = i;
    }
  });
  return migliore;
}

// The chosen words from the anchor to the current one, in list order.
export function paroleScelte<T>(parole: readonly T[], ancora: number, corrente: number): T[] {
  return parole.slice(Math.min(ancora, corrente), Math.max(ancora, corrente) + 1);
}

export function testoScelto(parole: readonly PageWordDto[]): string {
  return parole.map((p) => p.text).join(" ");
}

// One rectangle per line of the chosen words: a word that overlaps the rectangle so far vertically by
// more than half the smaller height widens it, any other starts a new one.
export function unisciRighe(parole: readonly RettangoloDto[]): Rettangolo[] {
  const righe: Rettangolo[] = [];
  for (const p of parole) {
    if (!finito(p)) continue;
    const ultima = righe.at(-1);
    if (ultima !== undefined) {
      const sovrapposta = Math.min(ultima.y1, p.y1) - Math.max(ultima.y0, p.y0);
      const minore = Math.min(ultima.y1 - ultima.y0, p.y1 - p.y0);
      if (minore > 0 && sovrapposta > minore / 2) {
        righe[righe.length - 1] = {
          x0: Math.min(ultima.x0, p.x0),
          y0: Math.min(ultima.y0, p.y0),
          x1: Math.max(ultima.x1, p.x1),
          y1: Math.max(ultima.y1, p.y1),
        };
        continue;
      }
    }
    righe.push({ x0: p.x0, y0: p.y0, x1: p.x1, y1: p.y1 });
  }
  return righe;
}

export interface Punto {
  x: number;
  y: number;
}

export interface Riquadro {
  left: number;
  top: number;
  width: number;
  height: number;
}

export function limita(valore: number, minimo: number, massimo: number): number {
  return Math.min(Math.max(valore, minimo), massimo);
}

// The rectangle between the start and the pointer, both held inside the page area.
export function riquadroTrascinato(inizio: Punto, punto: Punto, larghezza: number, altezza: number): Riquadro {
  const x = limita(punto.x, 0, larghezza);
  const y = limita(punto.y, 0, altezza);
  return {
    left: Math.min(inizio.x, x),
    top: Math.min(inizio.y, y),
    width: Math.abs(x - inizio.x),
    height: Math.abs(y - inizio.y),
  };
}

// A drawn rectangle in page points, or null when it is too small to be meant (under 3 pixels a side)
// or the page area has no size.
export function rettangoloDaRiquadro(
  r: Riquadro,
  larghezzaArea: number,
  altezzaArea: number,
  larghezzaPt: number,
  altezzaPt: number,
): Rettangolo | null {
  if (!(larghezzaArea > 0 && altezzaArea > 0)) return null;
  if (r.width < 3 || r.height < 3) return null;
  return {
    x0: (r.left / larghezzaArea) * larghezzaPt,
    y0: (r.top / altezzaArea) * altezzaPt,
    x1: ((r.left + r.width) / larghezzaArea) * larghezzaPt,
    y1: ((r.top + r.height) / altezzaArea) * altezzaPt,
  };
}

// A box in percent of the page: where an overlay is laid.
export function percentuali(r: RettangoloDto, larghezzaPt: number, altezzaPt: number): Riquadro | null {
  if (!finito(r) || !(larghezzaPt > 0 && altezzaPt > 0)) return null;
  return {
    left: (r.x0 / larghezzaPt) * 100,
    top: (r.y0 / altezzaPt) * 100,
    width: ((r.x1 - r.x0) / larghezzaPt) * 100,
    height: ((r.y1 - r.y0) / altezzaPt) * 100,
  };
}
