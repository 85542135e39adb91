import { avvia } from "./avvio";

avvia();
