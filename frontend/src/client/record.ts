// The records the back end answers with, as the page reads them. Members the page does not read are
// left out; a member the back end may send as null is typed so.

export interface PageSizeDto {
  index: number;
  width_pt: number | null;
  height_pt: number | null;
}

export interface DocumentSummaryDto {
  id: string;
  file_name: string;
  pages: PageSizeDto[];
  firmato: boolean;
  troncato: boolean;
  privacy_massima?: boolean;
}

export interface RettangoloDto {
  x0: number | null;
  y0: number | null;
  x1: number | null;
  y1: number | null;
}

export interface Rettangolo {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export interface EntityDto {
  id: string;
  kind: string;
  kind_label: string;
  kind_code?: string | null;
  page: number;
  text: string;
  confidence: number | null;
  needs_review: boolean;
  visible: boolean;
  reason: string;
  reason_code?: string | null;
  reason_parts?: string[] | null;
  reason_pieces?: number | null;
  accepted: boolean;
  needs_confirmation: boolean;
  reviewed_by_user: boolean;
  normalized_value?: string | null;
  rects: RettangoloDto[];
}

export type OrigineRedazione = "automatica" | "ovunque" | "manuale_testo" | "manuale_area";

export interface RedactionDto extends RettangoloDto {
  id: string;
  page: number;
  origin?: OrigineRedazione | string | null;
}

export interface DensePageDto {
  page: number;
  kind: string;
  kind_code?: string | null;
  count: number;
}

export interface TypeBoxDto {
  label: string;
  code: string;
  total: number;
  checked: number;
  enabled: boolean;
}

export interface DetectionStateDto {
  entities: EntityDto[];
  redactions: RedactionDto[];
  filled_form_fields?: number | null;
  pages_not_analyzed?: number | null;
  pages_without_text?: number[] | null;
  pages_ocr?: number[] | null;
  pages_ocr_incomplete?: number[] | null;
  pages_drawn_data?: number[] | null;
  pages_drawn_unread?: number[] | null;
  ner_error?: string | null;
  pages_dense?: DensePageDto[] | null;
  type_boxes?: TypeBoxDto[] | null;
}

export interface PreflightDto {
  misura_valida: boolean;
  pagine: number;
  pagine_fallite: number;
  zone_segnalate: number;
  zone: { page: number; rect: RettangoloDto }[];
}

export interface PageWordDto extends RettangoloDto {
  text: string;
  visible?: boolean;
}

export interface RedactEverywhereDto {
  found: number;
  state: DetectionStateDto;
}

export const CONTROLLI_VERIFICA = [
  "has_document_info",
  "has_xmp_metadata",
  "has_annotations",
  "has_forms",
  "has_attachments",
  "has_javascript",
  "has_optional_content",
  "has_outlines",
  "has_incremental_update",
  "has_forbidden_structure",
] as const;

export type ControlloVerifica = (typeof CONTROLLI_VERIFICA)[number];

export type VerificationDto = { page_count: number } & Record<ControlloVerifica, boolean>;

export interface ExportReportDto {
  file_name: string;
  directory: string;
  pages: number;
  redactions_requested: number;
  redactions_painted: number;
  dpi: number;
  bytes: number;
  verification: VerificationDto;
  nome_ripulito: boolean;
}

export interface ProgressDto {
  id_documento: string;
  fase: string;
  pagina: number;
  pagine: number;
}

export interface RevisioneRiga {
  riassunto: DocumentSummaryDto | null;
  stato: DetectionStateDto | null;
  privacy_massima: boolean;
  rilevazione_fallita: boolean;
  serve_password: boolean;
}

export interface EsitoIngresso {
  esito: string;
  documento: DocumentSummaryDto | null;
  blocco: unknown;
  non_trattati: { origine: string; motivo: string; dettaglio: string | null }[];
  residui: number;
  documenti: number;
  byte_estratti: number;
}

export interface AppInfoDto {
  version: string;
  pdfium: string;
  licenze: string;
}

// A document of the batch as the back end shows it (also the payload of "blocco-riga").
export interface RigaVista {
  id: number;
  nome: string;
  stato: string;
  motivi: string[];
  errore: string | null;
  // The parameters the error's text names (a page, a file, the system's reason).
  errore_parametri?: Record<string, string> | null;
  id_documento: string | null;
  firmato: boolean;
  pagine: number;
  uscita: string | null;
  verifica: string;
  origine: string;
  da_foto: boolean;
  nome_cambiato: boolean;
  con_avviso: boolean;
}

// The check boxes switched off and maximum privacy; `avviso` tells how reading the saved file went.
export interface Selezione {
  caselle_disattivate: string[];
  privacy_massima: boolean;
  avviso?: string | null;
}

export interface NonTrattato {
  origine: string;
  motivo: string;
  dettaglio: string | null;
}

export interface BloccoVista {
  righe: RigaVista[];
  in_corso: boolean;
  selezione_congelata: Selezione | null;
  rapporto: string | null;
  nome_rapporto: string | null;
  sottocartella: string | null;
  max_file?: number | null;
  residui: number;
  nomi_cambiati: number;
  non_trattati?: NonTrattato[] | null;
}

export interface Casella {
  codice: string;
  etichetta: string;
}

export interface RispostaStatoBlocco {
  blocco: BloccoVista;
  selezione: Selezione;
  caselle: Casella[];
}

// What the export of the ready rows is about to do, waiting for the user's confirmation.
export interface RiepilogoCartella {
  pronti: number;
  da_controllare: number;
  selezione: Selezione;
  ids_pronti: number[];
}
