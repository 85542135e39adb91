// Batch mode as the page sees it: the rows the back end holds, the saved choice of check boxes and the
// pending one, the preparation and the export of the ready rows, and the dialog of items not taken.
import type {
  BloccoVista,
  Casella,
  EsitoIngresso,
  NonTrattato,
  RevisioneRiga,
  RiepilogoCartella,
  RigaVista,
  RispostaStatoBlocco,
  Selezione,
} from "../client/record";
import { isErroreIpc } from "../client/comandi";
import { chiaveEsiste, testoErrore, traduci } from "../texts/traduci";
import type { Lingua } from "../texts/lingua";
import type { Client } from "./documento";
import type { DestinoEsiti } from "./ingresso";
import { Negozio } from "./negozio";

export interface Bozza {
  disattivate: string[];
  privacyMassima: boolean;
}

export interface Nessuno {
  non_trattati: NonTrattato[];
  residui: number;
}

export interface StatoBlocco {
  aperto: boolean;
  blocco: BloccoVista | null;
  selezione: Selezione | null;
  caselle: Casella[];
  selezioneCambiata: boolean;
  bozza: Bozza | null;
  occupato: boolean;
  riepilogo: RiepilogoCartella | null;
  errore: unknown;
  esportaComunque: boolean;
  ingressoNessuno: Nessuno | null;
}

export const MAX_FILE_PREDEFINITO = 200;

// ---- Derived values ----

export function righe(s: StatoBlocco): RigaVista[] {
  return s.blocco?.righe ?? [];
}

export function occupatoBlocco(s: StatoBlocco): boolean {
  return s.occupato || s.blocco?.in_corso === true;
}

export function conta(s: StatoBlocco, ...stati: string[]): number {
  return righe(s).filter((r) => stati.includes(r.stato)).length;
}

export function daPreparare(s: StatoBlocco): RigaVista[] {
  return righe(s).filter((r) => r.stato === "in_attesa" || r.stato === "non_elaborato");
}

export function idsPronti(s: StatoBlocco): number[] {
  return righe(s)
    .filter((r) => r.stato === "pronto")
    .map((r) => r.id);
}

// Rows held only because data was read from drawn content.
export function soloDisegnate(s: StatoBlocco): RigaVista[] {
  return righe(s).filter((r) => r.stato === "fermo" && r.motivi.length === 1 && r.motivi[0] === "disegnata");
}

export function sceltaMostrata(s: StatoBlocco): Bozza {
  return {
    disattivate: s.bozza?.disattivate ?? s.selezione?.caselle_disattivate ?? [],
    privacyMassima: s.bozza?.privacyMassima ?? s.selezione?.privacy_massima ?? false,
  };
}

const ordinati = (codici: readonly string[]): string[] => [...codici].sort();

function stessiCodici(a: readonly string[], b: readonly string[]): boolean {
  return ordinati(a).join("|") === ordinati(b).join("|");
}

export function sceltaDiversa(s: StatoBlocco): boolean {
  if (s.selezione === null) return false;
  const m = sceltaMostrata(s);
  return m.privacyMassima !== s.selezione.privacy_massima || !stessiCodici(m.disattivate, s.selezione.caselle_disattivate);
}

export function chiaveRighe(b: BloccoVista | null): string | null {
  return b === null ? null : b.righe.map((r) => `${r.id}:${r.nome}`).join("|");
}

export function chiaveSelezione(sel: Selezione | null): string | null {
  return sel === null ? null : `${ordinati(sel.caselle_disattivate).join("|")}#${sel.privacy_massima ? "1" : "0"}`;
}

const due = (n: number): string => String(n).padStart(2, "0");

// The local date and time as "YYYY-MM-DD HHMM", the name the export folder takes.
export function oraLocaleAdesso(ora: Date = new Date()): string {
  return `${ora.getFullYear()}-${due(ora.getMonth() + 1)}-${due(ora.getDate())} ${due(ora.getHours())}${due(ora.getMinutes())}`;
}

export class StoreBlocco extends Negozio<StatoBlocco> {
  readonly #client: Client;
  #ora: () => Date;

  constructor(client: Client, ora: () => Date = () => new Date()) {
    super({
      aperto: false,
      blocco: null,
      selezione: null,
      caselle: [],
      selezioneCambiata: false,
      bozza: null,
      occupato: false,
      riepilogo: null,
      errore: null,
      esportaComunque: false,
      ingressoNessuno: null,
    });
    this.#client = client;
    this.#ora = ora;
  }

  // Whether a document is the session of one of the rows.
  possiede(documentId: string): boolean {
    return righe(this.stato).some((r) => r.id_documento === documentId);
  }

  async #chiama<T>(nome: string, argomenti?: Record<string, unknown>): Promise<{ r: T } | null> {
    try {
      return { r: (await this.#client.chiama(nome, argomenti)) as T };
    } catch (e) {
      this.aggiorna({ errore: e });
      return null;
    }
  }

  #stato(lingua: Lingua | undefined): Promise<{ r: RispostaStatoBlocco } | null> {
    return this.#chiama<RispostaStatoBlocco>("blocco_stato", lingua === undefined ? {} : { lingua });
  }

  async apri(lingua?: Lingua): Promise<void> {
    this.aggiorna({ aperto: true, errore: null });
    const a = await this.#stato(lingua);
    if (a === null) return;
    const { blocco, selezione, caselle } = a.r;
    this.aggiorna((s) => {
      const resta =
        chiaveRighe(s.blocco) === chiaveRighe(blocco) && chiaveSelezione(s.selezione) === chiaveSelezione(selezione);
      return { blocco, selezione, caselle, bozza: resta ? s.bozza : null };
    });
  }

  async riallinea(lingua?: Lingua): Promise<void> {
    const a = await this.#stato(lingua);
    if (a === null) return;
    const { blocco, selezione, caselle } = a.r;
    this.aggiorna({ blocco, selezione, caselle, selezioneCambiata: false, bozza: null, riepilogo: null });
  }

  async riallineaSeSelezioneCambiata(e: unknown): Promise<void> {
    if (isErroreIpc(e) && e.code === "blocco_selezione_cambiata") await this.riallinea();
  }

  nascondi(): void {
    this.aggiorna({ aperto: false, riepilogo: null });
  }

  // A new batch from the input job: the pending choice belongs to the old one.
  nuovoBlocco(blocco: BloccoVista): void {
    this.aggiorna({ blocco, selezioneCambiata: false, bozza: null, riepilogo: null, esportaComunque: false });
  }

  // Items not taken: the input job found nothing to open.
  mostraNessuno(esito: Pick<EsitoIngresso, "non_trattati" | "residui">): void {
    this.aggiorna({ ingressoNessuno: { non_trattati: esito.non_trattati, residui: esito.residui } });
  }

  async scegliFile(lingua: Lingua): Promise<void> {
    this.aggiorna({ errore: null });
    const a = await this.#chiama<EsitoIngresso | null>("blocco_scegli_file", { lingua });
    if (a === null || a.r === null) return;
    const esito = a.r;
    if (esito.esito === "blocco" && esito.blocco !== null) this.nuovoBlocco(esito.blocco as BloccoVista);
    else this.mostraNessuno(esito);
  }

  impostaBozza(bozza: Bozza): void {
    this.aggiorna({ bozza });
  }

  scartaBozza(): void {
    this.aggiorna({ bozza: null });
  }

  scegliEsportaComunque(si: boolean): void {
    this.aggiorna({ esportaComunque: si });
  }

  annullaConferma(): void {
    this.aggiorna({ riepilogo: null });
  }

  chiudiNessuno(): void {
    this.aggiorna({ ingressoNessuno: null });
  }

  chiudiErrore(): void {
    this.aggiorna({ errore: null });
  }

  async salvaSelezione(disattivate: string[], privacyMassima: boolean): Promise<void> {
    this.aggiorna({ errore: null });
    const prima = this.stato;
    const preparate = righe(prima).some((r) => !["in_attesa", "esportato", "esportato_a_mano"].includes(r.stato));
    const congelata = prima.blocco?.selezione_congelata ?? null;
    const diversaDaCongelata =
      congelata !== null &&
      (congelata.privacy_massima !== privacyMassima || !stessiCodici(congelata.caselle_disattivate, disattivate));
    const a = await this.#chiama<RispostaStatoBlocco>("blocco_salva_selezione", {
      caselleDisattivate: disattivate,
      privacyMassima,
    });
    if (a === null) return;
    const { blocco, selezione, caselle } = a.r;
    this.aggiorna((s) => ({
      blocco,
      selezione,
      caselle,
      selezioneCambiata: preparate && diversaDaCongelata,
      bozza: chiaveSelezione(s.selezione) === chiaveSelezione(selezione) ? s.bozza : null,
      riepilogo: null,
    }));
  }

  async prepara(): Promise<void> {
    this.aggiorna({ occupato: true, errore: null, selezioneCambiata: false, riepilogo: null });
    const a = await this.#chiama<BloccoVista>("blocco_prepara", {});
    this.aggiorna(a === null ? { occupato: false } : { occupato: false, blocco: a.r });
  }

  async ferma(): Promise<void> {
    await this.#chiama("blocco_ferma");
  }

  async rivedi(id: number): Promise<RevisioneRiga | null> {
    this.aggiorna({ errore: null });
    const a = await this.#chiama<RevisioneRiga>("blocco_rivedi", { id });
    return a?.r ?? null;
  }

  async iniziaEsportazione(): Promise<void> {
    this.aggiorna({ errore: null });
    try {
      const r = (await this.#client.chiama("blocco_scegli_cartella")) as RiepilogoCartella | null;
      if (r !== null) this.aggiorna({ riepilogo: r });
    } catch (e) {
      await this.riallineaSeSelezioneCambiata(e);
      this.aggiorna({ errore: e });
    }
  }

  async confermaEsportazione(dpi: number, suffisso: string, lingua: Lingua): Promise<void> {
    const riepilogo = this.stato.riepilogo;
    if (riepilogo === null) return;
    const idsAvviso = this.stato.esportaComunque ? soloDisegnate(this.stato).map((r) => r.id) : [];
    this.aggiorna({ occupato: true, errore: null });
    try {
      const blocco = (await this.#client.chiama("blocco_esporta", {
        ids: riepilogo.ids_pronti,
        idsAvviso,
        dpi,
        suffisso,
        lingua,
        oraLocale: oraLocaleAdesso(this.#ora()),
      })) as BloccoVista;
      this.aggiorna({ blocco, occupato: false, riepilogo: null, esportaComunque: false });
    } catch (e) {
      await this.riallineaSeSelezioneCambiata(e);
      this.aggiorna({ occupato: false, riepilogo: null, errore: e });
    }
  }

  async salvaRapporto(lingua: Lingua): Promise<void> {
    this.aggiorna({ errore: null });
    const a = await this.#chiama<BloccoVista>("blocco_salva_rapporto", { lingua });
    if (a !== null) this.aggiorna({ blocco: a.r });
  }

  async mostraCartella(): Promise<void> {
    await this.#chiama("blocco_mostra_cartella");
  }

  // A row event: replaces the row with the same id; a row not in the list (or no batch yet) is ignored.
  aggiornaRiga(riga: RigaVista): void {
    const b = this.stato.blocco;
    if (b === null || !b.righe.some((r) => r.id === riga.id)) return;
    this.aggiorna({ blocco: { ...b, righe: b.righe.map((r) => (r.id === riga.id ? riga : r)) } });
  }
}

interface DocumentoAperto {
  readonly stato: { document: { id: string } | null };
  closeDocument(): Promise<void>;
  iscrivi(f: () => void): () => void;
}

// Closes the open document when the row it came from went away (a new batch, a row removed or
// renamed) or went back to waiting. Remembers, for every row with a session, which row that was.
// Gives the release action.
export function sorvegliaRighe(blocco: StoreBlocco, documento: DocumentoAperto): () => void {
  const provenienza = new Map<string, string>();
  const controlla = (): void => {
    const tutte = righe(blocco.stato);
    for (const r of tutte) if (r.id_documento !== null) provenienza.set(r.id_documento, `${r.id}:${r.nome}`);
    const aperto = documento.stato.document?.id;
    if (aperto === undefined) return;
    const da = provenienza.get(aperto);
    if (da === undefined) return;
    const riga = tutte.find((r) => `${r.id}:${r.nome}` === da);
    if (riga !== undefined && riga.stato !== "in_attesa") return;
    provenienza.delete(aperto);
    void documento.closeDocument();
  };
  const via = [blocco.iscrivi(controlla), documento.iscrivi(controlla)];
  controlla();
  return () => {
    for (const v of via) v();
  };
}

// Where the input job's results go that are not one document: new rows open the batch dialog with
// the saved choice (the pending one belonged to the earlier rows); nothing taken opens the dialog of
// items not taken, which the next input closes.
export function destinoBlocco(blocco: StoreBlocco): DestinoEsiti {
  return {
    blocco() {
      blocco.scartaBozza();
      void blocco.apri();
    },
    nessuno: (esito) => blocco.mostraNessuno(esito),
    primaDiIniziare: () => blocco.chiudiNessuno(),
  };
}

interface Revisione {
  chiediConferma(procedi: () => void): void;
  apriRevisione(r: RevisioneRiga): void;
}

// Shows a prepared row in the workspace: unexported changes of the open document are settled first,
// then the dialog steps aside for the row's document (no new analysis).
export async function rivediRiga(blocco: StoreBlocco, documento: Revisione, id: number): Promise<void> {
  const r = await blocco.rivedi(id);
  if (r === null) return;
  documento.chiediConferma(() => {
    blocco.nascondi();
    documento.apriRevisione(r);
  });
}

// ---- Texts of the rows and of items not taken ----

// Whether the open document belongs to a batch row that is not yet exported.
export function documentoDiRigaAperta(s: StatoBlocco, documentId: string | null | undefined): boolean {
  if (documentId === null || documentId === undefined) return false;
  return righe(s).some(
    (r) => r.id_documento === documentId && r.stato !== "esportato" && r.stato !== "esportato_a_mano",
  );
}

// The details of a row: its motives, its error, the signature, its progress and where it went.
export function dettagliRiga(r: RigaVista, progresso: string | null): string {
  const parti: string[] = [];
  for (const m of r.motivi) {
    const k = `blocco.motivo.${m}`;
    parti.push(chiaveEsiste(k) ? traduci(k) : m);
  }
  if (r.errore !== null) {
    parti.push(
      testoErrore({ category: "blocco", code: r.errore, params: r.errore_parametri ?? {}, message: r.errore }),
    );
  }
  if (r.firmato) parti.push(traduci("blocco.firmato"));
  if (r.stato === "in_preparazione" && progresso !== null) parti.push(progresso);
  const testo = parti.join(" · ");
  return r.uscita !== null ? `${testo} → ${r.uscita}` : testo;
}

export function nomeRiga(r: RigaVista): string {
  let nome = r.nome;
  if (r.da_foto) nome += ` (${traduci("ingresso.foto")})`;
  if (r.origine !== "" && r.origine !== r.nome) nome += ` · ${r.origine}`;
  return nome;
}

export function testoStatoRiga(stato: string): string {
  const k = `blocco.stato.${stato}`;
  return chiaveEsiste(k) ? traduci(k) : stato;
}

// The reason an item was not taken, with its detail (the file type, or the earlier copy's name).
export function motivoNonTrattato(v: NonTrattato): string {
  const k = `ingresso.motivo.${v.motivo}`;
  return chiaveEsiste(k) ? traduci(k, { dettaglio: v.dettaglio ?? "" }) : v.motivo;
}

// A row as an event carries it; null when the payload is no row.
export function rigaDaEvento(p: unknown): RigaVista | null {
  if (typeof p !== "object" || p === null) return null;
  const r = p as Partial<RigaVista>;
  if (typeof r.id !== "number" || typeof r.stato !== "string" || typeof r.nome !== "string") return null;
  return {
    id: r.id,
    nome: r.nome,
    stato: r.stato,
    motivi: Array.isArray(r.motivi) ? r.motivi.filter((m): m is string => typeof m === "string") : [],
    errore: typeof r.errore === "string" ? r.errore : null,
    id_documento: typeof r.id_documento === "string" ? r.id_documento : null,
    firmato: r.firmato === true,
    pagine: typeof r.pagine === "number" ? r.pagine : 0,
    uscita: typeof r.uscita === "string" ? r.uscita : null,
    verifica: typeof r.verifica === "string" ? r.verifica : "non_eseguita",
    origine: typeof r.origine === "string" ? r.origine : "",
    da_foto: r.da_foto === true,
    nome_cambiato: r.nome_cambiato === true,
    con_avviso: r.con_avviso === true,
  };
}

