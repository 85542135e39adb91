// The input job as the page sees it: files dragged over the window, a job running, and the results of
// the open button and of drops.
import type { EsitoIngresso } from "../client/record";
import { linguaCorrente } from "../texts/lingua";
import type { Client, StoreDocumento } from "./documento";
import { Negozio } from "./negozio";

export interface StatoIngresso {
  trascinando: boolean;
  inCorso: boolean;
}

// Where a result that is not a single document goes: the batch screen takes new rows, and the dialog
// of items not taken shows what was refused.
export interface DestinoEsiti {
  blocco(esito: EsitoIngresso): void;
  nessuno(esito: EsitoIngresso): void;
  // Called before a new input starts: closes the dialog of items not taken.
  primaDiIniziare(): void;
}

const NESSUN_DESTINO: DestinoEsiti = { blocco() {}, nessuno() {}, primaDiIniziare() {} };

export class StoreIngresso extends Negozio<StatoIngresso> {
  readonly #client: Client;
  readonly #documento: StoreDocumento;
  destino: DestinoEsiti = NESSUN_DESTINO;

  constructor(client: Client, documento: StoreDocumento) {
    super({ trascinando: false, inCorso: false });
    this.#client = client;
    this.#documento = documento;
  }

  imposta(trascinando: boolean): void {
    this.aggiorna({ trascinando });
  }

  impostaLavoro(inCorso: boolean): void {
    this.aggiorna({ inCorso });
  }

  // Runs the picker and the input job of the back end, with `comando` (apri_ingresso or
  // blocco_aggiungi_file).
  async #avvia(comando: string): Promise<void> {
    this.destino.primaDiIniziare();
    this.aggiorna({ inCorso: true });
    try {
      const r = (await this.#client.chiama(comando, { lingua: linguaCorrente() })) as EsitoIngresso | null;
      if (r !== null) this.applica(r);
    } catch (e) {
      this.errore(e);
    } finally {
      this.aggiorna({ inCorso: false });
    }
  }

  apri(): Promise<void> {
    return this.#avvia("apri_ingresso");
  }

  aggiungi(): Promise<void> {
    return this.#avvia("blocco_aggiungi_file");
  }

  applica(esito: EsitoIngresso): void {
    if (esito.esito === "singolo" && esito.documento !== null) void this.#documento.apriDaRiassunto(esito.documento);
    else if (esito.esito === "blocco" && esito.blocco !== null) this.destino.blocco(esito);
    else this.destino.nessuno(esito);
  }

  // The result of a job started by a drop: one document replaces the open one only after its unexported
  // changes were settled; given up, the document's new session is closed.
  applicaDaRilascio(esito: EsitoIngresso): void {
    if (esito.esito === "singolo" && esito.documento !== null) {
      const documento = esito.documento;
      this.#documento.chiediConferma(
        () => this.applica(esito),
        () => void this.#client.chiama("close_document", { documentId: documento.id }).catch(() => {}),
      );
    } else {
      this.applica(esito);
    }
  }

  errore(e: unknown): void {
    this.#documento.mostraFallimentoApertura(e);
  }
}
