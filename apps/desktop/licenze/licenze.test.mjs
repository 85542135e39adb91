// The licence notices the program embeds, against what the build really links, ships and runs: every
// Debian package behind a library of the program, of its web view's processes, of the libraries shipped
// beside it and of the OCR program has its notice, and so do the shipped libraries themselves. The
// paths come from CMake (ctest `licenze`).
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pacchettiCollegati, senzaAvviso } from "./dipendenze.mjs";

const ambiente = (nome) => {
  const valore = process.env[nome];
  assert.ok(valore, `${nome} is set by ctest`);
  return valore;
};
const testo = readFileSync(ambiente("QUARVELO_LICENZE"), "utf8");
const web = ambiente("QUARVELO_WEB");
const spedite = [ambiente("QUARVELO_PDFIUM"), ambiente("QUARVELO_ONNXRUNTIME")];
const processiWeb = readdirSync(web)
  .filter((f) => /^WebKit\w*Process$/.test(f))
  .map((f) => join(web, f));
const collegati = pacchettiCollegati([ambiente("QUARVELO_PROGRAMMA"), ...processiWeb, ...spedite]);
const ocr = pacchettiCollegati([ambiente("QUARVELO_TESSERACT")]);

test("every library the program, its web view, the shipped libraries and the OCR program link has its notice", () => {
  assert.ok(collegati.length > 100, `${collegati.length} packages`);
  // The libraries named in the reviews of these notices among them.
  for (const p of ["libzip4", "libpng16-16", "libjpeg62-turbo", "libonnx1", "libprotobuf32", "libonig5", "libssl3"]) {
    assert.ok(collegati.includes(p), p);
  }
  assert.deepEqual(senzaAvviso(testo, [...collegati, ...ocr]), []);
  assert.match(testo, /^PDFium \S+ \(npm \S+, BSD-3-Clause\)$/m);
  assert.match(testo, /^ONNX Runtime \S+ \(npm onnxruntime-node, MIT\)$/m);
  assert.match(testo, /^Copyright \(c\) Microsoft Corporation$/m);
  for (const dati of ["tesseract-ocr-deu", "tesseract-ocr-fra", "tesseract-ocr-ita"]) {
    assert.deepEqual(senzaAvviso(testo, [dati]), [], dati);
  }
});

test("a notices text that lacks a linked library's notice is caught, by the package's name", () => {
  const inizio = testo.search(/^libzip4 \S+ \(Debian\)$/m);
  assert.ok(inizio >= 0);
  const fine = testo.indexOf("-".repeat(78), inizio);
  const senzaZip = testo.slice(0, inizio) + testo.slice(fine);
  assert.deepEqual(senzaAvviso(senzaZip, collegati), ["libzip4"]);
});

test("the notices hold the components' own texts only: no build comment, no title in one language", () => {
  for (const parola of ["genera.mjs", "non modificarlo", "Pacchetti del back end", "Programma OCR esterno"]) {
    assert.ok(!testo.includes(parola), parola);
  }
  const gruppi = [...testo.matchAll(/^={78}\n\[([a-z_]+)\]\n={78}$/gm)].map((m) => m[1]);
  assert.deepEqual(gruppi, ["programma", "frontend", "pdfium", "onnxruntime", "ocr", "licenze_comuni"]);
});
