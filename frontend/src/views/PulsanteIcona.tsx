// A button that shows only a sign ("×", "‹", "+"): its name, read out and shown on hover, is given apart.
import type { ComponentChildren } from "preact";

export function PulsanteIcona({
  nome,
  disabled = false,
  onClick,
  children,
}: {
  nome: string;
  disabled?: boolean;
  onClick: () => void;
  children: ComponentChildren;
}) {
  return (
    <button type="button" class="icona" aria-label={nome} title={nome} disabled={disabled} onClick={onClick}>
      {children}
    </button>
  );
}
