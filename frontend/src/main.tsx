import "./avvio.css";
import { render } from "preact";
import { useEffect, useState } from "preact/hooks";
import { chiama, isErroreIpc } from "./client";

interface Info {
  version: string;
  pdfium: string;
}

// What this build of the window offers so far.
const COSTRUITO = [
  "la finestra, il suo lavoro in una cartella propria e il passaggio da un secondo avvio",
  "il ponte dei comandi e degli eventi con la busta degli errori",
  "i comandi della finestra: info_app, chiudi_finestra, traccia_evento, apertura_sistema_in_attesa, ingresso_schermata, ingresso_ferma",
];

function testoErrore(e: unknown): string {
  if (isErroreIpc(e)) return e.message;
  if (e instanceof Error) return e.message;
  return String(e);
}

function Avvio() {
  const [info, setInfo] = useState<Info | null>(null);
  const [errore, setErrore] = useState<string | null>(null);
  useEffect(() => {
    chiama("info_app")
      .then((r) => setInfo(r as Info))
      .catch((e: unknown) => setErrore(testoErrore(e)));
  }, []);
  return (
    <main>
      <h1>Quarvelo</h1>
      <p class="stato" data-stato={info ? "pronto" : errore ? "errore" : "attesa"}>
        {info ? `Versione ${info.version}, PDFium ${info.pdfium}` : (errore ?? "Collegamento in corso…")}
      </p>
      <h2>Costruito finora</h2>
      <ul>
        {COSTRUITO.map((voce) => (
          <li key={voce}>{voce}</li>
        ))}
      </ul>
      <p>L'apertura, l'analisi, la revisione e l'esportazione dei documenti arrivano con le prossime parti.</p>
    </main>
  );
}

const radice = document.getElementById("root");
if (radice === null) throw new Error("root mancante");
render(<Avvio />, radice);
