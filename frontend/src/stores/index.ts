// The page's stores, reached by the views; each takes the command client of the window.
import { useEffect, useReducer } from "preact/hooks";
import { chiama } from "../client";
import { iscriviLingua, linguaCorrente, type Lingua } from "../texts/lingua";
import { StoreAvanzamento } from "./avanzamento";
import { destinoBlocco, StoreBlocco } from "./blocco";
import { type Client, StoreDocumento } from "./documento";
import { StoreIngresso } from "./ingresso";
import { usaNegozio } from "./negozio";

export const client: Client = { chiama };
export const documento = new StoreDocumento({ client, delBlocco: (id) => blocco.possiede(id) });
export const avanzamento = new StoreAvanzamento();
export const ingresso = new StoreIngresso(client, documento);
export const blocco = new StoreBlocco(client);
ingresso.destino = destinoBlocco(blocco);

export const useDocumento = () => usaNegozio(documento);
export const useAvanzamento = () => usaNegozio(avanzamento);
export const useIngresso = () => usaNegozio(ingresso);
export const useBlocco = () => usaNegozio(blocco);

// The current language; the view renders again when it changes.
export function useLingua(): Lingua {
  const [, forza] = useReducer((x: number) => x + 1, 0);
  useEffect(() => iscriviLingua(() => forza(1)), []);
  return linguaCorrente();
}
