import assert from "node:assert/strict";
import { test } from "node:test";
import type { DetectionStateDto, DocumentSummaryDto, EsitoIngresso, RedactionDto } from "../../src/client/record";
import { testoAvanzamento, StoreAvanzamento } from "../../src/stores/avanzamento";
import { CHIAVE_SUGGERIMENTO, StoreDocumento, testoOvunque } from "../../src/stores/documento";
import { StoreIngresso } from "../../src/stores/ingresso";
import { type Archivio, impostaLingua } from "../../src/texts/lingua";
import { testoErrore } from "../../src/texts/traduci";
import { BackendFinto, type DocumentoFinto, busta } from "../finto/backend_finto";
import { ClientScriptato, lasciaCorrere } from "../finto/client_scriptato";

impostaLingua("it", false);

const archivio = (): Archivio & { dati: Map<string, string> } => {
  const dati = new Map<string, string>();
  return { dati, leggi: (k) => dati.get(k) ?? null, scrivi: (k, v) => void dati.set(k, v) };
};

function riassunto(id: string, pagine = 2): DocumentSummaryDto {
  return {
    id,
    file_name: `${id}.pdf`,
    pages: Array.from({ length: pagine }, (_, index) => ({ index, width_pt: 595, height_pt: 842 })),
    firmato: false,
    troncato: false,
    privacy_massima: false,
  };
}

function vista(redazioni: RedactionDto[] = [], cambio: Partial<DetectionStateDto> = {}): DetectionStateDto {
  return { entities: [], redactions: redazioni, type_boxes: [], ...cambio };
}

const red = (id: string, origin = "manuale_area"): RedactionDto => ({ id, page: 0, x0: 1, y0: 2, x1: 3, y1: 4, origin });

// A document of two pages: "Maria Rossi abita a Lugano", "Rossi" again on the second page, and an
// IBAN found on the first.
function documentoFinto(cambio: Partial<DocumentoFinto> = {}): DocumentoFinto {
  const riga = (y: number, ...testi: string[]) =>
    testi.map((testo, i) => ({ testo, x0: 72 + i * 60, y0: y, x1: 72 + i * 60 + 50, y1: y + 12 }));
  return {
    nome: "lettera.pdf",
    pagine: [
      { larghezza: 595, altezza: 842, parole: [...riga(100, "Maria", "Rossi", "abita", "a", "Lugano"), ...riga(130, "CH93", "0076")] },
      { larghezza: 595, altezza: 842, parole: riga(100, "Firmato:", "Rossi") },
    ],
    entita: [{ tipo: "iban_ch", pagina: 0, parole: [5, 6] }],
    ...cambio,
  };
}

async function aperto(backend = new BackendFinto(), doc = documentoFinto()) {
  const store = new StoreDocumento({ client: backend, archivio: archivio() });
  await store.apriDaRiassunto(backend.apri(doc));
  await lasciaCorrere();
  return { store, backend, id: store.stato.document?.id ?? "" };
}

test("installing a document analyses it, then asks for the pre-flight without waiting", async () => {
  const client = new ClientScriptato();
  const store = new StoreDocumento({ client, archivio: archivio() });
  store.aggiorna({ exportReport: { file_name: "x" } as never, errorMessage: "vecchio" });
  const fine = store.apriDaRiassunto(riassunto("a"));
  assert.equal(store.stato.isDetecting, true);
  assert.equal(store.stato.errorMessage, null);
  assert.ok(store.stato.exportReport !== null, "a report still shown stays");
  assert.deepEqual(client.nomi(), ["detect_entities"]);
  await client.ultima("detect_entities").risolvi(vista([red("r1", "automatica")], { pages_ocr: [2] }));
  await fine;
  assert.equal(store.stato.isDetecting, false);
  assert.deepEqual(store.stato.pagesOcr, [2]);
  assert.deepEqual(store.stato.pagesDense, []);
  assert.deepEqual(store.stato.preflight, { stato: "in-corso", report: null });
  await client.ultima("preflight_document").risolvi({ misura_valida: true, zone_segnalate: 1 });
  assert.equal(store.stato.preflight.stato, "fatto");
});

test("answers for a document that is no longer open are dropped, whatever their order", async () => {
  const client = new ClientScriptato();
  const store = new StoreDocumento({ client, archivio: archivio() });
  void store.apriDaRiassunto(riassunto("a"));
  const primaAnalisi = client.ultima("detect_entities");
  void store.apriDaRiassunto(riassunto("b"));
  const secondaAnalisi = client.ultima("detect_entities");
  // The old document's session is closed when another one takes the screen.
  assert.deepEqual(client.ultima("close_document").argomenti, { documentId: "a" });
  await secondaAnalisi.risolvi(vista([red("rb", "automatica")]));
  await primaAnalisi.rifiuta(busta("motore", "ocr_fallito", "OCR fallito: x", { reason: "x" }));
  assert.equal(store.stato.document?.id, "b");
  assert.equal(store.stato.detectionFailed, false);
  assert.equal(store.stato.errorMessage, null);
  assert.deepEqual(store.stato.redactions.map((r) => r.id), ["rb"]);
  // The stale analysis asked for no pre-flight.
  assert.equal(client.tutte("preflight_document").length, 1);
  // A late review answer of b after c took its place is dropped too.
  const revisione = store.setEntityReview("e1", true);
  void store.apriDaRiassunto(riassunto("c"));
  await client.ultima("set_entity_review").risolvi(vista([red("vecchia", "automatica")]));
  await revisione;
  assert.deepEqual(store.stato.redactions, []);
  assert.equal(store.stato.modificheNonEsportate, false);
});

test("a failed analysis leaves the document open, marked failed, with the failure in the bar", async () => {
  const client = new ClientScriptato();
  const store = new StoreDocumento({ client, archivio: archivio() });
  const fine = store.apriDaRiassunto(riassunto("a"));
  const e = busta("motore", "ocr_fallito", "OCR fallito: tesseract", { reason: "tesseract" });
  await client.ultima("detect_entities").rifiuta(e);
  await fine;
  assert.equal(store.stato.detectionFailed, true);
  assert.equal(store.stato.isDetecting, false);
  assert.equal(store.stato.errorSource, e);
  assert.equal(store.stato.errorMessage, "Il riconoscimento del testo (OCR) non è riuscito: tesseract");
  // The bar keeps the failure, so its text follows the language.
  impostaLingua("en", false);
  assert.equal(testoErrore(store.stato.errorSource), "Text recognition (OCR) failed: tesseract");
  impostaLingua("it", false);
  assert.equal(store.stato.preflight.stato, "in-corso");
});

test("manual redactions are undone group by group; groups already gone are skipped", async () => {
  const { store } = await aperto();
  await store.addRedaction(0, { x0: 10, y0: 10, x1: 50, y1: 30 });
  await store.addTextRedaction(0, [
    { x0: 72, y0: 100, x1: 122, y1: 112 },
    { x0: 72, y0: 130, x1: 122, y1: 142 },
  ]);
  await store.addTextRedaction(0, []);
  assert.equal(store.stato.annulla.length, 2);
  assert.deepEqual(
    store.stato.redactions.map((r) => r.origin),
    ["automatica", "automatica", "manuale_area", "manuale_testo", "manuale_testo"],
  );
  assert.equal(store.stato.modificheNonEsportate, true);
  await store.annullaUltima();
  assert.deepEqual(
    store.stato.redactions.map((r) => r.origin),
    ["automatica", "automatica", "manuale_area"],
  );
  // An area removed through the list: its group goes without using up the undo, which undoes the
  // group below it.
  await store.addRedaction(1, { x0: 0, y0: 0, x1: 9, y1: 9 });
  const area = store.stato.redactions.find((r) => r.origin === "manuale_area" && r.page === 1);
  await store.removeRedaction(area?.id ?? "");
  assert.equal(store.stato.annulla.length, 2);
  await store.annullaUltima();
  assert.deepEqual(store.stato.redactions.map((r) => r.origin), ["automatica", "automatica"]);
  assert.deepEqual(store.stato.annulla, []);
  await store.annullaUltima();
  assert.equal(store.stato.redactions.length, 2);
});

test("undo after covering a text everywhere removes each of its redactions, one at a time", async () => {
  const { store, backend } = await aperto();
  await store.redactEverywhere("  rossi ");
  assert.equal(store.stato.isRedactingEverywhere, false);
  assert.deepEqual(store.stato.redactEverywhereSource, { found: 2, testo: "  rossi " });
  assert.equal(testoOvunque(store.stato.redactEverywhereSource), "«  rossi »: 2 volte, coperte");
  assert.deepEqual(store.stato.ricercheOvunque.map((r) => [r.ids.length, r.volte]), [[2, 2]]);
  assert.equal(store.stato.redactions.filter((r) => r.origin === "ovunque").length, 2);
  const prima = backend.registro.length;
  await store.annullaUltima();
  const dopo = backend.registro.slice(prima).map((c) => c.nome);
  assert.deepEqual(dopo, ["remove_redaction", "list_entities", "remove_redaction", "list_entities"]);
  assert.equal(store.stato.redactions.filter((r) => r.origin === "ovunque").length, 0);
  // The search's line goes with its covers, and the search leaves the list.
  assert.equal(store.stato.redactEverywhereSource, null);
  assert.equal(store.stato.redactEverywhereMessage, null);
  assert.deepEqual(store.stato.ricercheOvunque, []);
  // Nothing found: no change counted, no undo group.
  const modifiche = store.contatoreModifiche;
  await store.redactEverywhere("Ginevra");
  assert.equal(store.contatoreModifiche, modifiche);
  assert.equal(testoOvunque(store.stato.redactEverywhereSource), "«Ginevra» non compare nel documento.");
  await store.redactEverywhere("ab");
  assert.equal(testoOvunque(store.stato.redactEverywhereSource), "Il termine deve avere almeno 3 caratteri, spazi esclusi.");
  assert.equal(store.stato.errorMessage, null, "a failed search shows below its form, not in the bar");
});

test("the unsaved-changes dialog parks the action; going back keeps everything", async () => {
  const { store } = await aperto();
  let corse = 0;
  store.chiediConferma(() => (corse += 1));
  assert.equal(corse, 1, "nothing to lose: at once");
  await store.setPrivacyMassima(true);
  assert.equal(store.stato.modificheNonEsportate, true);
  let rinunce = 0;
  store.chiediConferma(
    () => (corse += 1),
    () => (rinunce += 1),
  );
  assert.equal(corse, 1);
  assert.notEqual(store.stato.confermaPendente, null);
  store.confermaAnnulla();
  assert.equal(store.stato.confermaPendente, null);
  assert.equal(rinunce, 1);
  store.chiediConferma(() => (corse += 1));
  store.confermaProcedi();
  assert.equal(corse, 2);
  // The same stored value again is no change.
  const modifiche = store.contatoreModifiche;
  await store.setPrivacyMassima(true);
  assert.equal(store.contatoreModifiche, modifiche);
});

test("an export marks the changes exported only when none came while it ran", async () => {
  const client = new ClientScriptato();
  client.automatiche.set("detect_entities", () => vista());
  client.automatiche.set("preflight_document", () => ({ misura_valida: true, zone_segnalate: 0 }));
  client.automatiche.set("set_privacy_massima", (a) => a["enabled"]);
  const store = new StoreDocumento({ client, archivio: archivio() });
  await store.apriDaRiassunto(riassunto("a"));
  await store.setPrivacyMassima(true);
  impostaLingua("fr", false);
  const esporta = store.runExport();
  assert.deepEqual(client.ultima("export_document").argomenti, {
    documentId: "a",
    dpi: 200,
    suffisso: "-caviardé",
    lingua: "fr",
  });
  impostaLingua("it", false);
  await store.setPrivacyMassima(false);
  await client.ultima("export_document").risolvi({ file_name: "a-caviardé.pdf" });
  await esporta;
  assert.equal(store.stato.isExporting, false);
  assert.equal(store.stato.exportReport?.file_name, "a-caviardé.pdf");
  assert.equal(store.stato.modificheNonEsportate, true);
  // A cancelled save dialog leaves everything as it was.
  store.dismissExportReport();
  const annullato = store.runExport();
  await client.ultima("export_document").risolvi(null);
  await annullato;
  assert.equal(store.stato.exportReport, null);
  assert.equal(store.stato.modificheNonEsportate, true);
  const riuscito = store.runExport();
  await client.ultima("export_document").risolvi({ file_name: "b" });
  await riuscito;
  assert.equal(store.stato.modificheNonEsportate, false);
});

test("closing the window: at once without changes, after the dialog with them, after a running export", async () => {
  const chiusure: string[] = [];
  const backend = new BackendFinto({ chiudiFinestra: () => chiusure.push("chiusa"), ritardo: 5 });
  const { store } = await aperto(backend);
  store.richiestaChiusura();
  await new Promise((r) => setTimeout(r, 20));
  assert.deepEqual(chiusure, ["chiusa"]);
  await store.setPrivacyMassima(true);
  store.richiestaChiusura();
  await new Promise((r) => setTimeout(r, 20));
  assert.deepEqual(chiusure, ["chiusa"], "the dialog holds the close back");
  store.confermaAnnulla();
  // While an export runs the window waits for it, then asks about what is still unexported.
  await store.setPrivacyMassima(false);
  const esporta = store.runExport();
  store.richiestaChiusura();
  assert.equal(store.stato.confermaPendente, null);
  await esporta;
  await new Promise((r) => setTimeout(r, 20));
  assert.deepEqual(chiusure, ["chiusa", "chiusa"], "the export cleared the changes, so it closed after it");
});

test("password: a wrong one keeps the dialog with the new text, another failure goes to the bar", async () => {
  const backend = new BackendFinto({ inAttesa: [documentoFinto({ password: "segreta" })] });
  const store = new StoreDocumento({ client: backend, archivio: archivio() });
  await store.richiestaApertura();
  await lasciaCorrere();
  assert.equal(store.stato.passwordPrompt, "Questo PDF è protetto da una password.");
  assert.equal(store.stato.isOpening, false);
  await store.submitPassword("sbagliata");
  assert.equal(store.stato.passwordPrompt, "Password errata: il documento non si è aperto.");
  await store.submitPassword("segreta");
  await lasciaCorrere();
  assert.equal(store.stato.passwordPrompt, null);
  assert.equal(store.stato.document?.file_name, "lettera.pdf");
  // No request waits any more: the dialog closes and the bar tells it.
  store.aggiorna({ passwordPrompt: "x" });
  const client = new ClientScriptato();
  const solo = new StoreDocumento({ client, archivio: archivio() });
  solo.aggiorna({ passwordPrompt: "x" });
  const invio = solo.submitPassword("p");
  await client.ultima("open_document_with_password").rifiuta(busta("motore", "file_non_trovato", "file non trovato"));
  await invio;
  assert.equal(solo.stato.passwordPrompt, null);
  assert.equal(solo.stato.errorMessage, "File non trovato o non leggibile.");
  solo.annullaPassword();
  assert.equal(client.ultima("annulla_password").nome, "annulla_password");
});

test("a protected PDF dropped over unexported changes asks before it replaces them", async () => {
  const { store, backend } = await aperto();
  await store.setPrivacyMassima(true);
  const primo = store.stato.document?.id;
  backend.protetto = documentoFinto({ nome: "protetto.pdf", password: "p" });
  store.mostraFallimentoApertura(busta("password", "password_richiesta", "protetto"));
  await store.submitPassword("p");
  await lasciaCorrere();
  assert.equal(store.stato.document?.id, primo, "the reviewed document is still shown");
  assert.notEqual(store.stato.confermaPendente, null);
  const nuovo = [...backend.sessioni.keys()].find((k) => k !== primo) ?? "";
  store.confermaAnnulla();
  await lasciaCorrere();
  assert.equal(backend.sessioni.has(nuovo), false, "the session opened for it was closed");
  assert.equal(backend.sessioni.has(primo ?? ""), true);
  // Accepted, the new document replaces the old one, whose session is closed.
  backend.protetto = documentoFinto({ nome: "protetto.pdf", password: "p" });
  await store.submitPassword("p");
  store.confermaProcedi();
  await lasciaCorrere();
  assert.equal(store.stato.document?.file_name, "protetto.pdf");
  assert.equal(backend.sessioni.has(primo ?? ""), false);
});

test("a drop's single document waits behind unexported changes; given up, its session is closed", async () => {
  const { store, backend } = await aperto();
  const ingresso = new StoreIngresso(backend, store);
  await store.setPrivacyMassima(true);
  const caduto = backend.apri(documentoFinto({ nome: "caduto.pdf" }));
  const esito: EsitoIngresso = {
    esito: "singolo",
    documento: caduto,
    blocco: null,
    non_trattati: [],
    residui: 0,
    documenti: 1,
    byte_estratti: 0,
  };
  ingresso.applicaDaRilascio(esito);
  assert.notEqual(store.stato.document?.id, caduto.id);
  store.confermaAnnulla();
  await lasciaCorrere();
  assert.equal(backend.sessioni.has(caduto.id), false);
  // The open button asked before its picker: its result is installed at once.
  backend.opzioni.scelte = [documentoFinto({ nome: "scelto.pdf" })];
  store.chiediConferma(() => void ingresso.apri());
  store.confermaProcedi();
  await lasciaCorrere();
  assert.equal(store.stato.document?.file_name, "scelto.pdf");
  assert.equal(ingresso.stato.inCorso, false);
});

test("closing a document empties the workspace even when the close fails", async () => {
  const client = new ClientScriptato();
  client.automatiche.set("detect_entities", () => vista([red("r")]));
  client.automatiche.set("preflight_document", () => ({}));
  const store = new StoreDocumento({ client, archivio: archivio() });
  await store.apriDaRiassunto(riassunto("a"));
  store.setZoom(3);
  store.setModo("area");
  const chiudi = store.closeDocument();
  await client.ultima("close_document").rifiuta("Command close_document not found");
  await chiudi;
  assert.ok(store.stato.document === null);
  assert.deepEqual(store.stato.redactions, []);
  assert.equal(store.stato.zoom, 1);
  assert.equal(store.stato.modo, "seleziona");
  assert.equal(store.stato.errorMessage, "Errore sconosciuto.");
});

test("review actions replace the state; select all goes one entity at a time", async () => {
  const doc = documentoFinto({
    entita: [
      { tipo: "nome_persona", pagina: 0, parole: [1], accettata: false },
      { tipo: "nome_persona", pagina: 1, parole: [1], accettata: false },
      { tipo: "iban_ch", pagina: 0, parole: [5, 6] },
    ],
  });
  const { store, backend } = await aperto(new BackendFinto(), doc);
  const ids = store.stato.entities.filter((e) => !e.accepted).map((e) => e.id);
  const prima = backend.registro.length;
  await store.rivediInSequenza(ids, true);
  assert.deepEqual(backend.registro.slice(prima).map((c) => c.nome), ["set_entity_review", "set_entity_review"]);
  assert.ok(store.stato.entities.every((e) => e.accepted));
  assert.deepEqual(
    store.stato.typeBoxes.map((b) => [b.label, b.checked, b.total]),
    [["IBAN", 1, 1], ["Nome di persona", 2, 2]],
  );
  await store.setTypeEnabled("IBAN", false);
  assert.equal(store.stato.typeBoxes[0]?.enabled, false);
  assert.equal(store.stato.redactions.length, 2);
  await store.setDoubtValueReview("nome_persona", "nessuno", true);
  assert.equal(store.stato.errorMessage, "Nessun dubbio da controllare con quel tipo e quel valore.");
});

test("a batch row shown for review: no new analysis, its session not closed when replaced", async () => {
  const client = new ClientScriptato();
  client.automatiche.set("preflight_document", () => ({ misura_valida: true, zone_segnalate: 0 }));
  client.automatiche.set("detect_entities", () => vista());
  const store = new StoreDocumento({ client, archivio: archivio() });
  store.apriRevisione({ riassunto: null, stato: null, privacy_massima: false, rilevazione_fallita: false, serve_password: true });
  assert.equal(store.stato.passwordPrompt, "Questo PDF è protetto da una password.");
  assert.equal(store.stato.document?.id, undefined);
  store.apriRevisione({
    riassunto: riassunto("riga"),
    stato: vista([red("x", "automatica")], { pages_without_text: [2] }),
    privacy_massima: true,
    rilevazione_fallita: true,
    serve_password: false,
  });
  assert.equal(store.stato.document?.id, "riga");
  assert.equal(store.stato.passwordPrompt, null);
  assert.equal(store.stato.detectionFailed, true);
  assert.equal(store.stato.privacyMassima, true);
  assert.deepEqual(store.stato.pagesWithoutText, [2]);
  assert.equal(client.tutte("detect_entities").length, 0);
  assert.equal(client.tutte("preflight_document").length, 1);
  await store.apriDaRiassunto(riassunto("altro"));
  assert.equal(client.tutte("close_document").length, 0, "the batch keeps its row's session");
  const conBlocco = new StoreDocumento({ client, archivio: archivio(), delBlocco: (id) => id === "altro" });
  await conBlocco.apriDaRiassunto(riassunto("altro"));
  await conBlocco.apriDaRiassunto(riassunto("terzo"));
  assert.equal(client.tutte("close_document").length, 0);
});

test("the hint about covering by hand stays dismissed", () => {
  const a = archivio();
  const store = new StoreDocumento({ client: new ClientScriptato(), archivio: a });
  assert.equal(store.stato.suggerimentoVisto, false);
  store.chiudiSuggerimento();
  assert.equal(a.dati.get(CHIAVE_SUGGERIMENTO), "1");
  assert.equal(new StoreDocumento({ client: new ClientScriptato(), archivio: a }).stato.suggerimentoVisto, true);
});

test("the system hand-over: a path waiting is opened after the unsaved-changes question", async () => {
  const backend = new BackendFinto({ inAttesa: [documentoFinto({ nome: "da-sistema.pdf" })] });
  const { store } = await aperto(backend);
  await store.setPrivacyMassima(true);
  await store.richiestaApertura();
  assert.notEqual(store.stato.confermaPendente, null);
  store.confermaProcedi();
  await lasciaCorrere();
  assert.equal(store.stato.document?.file_name, "da-sistema.pdf");
  // Nothing waits: nothing happens.
  await store.richiestaApertura();
  assert.equal(store.stato.confermaPendente, null);
  const client = new ClientScriptato();
  const solo = new StoreDocumento({ client, archivio: archivio() });
  const apri = solo.apriDaSistema();
  assert.equal(solo.stato.isOpening, true);
  await client.ultima("apri_da_sistema").risolvi(null);
  await apri;
  assert.equal(solo.stato.isOpening, false);
});

test("progress: reports without pages are ignored, the page is held within the count", () => {
  const a = new StoreAvanzamento();
  a.registra({ id_documento: "d", fase: "ocr", pagina: 1, pagine: 0 });
  assert.equal(testoAvanzamento(a.stato, "d"), null);
  a.registra({ id_documento: "d", fase: "ocr", pagina: 12, pagine: 10 });
  assert.equal(testoAvanzamento(a.stato, "d"), "Lettura della scansione: 10 di 10 pagine");
  a.registra({ id_documento: "d", fase: "caricamento", pagina: 2, pagine: 10 });
  assert.equal(testoAvanzamento(a.stato, "d"), "Lettura del documento: 2 di 10 pagine");
  a.registra(null);
  a.registra({ id_documento: 5, pagine: 3 });
  a.dimentica("d");
  assert.equal(testoAvanzamento(a.stato, "d"), null);
  assert.equal(a.stato.per.size, 0);
});
