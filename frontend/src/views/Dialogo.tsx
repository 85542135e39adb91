import type { ComponentChildren } from "preact";
import { useEffect, useId, useRef } from "preact/hooks";
import { trappolaFuoco } from "./fuoco";

interface Proprieta {
  titolo: string;
  // The dialog's accessible name when it differs from its title.
  etichetta?: string;
  // Escape (and a click on the backdrop, when `sfondoChiude`) runs it; without it Escape does nothing.
  annulla?: () => void;
  sfondoChiude?: boolean;
  classe?: string;
  children: ComponentChildren;
}

// A modal dialog over the window: the focus stays inside while it is open and goes back when it closes.
export function Dialogo({ titolo, etichetta, annulla, sfondoChiude = false, classe, children }: Proprieta) {
  const ref = useRef<HTMLDivElement>(null);
  const annullaOra = useRef(annulla);
  annullaOra.current = annulla;
  const idTitolo = useId();
  const haAnnulla = annulla !== undefined;
  useEffect(() => {
    const elemento = ref.current;
    if (elemento === null) return undefined;
    return trappolaFuoco(elemento, haAnnulla ? () => annullaOra.current?.() : undefined);
  }, [haAnnulla]);
  return (
    <div
      class="sfondo"
      onClick={(e) => {
        if (sfondoChiude && e.target === e.currentTarget) annullaOra.current?.();
      }}
    >
      <div
        ref={ref}
        class={`dialogo ${classe ?? ""}`}
        role="dialog"
        aria-modal="true"
        {...(etichetta === undefined ? { "aria-labelledby": idTitolo } : { "aria-label": etichetta })}
      >
        <h2 id={idTitolo}>{titolo}</h2>
        {children}
      </div>
    </div>
  );
}
