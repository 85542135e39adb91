// The batch screen and the input job against a scripted back end: answers in any order, row events
// while a run is awaited, refusals, stops, and a row changing while its document is reviewed.
import assert from "node:assert/strict";
import { test } from "node:test";
import type {
  BloccoVista,
  DocumentSummaryDto,
  EsitoIngresso,
  RevisioneRiga,
  RigaVista,
  RispostaStatoBlocco,
  Selezione,
} from "../../src/client/record";
import { StoreAvanzamento, testoAvanzamento } from "../../src/stores/avanzamento";
import {
  daPreparare,
  destinoBlocco,
  dettagliRiga,
  documentoDiRigaAperta,
  motivoNonTrattato,
  nomeRiga,
  oraLocaleAdesso,
  rigaDaEvento,
  rivediRiga,
  sceltaDiversa,
  soloDisegnate,
  sorvegliaRighe,
  StoreBlocco,
} from "../../src/stores/blocco";
import { StoreDocumento } from "../../src/stores/documento";
import { StoreIngresso } from "../../src/stores/ingresso";
import { impostaLingua } from "../../src/texts/lingua";
import { testoErrore, traduciPlurale } from "../../src/texts/traduci";
import { BackendFinto } from "../finto/backend_finto";
import { ClientScriptato, lasciaCorrere } from "../finto/client_scriptato";

impostaLingua("it", false);
const nessunArchivio = { leggi: () => null, scrivi: () => {} };

function riga(id: number, stato: string, cambio: Partial<RigaVista> = {}): RigaVista {
  return {
    id,
    nome: `doc${id}.pdf`,
    stato,
    motivi: [],
    errore: null,
    id_documento: null,
    firmato: false,
    pagine: 1,
    uscita: null,
    verifica: "non_eseguita",
    origine: `doc${id}.pdf`,
    da_foto: false,
    nome_cambiato: false,
    con_avviso: false,
    ...cambio,
  };
}

function vistaBlocco(righe: RigaVista[], cambio: Partial<BloccoVista> = {}): BloccoVista {
  return { ...new BackendFinto().vistaBlocco(), righe, ...cambio };
}

const selezione = (caselle_disattivate: string[] = [], privacy_massima = false): Selezione => ({
  caselle_disattivate,
  privacy_massima,
  avviso: null,
});

function risposta(blocco: BloccoVista, sel = selezione()): RispostaStatoBlocco {
  return {
    blocco,
    selezione: sel,
    caselle: [
      { codice: "email", etichetta: "Indirizzo email" },
      { codice: "iban", etichetta: "IBAN" },
      { codice: "nome_persona", etichetta: "Nome di persona" },
    ],
  };
}

function riassunto(id: string): DocumentSummaryDto {
  return { id, file_name: `${id}.pdf`, pages: [{ index: 0, width_pt: 595, height_pt: 842 }], firmato: false, troncato: false };
}

function revisione(id: string): RevisioneRiga {
  return {
    riassunto: riassunto(id),
    stato: { entities: [], redactions: [], type_boxes: [] },
    privacy_massima: false,
    rilevazione_fallita: false,
    serve_password: false,
  };
}

async function aperto(righe: RigaVista[], sel = selezione()) {
  const client = new ClientScriptato();
  const blocco = new StoreBlocco(client);
  const apertura = blocco.apri("it");
  await client.ultima("blocco_stato").risolvi(risposta(vistaBlocco(righe), sel));
  await apertura;
  return { client, blocco };
}

test("opening: the state is asked with the language; the pending choice survives only the same rows and selection", async () => {
  const { client, blocco } = await aperto([riga(1, "in_attesa")]);
  assert.deepEqual(client.ultima("blocco_stato").argomenti, { lingua: "it" });
  assert.equal(blocco.stato.aperto, true);
  blocco.impostaBozza({ disattivate: ["iban"], privacyMassima: false });
  assert.ok(sceltaDiversa(blocco.stato));
  blocco.nascondi();
  // Reopened on the same rows: the unsaved ticks are still there.
  let a = blocco.apri();
  assert.deepEqual(client.ultima("blocco_stato").argomenti, {});
  await client.ultima("blocco_stato").risolvi(risposta(vistaBlocco([riga(1, "in_attesa")])));
  await a;
  assert.deepEqual(blocco.stato.bozza?.disattivate, ["iban"]);
  // Another row set: the pending choice belonged to the old one.
  a = blocco.apri();
  await client.ultima("blocco_stato").risolvi(risposta(vistaBlocco([riga(1, "in_attesa"), riga(2, "in_attesa")])));
  await a;
  assert.equal(blocco.stato.bozza, null);
  // A failure is kept for the dialog's error line, and cleared by the next opening.
  a = blocco.apri();
  await client.ultima("blocco_stato").rifiuta({ category: "blocco", code: "blocco_occupato", message: "m" });
  await a;
  assert.equal(testoErrore(blocco.stato.errore), "Il blocco sta lavorando: aspetta che finisca o fermalo.");
});

test("prepare and export: the primary action moves, the choice blocks both until saved", async () => {
  const { client, blocco } = await aperto([riga(1, "in_attesa"), riga(2, "in_attesa")]);
  assert.equal(daPreparare(blocco.stato).length, 2);
  // Unticking a kind makes the shown choice differ from the saved one.
  blocco.impostaBozza({ disattivate: ["email"], privacyMassima: false });
  assert.ok(sceltaDiversa(blocco.stato));
  let salva = blocco.salvaSelezione(["email"], false);
  assert.deepEqual(client.ultima("blocco_salva_selezione").argomenti, { caselleDisattivate: ["email"], privacyMassima: false });
  await client.ultima("blocco_salva_selezione").risolvi(risposta(vistaBlocco(blocco.stato.blocco?.righe ?? []), selezione(["email"])));
  await salva;
  assert.equal(sceltaDiversa(blocco.stato), false);
  assert.equal(blocco.stato.selezioneCambiata, false, "no prepared rows yet");
  // The preparation is awaited; row events arrive meanwhile.
  const prepara = blocco.prepara();
  assert.equal(blocco.stato.occupato, true);
  assert.deepEqual(client.ultima("blocco_prepara").argomenti, {});
  blocco.aggiornaRiga(riga(1, "in_preparazione", { id_documento: "d1" }));
  assert.equal(blocco.stato.blocco?.righe[0]?.stato, "in_preparazione");
  const congelata = selezione(["email"]);
  await client
    .ultima("blocco_prepara")
    .risolvi(vistaBlocco([riga(1, "pronto", { id_documento: "d1" }), riga(2, "pronto", { id_documento: "d2" })], { selezione_congelata: congelata }));
  await prepara;
  assert.equal(blocco.stato.occupato, false);
  assert.equal(daPreparare(blocco.stato).length, 0);
  // Saving another choice while prepared rows exist with the frozen one: export waits for a new preparation.
  salva = blocco.salvaSelezione([], true);
  await client
    .ultima("blocco_salva_selezione")
    .risolvi(risposta(vistaBlocco(blocco.stato.blocco?.righe ?? [], { selezione_congelata: congelata }), selezione([], true)));
  await salva;
  assert.equal(blocco.stato.selezioneCambiata, true);
  // Stopping only asks; the preparation's own answer ends the run.
  const ancora = blocco.prepara();
  assert.equal(blocco.stato.selezioneCambiata, false);
  void blocco.ferma();
  assert.equal(client.tutte("blocco_ferma").length, 1);
  await client.ultima("blocco_prepara").rifiuta({ category: "blocco", code: "blocco_occupato", message: "m" });
  await ancora;
  assert.equal(blocco.stato.occupato, false);
  assert.notEqual(blocco.stato.errore, null);
});

test("rows held only for drawn data: their ids go as idsAvviso only when the user chose so; the folder is named by the local time", async () => {
  const disegnata = { motivi: ["disegnata"] };
  const righe = [riga(1, "pronto"), riga(2, "fermo", disegnata), riga(3, "fermo", disegnata), riga(4, "fermo", { motivi: ["disegnata", "ocr"] })];
  const client = new ClientScriptato();
  const blocco = new StoreBlocco(client, () => new Date(2025, 2, 3, 14, 5));
  const a = blocco.apri("it");
  await client.ultima("blocco_stato").risolvi(risposta(vistaBlocco(righe)));
  await a;
  assert.deepEqual(
    soloDisegnate(blocco.stato).map((r) => r.id),
    [2, 3],
  );
  const riepilogo = { pronti: 1, da_controllare: 3, selezione: selezione(), ids_pronti: [1] };
  for (const [comunque, attesi] of [
    [true, [2, 3]],
    [false, []],
  ] as const) {
    blocco.scegliEsportaComunque(comunque);
    const inizio = blocco.iniziaEsportazione();
    await client.ultima("blocco_scegli_cartella").risolvi(riepilogo);
    await inizio;
    assert.deepEqual(blocco.stato.riepilogo, riepilogo);
    const esporta = blocco.confermaEsportazione(200, "-redatto", "it");
    assert.deepEqual(client.ultima("blocco_esporta").argomenti, {
      ids: [1],
      idsAvviso: attesi,
      dpi: 200,
      suffisso: "-redatto",
      lingua: "it",
      oraLocale: "2025-03-03 1405",
    });
    await client.ultima("blocco_esporta").risolvi(vistaBlocco(righe, { sottocartella: "2025-03-03 1405" }));
    await esporta;
    assert.equal(blocco.stato.riepilogo, null);
    assert.equal(blocco.stato.esportaComunque, false);
  }
  assert.equal(oraLocaleAdesso(new Date(2024, 11, 9, 0, 7)), "2024-12-09 0007");
  // A cancelled folder choice changes nothing.
  const annullata = blocco.iniziaEsportazione();
  await client.ultima("blocco_scegli_cartella").risolvi(null);
  await annullata;
  assert.equal(blocco.stato.riepilogo, null);
});

test("a changed selection refused at the folder choice or the export reloads the batch, then shows the failure", async () => {
  const { client, blocco } = await aperto([riga(1, "pronto")]);
  blocco.impostaBozza({ disattivate: ["iban"], privacyMassima: true });
  const cambiata = { category: "blocco", code: "blocco_selezione_cambiata", message: "m" };
  const inizio = blocco.iniziaEsportazione();
  await client.ultima("blocco_scegli_cartella").rifiuta(cambiata);
  // The reload is asked without a language before the failure is shown.
  assert.deepEqual(client.ultima("blocco_stato").argomenti, {});
  await client.ultima("blocco_stato").risolvi(risposta(vistaBlocco([riga(1, "fermo")]), selezione(["iban"])));
  await inizio;
  assert.equal(blocco.stato.blocco?.righe[0]?.stato, "fermo");
  assert.equal(blocco.stato.bozza, null);
  assert.equal(blocco.stato.errore, cambiata);
  // Any other failure of the export is only shown; the confirmation goes.
  const r2 = blocco.iniziaEsportazione();
  await client.ultima("blocco_scegli_cartella").risolvi({ pronti: 1, da_controllare: 0, selezione: selezione(), ids_pronti: [1] });
  await r2;
  const esporta = blocco.confermaEsportazione(150, "-redacted", "en");
  const stati = client.tutte("blocco_stato").length;
  await client.ultima("blocco_esporta").rifiuta({ category: "blocco", code: "blocco_sottocartella", message: "m" });
  await esporta;
  assert.equal(client.tutte("blocco_stato").length, stati);
  assert.equal(blocco.stato.riepilogo, null);
  assert.equal(blocco.stato.occupato, false);
  assert.equal(testoErrore(blocco.stato.errore), "Impossibile creare la cartella nuova per l'export.");
});

test("row events: before the batch is known and for unknown rows they are ignored; malformed payloads too", () => {
  const blocco = new StoreBlocco(new ClientScriptato());
  blocco.aggiornaRiga(riga(1, "pronto"));
  assert.equal(blocco.stato.blocco === null, true);
  blocco.nuovoBlocco(vistaBlocco([riga(1, "in_attesa")]));
  blocco.aggiornaRiga(riga(9, "pronto"));
  assert.deepEqual(
    blocco.stato.blocco?.righe.map((r) => r.id),
    [1],
  );
  for (const p of [null, 3, "x", { id: "1", stato: "pronto", nome: "a" }, { id: 1, nome: "a" }]) assert.equal(rigaDaEvento(p), null);
  const letta = rigaDaEvento({ id: 1, nome: "a.pdf", stato: "pronto", motivi: ["ocr", 7], id_documento: 5 });
  assert.deepEqual(letta?.motivi, ["ocr"]);
  assert.equal(letta?.id_documento, null);
});

test("the texts of a row: name with photo and origin, motives, error codes with and without a text, progress, output", () => {
  const avanzamento = new StoreAvanzamento();
  avanzamento.registra({ id_documento: "d1", fase: "ocr", pagina: 12, pagine: 10 });
  const r = riga(1, "in_preparazione", {
    nome: "scan.pdf",
    origine: "archivio.zip › scan.jpg",
    da_foto: true,
    motivi: ["ocr", "disegnata"],
    firmato: true,
    id_documento: "d1",
  });
  assert.equal(nomeRiga(r), "scan.pdf (da foto) · archivio.zip › scan.jpg");
  assert.equal(
    dettagliRiga(r, testoAvanzamento(avanzamento.stato, r.id_documento)),
    "scansione letta con il riconoscimento del testo (può sbagliare) · dati letti dalla parte disegnata (immagini, grafica) · firmato digitalmente: la firma non passa · Lettura della scansione: 10 di 10 pagine",
  );
  impostaLingua("en", false, nessunArchivio);
  try {
    assert.equal(
      dettagliRiga(riga(2, "errore", { errore: "originale_cambiato" }), null),
      "The original PDF changed during the export: reopen it and try again.",
    );
    assert.equal(dettagliRiga(riga(3, "errore", { errore: "codice_nuovo" }), null), "codice_nuovo");
    // A row's error with the parameters its text names.
    assert.equal(
      dettagliRiga(riga(5, "errore", { errore: "export_motore_pagina", errore_parametri: { page: "4" } }), null),
      "The PDF engine failed on page 4.",
    );
    assert.equal(dettagliRiga(riga(4, "esportato", { uscita: "doc4-redacted.pdf" }), null), " → doc4-redacted.pdf");
    assert.equal(
      motivoNonTrattato({ origine: "a.docx", motivo: "tipo_non_supportato", dettaglio: "DOCX" }),
      "DOCX: file type not handled in this version",
    );
  } finally {
    impostaLingua("it", false, nessunArchivio);
  }
  assert.equal(motivoNonTrattato({ origine: "b.pdf", motivo: "doppione", dettaglio: "a.pdf" }), "doppione di a.pdf");
  assert.equal(motivoNonTrattato({ origine: "c", motivo: "motivo_nuovo", dettaglio: null }), "motivo_nuovo");
  assert.equal(traduciPlurale("ingresso.nt_residui", 3), "3 file di sistema saltati");
});

test("reviewing a held row over unexported changes asks first; confirmed, the dialog steps aside and no new analysis runs", async () => {
  const client = new ClientScriptato();
  client.automatiche.set("preflight_document", () => ({ misura_valida: true, pagine: 1, pagine_fallite: 0, zone_segnalate: 0, zone: [] }));
  client.automatiche.set("set_privacy_massima", () => ({ entities: [], redactions: [], type_boxes: [] }));
  const blocco = new StoreBlocco(client);
  const documento = new StoreDocumento({ client, archivio: nessunArchivio, delBlocco: (id) => blocco.possiede(id) });
  const a = blocco.apri("it");
  await client.ultima("blocco_stato").risolvi(risposta(vistaBlocco([riga(1, "fermo", { id_documento: "r1" })])));
  await a;
  // An open document with a change not exported.
  const apertura = documento.apriDaRiassunto(riassunto("mio"));
  await client.ultima("detect_entities").risolvi({ entities: [], redactions: [], type_boxes: [] });
  await apertura;
  await documento.setPrivacyMassima(true);
  assert.equal(documento.stato.modificheNonEsportate, true);
  const rivedi = rivediRiga(blocco, documento, 1);
  assert.deepEqual(client.ultima("blocco_rivedi").argomenti, { id: 1 });
  await client.ultima("blocco_rivedi").risolvi(revisione("r1"));
  await rivedi;
  assert.notEqual(documento.stato.confermaPendente, null);
  assert.equal(blocco.stato.aperto, true);
  const analisi = client.tutte("detect_entities").length;
  documento.confermaProcedi();
  assert.equal(blocco.stato.aperto, false);
  assert.equal(documento.stato.document?.id, "r1");
  assert.equal(client.tutte("detect_entities").length, analisi);
  assert.ok(documentoDiRigaAperta(blocco.stato, "r1"));
  // A failed review leaves everything as it was.
  const fallita = rivediRiga(blocco, documento, 1);
  await client.ultima("blocco_rivedi").rifiuta({ category: "blocco", code: "blocco_riga_non_pronta", message: "m" });
  await fallita;
  assert.equal(documento.stato.document?.id, "r1");
  assert.notEqual(blocco.stato.errore, null);
});

test("the document of a row is closed when a new batch replaces the rows or its row goes back to waiting", async () => {
  const client = new ClientScriptato();
  client.automatiche.set("preflight_document", () => ({ misura_valida: true, pagine: 1, pagine_fallite: 0, zone_segnalate: 0, zone: [] }));
  client.automatiche.set("close_document", () => null);
  const blocco = new StoreBlocco(client);
  const documento = new StoreDocumento({ client, archivio: nessunArchivio, delBlocco: (id) => blocco.possiede(id) });
  const via = sorvegliaRighe(blocco, documento);
  blocco.nuovoBlocco(vistaBlocco([riga(1, "fermo", { id_documento: "r1" }), riga(2, "pronto", { id_documento: "r2" })]));
  documento.apriRevisione(revisione("r1"));
  // The row changes while its document is reviewed: still there, still open.
  blocco.aggiornaRiga(riga(1, "pronto", { id_documento: "r1" }));
  await lasciaCorrere();
  assert.equal(documento.stato.document?.id, "r1");
  // Exported rows no longer show the batch note.
  blocco.aggiornaRiga(riga(1, "esportato_a_mano", { id_documento: "r1" }));
  assert.equal(documentoDiRigaAperta(blocco.stato, "r1"), false);
  assert.equal(documento.stato.document?.id, "r1");
  // Back to waiting (prepared again): the document goes.
  blocco.aggiornaRiga(riga(1, "in_attesa"));
  await lasciaCorrere();
  assert.equal(documento.stato.document, null);
  // A new batch chosen while another row's document is open closes it too.
  documento.apriRevisione(revisione("r2"));
  blocco.nuovoBlocco(vistaBlocco([riga(1, "in_attesa", { nome: "altro.pdf" })]));
  await lasciaCorrere();
  assert.equal(documento.stato.document, null);
  assert.equal(client.tutte("close_document").length, 2);
  via();
});

function esito(cambio: Partial<EsitoIngresso>): EsitoIngresso {
  return { esito: "nessuno", documento: null, blocco: null, non_trattati: [], residui: 0, documenti: 0, byte_estratti: 0, ...cambio };
}

test("input: refusals open their dialog, the next input closes it; a batch result opens the batch; stop and failures", async () => {
  const client = new ClientScriptato();
  const documento = new StoreDocumento({ client, archivio: nessunArchivio });
  const blocco = new StoreBlocco(client);
  const ingresso = new StoreIngresso(client, documento);
  ingresso.destino = destinoBlocco(blocco);
  const rifiutati = [
    { origine: "a.docx", motivo: "tipo_non_supportato", dettaglio: "DOCX" },
    { origine: "b.zip", motivo: "archivio_con_password", dettaglio: null },
  ];
  // A drop: the job reports through events, in any order.
  ingresso.impostaLavoro(true);
  ingresso.imposta(true);
  ingresso.applicaDaRilascio(esito({ non_trattati: rifiutati, residui: 3 }));
  ingresso.imposta(false);
  assert.deepEqual(blocco.stato.ingressoNessuno, { non_trattati: rifiutati, residui: 3 });
  assert.equal(ingresso.stato.inCorso, true, "until the job says it ended");
  ingresso.impostaLavoro(false);
  // The open button: the dialog closes before the picker, the language goes along.
  const apri = ingresso.apri();
  assert.equal(blocco.stato.ingressoNessuno === null, true);
  assert.deepEqual(client.ultima("apri_ingresso").argomenti, { lingua: "it" });
  assert.equal(ingresso.stato.inCorso, true);
  // A drop while the picker's job runs is refused by the back end and shown in the bar.
  ingresso.errore({ category: "ingresso", code: "ingresso_in_corso", message: "m" });
  assert.equal(documento.stato.errorMessage, "Sto già aprendo altri file: aspetta che finisca.");
  const nuovo = vistaBlocco([riga(1, "in_attesa"), riga(2, "in_attesa")]);
  blocco.impostaBozza({ disattivate: ["iban"], privacyMassima: false });
  await client.ultima("apri_ingresso").risolvi(esito({ esito: "blocco", blocco: nuovo }));
  await apri;
  assert.equal(ingresso.stato.inCorso, false);
  assert.equal(blocco.stato.aperto, true);
  assert.equal(blocco.stato.bozza, null, "the pending choice is discarded");
  assert.deepEqual(client.ultima("blocco_stato").argomenti, {}, "opened without a language");
  await client.ultima("blocco_stato").risolvi(risposta(nuovo));
  assert.equal(blocco.stato.blocco?.righe.length, 2);
  // A cancelled picker changes nothing; a failed start goes to the bar and clears the job flag.
  const annullato = ingresso.aggiungi();
  assert.deepEqual(client.ultima("blocco_aggiungi_file").argomenti, { lingua: "it" });
  await client.ultima("blocco_aggiungi_file").risolvi(null);
  await annullato;
  assert.equal(blocco.stato.ingressoNessuno === null, true);
  const rifiutato = ingresso.aggiungi();
  await client.ultima("blocco_aggiungi_file").rifiuta({ category: "ingresso", code: "ingresso_blocco_occupato", message: "m" });
  await rifiutato;
  assert.equal(ingresso.stato.inCorso, false);
  assert.match(documento.stato.errorMessage ?? "", /^Il blocco sta lavorando \(preparazione o esportazione\)/);
  // A new file choice from the batch dialog with nothing taken shows the refusals.
  const scelta = blocco.scegliFile("it");
  await client.ultima("blocco_scegli_file").risolvi(esito({ non_trattati: rifiutati }));
  await scelta;
  assert.equal(blocco.stato.ingressoNessuno?.non_trattati.length, 2);
  assert.equal(blocco.stato.blocco?.righe.length, 2, "the rows stay");
});
