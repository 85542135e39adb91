// What the review panel derives from the findings: doubt groups, finding groups, counts per kind and
// the state of a type box.
import type { EntityDto, TypeBoxDto } from "../client/record";
import { etichettaTipo } from "../texts/traduci";

export interface GruppoDubbio {
  tipo: string;
  tipoEtichetta: string;
  valore: string;
  testo: string;
  occorrenze: number;
  pagine: number[];
  oscurato: boolean;
  controllato: boolean;
}

function codiceTipo(e: EntityDto): string {
  return e.kind_code ?? e.kind_label;
}

export function etichettaEntita(e: EntityDto): string {
  return etichettaTipo(codiceTipo(e), e.kind_label);
}

// The doubtful findings the user has to look at (those accepted or already answered), grouped by kind
// and value: groups not yet checked first, then by their lowest page, then in order of creation.
export function gruppiDubbi(entita: readonly EntityDto[]): GruppoDubbio[] {
  const gruppi = new Map<string, GruppoDubbio>();
  for (const e of entita) {
    if (!e.needs_confirmation || !(e.accepted || e.reviewed_by_user)) continue;
    const valore = e.normalized_value ?? "";
    const chiave = `${e.kind}\u0000${valore}`;
    const g = gruppi.get(chiave);
    if (g === undefined) {
      gruppi.set(chiave, {
        tipo: e.kind,
        tipoEtichetta: etichettaEntita(e),
        valore,
        testo: e.text,
        occorrenze: 1,
        pagine: [e.page],
        oscurato: e.accepted,
        controllato: e.reviewed_by_user,
      });
      continue;
    }
    g.occorrenze += 1;
    if (!g.pagine.includes(e.page)) g.pagine.push(e.page);
    if (e.accepted) g.oscurato = true;
    if (!e.reviewed_by_user) g.controllato = false;
  }
  const lista = [...gruppi.values()];
  for (const g of lista) g.pagine.sort((a, b) => a - b);
  const ordine = new Map(lista.map((g, i) => [g, i]));
  return lista.sort(
    (a, b) =>
      Number(a.controllato) - Number(b.controllato) ||
      (a.pagine[0] ?? 0) - (b.pagine[0] ?? 0) ||
      (ordine.get(a) ?? 0) - (ordine.get(b) ?? 0),
  );
}

// Pages counted from 1, at most four: the rest as a count.
export function pagineMostrate(pagine: readonly number[]): { elenco: string; altre: number } {
  const prime = pagine.slice(0, 4).map((p) => String(p + 1));
  return { elenco: prime.join(", "), altre: Math.max(pagine.length - 4, 0) };
}

export interface GruppoVoci {
  chiave: string;
  membri: EntityDto[];
}

// The plain findings, those needing review first, grouped by kind and value in the order of each
// group's first member.
export function gruppiVoci(entita: readonly EntityDto[]): GruppoVoci[] {
  const semplici = entita.filter((e) => !e.needs_confirmation);
  const ordinate = [...semplici.filter((e) => e.needs_review), ...semplici.filter((e) => !e.needs_review)];
  const gruppi = new Map<string, GruppoVoci>();
  for (const e of ordinate) {
    const chiave = `${codiceTipo(e)}\u0000${e.normalized_value ?? e.text}`;
    const g = gruppi.get(chiave);
    if (g === undefined) gruppi.set(chiave, { chiave, membri: [e] });
    else g.membri.push(e);
  }
  return [...gruppi.values()];
}

// The number of findings of each kind, in the order the kinds first occur.
export function conteggiPerTipo(entita: readonly EntityDto[]): { codice: string; etichetta: string; n: number }[] {
  const conti = new Map<string, { codice: string; etichetta: string; n: number }>();
  for (const e of entita) {
    const codice = codiceTipo(e);
    const c = conti.get(codice);
    if (c === undefined) conti.set(codice, { codice, etichetta: etichettaEntita(e), n: 1 });
    else c.n += 1;
  }
  return [...conti.values()];
}

// The type box a finding belongs to: that of its kind, except that both IBAN kinds share one box.
function codiceCasella(e: EntityDto): string {
  const codice = codiceTipo(e);
  return codice === "iban_ch" ? "iban" : codice;
}

// The label of a type box: the label of the one kind its findings have, so that a kind reads the same
// in the boxes as in the counts and the list; the box's own label when it holds several kinds.
export function etichettaCasella(b: TypeBoxDto, entita: readonly EntityDto[]): string {
  const tipi = new Set(entita.filter((e) => codiceCasella(e) === b.code).map(codiceTipo));
  const [unico] = tipi;
  return tipi.size === 1 && unico !== undefined ? etichettaTipo(unico, b.label) : etichettaTipo(b.code, b.label);
}

export type StatoCasella = "spuntata" | "mista" | "vuota";

export function statoCasella(b: TypeBoxDto): StatoCasella {
  if (!b.enabled) return "vuota";
  if (b.checked === b.total) return "spuntata";
  return b.checked > 0 && b.checked < b.total ? "mista" : "vuota";
}

// A group's check box: ticked when every member is accepted, mixed when only some are.
export function statoGruppo(membri: readonly EntityDto[]): StatoCasella {
  const accettate = membri.filter((e) => e.accepted).length;
  if (accettate === membri.length) return "spuntata";
  return accettate > 0 ? "mista" : "vuota";
}
