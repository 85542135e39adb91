import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";
import { test } from "node:test";

const radice = process.env["QUARVELO_FRONTEND"] ?? "";

function file(cartella: string): string[] {
  return readdirSync(cartella, { withFileTypes: true }).flatMap((v) =>
    v.isDirectory() ? file(join(cartella, v.name)) : /\.(ts|tsx|mjs|js|html)$/.test(v.name) ? [join(cartella, v.name)] : [],
  );
}

// Ways to turn a text into markup or code. Texts from documents and from the back end are shown as
// text only.
const VIETATI = [
  /\binner[H]TML\b/,
  /\bouter[H]TML\b/,
  /\binsertAdjacent[H]TML\b/,
  /\bdangerously[S]etInnerHTML\b/,
  /\bdocument\s*\.\s*write(ln)?\s*\(/,
  /\bcreateContextual[F]ragment\b/,
  /\bDOM[P]arser\b/,
  /\bsrc[d]oc\b/,
  /\bnew\s+[F]unction\s*\(/,
  /(^|[^.\w])e[v]al\s*\(/,
];

test("no source of the page turns text into markup", () => {
  assert.ok(radice !== "", "the front end's folder is known");
  const sorgenti = [...file(join(radice, "src")), ...file(join(radice, "tests")), join(radice, "build.mjs")].filter(
    (f) => basename(f) !== "sorgenti.test.ts",
  );
  assert.ok(sorgenti.length > 20);
  const trovati: string[] = [];
  for (const f of sorgenti) {
    const testo = readFileSync(f, "utf8");
    for (const v of VIETATI) if (v.test(testo)) trovati.push(`${f}: ${v}`);
  }
  assert.deepEqual(trovati, []);
});

test("the scan finds what it looks for", () => {
  const esempi = ["el.inner" + "HTML = x", "d.insertAdjacent" + "HTML('a', b)", "document.write" + "(s)", "e" + "val(x)"];
  for (const e of esempi) assert.ok(VIETATI.some((v) => v.test(e)), e);
  assert.ok(!VIETATI.some((v) => v.test("b.outerText; retrieval(x); s.textContent = t")));
});
