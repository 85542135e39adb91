import assert from "node:assert/strict";
import { test } from "node:test";
import type { EntityDto, PageWordDto, RedactionDto } from "../../src/client/record";
import {
  type Lettura,
  dimensioneLeggibile,
  exportChiedeConferma,
  gruppiLicenze,
  nuoviIdManuali,
  pagineDaRicontrollare,
  statoLettura,
  zoomMeno,
  zoomPiu,
} from "../../src/stores/derivazioni";
import {
  conteggiPerTipo,
  gruppiDubbi,
  gruppiVoci,
  pagineMostrate,
  statoCasella,
  statoGruppo,
} from "../../src/stores/revisione";
import {
  dpiPagina,
  dpiPerZoom,
  parolaSotto,
  paroleScelte,
  percentuali,
  pixelPagina,
  rettangoloDaRiquadro,
  riquadroTrascinato,
  testoScelto,
  unisciRighe,
} from "../../src/viewer/geometria";
import { byteDaRisposta, decodificaPixel } from "../../src/viewer/pixel";
import { impostaLingua } from "../../src/texts/lingua";

impostaLingua("it", false);

function lettura(cambio: Partial<Lettura> & { pagine?: number }): Lettura {
  const pagine = cambio.pagine ?? 4;
  return {
    document: {
      id: "d",
      file_name: "a.pdf",
      pages: Array.from({ length: pagine }, (_, index) => ({ index, width_pt: 595, height_pt: 842 })),
      firmato: false,
      troncato: false,
    },
    detectionFailed: false,
    pagesWithoutText: [],
    pagesNotAnalyzed: 0,
    pagesOcr: [],
    pagesOcrIncomplete: [],
    pagesDrawnUnread: [],
    pagesDense: [],
    ...cambio,
  };
}

test("reading state of a document", () => {
  const casi: [Partial<Lettura> & { pagine?: number }, string][] = [
    [{}, "letto"],
    [{ detectionFailed: true, pagesWithoutText: [1, 2, 3, 4] }, "fallita"],
    [{ pagesWithoutText: [1, 2, 3, 4] }, "non-letto"],
    [{ pagesWithoutText: [1, 2, 3, 4, 5] }, "non-letto"],
    [{ pagesWithoutText: [2] }, "parziale"],
    [{ pagesNotAnalyzed: 1, pagesOcr: [1] }, "parziale"],
    [{ pagesOcr: [3] }, "ocr"],
    [{ pagesWithoutText: [], pagine: 0 }, "letto"],
  ];
  for (const [cambio, atteso] of casi) assert.equal(statoLettura(lettura(cambio)), atteso, JSON.stringify(cambio));
});

test("pages to recheck and when the export asks first", () => {
  assert.deepEqual(pagineDaRicontrollare(lettura({ pagesOcrIncomplete: [5, 2], pagesDrawnUnread: [2, 7] })), [2, 5, 7]);
  assert.equal(exportChiedeConferma(lettura({})), false);
  assert.equal(exportChiedeConferma(lettura({ pagesDrawnUnread: [1] })), true);
  assert.equal(exportChiedeConferma(lettura({ pagesDense: [{ page: 1, kind: "iban", count: 60 }] })), true);
  assert.equal(exportChiedeConferma(lettura({ pagesOcr: [1] })), true);
});

test("new manual ids: manual redactions the old list does not hold", () => {
  const r = (id: string, origin: string | null = null): RedactionDto => ({ id, page: 0, x0: 0, y0: 0, x1: 1, y1: 1, origin });
  const vecchia = [r("a", "manuale_area"), r("b", "automatica")];
  const nuova = [r("a", "manuale_area"), r("b", "automatica"), r("c", "automatica"), r("d", "manuale_testo"), r("e"), r("f", "ovunque")];
  assert.deepEqual(nuoviIdManuali(vecchia, nuova), ["d", "e", "f"]);
});

test("zoom steps stop at both ends", () => {
  assert.equal(zoomPiu(4), 4);
  assert.equal(zoomMeno(0.5), 0.5);
  assert.equal(zoomPiu(1), 1.25);
  assert.equal(zoomMeno(1), 0.75);
  assert.equal(zoomPiu(1.1), 1.25);
  assert.equal(zoomMeno(1.1), 1);
  assert.equal(zoomPiu(1.25 - 1e-12), 1.5);
});

test("resolution tiers and the pixel budget", () => {
  assert.deepEqual([0.5, 1, 1.25, 1.5, 2, 3, 4].map(dpiPerZoom), [150, 150, 150, 225, 225, 300, 300]);
  // A4 and A3 keep their tiers.
  assert.equal(dpiPagina(595, 842, 4), 300);
  assert.equal(dpiPagina(842, 1191, 4), 300);
  assert.equal(dpiPagina(842, 1191, 1), 150);
  // A0 at 300 dpi would be 139 Mpx: the largest resolution that fits the budget.
  const a0 = dpiPagina(2384, 3370, 4);
  assert.ok(a0 !== null && a0 < 300 && a0 >= 72);
  assert.ok(pixelPagina(2384, 3370, a0) <= 36_000_000);
  assert.ok(pixelPagina(2384, 3370, a0 + 1) > 36_000_000);
  // A page of 200 × 200 inches is too large even at 72 dpi.
  assert.equal(dpiPagina(14400, 14400, 1), null);
  assert.equal(dpiPagina(0, 842, 1), null);
  assert.equal(dpiPagina(Number.NaN, 842, 1), null);
});

test("the word under the pointer: smallest box holding the point, first on a tie", () => {
  const parole = [
    { x0: 0, y0: 0, x1: 100, y1: 20 },
    { x0: 10, y0: 0, x1: 30, y1: 20 },
    { x0: 10, y0: 0, x1: 30, y1: 20 },
    { x0: 200, y0: 0, x1: 220, y1: 20 },
    { x0: null, y0: 0, x1: 500, y1: 500 },
  ];
  assert.equal(parolaSotto(parole, 20, 10), 1);
  assert.equal(parolaSotto(parole, 5, 10), 0);
  assert.equal(parolaSotto(parole, 200, 20), 3);
  assert.equal(parolaSotto(parole, 150, 10), -1);
  assert.equal(parolaSotto([], 1, 1), -1);
});

test("chosen words become one rectangle per line", () => {
  const parole: PageWordDto[] = [
    { text: "Maria", x0: 10, y0: 100, x1: 40, y1: 110 },
    { text: "Rossi,", x0: 45, y0: 100, x1: 80, y1: 110 },
    { text: "Via", x0: 85, y0: 101, x1: 100, y1: 111 },
    { text: "Roma", x0: 10, y0: 115, x1: 40, y1: 125 },
  ];
  const scelte = paroleScelte(parole, 3, 0);
  assert.equal(testoScelto(scelte), "Maria Rossi, Via Roma");
  assert.deepEqual(unisciRighe(scelte), [
    { x0: 10, y0: 100, x1: 100, y1: 111 },
    { x0: 10, y0: 115, x1: 40, y1: 125 },
  ]);
  // Overlapping by exactly half the smaller height is not enough.
  assert.equal(unisciRighe([{ x0: 0, y0: 0, x1: 10, y1: 10 }, { x0: 20, y0: 5, x1: 30, y1: 15 }]).length, 2);
  assert.equal(unisciRighe([{ x0: 0, y0: 0, x1: 10, y1: 10 }, { x0: 20, y0: 4.9, x1: 30, y1: 15 }]).length, 1);
  // Boxes without height never join.
  assert.equal(unisciRighe([{ x0: 0, y0: 5, x1: 10, y1: 5 }, { x0: 20, y0: 5, x1: 30, y1: 5 }]).length, 2);
});

test("a drag: held inside the page area, under 3 pixels nothing, else points", () => {
  const r = riquadroTrascinato({ x: 50, y: 40 }, { x: -20, y: 900 }, 300, 400);
  assert.deepEqual(r, { left: 0, top: 40, width: 50, height: 360 });
  assert.equal(rettangoloDaRiquadro({ left: 10, top: 10, width: 40, height: 2 }, 300, 400, 600, 800), null);
  assert.deepEqual(rettangoloDaRiquadro({ left: 10, top: 10, width: 3, height: 3 }, 300, 400, 600, 800), {
    x0: 20,
    y0: 20,
    x1: 26,
    y1: 26,
  });
  assert.equal(rettangoloDaRiquadro({ left: 0, top: 0, width: 10, height: 10 }, 0, 400, 600, 800), null);
  assert.deepEqual(percentuali({ x0: 59.5, y0: 84.2, x1: 119, y1: 168.4 }, 595, 842), {
    left: 10,
    top: 10,
    width: 10,
    height: 10,
  });
});

test("page pixels: header, RGB triples become opaque pixels, missing bytes are 0", () => {
  const byte = new Uint8Array([2, 0, 0, 0, 1, 0, 0, 0, 255, 0, 0, 0, 0, 255]);
  assert.equal(byte.length, 14);
  const img = decodificaPixel(byte);
  assert.equal(img.larghezza, 2);
  assert.equal(img.altezza, 1);
  assert.deepEqual([...img.rgba], [255, 0, 0, 255, 0, 0, 255, 255]);
  const corto = decodificaPixel(new Uint8Array([2, 0, 0, 0, 1, 0, 0, 0, 9, 8, 7, 6]));
  assert.deepEqual([...corto.rgba], [9, 8, 7, 255, 6, 0, 0, 255]);
  // The header is unsigned: a width with its top bit set stays positive.
  const alta = decodificaPixel(new Uint8Array([1, 0, 0, 0x80, 0, 0, 0, 0]));
  assert.equal(alta.larghezza, 0x80000001);
  assert.equal(alta.rgba.length, 0);
});

test("page pixels come as a buffer, a view or a list of numbers; anything else is refused", () => {
  const buffer = new Uint8Array([1, 0, 0, 0, 1, 0, 0, 0, 5, 6, 7]).buffer;
  assert.deepEqual([...byteDaRisposta(buffer)], [1, 0, 0, 0, 1, 0, 0, 0, 5, 6, 7]);
  assert.deepEqual([...byteDaRisposta(new Uint8Array(buffer, 8, 3))], [5, 6, 7]);
  assert.deepEqual([...byteDaRisposta(new DataView(buffer, 8))], [5, 6, 7]);
  assert.deepEqual([...byteDaRisposta([1, 2, 3])], [1, 2, 3]);
  assert.throws(() => byteDaRisposta("abc"), /\[object String\]/);
  assert.throws(() => byteDaRisposta({ a: 1 }), /forma inattesa: \[object Object\]/);
});

function entita(cambio: Partial<EntityDto>): EntityDto {
  return {
    id: Math.random().toString(36),
    kind: "nome_persona",
    kind_label: "Nome di persona",
    kind_code: "nome_persona",
    page: 0,
    text: "Rossi",
    confidence: 0.5,
    needs_review: true,
    visible: true,
    reason: "r",
    reason_code: "",
    reason_parts: [],
    reason_pieces: null,
    accepted: true,
    needs_confirmation: true,
    reviewed_by_user: false,
    normalized_value: "rossi",
    rects: [],
    ...cambio,
  };
}

test("doubt groups: only accepted or answered doubts, unchecked first, then by page", () => {
  const lista = [
    entita({ normalized_value: "bianchi", text: "Bianchi", page: 4, reviewed_by_user: true }),
    entita({ normalized_value: "rossi", page: 2 }),
    entita({ normalized_value: "rossi", page: 0, reviewed_by_user: true, accepted: false }),
    entita({ normalized_value: "rossi", page: 2, accepted: false }),
    entita({ normalized_value: "verdi", accepted: false, reviewed_by_user: false }),
    entita({ normalized_value: "neri", needs_confirmation: false }),
    entita({ normalized_value: "gallo", page: 1 }),
    entita({ kind: "iban", kind_code: "iban", kind_label: "IBAN", normalized_value: "rossi", page: 3 }),
  ];
  const gruppi = gruppiDubbi(lista);
  assert.deepEqual(
    gruppi.map((g) => [g.tipo, g.valore, g.occorrenze, g.pagine, g.oscurato, g.controllato]),
    [
      ["nome_persona", "rossi", 2, [0, 2], true, false],
      ["nome_persona", "gallo", 1, [1], true, false],
      ["iban", "rossi", 1, [3], true, false],
      ["nome_persona", "bianchi", 1, [4], true, true],
    ],
  );
  assert.equal(gruppi[0]?.testo, "Rossi");
  assert.equal(gruppi[0]?.tipoEtichetta, "Nome di persona");
});

test("pages of a doubt: at most four, then how many more", () => {
  assert.deepEqual(pagineMostrate([0, 1, 2, 4, 7, 8]), { elenco: "1, 2, 3, 5", altre: 2 });
  assert.deepEqual(pagineMostrate([0, 1]), { elenco: "1, 2", altre: 0 });
});

test("finding groups: plain findings, review first, grouped by kind and value", () => {
  const a = entita({ id: "a", needs_confirmation: false, needs_review: false, normalized_value: "x" });
  const b = entita({ id: "b", needs_confirmation: false, needs_review: true, normalized_value: "y" });
  const c = entita({ id: "c", needs_confirmation: false, needs_review: false, normalized_value: "x" });
  const d = entita({ id: "d", needs_confirmation: true });
  const e = entita({ id: "e", needs_confirmation: false, needs_review: false, kind_code: null, kind_label: "Altro", normalized_value: null, text: "x" });
  const gruppi = gruppiVoci([a, b, c, d, e]);
  assert.deepEqual(
    gruppi.map((g) => g.membri.map((m) => m.id)),
    [["b"], ["a", "c"], ["e"]],
  );
  assert.deepEqual(
    conteggiPerTipo([a, d, e]).map((c) => [c.codice, c.n]),
    [["nome_persona", 2], ["Altro", 1]],
  );
});

test("type box and group check states", () => {
  const box = (enabled: boolean, checked: number, total: number) => ({ label: "L", code: "c", enabled, checked, total });
  assert.equal(statoCasella(box(true, 2, 4)), "mista");
  assert.equal(statoCasella(box(false, 4, 4)), "vuota");
  assert.equal(statoCasella(box(true, 4, 4)), "spuntata");
  assert.equal(statoCasella(box(true, 0, 4)), "vuota");
  assert.equal(statoGruppo([entita({ accepted: true }), entita({ accepted: false })]), "mista");
  assert.equal(statoGruppo([entita({ accepted: true })]), "spuntata");
});

test("sizes for people", () => {
  assert.deepEqual(
    [0, 1023, 1024, 1536, 5 * 1024 * 1024, 3 * 1024 ** 3, 5000 * 1024 ** 3].map(dimensioneLeggibile),
    ["0 B", "1023 B", "1.0 KB", "1.5 KB", "5.0 MB", "3.0 GB", "5000.0 GB"],
  );
});

test("licence notices: the groups by their codes, with their notices counted; a text without groups has none", () => {
  const doppia = "=".repeat(78);
  const semplice = "-".repeat(78);
  const testo = [
    doppia,
    "[programma]",
    doppia,
    "",
    "libzip4 1.7.3-1+b1 (Debian)",
    "",
    "[1a] a bracketed line of a licence",
    doppia,
    "",
    semplice,
    "",
    "zlib1g 1:1.2.13 (Debian)",
    "",
    "zlib licence",
    "",
    semplice,
    "",
    doppia,
    "[pdfium]",
    doppia,
    "",
    "PDFium 0.0.15 (npm x, BSD-3-Clause)",
    "",
    semplice,
    "",
  ].join("\n");
  assert.deepEqual(
    gruppiLicenze(testo).map((g) => [g.codice, g.voci]),
    [
      ["programma", 2],
      ["pdfium", 1],
    ],
  );
  assert.ok(gruppiLicenze(testo)[0]?.testo.startsWith("libzip4 1.7.3-1+b1 (Debian)\n\n[1a] a bracketed line"));
  assert.deepEqual(gruppiLicenze("Componente: MIT"), []);
});
