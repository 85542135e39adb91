// The page's side of the bridge to the back end. Commands go to the window's script message handler
// "quarvelo", which always resolves with the JSON text {"ok": answer} or {"no": rejection}; commands
// that answer raw bytes go as a same-origin POST to /_comandi/<name> on the app's own scheme. Events
// arrive through window.__quarvelo_evento(name, payloadJson), for the names the page listens to (it
// tells the window through the message handler "quarvelo_eventi").

export type Json = null | boolean | number | string | Json[] | { [chiave: string]: Json };

interface GestoreMessaggi {
  postMessage(messaggio: unknown): Promise<unknown> | undefined;
}

interface WebKitFinestra {
  webkit?: { messageHandlers?: Record<string, GestoreMessaggi | undefined> };
  __quarvelo_evento?: (nome: string, payload: string) => void;
}

// How a call reaches the back end; the tests replace it.
export interface Trasporto {
  // Resolves with the JSON text {"ok": ...} or {"no": ...}.
  comando(nome: string, argomenti: Record<string, unknown>): Promise<string>;
  // Resolves with the status and the body of the answer.
  comandoByte(nome: string, argomenti: Record<string, unknown>): Promise<{ stato: number; corpo: ArrayBuffer }>;
  // Tells the window that the page listens (or no longer listens) to an event.
  ascolta(nome: string, attivo: boolean): void;
}

function finestra(): WebKitFinestra {
  return globalThis as unknown as WebKitFinestra;
}

function gestore(nome: string): GestoreMessaggi {
  const g = finestra().webkit?.messageHandlers?.[nome];
  if (g === undefined) throw new Error(`the window offers no handler ${nome}`);
  return g;
}

export const trasportoFinestra: Trasporto = {
  async comando(nome, argomenti) {
    const risposta = await gestore("quarvelo").postMessage(JSON.stringify({ comando: nome, argomenti }));
    if (typeof risposta !== "string") throw new Error(`unexpected answer to ${nome}`);
    return risposta;
  },
  async comandoByte(nome, argomenti) {
    const r = await fetch(`/_comandi/${encodeURIComponent(nome)}`, {
      method: "POST",
      body: JSON.stringify(argomenti),
      headers: { "Content-Type": "application/json" },
    });
    return { stato: r.status, corpo: await r.arrayBuffer() };
  },
  ascolta(nome, attivo) {
    void gestore("quarvelo_eventi").postMessage(JSON.stringify({ evento: nome, attivo }));
  },
};

// Installs the function through which the window delivers events.
export function installaRicevitore(consegna: (nome: string, payload: Json) => void): void {
  finestra().__quarvelo_evento = (nome, payload) => consegna(nome, JSON.parse(payload) as Json);
}
