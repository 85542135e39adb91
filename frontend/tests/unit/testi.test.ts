import assert from "node:assert/strict";
import { afterEach, test } from "node:test";
import { de } from "../../src/texts/de";
import { en } from "../../src/texts/en";
import { fr } from "../../src/texts/fr";
import { it } from "../../src/texts/it";
import {
  type Archivio,
  archivioPagina,
  CHIAVE_LINGUA,
  impostaLingua,
  iscriviLingua,
  linguaCorrente,
  linguaIniziale,
} from "../../src/texts/lingua";
import {
  chiaveEsiste,
  etichettaTipo,
  riempi,
  testoErrore,
  testoMotivo,
  traduci,
  traduciPlurale,
} from "../../src/texts/traduci";

const nessunArchivio: Archivio = { leggi: () => null, scrivi: () => {} };

afterEach(() => impostaLingua("it", false, nessunArchivio));

test("the starting language: stored choice, else the web view's, else German", () => {
  const casi: [string | null, string | undefined, string][] = [
    [null, "fr-CH", "fr"],
    [null, "es-ES", "de"],
    ["en", "fr-CH", "en"],
    ["xx", "it-CH", "it"],
    ["xx", undefined, "de"],
    [null, "IT", "it"],
    ["", "", "de"],
  ];
  for (const [memorizzata, webView, attesa] of casi) {
    assert.equal(linguaIniziale(memorizzata, webView), attesa, `${memorizzata} ${webView}`);
  }
});

test("setting the language stores it only when asked and tells the subscribers", () => {
  const scritte: [string, string][] = [];
  const archivio: Archivio = { leggi: () => null, scrivi: (k, v) => scritte.push([k, v]) };
  let avvisi = 0;
  const via = iscriviLingua(() => {
    avvisi += 1;
  });
  impostaLingua("fr", false, archivio);
  impostaLingua("en", true, archivio);
  via();
  // The page's own storage refusing a write (full, or switched off) changes the running page all the same.
  const pagina = globalThis as { localStorage?: unknown };
  pagina.localStorage = {
    setItem() {
      throw new Error("QuotaExceededError");
    },
    getItem() {
      throw new Error("SecurityError");
    },
  };
  try {
    impostaLingua("de");
    assert.equal(archivioPagina.leggi(CHIAVE_LINGUA), null);
  } finally {
    delete pagina.localStorage;
  }
  assert.equal(linguaCorrente(), "de");
  assert.deepEqual(scritte, [[CHIAVE_LINGUA, "en"]]);
  assert.equal(avvisi, 2);
});

test("placeholders: filled by name, a missing one stays, no parameters leave the text untouched", () => {
  assert.equal(traduci("app.pagina_di", { n: 3 }), "Pagina 3 di {tot}");
  assert.equal(traduci("app.pagina_di", { n: 3, tot: 9 }), "Pagina 3 di 9");
  assert.equal(riempi("{a}{b} {a}", { a: "x" }), "x{b} x");
  assert.equal(riempi("{n}", {}), "{n}");
  assert.equal(riempi("{n} {n}"), "{n} {n}");
  // A parameter's own braces are not filled again.
  assert.equal(riempi("«{testo}» {n}", { testo: "{n}", n: 2 }), "«{n}» 2");
});

test("a text comes from the current language's table", () => {
  impostaLingua("de", false, nessunArchivio);
  assert.equal(traduci("pan.titolo", { n: 1, tot: 2 }), "Automatisch geschwärzt (1 von 2)");
  assert.equal(traduci("motivo.avs"), "gültige EAN-13-Prüfziffer");
  impostaLingua("fr", false, nessunArchivio);
  assert.equal(traduci("err.blocco_nessun_pronto"), "Aucun document prêt à exporter.");
});

test("plurals follow the language's rules: French counts 0 as one", () => {
  const casi: [Parameters<typeof impostaLingua>[0], number, string][] = [
    ["it", 1, "1 volta"],
    ["it", 0, "0 volte"],
    ["it", 2, "2 volte"],
    ["en", 1, "1 time"],
    ["en", 0, "0 times"],
    ["fr", 0, "0 fois"],
    ["fr", 1, "1 fois"],
  ];
  for (const [lingua, n, atteso] of casi) {
    impostaLingua(lingua, false, nessunArchivio);
    assert.equal(traduciPlurale("dub.volte", n), atteso, `${lingua} ${n}`);
  }
  impostaLingua("fr", false, nessunArchivio);
  assert.equal(traduciPlurale("barra.documento", 0), "0 page");
  impostaLingua("it", false, nessunArchivio);
  assert.equal(traduciPlurale("barra.documento", 0), "0 pagine");
  assert.equal(traduciPlurale("ovunque.trovato", 1, { testo: "Rossi" }), "«Rossi»: 1 volta, coperta");
});

test("kind labels: the key of the code, else the back end's label", () => {
  impostaLingua("en", false, nessunArchivio);
  assert.equal(etichettaTipo("iban_ch", "IBAN svizzero"), "Swiss IBAN");
  assert.equal(etichettaTipo("cercato_da_te", "Cercato da te"), "Searched by you");
  assert.equal(etichettaTipo("nuovo_tipo", "Tipo nuovo"), "Tipo nuovo");
  assert.equal(etichettaTipo("", "Vuoto"), "Vuoto");
});

test("reasons: code, known parts, pieces joined by a dash; the back end's text otherwise", () => {
  assert.equal(
    testoMotivo("azienda", ["invisibile", "sconosciuta"], 3, "riserva"),
    "ragione sociale riconosciuta dalla forma giuridica — testo invisibile nella pagina (layer nascosto) — scritto in 3 pezzi di testo separati",
  );
  assert.equal(testoMotivo("codice_ignoto", ["invisibile"], 2, "testo del back end"), "testo del back end");
  assert.equal(testoMotivo("", [], null, "testo del back end"), "testo del back end");
  assert.equal(testoMotivo(null, null, null, "r"), "r");
  assert.equal(testoMotivo("iban_ch", null, null, "r"), "checksum IBAN mod-97 valido");
  impostaLingua("en", false, nessunArchivio);
  assert.equal(testoMotivo("avs", [], 4, "r"), "valid EAN-13 check digit — written in 4 separate pieces of text");
});

test("failures as texts: envelope by code with its parameters, else its message", () => {
  const dpi = { category: "parametro", code: "dpi_non_valido", message: "risoluzione non valida: 5 dpi (ammesso 72-1200)" };
  assert.equal(testoErrore(dpi), "Valore DPI non valido.");
  const ignoto = { category: "x", code: "codice_nuovo", message: "messaggio del back end" };
  assert.equal(testoErrore(ignoto), "messaggio del back end");
  const conParametri = {
    category: "motore",
    code: "pagina_fuori_intervallo",
    params: { page: "7", count: "3" },
    message: "pagina 7 fuori intervallo: il documento ne ha 3",
  };
  assert.equal(testoErrore(conParametri), "Pagina 7 fuori intervallo: il documento ne ha 3.");
  assert.equal(testoErrore("Command x not found"), "Errore sconosciuto.");
  assert.equal(testoErrore(new Error("guasto")), "guasto");
  assert.equal(testoErrore(null), "Errore sconosciuto.");
  assert.equal(testoErrore({ category: "x", code: "toString", message: "m" }), "m");
  impostaLingua("en", false, nessunArchivio);
  const troppi = { category: "blocco", code: "blocco_troppi_file", message: "qualunque cosa" };
  assert.equal(testoErrore(troppi), "Too many files: a batch accepts at most 200.");
});

// Every error text in every language, with the parameters its Italian text names and without any:
// the page never shows a placeholder. A missing "reason" is the envelope's message (a worker that failed
// is answered with its own words and no parameters); any other gap gives the text without details.
test("every error code in every language reads whole, with its parameters and without them", () => {
  const LINGUE = ["it", "de", "fr", "en"] as const;
  const codici = Object.keys(it)
    .filter((k) => k.startsWith("err.") && !k.startsWith("err.senza_dettagli."))
    .map((k) => k.slice("err.".length));
  const rimasti: string[] = [];
  for (const lingua of LINGUE) {
    impostaLingua(lingua, false, nessunArchivio);
    for (const code of codici) {
      const nomi = [...it[`err.${code}` as keyof typeof it].matchAll(/\{(\w+)\}/g)].map((m) => m[1] ?? "");
      const params = Object.fromEntries(nomi.map((n) => [n, `«${n}»`]));
      const casi = [
        { category: "c", code, params, message: "messaggio" },
        { category: "c", code, message: "le parole del guasto" },
        // A batch row: the code stands for the message.
        { category: "blocco", code, message: code },
      ];
      for (const busta of casi) {
        const testo = testoErrore(busta);
        if (/\{\w+\}/.test(testo) || testo.trim() === "") rimasti.push(`${lingua} ${code}: ${testo}`);
      }
      const pieno = testoErrore(casi[0]);
      for (const n of nomi) if (!pieno.includes(`«${n}»`)) rimasti.push(`${lingua} ${code}: {${n}} not shown`);
    }
  }
  assert.deepEqual(rimasti, []);
  assert.ok(codici.length > 60);
});

test("an envelope without its parameters: the reason from its message, else the text without details", () => {
  const lavoro = { category: "blocco", code: "errore_pdfium", message: "il lavoro non si è potuto attendere" };
  assert.equal(testoErrore(lavoro), "Errore del motore PDF: il lavoro non si è potuto attendere");
  const riga = { category: "blocco", code: "export_motore_pagina", message: "export_motore_pagina" };
  assert.equal(testoErrore(riga), "Il motore PDF ha fallito su una pagina.");
  const io = { category: "blocco", code: "export_io", message: "export_io" };
  assert.equal(testoErrore(io), "Impossibile scrivere il file di destinazione.");
  impostaLingua("de", false, nessunArchivio);
  const pieno = {
    category: "export",
    code: "export_io",
    params: { file: "/home/anna/Brief-geschwärzt.pdf", reason: "Auf dem Gerät ist kein Speicherplatz mehr verfügbar" },
    message: "errore di I/O su /home/anna/Brief-geschwärzt.pdf: Auf dem Gerät ist kein Speicherplatz mehr verfügbar",
  };
  assert.equal(
    testoErrore(pieno),
    "Die Zieldatei kann nicht geschrieben werden. /home/anna/Brief-geschwärzt.pdf: Auf dem Gerät ist kein Speicherplatz mehr verfügbar",
  );
  assert.equal(
    testoErrore({ category: "export", code: "destinazione_aperta", message: "m" }),
    "Das Ziel ist ein Dokument, das in Quarvelo oder im Stapel geöffnet ist: Wählen Sie eine andere Datei.",
  );
});

test("keys: only the Italian table decides; other tables hold no key of their own", () => {
  assert.ok(chiaveEsiste("app.vuoto"));
  assert.ok(!chiaveEsiste("app.inesistente"));
  assert.ok(!chiaveEsiste("toString"));
  for (const [nome, tabella] of Object.entries({ de, fr, en })) {
    for (const chiave of Object.keys(tabella)) assert.ok(chiaveEsiste(chiave), `${nome}: ${chiave}`);
  }
});

test("each table's texts keep the Italian text's placeholders", () => {
  const segnaposto = (t: string) => [...t.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
  for (const [nome, tabella] of Object.entries({ de, fr, en })) {
    for (const [chiave, testo] of Object.entries(tabella)) {
      assert.deepEqual(segnaposto(testo), segnaposto(it[chiave as keyof typeof it]), `${nome}: ${chiave}`);
    }
  }
});

test("every plural stem has both forms in Italian", () => {
  for (const chiave of Object.keys(it)) {
    if (chiave.endsWith("_uno")) assert.ok(chiaveEsiste(chiave.replace(/_uno$/, "_altro")), chiave);
    if (chiave.endsWith("_altro")) assert.ok(chiaveEsiste(chiave.replace(/_altro$/, "_uno")), chiave);
  }
});
