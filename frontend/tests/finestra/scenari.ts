// Documents for the window tests on the back end in memory.
import { BackendFinto, type DocumentoFinto, type ParolaFinta } from "../finto/backend_finto";

// A line of words starting at x = 72, each 8 points per letter wide and 14 points high.
export function riga(y: number, testo: string): ParolaFinta[] {
  let x = 72;
  return testo.split(" ").map((parola) => {
    const p = { testo: parola, x0: x, y0: y, x1: x + parola.length * 8, y1: y + 14 };
    x = p.x1 + 6;
    return p;
  });
}

// Two A4 pages. Page 1: "Gentile Maria Rossi," / "IBAN CH93 0076 2011 6238 5295 7" / "abita a Lugano
// con Bianchi" / "Saluti Rossi"; page 2: "Firmato Rossi".
export function lettera(nome = "<img src=x onerror=alert(1)>.pdf"): DocumentoFinto {
  const pagina1 = [
    ...riga(100, "Gentile Maria Rossi,"),
    ...riga(130, "IBAN CH93 0076 2011 6238 5295 7"),
    ...riga(160, "abita a Lugano con Bianchi"),
    ...riga(190, "Saluti Rossi"),
  ];
  return {
    nome,
    pagine: [
      { larghezza: 595, altezza: 842, parole: pagina1 },
      { larghezza: 595, altezza: 842, parole: riga(100, "Firmato Rossi") },
    ],
    entita: [
      { tipo: "nome_persona", pagina: 0, parole: [1, 2], codiceMotivo: "nome_battesimo", motivo: "2-3 parole maiuscole" },
      { tipo: "iban_ch", pagina: 0, parole: [4, 5, 6, 7, 8, 9] },
      { tipo: "nome_persona", pagina: 0, parole: [14], dubbio: true },
      { tipo: "indirizzo", pagina: 0, parole: [12], confidenza: 0.6, accettata: false, codiceMotivo: "loc_dopo_npa" },
    ],
    preflight: { zone_segnalate: 1, zone: [{ page: 1, rect: { x0: 72, y0: 190, x1: 200, y1: 204 } }] },
    firmato: true,
  };
}

// 300 pages, ten findings on each: 3,000 in all.
export function grande(): DocumentoFinto {
  const pagine = Array.from({ length: 300 }, (_, i) => ({
    larghezza: 595,
    altezza: 842,
    parole: Array.from({ length: 10 }, (_, j) => riga(80 + j * 30, `Persona${i}x${j} Rossi`)).flat(),
  }));
  const entita = pagine.flatMap((_, pagina) =>
    Array.from({ length: 10 }, (_, j) => ({ tipo: "nome_persona", pagina, parole: [j * 2], accettata: false })),
  );
  return { nome: "grande.pdf", pagine, entita };
}

// A folder of three letters, one of them a scan, with two items refused and two system files skipped.
export function cartellaPratiche() {
  return {
    documenti: [lettera("Contratto 2024.pdf"), { ...lettera("Scansione ricorso.pdf"), pagineOcr: [0] }, lettera("Decisione.pdf")],
    non_trattati: [
      { origine: "Pratiche › note.docx", motivo: "tipo_non_supportato", dettaglio: "DOCX" },
      { origine: "Pratiche › copia.pdf", motivo: "doppione", dettaglio: "Pratiche › Contratto 2024.pdf" },
    ],
    residui: 2,
  };
}

export const SCENARI = {
  lettera: () =>
    new BackendFinto({
      scelte: [lettera(), { ...lettera("protetto.pdf"), password: "segreta" }, grande()],
      cartellaExport: "/home/utente/Documenti",
      bloccoScelta: cartellaPratiche(),
    }),
  protetto: () => new BackendFinto({ scelte: [{ ...lettera("protetto.pdf"), password: "segreta" }] }),
  grande: () => new BackendFinto({ scelte: [grande()] }),
};
