// A back end in memory that answers the document commands as the real one does, for documents a test
// describes: pages with words, findings made of words, a password, a cancelled dialog. The unit tests
// drive the stores with it; the window tests put it behind the page's client.
import type {
  BloccoVista,
  DetectionStateDto,
  DocumentSummaryDto,
  EntityDto,
  ExportReportDto,
  PageWordDto,
  NonTrattato,
  PreflightDto,
  RedactionDto,
  Rettangolo,
  RigaVista,
  Selezione,
  TypeBoxDto,
} from "../../src/client/record";

export interface ParolaFinta extends Rettangolo {
  testo: string;
  visibile?: boolean;
}

export interface PaginaFinta {
  larghezza: number;
  altezza: number;
  parole: ParolaFinta[];
}

export interface EntitaFinta {
  tipo: string;
  pagina: number;
  // Indexes of the page's words the finding covers.
  parole: number[];
  confidenza?: number;
  dubbio?: boolean;
  accettata?: boolean;
  motivo?: string;
  codiceMotivo?: string;
}

export interface DocumentoFinto {
  nome: string;
  pagine: PaginaFinta[];
  entita?: EntitaFinta[];
  password?: string;
  firmato?: boolean;
  troncato?: boolean;
  preflight?: Partial<PreflightDto>;
  pagineSenzaTesto?: number[];
  pagineOcr?: number[];
  // The analysis fails with this envelope.
  fallisce?: Record<string, unknown>;
}

interface Sessione {
  id: string;
  doc: DocumentoFinto;
  entita: EntityDto[];
  redazioni: RedactionDto[];
  testiManuali: Set<string>;
  disattivate: Set<string>;
  privacy: boolean;
  stato: 0 | 1 | 2 | 3;
  termini: string[];
}

// Labels of the kinds and of their type boxes, as the back end sends them.
const ETICHETTE: Record<string, string> = {
  email: "Indirizzo email",
  telefono: "Telefono svizzero",
  iban: "IBAN",
  iban_ch: "IBAN svizzero",
  avs: "Numero AVS",
  nome_persona: "Nome di persona",
  indirizzo: "Indirizzo postale",
  data_nascita: "Data di nascita",
  nome_azienda: "Nome di azienda",
  regola_utente: "Cercato da te",
};

function etichettaCasella(kind: string): string {
  return kind === "iban" || kind === "iban_ch" ? "IBAN" : (ETICHETTE[kind] ?? kind);
}

function codiceCasella(kind: string): string {
  if (kind === "iban_ch") return "iban";
  return kind === "regola_utente" ? "cercato_da_te" : kind;
}

export function busta(category: string, code: string, message: string, params?: Record<string, string>) {
  return params === undefined ? { category, code, message } : { category, code, params, message };
}

const SCONOSCIUTO = () => busta("sessione", "documento_sconosciuto", "documento non aperto");

function normalizza(testo: string): string {
  return testo
    .split(/\s+/u)
    .map((p) => p.replace(/^[\p{P}\s]+|[\p{P}\s]+$/gu, "").toLowerCase())
    .filter((p) => p !== "")
    .join(" ");
}

export interface OpzioniFinto {
  // What the open-from-system slot holds, the latest last.
  inAttesa?: DocumentoFinto[];
  // What the picker of the open button gives, one per press; undefined for a closed dialog.
  scelte?: (DocumentoFinto | undefined)[];
  // Milliseconds each answer waits (the window tests use it to see a command running).
  ritardo?: number;
  // Events of the back end.
  evento?: (nome: string, payload: unknown) => void;
  // Where the export pretends to have written.
  cartellaExport?: string;
  // The save dialog of the export is closed without a choice.
  salvataggioAnnullato?: boolean;
  chiudiFinestra?: () => void;
  // What the batch's file choice (and a folder dropped on the window) gives: documents and items refused.
  bloccoScelta?: { documenti: DocumentoFinto[]; non_trattati: NonTrattato[]; residui: number };
}

// The check boxes of the batch, as the back end offers them.
const CASELLE_BLOCCO = ["email", "telefono", "iban", "avs", "nome_persona", "indirizzo", "data_nascita", "nome_azienda", "nomi_file"];

interface RigaFinta {
  vista: RigaVista;
  doc: DocumentoFinto;
}

// Notices in the generator's layout: one group, one notice whose text looks like markup.
const LICENZE_PROVA = [
  "=".repeat(78),
  "[programma]",
  "=".repeat(78),
  "",
  "componente 1.0 (Debian)",
  "",
  "MIT <b>non grassetto</b>",
  "",
  "-".repeat(78),
  "",
].join("\n");

export class BackendFinto {
  readonly sessioni = new Map<string, Sessione>();
  readonly registro: { nome: string; argomenti: Record<string, unknown> }[] = [];
  readonly eventiTraccia: string[] = [];
  protetto: DocumentoFinto | null = null;
  esportati = new Map<string, string>();
  #contatore = 0;
  // Batch mode: its rows, the saved selection, what the last export and input left.
  readonly righe: RigaFinta[] = [];
  selezione: Selezione = { caselle_disattivate: [], privacy_massima: false, avviso: "assente" };
  #bloccoExtra: Partial<BloccoVista> = {};

  constructor(readonly opzioni: OpzioniFinto = {}) {}

  #uuid(): string {
    this.#contatore += 1;
    return `00000000-0000-4000-8000-${this.#contatore.toString(16).padStart(12, "0")}`;
  }

  #sessione(argomenti: Record<string, unknown>): Sessione {
    const s = this.sessioni.get(String(argomenti["documentId"]));
    if (s === undefined) throw SCONOSCIUTO();
    return s;
  }

  apri(doc: DocumentoFinto): DocumentSummaryDto {
    const id = this.#uuid();
    this.sessioni.set(id, {
      id,
      doc,
      entita: [],
      redazioni: [],
      testiManuali: new Set(),
      disattivate: new Set(),
      privacy: false,
      stato: 0,
      termini: [],
    });
    return this.riassunto(id);
  }

  riassunto(id: string): DocumentSummaryDto {
    const s = this.sessioni.get(id);
    if (s === undefined) throw SCONOSCIUTO();
    return {
      id,
      file_name: s.doc.nome,
      pages: s.doc.pagine.map((p, index) => ({ index, width_pt: p.larghezza, height_pt: p.altezza })),
      firmato: s.doc.firmato ?? false,
      troncato: s.doc.troncato ?? false,
      privacy_massima: s.privacy,
    };
  }


  vistaBlocco(): BloccoVista {
    return {
      righe: this.righe.map((r) => r.vista),
      in_corso: false,
      selezione_congelata: null,
      rapporto: null,
      nome_rapporto: null,
      sottocartella: null,
      max_file: 200,
      non_trattati: [],
      residui: 0,
      nomi_cambiati: 0,
      ...this.#bloccoExtra,
    };
  }

  #statoBlocco() {
    return {
      blocco: this.vistaBlocco(),
      selezione: this.selezione,
      caselle: CASELLE_BLOCCO.map((codice) => ({ codice, etichetta: ETICHETTE[codice] ?? codice })),
    };
  }

  // A new batch from the file choice: one waiting row per document, the refused items kept.
  nuovoBlocco(aggiungi = false): unknown {
    const scelta = this.opzioni.bloccoScelta;
    if (scelta === undefined) return null;
    if (!aggiungi) {
      this.righe.length = 0;
      this.#bloccoExtra = {};
    }
    for (const doc of scelta.documenti) {
      const id = this.righe.length + 1;
      const vista: RigaVista = {
        id,
        nome: doc.nome,
        stato: "in_attesa",
        motivi: [],
        errore: null,
        id_documento: null,
        firmato: doc.firmato ?? false,
        pagine: doc.pagine.length,
        uscita: null,
        verifica: "non_eseguita",
        origine: `Pratiche › ${doc.nome}`,
        da_foto: false,
        nome_cambiato: false,
        con_avviso: false,
      };
      this.righe.push({ vista, doc });
    }
    this.#bloccoExtra = { ...this.#bloccoExtra, non_trattati: scelta.non_trattati, residui: scelta.residui };
    return { esito: "blocco", documento: null, blocco: this.vistaBlocco(), non_trattati: scelta.non_trattati, residui: scelta.residui, documenti: scelta.documenti.length, byte_estratti: 0 };
  }

  #riga(r: RigaFinta, cambio: Partial<RigaVista>): void {
    r.vista = { ...r.vista, ...cambio };
    this.opzioni.evento?.("blocco-riga", r.vista);
  }

  // Prepares every waiting row: a row with pages read by OCR is held.
  #prepara(): BloccoVista {
    for (const r of this.righe) {
      if (r.vista.stato !== "in_attesa" && r.vista.stato !== "non_elaborato") continue;
      const id = this.apri(r.doc).id;
      this.#riga(r, { stato: "in_preparazione", id_documento: id });
      const s = this.sessioni.get(id);
      if (s !== undefined) this.#rileva(s);
      const motivi = (r.doc.pagineOcr ?? []).length > 0 ? ["ocr"] : [];
      this.#riga(r, { stato: motivi.length > 0 ? "fermo" : "pronto", motivi });
    }
    this.#bloccoExtra = { ...this.#bloccoExtra, selezione_congelata: { ...this.selezione, avviso: null } };
    return this.vistaBlocco();
  }

  #apriOChiediPassword(doc: DocumentoFinto): DocumentSummaryDto {
    if (doc.password !== undefined) {
      this.protetto = doc;
      throw busta("password", "password_richiesta", "Questo PDF e' protetto da una password.");
    }
    return this.apri(doc);
  }

  #origine(s: Sessione, r: { entita?: string; manuale?: boolean; id: string }): string {
    if (r.manuale) return s.testiManuali.has(r.id) ? "manuale_testo" : "manuale_area";
    const e = s.entita.find((x) => x.id === r.entita);
    return e?.kind === "regola_utente" ? "ovunque" : "automatica";
  }

  // The source of each redaction: the finding it was made from, or none for one drawn by hand.
  readonly #fonti = new Map<string, string | null>();

  #redazione(s: Sessione, page: number, r: Rettangolo, entita: string | null): RedactionDto {
    const id = this.#uuid();
    this.#fonti.set(id, entita);
    return { id, page, ...r, origin: null };
  }

  #conOrigini(s: Sessione): RedactionDto[] {
    return s.redazioni.map((r) => {
      const entita = this.#fonti.get(r.id) ?? null;
      return {
        ...r,
        origin:
          entita === null
            ? this.#origine(s, { id: r.id, manuale: true })
            : this.#origine(s, { id: r.id, entita }),
      };
    });
  }

  #accetta(s: Sessione, e: EntityDto, si: boolean): void {
    s.redazioni = s.redazioni.filter((r) => this.#fonti.get(r.id) !== e.id);
    e.accepted = si;
    if (si) {
      for (const r of e.rects) s.redazioni.push(this.#redazione(s, e.page, r as Rettangolo, e.id));
    }
  }

  stato(s: Sessione): DetectionStateDto {
    const caselle = new Map<string, TypeBoxDto>();
    for (const e of s.entita) {
      const label = etichettaCasella(e.kind);
      const b = caselle.get(label) ?? { label, code: codiceCasella(e.kind), total: 0, checked: 0, enabled: true };
      b.total += 1;
      if (e.accepted) b.checked += 1;
      caselle.set(label, b);
    }
    const type_boxes = [...caselle.values()]
      .sort((a, b) => (a.label < b.label ? -1 : a.label > b.label ? 1 : 0))
      .map((b) => ({ ...b, enabled: !s.disattivate.has(b.label) }));
    return {
      entities: s.entita.map((e) => ({ ...e, rects: e.rects.map((r) => ({ ...r })) })),
      redactions: this.#conOrigini(s),
      filled_form_fields: 0,
      pages_not_analyzed: 0,
      pages_without_text: s.doc.pagineSenzaTesto ?? [],
      pages_ocr: s.doc.pagineOcr ?? [],
      pages_ocr_incomplete: [],
      pages_drawn_data: [],
      pages_drawn_unread: [],
      ner_error: null,
      pages_dense: [],
      type_boxes,
    };
  }

  #rileva(s: Sessione): DetectionStateDto {
    if (s.doc.fallisce !== undefined) {
      s.stato = 3;
      throw s.doc.fallisce;
    }
    s.doc.pagine.forEach((_, pagina) =>
      this.opzioni.evento?.("avanzamento", {
        id_documento: s.id,
        fase: (s.doc.pagineOcr ?? []).includes(pagina) ? "ocr" : "lettura",
        pagina,
        pagine: s.doc.pagine.length,
      }),
    );
    s.entita = [];
    s.redazioni = s.redazioni.filter((r) => this.#fonti.get(r.id) === null);
    for (const f of s.doc.entita ?? []) {
      const parole = f.parole.map((i) => s.doc.pagine[f.pagina]?.parole[i]).filter((p) => p !== undefined);
      const testo = parole.map((p) => p.testo).join(" ");
      const e: EntityDto = {
        id: this.#uuid(),
        kind: f.tipo,
        kind_label: ETICHETTE[f.tipo] ?? f.tipo,
        kind_code: f.tipo === "regola_utente" ? "cercato_da_te" : f.tipo,
        page: f.pagina,
        text: testo,
        confidence: f.confidenza ?? 1,
        needs_review: (f.confidenza ?? 1) < 0.9,
        visible: parole.every((p) => p.visibile !== false),
        reason: f.motivo ?? "checksum IBAN mod-97 valido",
        reason_code: f.codiceMotivo ?? "iban_ch",
        reason_parts: [],
        reason_pieces: null,
        accepted: false,
        needs_confirmation: f.dubbio ?? false,
        reviewed_by_user: false,
        normalized_value: normalizza(testo),
        rects: parole.map((p) => ({ x0: p.x0, y0: p.y0, x1: p.x1, y1: p.y1 })),
      };
      s.entita.push(e);
      if (f.accettata ?? true) this.#accetta(s, e, true);
    }
    s.stato = 2;
    return this.stato(s);
  }

  #token(s: Sessione, pagina: number): PageWordDto[] {
    const p = s.doc.pagine[pagina];
    if (p === undefined) {
      throw busta("motore", "pagina_fuori_intervallo", `pagina ${pagina} fuori intervallo`, {
        page: String(pagina),
        count: String(s.doc.pagine.length),
      });
    }
    return p.parole.map((w) => ({ text: w.testo, x0: w.x0, y0: w.y0, x1: w.x1, y1: w.y1, visible: w.visibile !== false }));
  }

  // The occurrences of a term: runs of words of one line whose forms match the term's words.
  #occorrenze(s: Sessione, testo: string): { pagina: number; parole: ParolaFinta[] }[] {
    const termine = normalizza(testo).split(" ");
    const trovate: { pagina: number; parole: ParolaFinta[] }[] = [];
    s.doc.pagine.forEach((p, pagina) => {
      for (let i = 0; i + termine.length <= p.parole.length; i += 1) {
        const corsa = p.parole.slice(i, i + termine.length);
        const stessaRiga = corsa.every((w) => Math.abs(w.y0 - (corsa[0] as ParolaFinta).y0) < 2);
        if (stessaRiga && corsa.every((w, j) => normalizza(w.testo) === termine[j])) trovate.push({ pagina, parole: corsa });
      }
    });
    return trovate;
  }

  #apertura(s: Sessione, testo: string): void {
    if (s.stato === 1) throw busta("rilevazione", "rilevazione_in_corso", "rilevazione in corso: aspetta che finisca");
    if ([...testo].filter((c) => !/\s/u.test(c)).length < 3) {
      throw busta("parametro", "termine_troppo_corto", "termine troppo corto", { min: "3" });
    }
  }

  #pixel(s: Sessione, pagina: number, dpi: number): Uint8Array {
    const p = s.doc.pagine[pagina];
    if (p === undefined) throw busta("motore", "pagina_fuori_intervallo", "pagina fuori intervallo");
    if (dpi < 72 || dpi > 1200) throw busta("parametro", "dpi_non_valido", `risoluzione non valida: ${dpi} dpi`);
    const w = Math.ceil((p.larghezza * dpi) / 72);
    const h = Math.ceil((p.altezza * dpi) / 72);
    const byte = new Uint8Array(8 + w * h * 3).fill(255);
    new DataView(byte.buffer).setUint32(0, w, true);
    new DataView(byte.buffer).setUint32(4, h, true);
    const k = dpi / 72;
    // Each word is a grey bar where its box is, as text looks from afar.
    for (const parola of p.parole) {
      if (parola.visibile === false) continue;
      for (let y = Math.floor(parola.y0 * k); y < Math.ceil(parola.y1 * k) && y < h; y += 1) {
        for (let x = Math.floor(parola.x0 * k); x < Math.ceil(parola.x1 * k) && x < w; x += 1) {
          byte.fill(170, 8 + (y * w + x) * 3, 8 + (y * w + x) * 3 + 3);
        }
      }
    }
    return byte;
  }

  #esegui(nome: string, a: Record<string, unknown>): unknown {
    switch (nome) {
      case "apertura_sistema_in_attesa":
        return (this.opzioni.inAttesa ?? []).length > 0;
      case "apri_da_sistema": {
        const doc = this.opzioni.inAttesa?.pop();
        if (this.opzioni.inAttesa !== undefined) this.opzioni.inAttesa.length = 0;
        return doc === undefined ? null : this.#apriOChiediPassword(doc);
      }
      case "apri_ingresso": {
        const doc = this.opzioni.scelte?.shift();
        if (doc === undefined) return null;
        return {
          esito: "singolo",
          documento: this.#apriOChiediPassword(doc),
          blocco: null,
          non_trattati: [],
          residui: 0,
          documenti: 1,
          byte_estratti: 0,
        };
      }
      case "open_document_with_password": {
        const doc = this.protetto;
        this.protetto = null;
        if (doc === null) throw busta("password", "password_nessuna_attesa", "Nessun documento sta aspettando una password.");
        if (a["password"] !== doc.password) {
          this.protetto = doc;
          throw busta("password", "password_errata", "Password errata: il documento non si e' aperto.");
        }
        const { password: _tolta, ...aperto } = doc;
        return this.apri(aperto);
      }
      case "annulla_password":
        this.protetto = null;
        return null;
      case "close_document":
        return this.sessioni.delete(String(a["documentId"]));
      case "detect_entities": {
        const s = this.#sessione(a);
        s.stato = 1;
        return this.#rileva(s);
      }
      case "list_entities":
        return this.stato(this.#sessione(a));
      case "list_redactions":
        return this.#conOrigini(this.#sessione(a));
      case "preflight_document": {
        const s = this.#sessione(a);
        return { misura_valida: true, pagine: s.doc.pagine.length, pagine_fallite: 0, zone_segnalate: 0, zone: [], ...s.doc.preflight };
      }
      case "render_page":
        return this.#pixel(this.#sessione(a), Number(a["page"]), Number(a["dpi"]));
      case "page_words":
        return this.#token(this.#sessione(a), Number(a["page"]));
      case "add_redaction":
      case "add_text_redaction": {
        const s = this.#sessione(a);
        const pagina = Number(a["page"]);
        const p = s.doc.pagine[pagina];
        if (p === undefined) throw busta("motore", "pagina_fuori_intervallo", "pagina fuori intervallo");
        const rects = nome === "add_redaction" ? [a["rect"] as Rettangolo] : (a["rects"] as Rettangolo[]);
        for (const r of rects) {
          const limitato = {
            x0: Math.min(Math.max(Math.min(r.x0, r.x1), 0), p.larghezza),
            y0: Math.min(Math.max(Math.min(r.y0, r.y1), 0), p.altezza),
            x1: Math.min(Math.max(Math.max(r.x0, r.x1), 0), p.larghezza),
            y1: Math.min(Math.max(Math.max(r.y0, r.y1), 0), p.altezza),
          };
          const red = this.#redazione(s, pagina, limitato, null);
          if (nome === "add_text_redaction") s.testiManuali.add(red.id);
          s.redazioni.push(red);
        }
        return this.#conOrigini(s);
      }
      case "remove_redaction": {
        const s = this.#sessione(a);
        const r = s.redazioni.find((x) => x.id === a["redactionId"]);
        if (r !== undefined) {
          s.redazioni = s.redazioni.filter((x) => x !== r);
          const e = s.entita.find((x) => x.id === this.#fonti.get(r.id));
          if (e !== undefined) e.accepted = false;
        }
        return this.#conOrigini(s);
      }
      case "count_everywhere": {
        const s = this.#sessione(a);
        const testo = String(a["text"]);
        this.#apertura(s, testo);
        const n = normalizza(testo);
        if (s.termini.some((t) => normalizza(t) === n)) {
          return s.entita.filter((e) => e.kind === "regola_utente" && e.normalized_value === n).length;
        }
        return this.#occorrenze(s, testo).length;
      }
      case "redact_everywhere": {
        const s = this.#sessione(a);
        const testo = String(a["text"]);
        this.#apertura(s, testo);
        s.disattivate.delete("Cercato da te");
        for (const e of s.entita.filter((x) => x.kind === "regola_utente")) this.#accetta(s, e, true);
        const n = normalizza(testo);
        if (s.termini.some((t) => normalizza(t) === n)) {
          const found = s.entita.filter((e) => e.kind === "regola_utente" && e.normalized_value === n).length;
          return { found, state: this.stato(s) };
        }
        s.termini.push(testo);
        const occorrenze = this.#occorrenze(s, testo);
        for (const o of occorrenze) {
          const e: EntityDto = {
            id: this.#uuid(),
            kind: "regola_utente",
            kind_label: "Cercato da te",
            kind_code: "cercato_da_te",
            page: o.pagina,
            text: o.parole.map((p) => p.testo).join(" "),
            confidence: 1,
            needs_review: false,
            visible: true,
            reason: "corrisponde al termine che l'utente ha cercato",
            reason_code: "cerca_utente",
            reason_parts: [],
            reason_pieces: null,
            accepted: false,
            needs_confirmation: false,
            reviewed_by_user: false,
            normalized_value: n,
            rects: o.parole.map((p) => ({ x0: p.x0, y0: p.y0, x1: p.x1, y1: p.y1 })),
          };
          s.entita.push(e);
          this.#accetta(s, e, true);
        }
        return { found: occorrenze.length, state: this.stato(s) };
      }
      case "set_entity_review": {
        const s = this.#sessione(a);
        const e = s.entita.find((x) => x.id === a["entityId"]);
        if (e === undefined) throw busta("sessione", "entita_non_del_documento", "entita' non del documento");
        this.#accetta(s, e, a["accepted"] === true);
        return this.stato(s);
      }
      case "set_type_enabled": {
        const s = this.#sessione(a);
        const label = String(a["kind"]);
        if (a["enabled"] === true) s.disattivate.delete(label);
        else s.disattivate.add(label);
        for (const e of s.entita.filter((x) => etichettaCasella(x.kind) === label)) this.#accetta(s, e, a["enabled"] === true);
        return this.stato(s);
      }
      case "set_privacy_massima": {
        const s = this.#sessione(a);
        s.privacy = a["enabled"] === true;
        return s.privacy;
      }
      case "set_doubt_value_review": {
        const s = this.#sessione(a);
        const scelte = s.entita.filter(
          (e) => e.needs_confirmation && e.kind === a["kind"] && e.normalized_value === a["value"],
        );
        if (scelte.length === 0) throw busta("sessione", "nessun_dubbio", "nessun dubbio da controllare con quel tipo e quel valore");
        for (const e of scelte) {
          e.reviewed_by_user = true;
          this.#accetta(s, e, a["accepted"] === true);
        }
        return this.stato(s);
      }
      case "confirm_all_doubts": {
        const s = this.#sessione(a);
        for (const e of s.entita) if (e.needs_confirmation && e.accepted) e.reviewed_by_user = true;
        return this.stato(s);
      }
      case "export_document": {
        const s = this.#sessione(a);
        if (s.stato < 2) throw busta("rilevazione", "rilevazione_non_conclusa", "rilevazione non ancora conclusa: l'export aspetta");
        if (this.opzioni.salvataggioAnnullato) return null;
        const stem = s.doc.nome.replace(/\.pdf$/i, "");
        const file_name = `${stem}${String(a["suffisso"] ?? "-redatto")}.pdf`;
        const directory = this.opzioni.cartellaExport ?? "/tmp/export";
        this.esportati.set(s.id, `${directory}/${file_name}`);
        const verification = {
          page_count: s.doc.pagine.length,
          has_document_info: false,
          has_xmp_metadata: false,
          has_annotations: false,
          has_forms: false,
          has_attachments: false,
          has_javascript: false,
          has_optional_content: false,
          has_outlines: false,
          has_incremental_update: false,
          has_forbidden_structure: false,
        };
        const report: ExportReportDto = {
          file_name,
          directory,
          pages: s.doc.pagine.length,
          redactions_requested: s.redazioni.length,
          redactions_painted: s.redazioni.length,
          dpi: Number(a["dpi"]),
          bytes: 1536 * s.doc.pagine.length,
          verification,
          nome_ripulito: false,
        };
        return report;
      }
      case "mostra_export":
        if (!this.esportati.has(String(a["documentId"]))) throw busta("mostra", "mostra_nessun_export", "nessun export da mostrare");
        return null;
      case "info_app":
        return { version: "0.1.0", pdfium: "prova", licenze: LICENZE_PROVA };
      case "chiudi_finestra":
        this.opzioni.chiudiFinestra?.();
        return null;
      case "traccia_evento":
        this.eventiTraccia.push(String(a["nome"]));
        return null;
      case "blocco_stato":
        return this.#statoBlocco();
      case "blocco_scegli_file":
        return this.nuovoBlocco();
      case "blocco_aggiungi_file":
        return this.nuovoBlocco(true);
      case "blocco_salva_selezione":
        this.selezione = {
          caselle_disattivate: [...(a["caselleDisattivate"] as string[])].sort(),
          privacy_massima: a["privacyMassima"] === true,
          avviso: null,
        };
        return this.#statoBlocco();
      case "blocco_prepara":
        return this.#prepara();
      case "blocco_ferma":
      case "blocco_mostra_cartella":
        return null;
      case "blocco_rivedi": {
        const r = this.righe.find((x) => x.vista.id === a["id"]);
        const s = r?.vista.id_documento === null || r === undefined ? undefined : this.sessioni.get(r.vista.id_documento);
        if (s === undefined) throw busta("blocco", "blocco_riga_non_pronta", "documento non pronto");
        return { riassunto: this.riassunto(s.id), stato: this.stato(s), privacy_massima: s.privacy, rilevazione_fallita: false, serve_password: false };
      }
      case "blocco_scegli_cartella": {
        const pronti = this.righe.filter((r) => r.vista.stato === "pronto");
        return {
          pronti: pronti.length,
          da_controllare: this.righe.filter((r) => r.vista.stato === "fermo").length,
          selezione: { ...this.selezione, avviso: null },
          ids_pronti: pronti.map((r) => r.vista.id),
        };
      }
      case "blocco_esporta": {
        const ids = a["ids"] as number[];
        for (const r of this.righe) {
          if (!ids.includes(r.vista.id)) continue;
          this.#riga(r, { stato: "esportato", uscita: r.doc.nome.replace(/\.pdf$/, `${String(a["suffisso"])}.pdf`), verifica: "ok" });
        }
        const nome = `Quarvelo ${String(a["oraLocale"])}`;
        this.#bloccoExtra = { ...this.#bloccoExtra, sottocartella: nome, rapporto: "salvato", nome_rapporto: "rapporto.csv" };
        return this.vistaBlocco();
      }
      case "blocco_salva_rapporto":
        this.#bloccoExtra = { ...this.#bloccoExtra, rapporto: "salvato", nome_rapporto: "rapporto.csv" };
        return this.vistaBlocco();
      case "ingresso_schermata":
      case "ingresso_ferma":
        return null;
      default:
        throw `Command ${nome} not found`;
    }
  }

  chiama = async (nome: string, argomenti: Record<string, unknown> = {}): Promise<unknown> => {
    this.registro.push({ nome, argomenti });
    if (this.opzioni.ritardo !== undefined) await new Promise((r) => setTimeout(r, this.opzioni.ritardo));
    return this.#esegui(nome, argomenti);
  };
}
