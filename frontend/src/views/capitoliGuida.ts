// The guide's chapters as data: each chapter is a title, an optional drawing and blocks of text keys
// (without their "guida." prefix). The texts name the buttons through placeholders that hold the
// buttons' labels in the current language, so the guide always reads as the screen does.
import { type Chiave, type Parametri, traduci } from "../texts/traduci";

export type Blocco =
  | { tipo: "p"; chiave: string }
  | { tipo: "h"; chiave: string }
  | { tipo: "ul"; voci: { chiave: string; sotto?: string[] }[] }
  | { tipo: "tab"; intestazioni: [string, string]; righe: [string, string][] };

export type Disegno = "passi" | "aprire" | "trova" | "pannello" | "mano" | "scansioni" | "esportare" | "lingua";

export interface Capitolo {
  id: string;
  disegno: Disegno | null;
  blocchi: Blocco[];
}

const p = (chiave: string): Blocco => ({ tipo: "p", chiave });
const h = (chiave: string): Blocco => ({ tipo: "h", chiave });
const ul = (...chiavi: (string | [string, string[]])[]): Blocco => ({
  tipo: "ul",
  voci: chiavi.map((c) => (typeof c === "string" ? { chiave: c } : { chiave: c[0], sotto: c[1] })),
});
const serie = (radice: string, da: number, a: number): string[] =>
  Array.from({ length: a - da + 1 }, (_, i) => `${radice}${da + i}`);

export const CAPITOLI: readonly Capitolo[] = [
  { id: "breve", disegno: "passi", blocchi: [p("breve.intro"), p("breve.locale"), ul(...serie("breve.p", 1, 5))] },
  {
    id: "aprire",
    disegno: "aprire",
    blocchi: [ul(...serie("aprire.a", 1, 4)), p("aprire.a5"), h("aprire.avvisi"), ul(...serie("aprire.v", 1, 3))],
  },
  {
    id: "trova",
    disegno: "trova",
    blocchi: [
      p("trova.intro"),
      {
        tipo: "tab",
        intestazioni: ["trova.th1", "trova.th2"],
        righe: [1, 2, 3, 4, 5].map((n): [string, string] => [`trova.g${n}`, `trova.d${n}`]),
      },
      p("trova.nomi"),
      p("trova.gia"),
      p("trova.nota"),
    ],
  },
  {
    id: "pannello",
    disegno: "pannello",
    blocchi: [
      h("pannello.h1"),
      p("pannello.p1"),
      ul(...serie("pannello.u", 1, 3)),
      h("pannello.h2"),
      p("pannello.p2"),
      ul("pannello.u4", "pannello.u5"),
      p("pannello.p3"),
      h("pannello.h3"),
      p("pannello.p4"),
      ul("pannello.u6", "pannello.u7"),
      p("pannello.p5"),
      h("pannello.h4"),
      p("pannello.p6"),
      h("pannello.h5"),
      p("pannello.p7"),
    ],
  },
  { id: "mano", disegno: "mano", blocchi: [p("mano.intro"), ul(...serie("mano.m", 1, 5))] },
  {
    id: "scansioni",
    disegno: "scansioni",
    blocchi: [p("scansioni.p1"), p("scansioni.p2"), p("scansioni.p3"), ul(...serie("scansioni.u", 1, 4))],
  },
  {
    id: "esportare",
    disegno: "esportare",
    blocchi: [
      ul(
        ["esportare.s1", ["esportare.s1a", "esportare.s1b", "esportare.s1c"]],
        "esportare.s2",
        ["esportare.s3", ["esportare.s3a", "esportare.s3b"]],
      ),
      p("esportare.copia"),
      h("esportare.h_report"),
      p("esportare.r0"),
      ul(...serie("esportare.r", 1, 4)),
      p("esportare.r5"),
    ],
  },
  { id: "piu", disegno: null, blocchi: [p("piu.intro"), ul(...serie("piu.g", 1, 5)), p("piu.fine")] },
  { id: "lingua", disegno: "lingua", blocchi: [p("lingua.p1")] },
  {
    id: "faq",
    disegno: null,
    blocchi: [1, 2, 3, 4, 5].flatMap((n) => [h(`faq.q${n}`), p(`faq.a${n}`)]),
  },
];

// The full key of a guide text.
export function chiaveGuida(nome: string): Chiave {
  return `guida.${nome}` as Chiave;
}

export function titoloCapitolo(c: Capitolo): string {
  return traduci(chiaveGuida(`${c.id}.titolo`));
}

// A label without its trailing count in parentheses: "Coperture a mano (0)" becomes "Coperture a mano".
function senzaConteggio(testo: string): string {
  return testo.replace(/\s*\([^()]*\)\s*$/, "");
}

// The labels of the screen the guide talks about, in the current language.
export function parametriGuida(): Parametri {
  return {
    apri: traduci("barra.apri"),
    chiudi_doc: traduci("barra.chiudi_documento"),
    prec: traduci("app.precedente"),
    succ: traduci("app.successiva"),
    esporta: traduci("barra.esporta"),
    dpi: traduci("barra.dpi"),
    ricerca: traduci("pan.ricerca"),
    oscurate: senzaConteggio(traduci("pan.titolo", { n: 0, tot: 0 })),
    da_controllare: traduci("dub.titolo"),
    cosa_oscurare: traduci("pan.cosa_oscurare"),
    privacy: traduci("pan.privacy"),
    ovunque: traduci("pan.ovunque_label"),
    oscura: traduci("pan.ovunque_oscura"),
    non_oscurare: traduci("dub.non_oscurare"),
    non_nome: traduci("dub.non_nome"),
    oscura_di_nuovo: traduci("dub.oscura_di_nuovo"),
    conferma: traduci("dub.conferma"),
    conferma_nomi: traduci("dub.conferma_nomi"),
    seleziona: traduci("pan.seleziona_tutto"),
    deseleziona: traduci("pan.deseleziona_tutto"),
    redazioni: senzaConteggio(traduci("lista.titolo", { n: 0 })),
    modo_seleziona: traduci("modo.seleziona"),
    modo_area: traduci("modo.area"),
    modo_testo: traduci("modo.testo"),
    vai: traduci("lista.vai"),
    togli: traduci("lista.togli"),
    copri_questa: traduci("modo.copri_questa"),
    copri_tutte: traduci("modo.copri_tutte", { n: "N" }),
    adatta: traduci("modo.zoom_adatta"),
    suffisso: traduci("export.suffisso"),
    torna: traduci("conf.torna"),
    esporta_comunque: traduci("conf.esporta_comunque"),
    verifica: traduci("rep.verifica"),
    info: traduci("info.apri"),
    esempio_casella: traduci("pan.casella", { tipo: "IBAN", n: 1, tot: 1 }),
    scansioni: traduci("guida.scansioni.titolo"),
    gruppo_apri: traduci("blocco.apri"),
    gruppo_scegli: traduci("blocco.scegli"),
    gruppo_prepara: traduci("blocco.prepara"),
    gruppo_esporta: traduci("blocco.esporta"),
    gruppo_rivedi: traduci("blocco.rivedi"),
    gruppo_controlla: traduci("blocco.controlla"),
    gruppo_torna: traduci("gruppo.torna"),
    stato_pronto: traduci("blocco.stato.pronto"),
    stato_fermo: traduci("blocco.stato.fermo"),
  };
}

// A guide text cut into plain, bold and numbered pieces: **text** is bold, [n] is a numbered disc.
export type Pezzo = { tipo: "testo" | "grassetto"; testo: string } | { tipo: "numero"; n: number };

export function pezziGuida(testo: string): Pezzo[] {
  const pezzi: Pezzo[] = [];
  const parti = testo.split("**");
  parti.forEach((parte, i) => {
    const grassetto = i % 2 === 1 && i < parti.length - 1;
    // A lone "**" at the end stays as written.
    const scritto = i % 2 === 1 && !grassetto ? `**${parte}` : parte;
    for (const frammento of scritto.split(/(\[\d\])/)) {
      if (frammento === "") continue;
      const numero = /^\[(\d)\]$/.exec(frammento);
      if (numero !== null) pezzi.push({ tipo: "numero", n: Number(numero[1]) });
      else pezzi.push({ tipo: grassetto ? "grassetto" : "testo", testo: frammento });
    }
  });
  return pezzi;
}

// Every guide text key the chapters show, in order (for the tests and the index).
export function chiaviCapitolo(c: Capitolo): string[] {
  const chiavi = [`${c.id}.titolo`];
  for (const b of c.blocchi) {
    if (b.tipo === "p" || b.tipo === "h") chiavi.push(b.chiave);
    else if (b.tipo === "ul") for (const v of b.voci) chiavi.push(v.chiave, ...(v.sotto ?? []));
    else chiavi.push(...b.intestazioni, ...b.righe.flat());
  }
  return chiavi;
}
