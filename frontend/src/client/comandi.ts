import { type Json, type Trasporto, trasportoFinestra } from "./ponte";

// The error envelope of the back end (category, code, params, message).
export interface ErroreIpc {
  category: string;
  code: string;
  params?: Record<string, string>;
  message: string;
}

// An envelope is an object whose members category and message are both strings.
export function isErroreIpc(valore: unknown): valore is ErroreIpc {
  if (typeof valore !== "object" || valore === null) return false;
  const v = valore as Record<string, unknown>;
  return typeof v["category"] === "string" && typeof v["message"] === "string";
}

// The commands whose answer is raw bytes rather than JSON.
const COMANDI_BYTE: ReadonlySet<string> = new Set(["render_page"]);

let trasporto: Trasporto = trasportoFinestra;

// For tests: the transport calls go through.
export function usaTrasporto(t: Trasporto): void {
  trasporto = t;
}

// The arguments as a JSON object, members whose value is undefined left out.
function oggettoArgomenti(argomenti: Record<string, unknown> | undefined): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [chiave, valore] of Object.entries(argomenti ?? {})) {
    if (valore !== undefined) out[chiave] = valore;
  }
  return out;
}

function leggiRisposta(testo: string): Json {
  const risposta = JSON.parse(testo) as { ok?: Json; no?: Json };
  if ("no" in risposta) throw risposta.no;
  return risposta.ok ?? null;
}

// Calls a command of the back end by name. Resolves with its answer (JSON, or an ArrayBuffer for the
// commands that answer raw bytes) and rejects with what the back end sent: as a rule the error
// envelope, a plain text for a call the command layer refused. No retry, no time limit.
export async function chiama(nome: string, argomenti?: Record<string, unknown>): Promise<unknown> {
  const oggetto = oggettoArgomenti(argomenti);
  if (COMANDI_BYTE.has(nome)) return chiamaByte(nome, oggetto);
  return leggiRisposta(await trasporto.comando(nome, oggetto));
}

// The same road as the raw-byte commands: a same-origin request on the app's scheme. A success is the
// body's bytes; a failure carries the rejection as JSON.
export async function chiamaByte(nome: string, argomenti?: Record<string, unknown>): Promise<ArrayBuffer> {
  const { stato, corpo } = await trasporto.comandoByte(nome, oggettoArgomenti(argomenti));
  if (stato === 200) return corpo;
  throw JSON.parse(new TextDecoder().decode(corpo)) as Json;
}
