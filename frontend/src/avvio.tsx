// Start-up of the page: the language, then the application frame in the root element.
import { render } from "preact";
import { archivioPagina, CHIAVE_LINGUA, impostaLingua, linguaIniziale } from "./texts/lingua";
import { traduci } from "./texts/traduci";
import { App } from "./views/App";

export function avvia(): void {
  impostaLingua(linguaIniziale(archivioPagina.leggi(CHIAVE_LINGUA), globalThis.navigator?.language), false);
  const radice = document.getElementById("root");
  if (radice === null) throw new Error(traduci("app.root_mancante"));
  render(<App />, radice);
}
