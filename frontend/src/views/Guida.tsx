// The guide dialog: an index of the chapters, the current chapter with its drawing, and the steps back
// and forth. Every text is looked up again when the language changes.
import type { ComponentChildren } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { useLingua } from "../stores/index";
import { traduci } from "../texts/traduci";
import { Dialogo } from "./Dialogo";
import { CAPITOLI, type Capitolo, chiaveGuida, type Disegno, parametriGuida, pezziGuida, titoloCapitolo } from "./capitoliGuida";

function TestoGuida({ nome }: { nome: string }) {
  const pezzi = pezziGuida(traduci(chiaveGuida(nome), parametriGuida()));
  return (
    <>
      {pezzi.map((p, i) =>
        p.tipo === "numero" ? (
          <span key={i} class="disco" aria-label={`(${p.n})`}>
            {p.n}
          </span>
        ) : p.tipo === "grassetto" ? (
          <strong key={i}>{p.testo}</strong>
        ) : (
          <span key={i}>{p.testo}</span>
        ),
      )}
    </>
  );
}

// An orange disc with its number, as the texts' [n] marks refer to it.
function Disco({ x, y, n }: { x: number; y: number; n: number }) {
  return (
    <g>
      <circle cx={x} cy={y} r="7" fill="var(--arancio)" />
      <text x={x} y={y + 3.5} text-anchor="middle" font-size="10" font-weight="700" fill="var(--bianco)">
        {n}
      </text>
    </g>
  );
}

function Cornice({ x, y, w, h }: { x: number; y: number; w: number; h: number }) {
  return <rect x={x} y={y} width={w} height={h} fill="none" stroke="var(--arancio)" stroke-width="1.5" stroke-dasharray="4 3" />;
}

// Where each chapter's drawing marks the window: a dashed frame and its disc.
const SEGNI: Readonly<Record<Exclude<Disegno, "passi">, [number, number, number, number][]>> = {
  aprire: [
    [60, 4, 60, 16],
    [226, 30, 90, 20],
    [18, 30, 196, 14],
  ],
  trova: [
    [40, 60, 80, 12],
    [40, 100, 120, 12],
  ],
  pannello: [
    [226, 30, 90, 30],
    [226, 64, 90, 30],
    [226, 98, 90, 22],
    [226, 124, 90, 40],
    [226, 168, 90, 26],
  ],
  mano: [
    [24, 31, 22, 12],
    [50, 31, 22, 12],
    [76, 31, 22, 12],
    [150, 31, 60, 12],
    [40, 126, 100, 14],
  ],
  scansioni: [
    [226, 30, 90, 20],
    [30, 60, 180, 70],
    [30, 140, 100, 40],
  ],
  esportare: [
    [270, 4, 46, 16],
    [18, 48, 196, 148],
    [226, 30, 90, 60],
    [226, 100, 90, 60],
    [18, 180, 196, 16],
  ],
  lingua: [[200, 4, 56, 16]],
};

// A small schematic of the window: toolbar, page with lines and black bars, side panel.
function Finestra({ segni }: { segni: [number, number, number, number][] }) {
  return (
    <svg class="disegno-guida" viewBox="0 0 320 200" role="img" aria-hidden="true">
      <rect x="0" y="0" width="320" height="200" fill="var(--crema)" stroke="var(--linea)" />
      <rect x="0" y="0" width="320" height="24" fill="var(--verde)" />
      <rect x="8" y="8" width="40" height="8" fill="var(--salvia)" />
      <rect x="64" y="8" width="52" height="8" fill="var(--crema)" />
      <rect x="204" y="8" width="48" height="8" fill="var(--crema)" />
      <rect x="274" y="7" width="38" height="10" fill="var(--arancio)" />
      <rect x="18" y="30" width="196" height="16" fill="var(--salvia)" />
      <rect x="26" y="48" width="180" height="148" fill="var(--bianco)" stroke="var(--linea)" />
      {[62, 74, 86, 104, 116, 128, 146, 158, 170, 182].map((y, i) => (
        <rect key={y} x="38" y={y} width={i % 3 === 2 ? 110 : 150} height="4" fill="var(--linea)" />
      ))}
      <rect x="44" y="60" width="72" height="8" fill="var(--inchiostro)" />
      <rect x="44" y="102" width="112" height="8" fill="var(--inchiostro)" />
      <rect x="224" y="28" width="94" height="170" fill="var(--salvia)" />
      {[36, 70, 104, 130, 174].map((y) => (
        <rect key={y} x="230" y={y} width="80" height="6" fill="var(--linea)" />
      ))}
      {segni.map(([x, y, w, h], i) => (
        <g key={i}>
          <Cornice x={x} y={y} w={w} h={h} />
          <Disco x={Math.min(x + w, 312)} y={Math.max(y, 8)} n={i + 1} />
        </g>
      ))}
    </svg>
  );
}

// The five steps in a strip: open, search, check, cover, export.
function Passi() {
  return (
    <svg class="disegno-guida" viewBox="0 0 320 80" role="img" aria-hidden="true">
      {[0, 1, 2, 3, 4].map((i) => (
        <g key={i}>
          <rect x={8 + i * 62} y="18" width="50" height="46" fill="var(--bianco)" stroke="var(--linea)" />
          <rect x={16 + i * 62} y="30" width="34" height="4" fill="var(--linea)" />
          <rect x={16 + i * 62} y="40" width={i >= 3 ? 20 : 34} height={i >= 3 ? 8 : 4} fill={i >= 3 ? "var(--inchiostro)" : "var(--linea)"} />
          <rect x={16 + i * 62} y="52" width="26" height="4" fill="var(--linea)" />
          {i < 4 && <path d={`M${60 + i * 62} 41 l6 0`} stroke="var(--testo-sec)" stroke-width="1.5" />}
          <Disco x={33 + i * 62} y={12} n={i + 1} />
        </g>
      ))}
    </svg>
  );
}

function DisegnoCapitolo({ disegno }: { disegno: Disegno | null }) {
  if (disegno === null) return null;
  if (disegno === "passi") return <Passi />;
  return <Finestra segni={SEGNI[disegno]} />;
}

function Elenco({ children }: { children: ComponentChildren }) {
  return <ul>{children}</ul>;
}

function ContenutoCapitolo({ capitolo }: { capitolo: Capitolo }) {
  return (
    <>
      <h3>{titoloCapitolo(capitolo)}</h3>
      <DisegnoCapitolo disegno={capitolo.disegno} />
      {capitolo.blocchi.map((b, i) => {
        if (b.tipo === "p")
          return (
            <p key={i}>
              <TestoGuida nome={b.chiave} />
            </p>
          );
        if (b.tipo === "h")
          return (
            <h4 key={i}>
              <TestoGuida nome={b.chiave} />
            </h4>
          );
        if (b.tipo === "ul")
          return (
            <Elenco key={i}>
              {b.voci.map((v) => (
                <li key={v.chiave}>
                  <TestoGuida nome={v.chiave} />
                  {v.sotto !== undefined && (
                    <Elenco>
                      {v.sotto.map((s) => (
                        <li key={s}>
                          <TestoGuida nome={s} />
                        </li>
                      ))}
                    </Elenco>
                  )}
                </li>
              ))}
            </Elenco>
          );
        return (
          <table key={i}>
            <thead>
              <tr>
                {b.intestazioni.map((k) => (
                  <th key={k} scope="col">
                    <TestoGuida nome={k} />
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {b.righe.map(([g, d]) => (
                <tr key={g}>
                  <th scope="row">
                    <TestoGuida nome={g} />
                  </th>
                  <td>
                    <TestoGuida nome={d} />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        );
      })}
    </>
  );
}

export function DialogoGuida({ chiudi }: { chiudi: () => void }) {
  useLingua();
  const [indice, setIndice] = useState(0);
  const corpo = useRef<HTMLDivElement>(null);
  const capitolo = CAPITOLI[indice] ?? CAPITOLI[0];
  useEffect(() => {
    corpo.current?.scrollTo?.({ top: 0 });
  }, [indice]);
  if (capitolo === undefined) return null;
  const voce = (c: Capitolo, i: number) => `${i + 1}. ${titoloCapitolo(c)}`;
  return (
    <Dialogo titolo={traduci("guida.titolo")} annulla={chiudi} classe="guida">
      <button type="button" class="chiudi-guida" onClick={chiudi}>
        {traduci("guida.chiudi")}
      </button>
      <div class="guida-corpo">
        <nav aria-label={traduci("guida.indice")}>
          <ol class="indice-largo">
            {CAPITOLI.map((c, i) => (
              <li key={c.id}>
                <button
                  type="button"
                  aria-current={i === indice ? "true" : undefined}
                  class={i === indice ? "attuale" : ""}
                  onClick={() => setIndice(i)}
                >
                  {voce(c, i)}
                </button>
              </li>
            ))}
          </ol>
          <select
            class="indice-stretto"
            aria-label={traduci("guida.indice")}
            value={String(indice)}
            onChange={(e) => setIndice(Number(e.currentTarget.value))}
          >
            {CAPITOLI.map((c, i) => (
              <option key={c.id} value={String(i)}>
                {voce(c, i)}
              </option>
            ))}
          </select>
        </nav>
        <div class="capitolo" ref={corpo} data-capitolo={capitolo.id}>
          <ContenutoCapitolo capitolo={capitolo} />
        </div>
      </div>
      <div class="azioni guida-piede">
        <button type="button" disabled={indice === 0} onClick={() => setIndice(indice - 1)}>
          {traduci("guida.indietro")}
        </button>
        <span class="posizione">
          {indice + 1} / {CAPITOLI.length}
        </span>
        <button type="button" class="primario" disabled={indice === CAPITOLI.length - 1} onClick={() => setIndice(indice + 1)}>
          {traduci("guida.avanti")}
        </button>
      </div>
    </Dialogo>
  );
}
