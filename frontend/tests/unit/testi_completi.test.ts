// The four tables of texts as a whole: the same keys in the same order, no empty text, the same
// placeholders, the fixed texts word for word, a text for every code the back end sends, the guide's
// marks, the writing conventions of each language, and every key the sources name.
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { CONTROLLI_VERIFICA } from "../../src/client/record";
import { de } from "../../src/texts/de";
import { en } from "../../src/texts/en";
import { fr } from "../../src/texts/fr";
import { it } from "../../src/texts/it";
import { chiaveEsiste } from "../../src/texts/traduci";
import { CAPITOLI, chiaviCapitolo, parametriGuida } from "../../src/views/capitoliGuida";
import fissati from "./testi_fissati.json";

const TABELLE: Record<string, Readonly<Record<string, string>>> = { it, de, fr, en };
const ALTRE = { de, fr, en };
const CHIAVI = Object.keys(it);

const segnaposto = (t: string) => [...t.matchAll(/\{(\w+)\}/g)].map((m) => m[1] ?? "").sort();

test("every table holds the 556 keys in the Italian order, none of them empty", () => {
  assert.equal(CHIAVI.length, 556);
  for (const [lingua, tabella] of Object.entries(TABELLE)) {
    assert.deepEqual(Object.keys(tabella), CHIAVI, lingua);
    const vuoti = Object.entries(tabella).filter(([, t]) => t.trim() === "");
    assert.deepEqual(vuoti, [], lingua);
  }
});

test("the groups come in their order with their sizes", () => {
  const gruppi: [string, number][] = [];
  for (const k of CHIAVI) {
    const g = k.slice(0, k.indexOf("."));
    const ultimo = gruppi.at(-1);
    if (ultimo !== undefined && ultimo[0] === g) ultimo[1] += 1;
    else gruppi.push([g, 1]);
  }
  assert.deepEqual(gruppi, [
    ["app", 12],
    ["info", 16],
    ["barra", 10],
    ["pw", 5],
    ["rep", 13],
    ["mostra", 1],
    ["ver", 10],
    ["lista", 9],
    ["modo", 17],
    ["suggerimento", 3],
    ["conf", 17],
    ["perdi", 4],
    ["export", 3],
    ["pag", 1],
    ["pan", 38],
    ["dub", 17],
    ["ovunque", 3],
    ["motivo", 54],
    ["err", 77],
    ["tipo", 24],
    ["guida", 115],
    ["blocco", 67],
    ["gruppo", 2],
    ["avanzamento", 3],
    ["ingresso", 35],
  ]);
});

test("a key has the same placeholders in all four languages, and the fixed texts' own", () => {
  const diversi: string[] = [];
  for (const k of CHIAVI) {
    const attesi = segnaposto(TABELLE["it"]?.[k] ?? "");
    for (const [lingua, tabella] of Object.entries(TABELLE)) {
      if (segnaposto(tabella[k] ?? "").join() !== attesi.join()) diversi.push(`${lingua} ${k}`);
    }
  }
  assert.deepEqual(diversi, []);
});

test("every singular has its plural and every plural its singular", () => {
  for (const k of CHIAVI) {
    if (k.endsWith("_uno")) assert.ok(chiaveEsiste(k.replace(/_uno$/, "_altro")), k);
    if (k.endsWith("_altro")) assert.ok(chiaveEsiste(k.replace(/_altro$/, "_uno")), k);
  }
});

test("the fixed texts are kept word for word", () => {
  const tabelle = fissati as Record<string, Record<string, string>>;
  let contati = 0;
  for (const [lingua, testi] of Object.entries(tabelle)) {
    for (const [k, testo] of Object.entries(testi)) {
      assert.equal(TABELLE[lingua]?.[k], testo, `${lingua} ${k}`);
      contati += 1;
    }
  }
  assert.ok(contati > 450);
});

test("every code the page turns into text has its key", () => {
  const mancanti = (prefisso: string, codici: readonly string[]) =>
    codici.filter((c) => !chiaveEsiste(`${prefisso}${c}`)).map((c) => `${prefisso}${c}`);
  assert.deepEqual(mancanti("ver.", CONTROLLI_VERIFICA), []);
  assert.deepEqual(mancanti("avanzamento.", ["lettura", "ocr", "ricerca"]), []);
  const cartella = process.env["QUARVELO_JSON_PAGINA"];
  if (cartella === undefined) return;
  const codici = JSON.parse(readFileSync(join(cartella, "codici.json"), "utf8")) as Record<string, string[]>;
  const errori = JSON.parse(readFileSync(join(cartella, "errori.json"), "utf8")) as { codici: { code: string }[] };
  assert.deepEqual(mancanti("blocco.stato.", codici["stati_riga"] ?? []), []);
  assert.deepEqual(mancanti("blocco.motivo.", codici["motivi_riga"] ?? []), []);
  assert.deepEqual(mancanti("ingresso.motivo.", codici["non_trattati"] ?? []), []);
  assert.deepEqual(mancanti("tipo.", codici["tipi"] ?? []), []);
  assert.deepEqual(mancanti("tipo.", codici["caselle"] ?? []), []);
  assert.deepEqual(mancanti("motivo.", codici["motivi"] ?? []), []);
  assert.equal(codici["motivi"]?.length, 53);
  assert.deepEqual(
    mancanti(
      "err.",
      errori.codici.map((c) => c.code),
    ),
    [],
  );
  assert.equal(codici["stati_riga"]?.length, 9);
  assert.equal(codici["non_trattati"]?.length, 13);
});

test("the guide: every chapter key shown once, marks balanced, placeholders the guide fills", () => {
  const mostrate = CAPITOLI.flatMap(chiaviCapitolo).map((k) => `guida.${k}`);
  assert.equal(new Set(mostrate).size, mostrate.length);
  const cornice = ["apri", "invito", "titolo", "indice", "chiudi", "avanti", "indietro"].map((k) => `guida.${k}`);
  assert.deepEqual(
    [...mostrate, ...cornice].sort(),
    CHIAVI.filter((k) => k.startsWith("guida.")).sort(),
  );
  const nomi = new Set(Object.keys(parametriGuida()));
  const errori: string[] = [];
  for (const [lingua, tabella] of Object.entries(TABELLE)) {
    for (const k of mostrate) {
      const t = tabella[k] ?? "";
      if (t.split("**").length % 2 !== 1) errori.push(`${lingua} ${k}: unbalanced **`);
      if (t.replace(/\[[1-5]\]/g, "").match(/[[\]]/)) errori.push(`${lingua} ${k}: stray bracket`);
      for (const p of segnaposto(t)) if (!nomi.has(p)) errori.push(`${lingua} ${k}: {${p}}`);
    }
  }
  assert.deepEqual(errori, []);
});

test("writing conventions of each language", () => {
  const errori: string[] = [];
  for (const [k, t] of Object.entries(it)) {
    // An apostrophe after a vowel at the end of a word stands in for an accent ("perche'").
    if (/[aeiouAEIOU]'(?![\p{L}])/u.test(t)) errori.push(`it ${k}: apostrophe for an accent`);
  }
  for (const [k, t] of Object.entries(de)) if (t.includes("ß")) errori.push(`de ${k}: ß`);
  for (const [k, t] of Object.entries(fr)) {
    if (/«(?! )|(?<! )»/.test(t)) errori.push(`fr ${k}: guillemets without blanks`);
  }
  for (const [k, t] of Object.entries(en)) if (/[«»"]/.test(t)) errori.push(`en ${k}: not typographic quotes`);
  for (const [lingua, tabella] of Object.entries(TABELLE)) {
    for (const [k, t] of Object.entries(tabella)) if (/\.\.\.$/.test(t)) errori.push(`${lingua} ${k}: "..." for "…"`);
  }
  assert.deepEqual(errori, []);
});

// Texts that read the same in every language: names, codes and placeholders only.
const UGUALI = new Set([
  "info.pdfium",
  "ver.has_javascript",
  "tipo.iban",
  "pan.conteggio",
  "pan.gruppo",
  "dub.riga_dove",
  "pw.password",
  "rep.file",
]);

test("a German, French or English text equals the Italian one only where that is expected", () => {
  const uguali: string[] = [];
  for (const [lingua, tabella] of Object.entries(ALTRE)) {
    for (const k of CHIAVI) if (tabella[k as keyof typeof tabella] === it[k as keyof typeof it] && !UGUALI.has(k)) uguali.push(`${lingua} ${k}`);
  }
  assert.deepEqual(uguali, []);
});

const GRUPPI = [...new Set(CHIAVI.map((k) => k.slice(0, k.indexOf("."))))];

function sorgenti(cartella: string): string[] {
  return readdirSync(cartella, { withFileTypes: true }).flatMap((v) =>
    v.isDirectory() ? sorgenti(join(cartella, v.name)) : /\.tsx?$/.test(v.name) ? [join(cartella, v.name)] : [],
  );
}

test("every literal key or plural stem in the sources exists; every prefix a key is built from names keys", () => {
  const radice = process.env["QUARVELO_FRONTEND"] ?? "";
  assert.ok(existsSync(join(radice, "src")));
  const letterale = new RegExp(`["'\`]((?:${GRUPPI.join("|")})\\.[a-z0-9_.]*)["'\`]`, "g");
  const mancanti: string[] = [];
  let trovate = 0;
  for (const f of sorgenti(join(radice, "src")).filter((f) => !f.includes(join("src", "texts")))) {
    for (const m of readFileSync(f, "utf8").matchAll(letterale)) {
      const k = m[1] ?? "";
      trovate += 1;
      // A key, a plural stem (its two forms exist), or a prefix that keys are built from.
      const esiste = k.endsWith(".")
        ? CHIAVI.some((c) => c.startsWith(k))
        : chiaveEsiste(k) || (chiaveEsiste(`${k}_uno`) && chiaveEsiste(`${k}_altro`));
      if (!esiste) mancanti.push(`${f}: ${k}`);
    }
  }
  assert.deepEqual(mancanti, []);
  assert.ok(trovate > 100, `${trovate} literal keys`);
});
