import assert from "node:assert/strict";
import { afterEach, test } from "node:test";
import { impostaLingua } from "../../src/texts/lingua";
import { traduci } from "../../src/texts/traduci";
import { CAPITOLI, parametriGuida, pezziGuida, titoloCapitolo } from "../../src/views/capitoliGuida";

const nessunArchivio = { leggi: () => null, scrivi: () => {} };
impostaLingua("it", false, nessunArchivio);
afterEach(() => impostaLingua("it", false, nessunArchivio));

const testo = (k: Parameters<typeof traduci>[0]) => pezziGuida(traduci(k, parametriGuida()));

test("a numbered mark and a bold label: disc, the label as it reads now, then the rest", () => {
  const [disco, spazio, grassetto, resto] = testo("guida.piu.g2");
  assert.deepEqual(disco, { tipo: "numero", n: 2 });
  assert.deepEqual(spazio, { tipo: "testo", testo: " " });
  assert.deepEqual(grassetto, { tipo: "grassetto", testo: "Prepara i documenti" });
  assert.equal(resto?.tipo, "testo");
  impostaLingua("en", false, nessunArchivio);
  assert.deepEqual(testo("guida.piu.g2")[2], { tipo: "grassetto", testo: "Prepare documents" });
  assert.match(testo("guida.piu.g2").map((p) => ("testo" in p ? p.testo : `[${p.n}]`)).join(""), /“Ready for export”/);
});

test("the marks: pieces in order, a lone ** kept as written, marks without text", () => {
  assert.deepEqual(pezziGuida("a **b** c [3]"), [
    { tipo: "testo", testo: "a " },
    { tipo: "grassetto", testo: "b" },
    { tipo: "testo", testo: " c " },
    { tipo: "numero", n: 3 },
  ]);
  assert.deepEqual(pezziGuida("x ** y"), [
    { tipo: "testo", testo: "x " },
    { tipo: "testo", testo: "** y" },
  ]);
  assert.deepEqual(pezziGuida("**[1]**"), [{ tipo: "numero", n: 1 }]);
  assert.deepEqual(pezziGuida("[12]"), [{ tipo: "testo", testo: "[12]" }]);
});

test("the guide names the buttons as they read in each language, counts removed", () => {
  const attesi: [Parameters<typeof impostaLingua>[0], string, string, string][] = [
    ["it", "Oscurate automaticamente", "Coperture a mano", "-redatto"],
    ["de", "Automatisch geschwärzt", "Von Hand geschwärzt", "-geschwärzt"],
    ["fr", "Caviardé automatiquement", "Caviardé à la main", "-caviardé"],
    ["en", "Redacted automatically", "Covered by hand", "-redacted"],
  ];
  for (const [lingua, oscurate, redazioni, suffisso] of attesi) {
    impostaLingua(lingua, false, nessunArchivio);
    const p = parametriGuida();
    assert.equal(p["oscurate"], oscurate, lingua);
    assert.equal(p["redazioni"], redazioni, lingua);
    assert.equal(p["suffisso"], suffisso, lingua);
    assert.ok(!String(p["copri_tutte"]).includes("{n}"), lingua);
  }
  assert.equal(CAPITOLI.length, 10);
  assert.equal(titoloCapitolo(CAPITOLI[7] ?? CAPITOLI[0]!), "Several documents at once");
});
