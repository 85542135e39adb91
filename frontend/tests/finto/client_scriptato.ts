// A client whose calls wait until the test answers them, one by one and in any order.

export interface ChiamataInAttesa {
  nome: string;
  argomenti: Record<string, unknown>;
  risolvi(valore: unknown): Promise<void>;
  rifiuta(errore: unknown): Promise<void>;
}

// Lets every promise continuation that is ready run.
export async function lasciaCorrere(): Promise<void> {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
  await new Promise((r) => setTimeout(r, 0));
}

export class ClientScriptato {
  readonly chiamate: ChiamataInAttesa[] = [];
  // Commands answered at once, without waiting for the test.
  readonly automatiche = new Map<string, (argomenti: Record<string, unknown>) => unknown>();

  chiama = (nome: string, argomenti: Record<string, unknown> = {}): Promise<unknown> => {
    const auto = this.automatiche.get(nome);
    if (auto !== undefined) {
      this.chiamate.push({ nome, argomenti, risolvi: async () => {}, rifiuta: async () => {} });
      try {
        return Promise.resolve(auto(argomenti));
      } catch (e) {
        return Promise.reject(e);
      }
    }
    return new Promise((risolvi, rifiuta) => {
      this.chiamate.push({
        nome,
        argomenti,
        risolvi: async (v) => {
          risolvi(v);
          await lasciaCorrere();
        },
        rifiuta: async (e) => {
          rifiuta(e);
          await lasciaCorrere();
        },
      });
    });
  };

  // The latest call of a command not answered automatically.
  ultima(nome: string): ChiamataInAttesa {
    const c = this.chiamate.filter((x) => x.nome === nome && !this.automatiche.has(nome)).at(-1);
    if (c === undefined) throw new Error(`no call of ${nome}; calls: ${this.nomi().join(", ")}`);
    return c;
  }

  tutte(nome: string): ChiamataInAttesa[] {
    return this.chiamate.filter((x) => x.nome === nome);
  }

  nomi(): string[] {
    return this.chiamate.map((c) => c.nome);
  }
}
