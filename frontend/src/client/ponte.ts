// The page's side of the bridge to the back end. Every command goes as a same-origin POST to
// /_comandi/<name> on the app's own scheme: a JSON answer comes with status 200, a rejection as JSON
// with status 400, raw bytes with status 200. The command's answer never travels as a script value: the
// window's script values belong to the web view's own script context, which it may drop while a long
// command runs. Events arrive through window.__quarvelo_evento(name, payloadJson), for the names the
// page listens to (it tells the window through the message handler "quarvelo_eventi").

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

function richiesta(nome: string, argomenti: Record<string, unknown>): Promise<Response> {
  return fetch(`/_comandi/${encodeURIComponent(nome)}`, {
    method: "POST",
    body: JSON.stringify(argomenti),
    headers: { "Content-Type": "application/json" },
  });
}

export const trasportoFinestra: Trasporto = {
  async comando(nome, argomenti) {
    const r = await richiesta(nome, argomenti);
    const corpo = await r.text();
    if (!(r.headers.get("Content-Type") ?? "").startsWith("application/json")) {
      throw new Error(`unexpected answer to ${nome}`);
    }
    return r.ok ? `{"ok":${corpo}}` : `{"no":${corpo}}`;
  },
  async comandoByte(nome, argomenti) {
    const r = await richiesta(nome, argomenti);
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
