// The open document: its summary, its detection state and redactions, the page tool and zoom, the
// dialogs of one document and every change not yet exported. Its actions are the only way the views
// talk to the back end about the open document; an answer that arrives for a document that is no
// longer open is dropped.
import type {
  DensePageDto,
  DetectionStateDto,
  DocumentSummaryDto,
  EntityDto,
  ExportReportDto,
  PreflightDto,
  RedactEverywhereDto,
  RedactionDto,
  Rettangolo,
  RevisioneRiga,
  TypeBoxDto,
} from "../client/record";
import { type Archivio, archivioPagina, linguaCorrente } from "../texts/lingua";
import { testoErrore, traduci, traduciPlurale } from "../texts/traduci";
import { nuoviIdManuali, zoomMeno, zoomPiu } from "./derivazioni";
import { Negozio } from "./negozio";

// How the stores reach the back end: the command client, or a scripted one in the tests.
export interface Client {
  chiama(nome: string, argomenti?: Record<string, unknown>): Promise<unknown>;
}

export type Modo = "seleziona" | "area" | "testo";

export interface Preflight {
  stato: "inattivo" | "in-corso" | "fatto" | "errore";
  report: PreflightDto | null;
}

export interface RicercaOvunque {
  testo: string;
  ids: string[];
  volte: number;
}

export type FonteOvunque = { found: number; testo: string } | { errore: unknown } | null;

// An action waiting behind the unsaved-changes dialog, and what giving it up means.
export interface Conferma {
  procedi: () => void;
  rinuncia?: () => void;
}

export interface StatoDocumento {
  document: DocumentSummaryDto | null;
  currentPage: number;
  redactions: RedactionDto[];
  selectedRedactionId: string | null;
  modo: Modo;
  zoom: number;
  annulla: string[][];
  ricercheOvunque: RicercaOvunque[];
  suggerimentoVisto: boolean;
  dpi: number;
  entities: EntityDto[];
  filledFormFields: number;
  pagesNotAnalyzed: number;
  pagesWithoutText: number[];
  pagesOcr: number[];
  pagesOcrIncomplete: number[];
  pagesDrawnData: number[];
  pagesDrawnUnread: number[];
  pagesDense: DensePageDto[];
  nerError: string | null;
  detectionFailed: boolean;
  typeBoxes: TypeBoxDto[];
  privacyMassima: boolean;
  isRedactingEverywhere: boolean;
  redactEverywhereMessage: string | null;
  redactEverywhereSource: FonteOvunque;
  preflight: Preflight;
  isOpening: boolean;
  isExporting: boolean;
  isDetecting: boolean;
  errorMessage: string | null;
  errorSource: unknown;
  passwordPrompt: string | null;
  passwordSource: unknown;
  exportReport: ExportReportDto | null;
  modificheNonEsportate: boolean;
  confermaPendente: Conferma | null;
}

export const CHIAVE_SUGGERIMENTO = "quarvelo.suggerimento_copri_a_mano";

const PREFLIGHT_INATTIVO: Preflight = { stato: "inattivo", report: null };

// The fields of one document, as they are before any document is installed.
function campiDocumento(): Omit<
  StatoDocumento,
  "suggerimentoVisto" | "dpi" | "errorMessage" | "errorSource" | "passwordPrompt" | "passwordSource" | "isOpening"
> {
  return {
    document: null,
    currentPage: 0,
    redactions: [],
    selectedRedactionId: null,
    modo: "seleziona",
    zoom: 1,
    annulla: [],
    ricercheOvunque: [],
    entities: [],
    filledFormFields: 0,
    pagesNotAnalyzed: 0,
    pagesWithoutText: [],
    pagesOcr: [],
    pagesOcrIncomplete: [],
    pagesDrawnData: [],
    pagesDrawnUnread: [],
    pagesDense: [],
    nerError: null,
    detectionFailed: false,
    typeBoxes: [],
    privacyMassima: false,
    isRedactingEverywhere: false,
    redactEverywhereMessage: null,
    redactEverywhereSource: null,
    preflight: PREFLIGHT_INATTIVO,
    isExporting: false,
    isDetecting: false,
    exportReport: null,
    modificheNonEsportate: false,
    confermaPendente: null,
  };
}

// The detection state copied from a view of the back end.
function campiDaStato(s: DetectionStateDto): Partial<StatoDocumento> {
  return {
    entities: s.entities ?? [],
    redactions: s.redactions ?? [],
    filledFormFields: s.filled_form_fields ?? 0,
    pagesNotAnalyzed: s.pages_not_analyzed ?? 0,
    pagesWithoutText: s.pages_without_text ?? [],
    pagesOcr: s.pages_ocr ?? [],
    pagesOcrIncomplete: s.pages_ocr_incomplete ?? [],
    pagesDrawnData: s.pages_drawn_data ?? [],
    pagesDrawnUnread: s.pages_drawn_unread ?? [],
    pagesDense: s.pages_dense ?? [],
    nerError: s.ner_error ?? null,
    typeBoxes: s.type_boxes ?? [],
  };
}

// The review answer: the findings, their redactions and the type boxes.
function campiDiRevisione(s: DetectionStateDto): Partial<StatoDocumento> {
  return { entities: s.entities ?? [], redactions: s.redactions ?? [], typeBoxes: s.type_boxes ?? [] };
}

function isPassword(e: unknown): boolean {
  return typeof e === "object" && e !== null && (e as { category?: unknown }).category === "password";
}

// The text of a redact-everywhere result, in the current language.
export function testoOvunque(fonte: FonteOvunque): string | null {
  if (fonte === null) return null;
  if ("errore" in fonte) return testoErrore(fonte.errore);
  return fonte.found === 0
    ? traduci("ovunque.non_trovato", { testo: fonte.testo })
    : traduciPlurale("ovunque.trovato", fonte.found, { testo: fonte.testo });
}

// The searches everywhere that still cover something once the redactions are `dopo`: a search whose
// every cover is gone (undone, or taken away) leaves the list, and its result line under the search
// field goes with it.
function ricercheRimaste(s: StatoDocumento, dopo: readonly RedactionDto[]): Partial<StatoDocumento> {
  const restano = new Set(dopo.map((r) => r.id));
  const rimaste = s.ricercheOvunque.filter((r) => r.ids.some((id) => restano.has(id)));
  const fonte = s.redactEverywhereSource;
  const andata =
    fonte !== null &&
    "testo" in fonte &&
    s.ricercheOvunque.some((r) => r.testo === fonte.testo && !rimaste.includes(r)) &&
    !rimaste.some((r) => r.testo === fonte.testo);
  return andata
    ? { ricercheOvunque: rimaste, redactEverywhereSource: null, redactEverywhereMessage: null }
    : { ricercheOvunque: rimaste };
}

export interface OpzioniDocumento {
  client: Client;
  archivio?: Archivio;
  // Whether a document belongs to a batch row: such a session is the batch's, and replacing it on
  // screen does not close it.
  delBlocco?: (documentId: string) => boolean;
}

export class StoreDocumento extends Negozio<StatoDocumento> {
  readonly #client: Client;
  readonly #archivio: Archivio;
  readonly #delBlocco: (documentId: string) => boolean;
  // Documents shown from a batch row by this page.
  readonly #daRevisione = new Set<string>();
  // Changes made in this page's life; an export compares it before and after.
  #modifiche = 0;
  // The change count at which the user last agreed to lose unexported changes.
  #perditaAccettata: number | null = null;
  // A close of the window asked for while an export ran.
  #chiusuraInAttesa = false;

  constructor(opzioni: OpzioniDocumento) {
    const archivio = opzioni.archivio ?? archivioPagina;
    super({
      ...campiDocumento(),
      suggerimentoVisto: archivio.leggi(CHIAVE_SUGGERIMENTO) === "1",
      dpi: 200,
      errorMessage: null,
      errorSource: null,
      passwordPrompt: null,
      passwordSource: null,
      isOpening: false,
    });
    this.#client = opzioni.client;
    this.#archivio = archivio;
    this.#delBlocco = opzioni.delBlocco ?? (() => false);
  }

  get contatoreModifiche(): number {
    return this.#modifiche;
  }

  #idAperto(): string | null {
    return this.stato.document?.id ?? null;
  }

  #mostraErrore(e: unknown): void {
    this.aggiorna({ errorMessage: testoErrore(e), errorSource: e });
  }

  #segnaModifica(): void {
    this.#modifiche += 1;
    this.aggiorna({ modificheNonEsportate: true });
  }

  // Runs a command for the open document; its answer or failure is used only while that document is
  // still open. Resolves with whether an answer was used.
  async #dopoComando<T>(nome: string, argomenti: Record<string, unknown>, usa: (r: T) => void): Promise<boolean> {
    const id = this.#idAperto();
    if (id === null) return false;
    try {
      const r = (await this.#client.chiama(nome, { documentId: id, ...argomenti })) as T;
      if (this.#idAperto() !== id) return false;
      usa(r);
      return true;
    } catch (e) {
      if (this.#idAperto() === id) this.#mostraErrore(e);
      return false;
    }
  }

  // The session behind a document that leaves the screen is closed, unless a batch row owns it.
  #chiudiSessione(id: string): void {
    if (this.#delBlocco(id) || this.#daRevisione.has(id)) return;
    this.#client.chiama("close_document", { documentId: id }).catch(() => {});
  }

  #lasciaDocumento(nuovo: string): void {
    const vecchio = this.#idAperto();
    if (vecchio !== null && vecchio !== nuovo) this.#chiudiSessione(vecchio);
  }

  // ---- Confirmation of unexported changes ----

  chiediConferma(procedi: () => void, rinuncia?: () => void): void {
    if (!this.stato.modificheNonEsportate) {
      procedi();
      return;
    }
    this.aggiorna({ confermaPendente: rinuncia === undefined ? { procedi } : { procedi, rinuncia } });
  }

  confermaProcedi(): void {
    const c = this.stato.confermaPendente;
    this.aggiorna({ confermaPendente: null });
    this.#perditaAccettata = this.#modifiche;
    c?.procedi();
  }

  confermaAnnulla(): void {
    const c = this.stato.confermaPendente;
    this.aggiorna({ confermaPendente: null });
    c?.rinuncia?.();
  }

  // Installs a document the user did not ask for over the open one only after the unexported changes
  // were settled; given up, its new session is closed again.
  installaConConferma(summary: DocumentSummaryDto): void {
    const giaAccettata = this.#perditaAccettata === this.#modifiche;
    if (!this.stato.modificheNonEsportate || giaAccettata || this.#idAperto() === summary.id) {
      void this.caricaDocumento(summary);
      return;
    }
    this.chiediConferma(
      () => void this.caricaDocumento(summary),
      () => this.#chiudiSessione(summary.id),
    );
  }

  // ---- Opening ----

  apriDaRiassunto(summary: DocumentSummaryDto): Promise<void> {
    this.aggiorna({ errorMessage: null, errorSource: null, passwordPrompt: null, passwordSource: null });
    return this.caricaDocumento(summary);
  }

  async caricaDocumento(summary: DocumentSummaryDto): Promise<void> {
    this.#lasciaDocumento(summary.id);
    this.aggiorna({
      ...campiDocumento(),
      exportReport: this.stato.exportReport,
      document: summary,
      privacyMassima: summary.privacy_massima ?? false,
      isOpening: false,
      passwordPrompt: null,
      passwordSource: null,
      isDetecting: true,
    });
    const id = summary.id;
    try {
      const r = (await this.#client.chiama("detect_entities", { documentId: id })) as DetectionStateDto;
      if (this.#idAperto() !== id) return;
      this.aggiorna({ ...campiDaStato(r), detectionFailed: false, isDetecting: false });
    } catch (e) {
      if (this.#idAperto() !== id) return;
      this.aggiorna({ isDetecting: false, detectionFailed: true, errorMessage: testoErrore(e), errorSource: e });
    }
    this.#chiediPreflight(id);
  }

  #chiediPreflight(id: string): void {
    this.aggiorna({ preflight: { stato: "in-corso", report: null } });
    this.#client.chiama("preflight_document", { documentId: id }).then(
      (r) => {
        if (this.#idAperto() === id) this.aggiorna({ preflight: { stato: "fatto", report: r as PreflightDto } });
      },
      () => {
        if (this.#idAperto() === id) this.aggiorna({ preflight: { stato: "errore", report: null } });
      },
    );
  }

  async richiestaApertura(): Promise<void> {
    let attesa: unknown;
    try {
      attesa = await this.#client.chiama("apertura_sistema_in_attesa");
    } catch {
      return;
    }
    if (attesa === true) this.chiediConferma(() => void this.apriDaSistema());
  }

  // A failure of an opening: a password request becomes the password dialog, anything else the bar.
  mostraFallimentoApertura(e: unknown): void {
    if (isPassword(e)) this.aggiorna({ isOpening: false, passwordPrompt: testoErrore(e), passwordSource: e });
    else this.aggiorna({ isOpening: false, errorMessage: testoErrore(e), errorSource: e });
  }

  async apriDaSistema(): Promise<void> {
    this.aggiorna({ isOpening: true, errorMessage: null, errorSource: null, passwordPrompt: null, passwordSource: null });
    try {
      const r = (await this.#client.chiama("apri_da_sistema")) as DocumentSummaryDto | null;
      if (r === null) this.aggiorna({ isOpening: false });
      else await this.caricaDocumento(r);
    } catch (e) {
      this.mostraFallimentoApertura(e);
    }
  }

  async submitPassword(password: string): Promise<void> {
    this.aggiorna({ isOpening: true, errorMessage: null, errorSource: null });
    try {
      const r = (await this.#client.chiama("open_document_with_password", { password })) as DocumentSummaryDto;
      this.aggiorna({ isOpening: false, passwordPrompt: null, passwordSource: null });
      this.installaConConferma(r);
    } catch (e) {
      if (isPassword(e)) this.aggiorna({ isOpening: false, passwordPrompt: testoErrore(e), passwordSource: e });
      else
        this.aggiorna({
          isOpening: false,
          passwordPrompt: null,
          passwordSource: null,
          errorMessage: testoErrore(e),
          errorSource: e,
        });
    }
  }

  dismissPasswordPrompt(): void {
    this.aggiorna({ passwordPrompt: null, passwordSource: null });
  }

  annullaPassword(): void {
    this.dismissPasswordPrompt();
    this.#client.chiama("annulla_password").catch(() => {});
  }

  async closeDocument(): Promise<void> {
    const id = this.#idAperto();
    if (id === null) return;
    let fallimento: { e: unknown } | null = null;
    try {
      await this.#client.chiama("close_document", { documentId: id });
    } catch (e) {
      fallimento = { e };
    }
    if (this.#idAperto() !== id) return;
    this.aggiorna({
      ...campiDocumento(),
      ...(fallimento === null ? {} : { errorMessage: testoErrore(fallimento.e), errorSource: fallimento.e }),
    });
  }

  // ---- Page, tool, zoom ----

  setCurrentPage(posizione: number): void {
    this.aggiorna({ currentPage: posizione, selectedRedactionId: null });
  }

  setModo(modo: Modo): void {
    this.aggiorna({ modo, selectedRedactionId: null });
  }

  setZoom(zoom: number): void {
    this.aggiorna({ zoom });
  }

  zoomPiu(): void {
    this.aggiorna((s) => ({ zoom: zoomPiu(s.zoom) }));
  }

  zoomMeno(): void {
    this.aggiorna((s) => ({ zoom: zoomMeno(s.zoom) }));
  }

  selectRedaction(id: string | null): void {
    this.aggiorna({ selectedRedactionId: id });
  }

  setDpi(dpi: number): void {
    this.aggiorna({ dpi });
  }

  chiudiSuggerimento(): void {
    this.#archivio.scrivi(CHIAVE_SUGGERIMENTO, "1");
    this.aggiorna({ suggerimentoVisto: true });
  }

  dismissExportReport(): void {
    this.aggiorna({ exportReport: null });
  }

  dismissError(): void {
    this.aggiorna({ errorMessage: null, errorSource: null });
  }

  dismissPreflight(): void {
    this.aggiorna({ preflight: PREFLIGHT_INATTIVO });
  }

  // ---- Redactions ----

  #conNuoveManuali(nuova: RedactionDto[]): void {
    const ids = nuoviIdManuali(this.stato.redactions, nuova);
    this.#segnaModifica();
    this.aggiorna((s) => ({ redactions: nuova, annulla: ids.length > 0 ? [...s.annulla, ids] : s.annulla }));
  }

  async addRedaction(page: number, rect: Rettangolo): Promise<void> {
    await this.#dopoComando<RedactionDto[]>("add_redaction", { page, rect }, (r) => this.#conNuoveManuali(r));
  }

  async addTextRedaction(page: number, rects: readonly Rettangolo[]): Promise<void> {
    if (rects.length === 0) return;
    await this.#dopoComando<RedactionDto[]>("add_text_redaction", { page, rects }, (r) => this.#conNuoveManuali(r));
  }

  async removeRedaction(redactionId: string): Promise<void> {
    const id = this.#idAperto();
    if (id === null) return;
    let dopo: RedactionDto[];
    try {
      dopo = (await this.#client.chiama("remove_redaction", { documentId: id, redactionId })) as RedactionDto[];
    } catch (e) {
      if (this.#idAperto() === id) this.#mostraErrore(e);
      return;
    }
    if (this.#idAperto() !== id) return;
    await this.#dopoComando<DetectionStateDto>("list_entities", {}, (s) => {
      this.#segnaModifica();
      this.aggiorna({
        ...ricercheRimaste(this.stato, dopo),
        redactions: dopo,
        selectedRedactionId: null,
        entities: s.entities ?? [],
        pagesDense: s.pages_dense ?? [],
        typeBoxes: s.type_boxes ?? [],
      });
    });
  }

  // Removes, one after another, those of the ids that still exist.
  async rimuoviTutte(ids: readonly string[]): Promise<void> {
    for (const id of ids) {
      if (this.stato.redactions.some((r) => r.id === id)) await this.removeRedaction(id);
    }
  }

  // Undoes the latest group of manual redactions that still has one; groups already gone are dropped.
  async annullaUltima(): Promise<void> {
    for (;;) {
      const gruppo = this.stato.annulla.at(-1);
      if (gruppo === undefined) return;
      this.aggiorna((s) => ({ annulla: s.annulla.slice(0, -1) }));
      const presenti = new Set(this.stato.redactions.map((r) => r.id));
      const restano = gruppo.filter((id) => presenti.has(id));
      if (restano.length > 0) {
        for (const id of restano) await this.removeRedaction(id);
        return;
      }
    }
  }

  // ---- Review ----

  #revisione(nome: string, argomenti: Record<string, unknown>): Promise<boolean> {
    return this.#dopoComando<DetectionStateDto>(nome, argomenti, (s) => {
      this.#segnaModifica();
      this.aggiorna(campiDiRevisione(s));
    });
  }

  setEntityReview(entityId: string, accepted: boolean): Promise<boolean> {
    return this.#revisione("set_entity_review", { entityId, accepted });
  }

  setDoubtValueReview(kind: string, value: string, accepted: boolean): Promise<boolean> {
    return this.#revisione("set_doubt_value_review", { kind, value, accepted });
  }

  confirmAllDoubts(): Promise<boolean> {
    return this.#revisione("confirm_all_doubts", {});
  }

  setTypeEnabled(kind: string, enabled: boolean): Promise<boolean> {
    return this.#revisione("set_type_enabled", { kind, enabled });
  }

  // Reviews the entities one after another, each after the previous answer.
  async rivediInSequenza(ids: readonly string[], accepted: boolean): Promise<void> {
    for (const id of ids) {
      if (!(await this.setEntityReview(id, accepted))) return;
    }
  }

  async setPrivacyMassima(enabled: boolean): Promise<void> {
    await this.#dopoComando<boolean>("set_privacy_massima", { enabled }, (r) => {
      if (r !== this.stato.privacyMassima) this.#segnaModifica();
      this.aggiorna({ privacyMassima: r });
    });
  }

  async redactEverywhere(testo: string): Promise<void> {
    const id = this.#idAperto();
    if (id === null) return;
    this.aggiorna({ isRedactingEverywhere: true, redactEverywhereMessage: null, redactEverywhereSource: null });
    try {
      const r = (await this.#client.chiama("redact_everywhere", { documentId: id, text: testo })) as RedactEverywhereDto;
      if (this.#idAperto() !== id) return;
      const ids = nuoviIdManuali(this.stato.redactions, r.state.redactions ?? []);
      if (r.found > 0) this.#segnaModifica();
      const fonte = { found: r.found, testo };
      this.aggiorna((s) => ({
        entities: r.state.entities ?? [],
        redactions: r.state.redactions ?? [],
        pagesDense: r.state.pages_dense ?? [],
        typeBoxes: r.state.type_boxes ?? [],
        isRedactingEverywhere: false,
        redactEverywhereSource: fonte,
        redactEverywhereMessage: testoOvunque(fonte),
        annulla: ids.length > 0 ? [...s.annulla, ids] : s.annulla,
        ricercheOvunque: ids.length > 0 ? [...s.ricercheOvunque, { testo, ids, volte: r.found }] : s.ricercheOvunque,
      }));
    } catch (e) {
      if (this.#idAperto() !== id) return;
      this.aggiorna({
        isRedactingEverywhere: false,
        redactEverywhereMessage: testoErrore(e),
        redactEverywhereSource: { errore: e },
      });
    }
  }

  // ---- Export ----

  async runExport(): Promise<void> {
    const id = this.#idAperto();
    if (id === null) return;
    const prima = this.#modifiche;
    this.aggiorna({ isExporting: true, errorMessage: null, errorSource: null });
    try {
      const r = (await this.#client.chiama("export_document", {
        documentId: id,
        dpi: this.stato.dpi,
        suffisso: traduci("export.suffisso"),
        lingua: linguaCorrente(),
      })) as ExportReportDto | null;
      if (this.#idAperto() === id) {
        this.aggiorna({ isExporting: false });
        if (r !== null) {
          this.aggiorna({
            exportReport: r,
            ...(this.#modifiche === prima ? { modificheNonEsportate: false } : {}),
          });
        }
      }
    } catch (e) {
      if (this.#idAperto() === id) this.aggiorna({ isExporting: false, errorMessage: testoErrore(e), errorSource: e });
    }
    if (this.#chiusuraInAttesa) {
      this.#chiusuraInAttesa = false;
      this.richiestaChiusura();
    }
  }

  // ---- The window's close request ----

  // Closes the window once nothing would be lost: an export that runs is waited for (its temporary
  // file must not be left behind), unexported changes are confirmed first.
  richiestaChiusura(): void {
    if (this.stato.isExporting) {
      this.#chiusuraInAttesa = true;
      return;
    }
    this.chiediConferma(() => {
      this.#client.chiama("chiudi_finestra").catch((e: unknown) => this.#mostraErrore(e));
    });
  }

  // ---- A prepared batch row as the open document ----

  apriRevisione(r: RevisioneRiga): void {
    if (r.serve_password || r.riassunto === null || r.stato === null) {
      const e = {
        category: "password",
        code: "password_richiesta",
        params: {},
        message: "Questo PDF e' protetto da una password.",
      };
      this.aggiorna({ passwordPrompt: testoErrore(e), passwordSource: e });
      return;
    }
    const riassunto = r.riassunto;
    this.#lasciaDocumento(riassunto.id);
    this.#daRevisione.add(riassunto.id);
    this.aggiorna({
      ...campiDocumento(),
      ...campiDaStato(r.stato),
      document: riassunto,
      detectionFailed: r.rilevazione_fallita,
      privacyMassima: r.privacy_massima,
      isOpening: false,
      errorMessage: null,
      errorSource: null,
      passwordPrompt: null,
      passwordSource: null,
    });
    this.#chiediPreflight(riassunto.id);
  }
}
