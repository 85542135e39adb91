// The language of the interface: the code in force, the subscribers that render again when it changes,
// and the choice made when the page starts.

export type Lingua = "de" | "fr" | "it" | "en";

// In the order the language choice lists them.
export const LINGUE: readonly Lingua[] = ["de", "fr", "it", "en"];

export const NOMI_LINGUE: Readonly<Record<Lingua, string>> = {
  de: "Deutsch",
  fr: "Français",
  it: "Italiano",
  en: "English",
};

export const CHIAVE_LINGUA = "quarvelo.lingua";

// The page's local storage; reads and writes that fail count as nothing stored.
export interface Archivio {
  leggi(chiave: string): string | null;
  scrivi(chiave: string, valore: string): void;
}

export const archivioPagina: Archivio = {
  leggi(chiave) {
    try {
      return globalThis.localStorage?.getItem(chiave) ?? null;
    } catch {
      return null;
    }
  },
  scrivi(chiave, valore) {
    try {
      globalThis.localStorage?.setItem(chiave, valore);
    } catch {
      // A storage that refuses the write leaves the running page as it is.
    }
  },
};

export function isLingua(valore: unknown): valore is Lingua {
  return typeof valore === "string" && (LINGUE as readonly string[]).includes(valore);
}

// The language the page starts in: the stored choice, else the web view's language when it is one of
// the four, else German.
export function linguaIniziale(memorizzata: string | null, linguaWebView: string | undefined): Lingua {
  if (isLingua(memorizzata)) return memorizzata;
  const prefisso = (linguaWebView ?? "").slice(0, 2).toLowerCase();
  return isLingua(prefisso) ? prefisso : "de";
}

let corrente: Lingua = "de";
const iscritti = new Set<() => void>();

export function linguaCorrente(): Lingua {
  return corrente;
}

// Makes the code current, stores it when asked, marks the page's html element and tells every
// subscriber.
export function impostaLingua(codice: Lingua, memorizza = true, archivio: Archivio = archivioPagina): void {
  corrente = codice;
  if (memorizza) archivio.scrivi(CHIAVE_LINGUA, codice);
  const radice = globalThis.document?.documentElement;
  if (radice !== undefined) radice.lang = codice;
  for (const f of [...iscritti]) f();
}

export function iscriviLingua(f: () => void): () => void {
  iscritti.add(f);
  return () => {
    iscritti.delete(f);
  };
}
