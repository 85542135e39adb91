// The page image as render_page answers it: the width and the height (unsigned 32-bit, little-endian),
// then the RGB triples row by row. It becomes opaque RGBA pixels for the canvas.
import { traduci } from "../texts/traduci";

export interface ImmaginePagina {
  larghezza: number;
  altezza: number;
  rgba: Uint8ClampedArray<ArrayBuffer>;
}

// The bytes of an answer: a byte buffer, a view of one, or a list of numbers.
export function byteDaRisposta(valore: unknown): Uint8Array {
  if (valore instanceof ArrayBuffer) return new Uint8Array(valore);
  if (ArrayBuffer.isView(valore)) return new Uint8Array(valore.buffer, valore.byteOffset, valore.byteLength);
  if (Array.isArray(valore) && valore.every((v) => typeof v === "number")) return Uint8Array.from(valore);
  throw new Error(traduci("err.forma_pixel", { forma: Object.prototype.toString.call(valore) }));
}

function u32(byte: Uint8Array, i: number): number {
  return ((byte[i] ?? 0) | ((byte[i + 1] ?? 0) << 8) | ((byte[i + 2] ?? 0) << 16) | ((byte[i + 3] ?? 0) << 24)) >>> 0;
}

// Each RGB triple becomes an opaque pixel; bytes missing at the end count as 0.
export function decodificaPixel(byte: Uint8Array): ImmaginePagina {
  const larghezza = u32(byte, 0);
  const altezza = u32(byte, 4);
  const n = larghezza * altezza;
  const rgba = new Uint8ClampedArray(new ArrayBuffer(n * 4));
  const completi = Math.min(n, Math.floor(Math.max(byte.length - 8, 0) / 3));
  let s = 8;
  let d = 0;
  for (let i = 0; i < completi; i += 1) {
    rgba[d] = byte[s] as number;
    rgba[d + 1] = byte[s + 1] as number;
    rgba[d + 2] = byte[s + 2] as number;
    rgba[d + 3] = 255;
    s += 3;
    d += 4;
  }
  for (let i = completi; i < n; i += 1) {
    rgba[d] = byte[s] ?? 0;
    rgba[d + 1] = byte[s + 1] ?? 0;
    rgba[d + 2] = byte[s + 2] ?? 0;
    rgba[d + 3] = 255;
    s += 3;
    d += 4;
  }
  return { larghezza, altezza, rgba };
}
