export { chiama, chiamaByte, isErroreIpc, usaTrasporto, type ErroreIpc } from "./comandi";
export { ascolta, consegnaEvento, usaAscoltoFinestra, EVENTO_CHIUSURA } from "./eventi";
export type { Json, Trasporto } from "./ponte";
