// The bar of page tools above the page (tool, zoom, undo, page navigation) with its notes, and the
// list of manual redactions of the side column.
import type { RedactionDto } from "../client/record";
import { isManuale } from "../stores/derivazioni";
import type { Modo, RicercaOvunque, StatoDocumento } from "../stores/documento";
import { documento } from "../stores/index";
import { traduci, traduciPlurale } from "../texts/traduci";
import { PulsanteIcona } from "../views/PulsanteIcona";

const STRUMENTI: { modo: Modo; chiave: "modo.seleziona" | "modo.area" | "modo.testo"; tasto: string }[] = [
  { modo: "seleziona", chiave: "modo.seleziona", tasto: "V" },
  { modo: "area", chiave: "modo.area", tasto: "R" },
  { modo: "testo", chiave: "modo.testo", tasto: "T" },
];

export function StrumentiPagina({ s }: { s: StatoDocumento }) {
  const pagine = s.document?.pages.length ?? 0;
  return (
    <>
      <div class="strumenti-pagina">
        <div class="gruppo" role="group" aria-label={traduci("modo.gruppo")}>
          {STRUMENTI.map((t) => (
            <button
              key={t.modo}
              type="button"
              aria-pressed={s.modo === t.modo}
              onClick={() => documento.setModo(t.modo)}
            >
              {traduci(t.chiave)}
              <span class="tasto" aria-hidden="true">
                {t.tasto}
              </span>
            </button>
          ))}
        </div>
        <div class="gruppo">
          <PulsanteIcona nome={traduci("modo.zoom_meno")} onClick={() => documento.zoomMeno()}>
            −
          </PulsanteIcona>
          <span class="zoom mono">{Math.round(s.zoom * 100)}%</span>
          <PulsanteIcona nome={traduci("modo.zoom_piu")} onClick={() => documento.zoomPiu()}>
            +
          </PulsanteIcona>
          <button type="button" onClick={() => documento.setZoom(1)}>
            {traduci("modo.zoom_adatta")}
          </button>
        </div>
        <div class="gruppo">
          <button type="button" disabled={s.annulla.length === 0} onClick={() => void documento.annullaUltima()}>
            {traduci("modo.annulla")}
          </button>
          {s.selectedRedactionId !== null && (
            <button
              type="button"
              onClick={() => s.selectedRedactionId !== null && void documento.removeRedaction(s.selectedRedactionId)}
            >
              {traduci("modo.togli_copertura")}
            </button>
          )}
        </div>
        <div class="gruppo mono">
          <PulsanteIcona
            nome={traduci("app.precedente")}
            disabled={s.currentPage <= 0}
            onClick={() => documento.setCurrentPage(s.currentPage - 1)}
          >
            ‹
          </PulsanteIcona>
          <span>{traduci("app.pagina_di", { n: s.currentPage + 1, tot: pagine })}</span>
          <PulsanteIcona
            nome={traduci("app.successiva")}
            disabled={s.currentPage >= pagine - 1}
            onClick={() => documento.setCurrentPage(s.currentPage + 1)}
          >
            ›
          </PulsanteIcona>
        </div>
      </div>
      <RigaNote s={s} />
      {!s.suggerimentoVisto && (
        <div class="suggerimento">
          <span>
            <strong>{traduci("suggerimento.titolo")}</strong> {traduci("suggerimento.corpo")}
          </span>
          <button type="button" onClick={() => documento.chiudiSuggerimento()}>
            {traduci("suggerimento.ok")}
          </button>
        </div>
      )}
    </>
  );
}

// The note of the page tool, else the note on the grey covers: one line of its own whose height never
// changes, so choosing a tool or adding the first cover does not move the page under the pointer.
function RigaNote({ s }: { s: StatoDocumento }) {
  const nota =
    s.modo === "area"
      ? traduci("modo.promemoria_area")
      : s.modo === "testo"
        ? traduci("modo.promemoria_testo")
        : s.redactions.length > 0
          ? traduci("modo.nota_grigio")
          : "";
  return (
    <p class="note-pagina riga-note" title={nota}>
      {nota}
    </p>
  );
}

interface VoceManuale {
  redazione: RedactionDto;
  ricerca: RicercaOvunque | null;
}

// The manual redactions; those of one search everywhere appear once, by their first redaction.
export function vociManuali(s: Pick<StatoDocumento, "redactions" | "ricercheOvunque">): VoceManuale[] {
  const perId = new Map<string, RicercaOvunque>();
  for (const r of s.ricercheOvunque) for (const id of r.ids) perId.set(id, r);
  const viste = new Set<RicercaOvunque>();
  const voci: VoceManuale[] = [];
  for (const r of s.redactions) {
    if (!isManuale(r)) continue;
    const ricerca = perId.get(r.id) ?? null;
    if (ricerca !== null) {
      if (viste.has(ricerca)) continue;
      viste.add(ricerca);
    }
    voci.push({ redazione: r, ricerca });
  }
  return voci;
}

function etichetta(v: VoceManuale): string {
  const r = v.redazione;
  if (v.ricerca !== null) return traduciPlurale("ovunque.trovato", v.ricerca.volte, { testo: v.ricerca.testo });
  if (r.origin === "manuale_testo") return traduci("lista.voce_testo");
  if (r.origin === "ovunque") return traduci("lista.voce_ovunque");
  return traduci("lista.voce_area", {
    w: Math.round((r.x1 ?? 0) - (r.x0 ?? 0)),
    h: Math.round((r.y1 ?? 0) - (r.y0 ?? 0)),
  });
}

export function ListaManuali({ s }: { s: StatoDocumento }) {
  const voci = vociManuali(s);
  const vai = (r: RedactionDto) => {
    const posizione = s.document?.pages.findIndex((p) => p.index === r.page) ?? -1;
    if (posizione >= 0 && posizione !== s.currentPage) documento.setCurrentPage(posizione);
    documento.selectRedaction(r.id);
  };
  return (
    <section class="sezione">
      <h3>{traduci("lista.titolo", { n: voci.length })}</h3>
      {voci.length === 0 ? (
        <p class="secondario">{traduci("lista.vuota")}</p>
      ) : (
        <ul>
          {voci.map((v) => (
            <li key={v.redazione.id} class={v.redazione.id === s.selectedRedactionId ? "scelta" : ""}>
              <div class="riga dubbio" onClick={() => vai(v.redazione)}>
                <span>
                  {etichetta(v)} <span class="secondario">{traduci("lista.pagina", { pagina: v.redazione.page + 1 })}</span>
                </span>
                <span class="pulsanti">
                  <button
                    type="button"
                    onClick={(e) => {
                      e.stopPropagation();
                      vai(v.redazione);
                    }}
                  >
                    {traduci("lista.vai")}
                  </button>
                  <button
                    type="button"
                    onClick={(e) => {
                      e.stopPropagation();
                      if (v.ricerca !== null) void documento.rimuoviTutte(v.ricerca.ids);
                      else void documento.removeRedaction(v.redazione.id);
                    }}
                  >
                    {traduci("lista.togli")}
                  </button>
                </span>
              </div>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
