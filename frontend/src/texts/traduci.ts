// Text lookup: every visible text comes from the tables by key, in the current language, else in
// Italian, with its placeholders filled.
import { type ErroreIpc, isErroreIpc } from "../client/comandi";
import { de } from "./de";
import { en } from "./en";
import { fr } from "./fr";
import { it, type Chiave } from "./it";
import { type Lingua, linguaCorrente } from "./lingua";

export type { Chiave } from "./it";

export type Parametri = Readonly<Record<string, string | number>>;

const TABELLE: Readonly<Record<Lingua, Partial<Record<Chiave, string>>>> = { it, de, fr, en };

// A key exists when the Italian table has it.
export function chiaveEsiste(chiave: string): chiave is Chiave {
  return Object.hasOwn(it, chiave);
}

const SEGNAPOSTO = /\{(\w+)\}/g;

// Fills every {name} whose parameter is given; the others stay as they are.
export function riempi(testo: string, parametri?: Parametri): string {
  if (parametri === undefined) return testo;
  return testo.replace(SEGNAPOSTO, (intero, nome: string) =>
    Object.hasOwn(parametri, nome) ? String(parametri[nome]) : intero,
  );
}

export function traduci(chiave: Chiave, parametri?: Parametri): string {
  const testo = TABELLE[linguaCorrente()][chiave] ?? it[chiave];
  return riempi(testo, parametri);
}

const regolePlurali = new Map<Lingua, Intl.PluralRules>();

function categoriaPlurale(n: number): Intl.LDMLPluralRule {
  const lingua = linguaCorrente();
  let regole = regolePlurali.get(lingua);
  if (regole === undefined) {
    regole = new Intl.PluralRules(lingua);
    regolePlurali.set(lingua, regole);
  }
  return regole.select(n);
}

// The stems of the plural pairs: a key K for which K_uno and K_altro both exist.
type Radice<K> = K extends `${infer R}_uno` ? (`${R}_altro` extends Chiave ? R : never) : never;
export type RadicePlurale = Radice<Chiave>;

// The "_uno" text when n is "one" in the current language (French counts 0 as one), else "_altro";
// n is passed as a parameter beside the others.
export function traduciPlurale(radice: RadicePlurale, n: number, parametri?: Parametri): string {
  const chiave = (categoriaPlurale(n) === "one" ? `${radice}_uno` : `${radice}_altro`) as Chiave;
  return traduci(chiave, { ...parametri, n });
}

// The label of a kind code in the current language, else the label the back end sent.
export function etichettaTipo(codice: string, riserva: string): string {
  const chiave = `tipo.${codice}`;
  return chiaveEsiste(chiave) ? traduci(chiave) : riserva;
}

// The reason of a finding: its explanation and those of its suffix parts, joined by " — "; the back
// end's own reason text when the code is unknown.
export function testoMotivo(
  codice: string | null | undefined,
  parti: readonly string[] | null | undefined,
  pezzi: number | null | undefined,
  riserva: string,
): string {
  const chiave = `motivo.${codice ?? ""}`;
  if (!codice || !chiaveEsiste(chiave)) return riserva;
  const testi = [traduci(chiave)];
  for (const parte of parti ?? []) {
    const k = `motivo.${parte}`;
    if (chiaveEsiste(k)) testi.push(traduci(k));
  }
  if (pezzi !== null && pezzi !== undefined) testi.push(traduci("motivo.pezzi", { n: pezzi }));
  return testi.join(" — ");
}

// The names of the placeholders of a text.
function segnaposti(testo: string): string[] {
  return [...testo.matchAll(SEGNAPOSTO)].map((m) => m[1] ?? "");
}

// An envelope's text with its parameters; never a text with a placeholder left in it. A "reason" the
// envelope lacks is its message, when the message is more than the code (a worker that failed is
// answered with its failure's words and no parameters); any other gap gives the code's text without
// details.
function testoBusta(chiave: Chiave, busta: ErroreIpc): string {
  const parametri: Record<string, string> = { ...busta.params };
  const testo = TABELLE[linguaCorrente()][chiave] ?? it[chiave];
  const mancanti = segnaposti(testo).filter((n) => !Object.hasOwn(parametri, n));
  const messaggio = busta.message.trim();
  if (mancanti.includes("reason") && messaggio !== "" && messaggio !== busta.code) parametri["reason"] = messaggio;
  if (mancanti.every((n) => Object.hasOwn(parametri, n))) return riempi(testo, parametri);
  const senzaDettagli = `err.senza_dettagli.${busta.code}`;
  return chiaveEsiste(senzaDettagli) ? traduci(senzaDettagli) : busta.message;
}

// A failure as a text: an envelope by its code, else its own message; an error of the page's own
// script by its message; anything else as an unknown error.
export function testoErrore(errore: unknown): string {
  if (isErroreIpc(errore)) {
    const chiave = `err.${errore.code}`;
    return typeof errore.code === "string" && chiaveEsiste(chiave) ? testoBusta(chiave, errore) : errore.message;
  }
  if (errore instanceof Error) return errore.message;
  return traduci("err.sconosciuto");
}
