// The records as the back end's own serialisers write them (test-artefacts/json/, written by the C++
// test frontend_json, which ctest runs first), read by the page's stores and texts.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { type ErroreIpc, isErroreIpc } from "../../src/client";
import type { DocumentSummaryDto, EsitoIngresso, RigaVista } from "../../src/client/record";
import { dettagliRiga } from "../../src/stores/blocco";
import { StoreDocumento } from "../../src/stores/documento";
import { StoreIngresso } from "../../src/stores/ingresso";
import { impostaLingua } from "../../src/texts/lingua";
import { chiaveEsiste, testoErrore } from "../../src/texts/traduci";
import { dpiPagina } from "../../src/viewer/geometria";
import { ClientScriptato, lasciaCorrere } from "../finto/client_scriptato";

impostaLingua("it", false);
const cartella = process.env["QUARVELO_JSON_PAGINA"];
const opzioni = { skip: cartella === undefined ? "outside ctest: no records written by the back end" : false };

function leggi(nome: string): unknown {
  const f = join(cartella ?? "", nome);
  assert.ok(existsSync(f), `${f} written by frontend_json`);
  return JSON.parse(readFileSync(f, "utf8"));
}

const nessunArchivio = { leggi: () => null, scrivi: () => {} };

test("a document summary is installed as the back end writes it", opzioni, async () => {
  const d = leggi("documento.json") as DocumentSummaryDto;
  assert.equal(typeof d.id, "string");
  assert.equal(d.id.length, 36);
  assert.equal(d.file_name, "<img src=x onerror=alert(1)>.pdf");
  assert.deepEqual(
    d.pages.map((p) => [p.index, p.width_pt, p.height_pt]),
    [
      [0, 595, 842],
      [1, 842, 595],
      [2, null, 842],
    ],
  );
  const client = new ClientScriptato();
  const store = new StoreDocumento({ client, archivio: nessunArchivio });
  void store.apriDaRiassunto(d);
  assert.equal(store.stato.document?.file_name, d.file_name);
  assert.equal(store.stato.privacyMassima, false);
  assert.equal(store.stato.document?.firmato, true);
  assert.deepEqual(client.ultima("detect_entities").argomenti, { documentId: d.id });
  // A page whose size is unknown gets no image request.
  assert.equal(dpiPagina(d.pages[2]?.width_pt ?? 0, d.pages[2]?.height_pt ?? 0, 1), null);
  assert.equal(dpiPagina(d.pages[1]?.width_pt ?? 0, d.pages[1]?.height_pt ?? 0, 1), 150);
});

test("input outcomes: one document is installed, refused items go to their dialog", opzioni, async () => {
  const [singolo, nessuno] = leggi("esiti_ingresso.json") as EsitoIngresso[];
  assert.ok(singolo !== undefined && nessuno !== undefined);
  const client = new ClientScriptato();
  const documento = new StoreDocumento({ client, archivio: nessunArchivio });
  const ingresso = new StoreIngresso(client, documento);
  const rifiutati: EsitoIngresso[] = [];
  ingresso.destino = { blocco() {}, nessuno: (e) => rifiutati.push(e), primaDiIniziare() {} };
  ingresso.applica(singolo);
  await lasciaCorrere();
  assert.equal(documento.stato.document?.id, singolo.documento?.id);
  ingresso.applica(nessuno);
  assert.equal(rifiutati.length, 1);
  assert.deepEqual(
    rifiutati[0]?.non_trattati.map((n) => [n.origine, n.motivo, n.dettaglio]),
    [
      ["archivio.zip › a/b.docx", "tipo_non_supportato", "DOCX"],
      ["copia.pdf", "doppione", "originale.pdf"],
      ["foto.heic", "tipo_non_riconosciuto", null],
    ],
  );
  assert.equal(rifiutati[0]?.residui, 3);
});

test("a batch row carries what the progress bookkeeping reads", opzioni, () => {
  const { riga, blocco } = leggi("blocco.json") as { riga: Record<string, unknown>; blocco: Record<string, unknown> };
  assert.equal(riga["stato"], "in_attesa");
  assert.ok("id_documento" in riga && riga["id_documento"] === null);
  assert.equal(blocco["max_file"], 200);
  assert.ok(Array.isArray(blocco["righe"]));
});

test("every error code the back end can send has its text, and envelopes read as the page expects", opzioni, () => {
  const { codici, buste } = leggi("errori.json") as {
    codici: { category: string; code: string }[];
    buste: unknown[];
  };
  const senzaTesto = codici.filter((c) => !chiaveEsiste(`err.${c.code}`)).map((c) => `${c.category}/${c.code}`);
  assert.deepEqual(senzaTesto, []);
  assert.ok(buste.every(isErroreIpc));
  assert.deepEqual(buste.map(testoErrore), [
    "Questo PDF è protetto da una password.",
    "Pagina 7 fuori intervallo: il documento ne ha 3.",
  ]);
});

// The back end's own envelopes with parameters, and a batch row's error, read in every language: the
// back end gives every parameter the text names, so nothing is left unfilled.
test("envelopes with parameters and a row's error read whole in every language", opzioni, () => {
  const { con_parametri } = leggi("errori.json") as { con_parametri: ({ riga: RigaVista } | ErroreIpc)[] };
  const buste = con_parametri.filter(isErroreIpc);
  const righe = con_parametri.flatMap((v) => ("riga" in v ? [v.riga] : []));
  assert.equal(buste.length, 12);
  assert.equal(righe.length, 1);
  const lacune: string[] = [];
  try {
    for (const lingua of ["it", "de", "fr", "en"] as const) {
      impostaLingua(lingua, false, nessunArchivio);
      for (const b of buste) {
        const testo = testoErrore(b);
        if (/\{\w+\}/.test(testo)) lacune.push(`${lingua} ${b.code}: ${testo}`);
        for (const [nome, valore] of Object.entries(b.params ?? {})) {
          if (nome !== "languages" && !testo.includes(valore)) lacune.push(`${lingua} ${b.code}: ${nome} not shown`);
        }
      }
      for (const r of righe) {
        const testo = dettagliRiga(r, null);
        if (/\{\w+\}/.test(testo) || !testo.includes("4")) lacune.push(`${lingua} riga: ${testo}`);
      }
    }
  } finally {
    impostaLingua("it", false, nessunArchivio);
  }
  assert.deepEqual(lacune, []);
});
