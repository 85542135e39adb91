// The page viewer: the shown page drawn from the raw pixels of render_page on one canvas, with the
// redactions and the findings not yet accepted laid over it, and the area and text tools.
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { EntityDto, PageSizeDto, PageWordDto, RedactionDto, Rettangolo } from "../client/record";
import { isManuale } from "../stores/derivazioni";
import { client, documento } from "../stores/index";
import { testoErrore, traduci } from "../texts/traduci";
import { dialogoAperto } from "../views/fuoco";
import {
  dpiPagina,
  parolaSotto,
  paroleScelte,
  percentuali,
  type Punto,
  type Riquadro,
  rettangoloDaRiquadro,
  riquadroTrascinato,
  testoScelto,
  unisciRighe,
  limita,
} from "./geometria";
import { byteDaRisposta, decodificaPixel } from "./pixel";

// Sent when a page image has been drawn; the window tests time the viewer with it.
export const EVENTO_PAGINA_DISEGNATA = "quarvelo-pagina-disegnata";

interface Proprieta {
  documentId: string;
  pagina: PageSizeDto;
  redazioni: RedactionDto[];
  proposte: EntityDto[];
  selezionata: string | null;
  modo: "seleziona" | "area" | "testo";
  zoom: number;
  isDetecting: boolean;
  currentPage: number;
}

interface Scelta {
  ancora: number;
  corrente: number;
  trascinando: boolean;
}

function stile(r: Riquadro) {
  return { left: `${r.left}%`, top: `${r.top}%`, width: `${r.width}%`, height: `${r.height}%` };
}

function traccia(nome: string): void {
  client.chiama("traccia_evento", { nome }).catch(() => {});
}

// The width of the page column, followed as the window changes.
function useLarghezza(elemento: { current: HTMLElement | null }): number {
  const [larghezza, setLarghezza] = useState(0);
  useLayoutEffect(() => {
    const el = elemento.current;
    if (el === null) return undefined;
    const misura = () => {
      const s = getComputedStyle(el);
      setLarghezza(el.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight));
    };
    misura();
    const osservatore = new ResizeObserver(misura);
    osservatore.observe(el);
    return () => osservatore.disconnect();
  }, [elemento]);
  return larghezza;
}

export function Visore(p: Proprieta) {
  const { documentId, pagina, modo, zoom } = p;
  const larghezzaPt = pagina.width_pt ?? 0;
  const altezzaPt = pagina.height_pt ?? 0;
  const scorrimento = useRef<HTMLDivElement>(null);
  const areaRef = useRef<HTMLDivElement>(null);
  const tela = useRef<HTMLCanvasElement>(null);
  const colonna = useLarghezza(scorrimento);
  const larghezza = Math.max(Math.min(colonna, 900), 0) * zoom;
  const altezza = larghezzaPt > 0 ? (larghezza * altezzaPt) / larghezzaPt : 0;
  const dpi = dpiPagina(larghezzaPt, altezzaPt, zoom);

  // ---- The page image ----
  const richiesta = useRef(0);
  const ultima = useRef<{ chiave: string; fallita: boolean } | null>(null);
  const [caricamento, setCaricamento] = useState(false);
  const [fallimento, setFallimento] = useState<{ e: unknown } | null>(null);

  useEffect(() => {
    const chiave = `${documentId}|${pagina.index}|${dpi}`;
    // The same image at another zoom step needs no new request, unless the last one failed.
    if (ultima.current?.chiave === chiave && !ultima.current.fallita) return;
    const numero = ++richiesta.current;
    ultima.current = { chiave, fallita: false };
    setFallimento(null);
    if (dpi === null) {
      setCaricamento(false);
      ultima.current.fallita = true;
      setFallimento({ e: new Error(traduci("err.pagina_troppo_grande", { page: pagina.index + 1 })) });
      return;
    }
    setCaricamento(true);
    client.chiama("render_page", { documentId, page: pagina.index, dpi }).then(
      (risposta) => {
        traccia("pixel-arrivati-al-js");
        if (numero !== richiesta.current) return;
        try {
          const img = decodificaPixel(byteDaRisposta(risposta));
          const c = tela.current;
          const ctx = c?.getContext("2d");
          if (c && ctx) {
            c.width = img.larghezza;
            c.height = img.altezza;
            if (img.larghezza > 0 && img.altezza > 0) {
              ctx.putImageData(new ImageData(img.rgba, img.larghezza, img.altezza), 0, 0);
            }
          }
          traccia("canvas-disegnato");
          setCaricamento(false);
          dispatchEvent(new CustomEvent(EVENTO_PAGINA_DISEGNATA, { detail: { pagina: pagina.index, dpi } }));
        } catch (e) {
          if (ultima.current !== null) ultima.current.fallita = true;
          setCaricamento(false);
          setFallimento({ e });
        }
      },
      (e: unknown) => {
        if (numero !== richiesta.current) return;
        if (ultima.current !== null) ultima.current.fallita = true;
        setCaricamento(false);
        setFallimento({ e });
      },
    );
  }, [documentId, pagina.index, dpi, zoom]);

  // ---- The selected redaction in the middle of the view ----
  useEffect(() => {
    if (p.selezionata === null) return;
    areaRef.current
      ?.querySelector(`[data-redazione="${CSS.escape(p.selezionata)}"]`)
      ?.scrollIntoView({ block: "center", inline: "center" });
  }, [p.selezionata]);

  // ---- Pointer position ----
  const posizione = (e: MouseEvent): Punto & { w: number; h: number } => {
    const r = areaRef.current?.getBoundingClientRect();
    if (r === undefined) return { x: 0, y: 0, w: 0, h: 0 };
    return { x: e.clientX - r.left, y: e.clientY - r.top, w: r.width, h: r.height };
  };
  const inPunti = (q: Punto & { w: number; h: number }): Punto => ({
    x: q.w > 0 ? (q.x / q.w) * larghezzaPt : 0,
    y: q.h > 0 ? (q.y / q.h) * altezzaPt : 0,
  });

  // ---- Area tool ----
  const [disegno, setDisegno] = useState<{ inizio: Punto; r: Riquadro } | null>(null);
  const fineDisegno = (e: MouseEvent) => {
    if (disegno === null) return;
    const q = posizione(e);
    const r = riquadroTrascinato(disegno.inizio, q, q.w, q.h);
    setDisegno(null);
    const rect = rettangoloDaRiquadro(r, q.w, q.h, larghezzaPt, altezzaPt);
    if (rect !== null) void documento.addRedaction(p.currentPage, rect);
  };

  // ---- Text tool ----
  const [parole, setParole] = useState<PageWordDto[] | null>(null);
  const [sotto, setSotto] = useState(-1);
  const [scelta, setScelta] = useState<Scelta | null>(null);
  const [conteggio, setConteggio] = useState<number | null>(null);
  const richiestaParole = useRef(0);
  const richiestaConteggio = useRef(0);
  const popover = useRef<HTMLDivElement>(null);

  useEffect(() => {
    setScelta(null);
    setSotto(-1);
    setParole(null);
    if (modo !== "testo" || p.isDetecting) return;
    const numero = ++richiestaParole.current;
    client.chiama("page_words", { documentId, page: pagina.index }).then(
      (r) => numero === richiestaParole.current && setParole(Array.isArray(r) ? (r as PageWordDto[]) : []),
      () => numero === richiestaParole.current && setParole([]),
    );
  }, [documentId, pagina.index, modo, p.isDetecting]);

  const scelte = scelta !== null && parole !== null ? paroleScelte(parole, scelta.ancora, scelta.corrente) : [];
  const testo = testoScelto(scelte);
  const righe = unisciRighe(scelte);
  const completa = scelta !== null && !scelta.trascinando && testo !== "";

  useEffect(() => {
    setConteggio(null);
    const numero = ++richiestaConteggio.current;
    if (!completa) return;
    client.chiama("count_everywhere", { documentId, text: testo }).then(
      (r) => numero === richiestaConteggio.current && setConteggio(typeof r === "number" ? r : null),
      () => numero === richiestaConteggio.current && setConteggio(null),
    );
  }, [completa, testo, documentId]);

  // The keyboard follows the choice made with the pointer: the focus goes to the popover's first
  // button, so that Enter covers the chosen words and Tab reaches the other button. Moved as the
  // popover is put in place, so that no key pressed once it shows can reach the control before.
  useLayoutEffect(() => {
    if (!completa) return;
    popover.current?.scrollIntoView({ block: "nearest", inline: "nearest" });
    popover.current?.querySelector<HTMLButtonElement>("button")?.focus({ preventScroll: true });
  }, [completa, testo]);

  const copriQuesta = (rects: Rettangolo[]) => {
    setScelta(null);
    void documento.addTextRedaction(p.currentPage, rects);
  };
  const copriTutte = (t: string) => {
    setScelta(null);
    void documento.redactEverywhere(t);
  };

  // Escape clears the choice before the page-wide shortcuts see it. Enter belongs to the focused
  // control (a search field, the button of all occurrences): the popover takes it only when it holds
  // the focus itself, its buttons answer Enter as buttons do.
  useEffect(() => {
    if (!completa) return undefined;
    const tasto = (e: KeyboardEvent) => {
      if (dialogoAperto()) return;
      if (e.key === "Enter") {
        if (popover.current === null || document.activeElement !== popover.current) return;
        e.preventDefault();
        e.stopImmediatePropagation();
        copriQuesta(righe);
      } else if (e.key === "Escape") {
        e.preventDefault();
        e.stopImmediatePropagation();
        setScelta(null);
      }
    };
    document.addEventListener("keydown", tasto, true);
    return () => document.removeEventListener("keydown", tasto, true);
  });

  // ---- Pointer handlers of the page area ----
  const premi = (e: MouseEvent) => {
    if (e.button !== 0) return;
    const q = posizione(e);
    if (modo === "area") {
      e.preventDefault();
      documento.selectRedaction(null);
      const inizio = { x: limita(q.x, 0, q.w), y: limita(q.y, 0, q.h) };
      setDisegno({ inizio, r: { left: inizio.x, top: inizio.y, width: 0, height: 0 } });
    } else if (modo === "testo" && parole !== null) {
      e.preventDefault();
      documento.selectRedaction(null);
      const punto = inPunti(q);
      const i = parolaSotto(parole, punto.x, punto.y);
      setScelta(i < 0 ? null : { ancora: i, corrente: i, trascinando: true });
    }
  };
  const muovi = (e: MouseEvent) => {
    const q = posizione(e);
    if (modo === "area" && disegno !== null) {
      setDisegno({ inizio: disegno.inizio, r: riquadroTrascinato(disegno.inizio, q, q.w, q.h) });
    } else if (modo === "testo" && parole !== null) {
      const punto = inPunti(q);
      const i = parolaSotto(parole, punto.x, punto.y);
      if (i !== sotto) setSotto(i);
      if (scelta?.trascinando && i >= 0 && i !== scelta.corrente) setScelta({ ...scelta, corrente: i });
    }
  };
  const rilascia = (e: MouseEvent) => {
    if (modo === "area") fineDisegno(e);
    else if (scelta?.trascinando) setScelta({ ...scelta, trascinando: false });
  };
  const esci = (e: MouseEvent) => {
    if (modo === "area") fineDisegno(e);
    setSotto(-1);
  };

  const ultimaRiga = righe.at(-1);
  const popoverStile =
    ultimaRiga !== undefined && larghezzaPt > 0 && altezzaPt > 0
      ? {
          left: `${Math.max(Math.min((ultimaRiga.x0 / larghezzaPt) * larghezza, larghezza - 300), 0)}px`,
          top: `${(ultimaRiga.y1 / altezzaPt) * altezza + 6}px`,
        }
      : undefined;

  return (
    <div class="scorrimento" ref={scorrimento}>
      <div
        ref={areaRef}
        class={`area-pagina ${modo}`}
        style={{ width: `${larghezza}px`, height: `${altezza}px` }}
        data-pagina={pagina.index}
        onMouseDown={premi}
        onMouseMove={muovi}
        onMouseUp={rilascia}
        onMouseLeave={esci}
      >
        <canvas ref={tela} />
        {p.redazioni.map((r) => {
          const q = percentuali(r, larghezzaPt, altezzaPt);
          if (q === null) return null;
          const manuale = isManuale(r);
          return (
            <div
              key={r.id}
              data-redazione={r.id}
              class={`copertura${manuale ? " manuale" : ""}${r.id === p.selezionata ? " scelta" : ""}`}
              style={stile(q)}
              onMouseDown={(e) => {
                if (modo === "seleziona") e.stopPropagation();
              }}
              onClick={() => modo === "seleziona" && documento.selectRedaction(r.id)}
            >
              {manuale && (
                <button
                  type="button"
                  class="togli"
                  aria-label={traduci("lista.rimuovi")}
                  title={traduci("lista.rimuovi")}
                  onMouseDown={(e) => e.stopPropagation()}
                  onClick={(e) => {
                    e.stopPropagation();
                    void documento.removeRedaction(r.id);
                  }}
                >
                  ×
                </button>
              )}
            </div>
          );
        })}
        {p.proposte.flatMap((e) =>
          e.rects.map((r, i) => {
            const q = percentuali(r, larghezzaPt, altezzaPt);
            return q === null ? null : <div key={`${e.id}-${i}`} class="proposta" data-entita={e.id} style={stile(q)} />;
          }),
        )}
        {modo === "testo" && parole !== null && sotto >= 0 && parole[sotto] !== undefined && (
          <ParolaRiquadro parola={parole[sotto]} classe="parola-sotto" w={larghezzaPt} h={altezzaPt} />
        )}
        {scelte.map((w, i) => (
          <ParolaRiquadro key={i} parola={w} classe="parola-scelta" w={larghezzaPt} h={altezzaPt} />
        ))}
        {disegno !== null && (
          <div
            class="disegno"
            style={{
              left: `${disegno.r.left}px`,
              top: `${disegno.r.top}px`,
              width: `${disegno.r.width}px`,
              height: `${disegno.r.height}px`,
            }}
          />
        )}
        {completa && popoverStile !== undefined && (
          <div
            ref={popover}
            class="popover"
            tabIndex={-1}
            role="group"
            aria-label={traduci("modo.scelta")}
            style={popoverStile}
            onMouseDown={(e) => e.stopPropagation()}
          >
            <span class="scelto">«{testo}»</span>
            <button type="button" class="primario" onClick={() => copriQuesta(righe)}>
              {traduci("modo.copri_questa")}
              <span class="tasto">{traduci("modo.invio")}</span>
            </button>
            {conteggio !== null && conteggio >= 2 && (
              <button type="button" onClick={() => copriTutte(testo)}>
                {traduci("modo.copri_tutte", { n: conteggio })}
              </button>
            )}
          </div>
        )}
        {caricamento && <div class="sopra-pagina">{traduci("pag.rendering")}</div>}
        {fallimento !== null && (
          <div class="sopra-pagina errore" role="alert">
            {testoErrore(fallimento.e)}
          </div>
        )}
      </div>
      {modo === "testo" && parole !== null && parole.length === 0 && (
        <p class="note-pagina">{traduci("modo.senza_testo")}</p>
      )}
    </div>
  );
}

function ParolaRiquadro({ parola, classe, w, h }: { parola: PageWordDto; classe: string; w: number; h: number }) {
  const q = percentuali(parola, w, h);
  return q === null ? null : <div class={classe} style={stile(q)} />;
}
