import assert from "node:assert/strict";
import { test } from "node:test";
import {
  ascolta,
  chiama,
  consegnaEvento,
  isErroreIpc,
  usaAscoltoFinestra,
  usaTrasporto,
  type Trasporto,
} from "../../src/client";

const chiamate: { nome: string; argomenti: Record<string, unknown> }[] = [];
const finto: Trasporto = {
  async comando(nome, argomenti) {
    chiamate.push({ nome, argomenti });
    if (nome === "close_document") {
      return JSON.stringify({ no: { category: "sessione", code: "documento_sconosciuto", message: "documento non aperto" } });
    }
    if (nome === "nessuno") return JSON.stringify({ no: "Command nessuno not found" });
    return JSON.stringify({ ok: { eco: argomenti } });
  },
  async comandoByte(nome, argomenti) {
    chiamate.push({ nome, argomenti });
    if (argomenti["dpi"] === undefined) {
      const testo = "invalid args `dpi` for command `render_page`: command render_page missing required key dpi";
      return { stato: 400, corpo: new TextEncoder().encode(JSON.stringify(testo)).buffer as ArrayBuffer };
    }
    return { stato: 200, corpo: new Uint8Array([1, 0, 0, 0, 1, 0, 0, 0, 9, 8, 7]).buffer };
  },
  ascolta() {},
};
usaTrasporto(finto);

test("a call resolves with the answer and leaves undefined members out", async () => {
  const r = await chiama("export_document", { documentId: "x", suffisso: undefined, lingua: null });
  assert.deepEqual(r, { eco: { documentId: "x", lingua: null } });
  assert.deepEqual(chiamate.at(-1)?.argomenti, { documentId: "x", lingua: null });
});

test("a failure rejects with the envelope object or the plain text", async () => {
  await assert.rejects(chiama("close_document", { documentId: "x" }), (e: unknown): boolean => {
    assert.ok(isErroreIpc(e));
    assert.equal(e.code, "documento_sconosciuto");
    return true;
  });
  await assert.rejects(chiama("nessuno"), (e: unknown) => e === "Command nessuno not found" && !isErroreIpc(e));
});

test("raw-byte commands travel by request and keep their bytes", async () => {
  const r = (await chiama("render_page", { documentId: "x", page: 0, dpi: 72 })) as ArrayBuffer;
  assert.deepEqual([...new Uint8Array(r)], [1, 0, 0, 0, 1, 0, 0, 0, 9, 8, 7]);
  await assert.rejects(chiama("render_page", { documentId: "x", page: 0 }), (e: unknown) =>
    String(e).includes("missing required key dpi"),
  );
});

test("an envelope needs string category and message", () => {
  assert.ok(isErroreIpc({ category: "a", message: "b" }));
  assert.ok(!isErroreIpc({ category: "a" }));
  assert.ok(!isErroreIpc({ category: 1, message: "b" }));
  assert.ok(!isErroreIpc(null));
  assert.ok(!isErroreIpc("a"));
});

test("subscriptions tell the window once per name and release once", () => {
  const avvisi: [string, boolean][] = [];
  usaAscoltoFinestra((nome, attivo) => avvisi.push([nome, attivo]));
  const visti: unknown[] = [];
  const via1 = ascolta("avanzamento", (p) => visti.push(["a", p]));
  const via2 = ascolta("avanzamento", (p) => visti.push(["b", p]));
  consegnaEvento("avanzamento", { pagina: 1 });
  via1();
  via1();
  consegnaEvento("avanzamento", { pagina: 2 });
  via2();
  consegnaEvento("avanzamento", { pagina: 3 });
  assert.deepEqual(visti, [["a", { pagina: 1 }], ["b", { pagina: 1 }], ["b", { pagina: 2 }]]);
  assert.deepEqual(avvisi, [["avanzamento", true], ["avanzamento", false]]);
});
