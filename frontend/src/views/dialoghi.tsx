// The dialogs of one document (password, unsaved changes, export confirmation, export report) and the
// information dialog.
import { useEffect, useState } from "preact/hooks";
import { CONTROLLI_VERIFICA, type AppInfoDto, type ExportReportDto } from "../client/record";
import { dimensioneLeggibile, gruppiLicenze, pagineDaRicontrollare, statoLettura } from "../stores/derivazioni";
import type { StatoDocumento } from "../stores/documento";
import { client, documento } from "../stores/index";
import { chiaveEsiste, etichettaTipo, testoErrore, traduci, traduciPlurale } from "../texts/traduci";
import { Dialogo } from "./Dialogo";
import { PulsanteIcona } from "./PulsanteIcona";

// A failure in a line of its own, with the "×" that dismisses it.
export function AvvisoErrore({ testo, chiudi }: { testo: string; chiudi: () => void }) {
  return (
    <div class="avviso errore" role="alert">
      <span class="testo">{testo}</span>
      <PulsanteIcona nome={traduci("app.chiudi_avviso")} onClick={chiudi}>
        ×
      </PulsanteIcona>
    </div>
  );
}

export function DialogoPassword({ stato }: { stato: StatoDocumento }) {
  const [password, setPassword] = useState("");
  const messaggio = stato.passwordSource !== null ? testoErrore(stato.passwordSource) : (stato.passwordPrompt ?? "");
  const invia = (e: Event) => {
    e.preventDefault();
    if (password === "" || stato.isOpening) return;
    void documento.submitPassword(password);
  };
  return (
    <Dialogo titolo={traduci("pw.titolo")} annulla={() => documento.annullaPassword()}>
      <form onSubmit={invia}>
        <p role="alert">{messaggio}</p>
        <label class="password">
          {traduci("pw.password")}
          <input
            type="password"
            autocomplete="off"
            data-focus-iniziale
            value={password}
            onInput={(e) => setPassword(e.currentTarget.value)}
          />
        </label>
        <div class="azioni">
          <button type="button" disabled={stato.isOpening} onClick={() => documento.annullaPassword()}>
            {traduci("pw.annulla")}
          </button>
          <button type="submit" class="primario" disabled={stato.isOpening}>
            {stato.isOpening ? traduci("pw.apertura") : traduci("pw.apri")}
          </button>
        </div>
      </form>
    </Dialogo>
  );
}

export function DialogoPerdi() {
  return (
    <Dialogo titolo={traduci("perdi.titolo")} annulla={() => documento.confermaAnnulla()}>
      <p>{traduci("perdi.corpo")}</p>
      <div class="azioni">
        <button type="button" class="primario" data-focus-iniziale onClick={() => documento.confermaAnnulla()}>
          {traduci("perdi.torna")}
        </button>
        <button type="button" onClick={() => documento.confermaProcedi()}>
          {traduci("perdi.chiudi")}
        </button>
      </div>
    </Dialogo>
  );
}

// What the export confirmation says about how the document was read.
function righeConferma(s: StatoDocumento): { titolo: string; righe: string[] } {
  const lettura = statoLettura(s);
  const ricontrollo = pagineDaRicontrollare(s);
  const titolo =
    lettura === "letto" && ricontrollo.length === 0
      ? traduci("conf.titolo_densita")
      : lettura === "ocr"
        ? traduci("conf.titolo_ocr")
        : traduci("conf.titolo");
  const righe: string[] = [];
  if (!(lettura === "letto" && ricontrollo.length === 0) && lettura !== "ocr") {
    const parti: string[] = [];
    if (lettura === "fallita") parti.push(traduci("conf.fallita"));
    else if (lettura === "non-letto") parti.push(traduci("conf.tutto"));
    else {
      if (s.pagesWithoutText.length > 0) {
        parti.push(
          traduciPlurale("conf.senza_testo", s.pagesWithoutText.length, { elenco: s.pagesWithoutText.join(", ") }),
        );
      }
      if (s.pagesNotAnalyzed > 0) parti.push(traduciPlurale("conf.non_analizzate", s.pagesNotAnalyzed));
    }
    const cosa = parti.join("; ");
    if (cosa !== "") righe.push(traduci("conf.corpo", { cosa }));
  }
  if (s.pagesOcr.length > 0) {
    righe.push(traduciPlurale("conf.ocr", s.pagesOcr.length, { elenco: s.pagesOcr.join(", ") }));
  }
  if (ricontrollo.length > 0) {
    righe.push(traduciPlurale("conf.ocr_incompleta", ricontrollo.length, { elenco: ricontrollo.join(", ") }));
  }
  for (const d of s.pagesDense) {
    righe.push(
      traduci("conf.densita", { pagina: d.page, n: d.count, tipo: etichettaTipo(d.kind_code ?? d.kind, d.kind) }),
    );
  }
  return { titolo, righe };
}

export function DialogoConfermaExport({ stato, chiudi }: { stato: StatoDocumento; chiudi: (esporta: boolean) => void }) {
  const { titolo, righe } = righeConferma(stato);
  return (
    <Dialogo titolo={titolo} annulla={() => chiudi(false)}>
      {righe.map((r) => (
        <p key={r}>{r}</p>
      ))}
      <div class="azioni">
        <button type="button" class="primario" data-focus-iniziale onClick={() => chiudi(false)}>
          {traduci("conf.torna")}
        </button>
        <button type="button" onClick={() => chiudi(true)}>
          {traduci("conf.esporta_comunque")}
        </button>
      </div>
    </Dialogo>
  );
}

export function DialogoRapporto({
  report,
  documentId,
  ritorno,
}: {
  report: ExportReportDto;
  documentId: string | null;
  // The export button: it was disabled while the export ran, so the focus goes back to it by name.
  ritorno: { current: HTMLElement | null };
}) {
  const fallita = report.verification.has_forbidden_structure;
  const [erroreMostra, setErroreMostra] = useState<{ e: unknown } | null>(null);
  const mostra = () => {
    if (documentId === null) return;
    setErroreMostra(null);
    client.chiama("mostra_export", { documentId }).catch((e: unknown) => setErroreMostra({ e }));
  };
  const chiudi = () => documento.dismissExportReport();
  return (
    <Dialogo
      titolo={fallita ? traduci("rep.ko") : traduci("rep.ok")}
      etichetta={traduci("rep.aria")}
      annulla={chiudi}
      sfondoChiude
      ritorno={ritorno}
    >
      <dl>
        <dt>{traduci("rep.file")}</dt>
        <dd>{report.file_name}</dd>
        {report.directory !== "" && (
          <>
            <dt>{traduci("rep.cartella")}</dt>
            <dd>{report.directory}</dd>
          </>
        )}
        <dt>{traduci("rep.pagine")}</dt>
        <dd>{report.pages}</dd>
        <dt>{traduci("rep.dimensione")}</dt>
        <dd>{dimensioneLeggibile(report.bytes)}</dd>
      </dl>
      {report.nome_ripulito && <p>{traduci("ingresso.nome_ripulito")}</p>}
      <details open={fallita}>
        <summary>{traduci("rep.dettagli")}</summary>
        <dl>
          <dt>{traduci("rep.redazioni")}</dt>
          <dd>
            {traduci("rep.redazioni_dett", {
              richieste: report.redactions_requested,
              dipinte: report.redactions_painted,
            })}
          </dd>
          <dt>{traduci("rep.dpi")}</dt>
          <dd>{report.dpi}</dd>
        </dl>
        <h3>{traduci("rep.verifica")}</h3>
        <ul class="esito-verifica">
          {CONTROLLI_VERIFICA.map((c) => (
            <li key={c} class={report.verification[c] ? "no" : "si"}>
              {report.verification[c] ? "✗" : "✓"} {traduci(`ver.${c}`)}
            </li>
          ))}
        </ul>
      </details>
      {erroreMostra !== null && (
        <p class="allerta" role="alert">
          {testoErrore(erroreMostra.e)}
        </p>
      )}
      <div class="azioni">
        {documentId !== null && (
          <button type="button" onClick={mostra}>
            {traduci("mostra.cartella")}
          </button>
        )}
        <button type="button" class="primario" data-focus-iniziale onClick={chiudi}>
          {traduci("rep.chiudi")}
        </button>
      </div>
    </Dialogo>
  );
}

// The notices as they stand, group by group under a title in the user's language.
function Licenze({ testo }: { testo: string }) {
  const gruppi = gruppiLicenze(testo);
  if (gruppi.length === 0) return <pre tabIndex={0}>{testo}</pre>;
  return (
    <>
      {gruppi.map((g) => {
        const chiave = `info.gruppo.${g.codice}`;
        return (
          <details key={g.codice} class="licenze">
            <summary>
              {chiaveEsiste(chiave) ? traduci(chiave) : g.codice} ({g.voci})
            </summary>
            <pre tabIndex={0}>{g.testo}</pre>
          </details>
        );
      })}
    </>
  );
}

export function DialogoInfo({ chiudi }: { chiudi: () => void }) {
  const [info, setInfo] = useState<{ stato: "attesa" } | { stato: "errore" } | { stato: "ok"; info: AppInfoDto }>({
    stato: "attesa",
  });
  useEffect(() => {
    let aperto = true;
    client.chiama("info_app").then(
      (r) => aperto && setInfo({ stato: "ok", info: r as AppInfoDto }),
      () => aperto && setInfo({ stato: "errore" }),
    );
    return () => {
      aperto = false;
    };
  }, []);
  return (
    <Dialogo titolo={traduci("info.titolo")} annulla={chiudi}>
      {info.stato === "attesa" && <p>{traduci("info.caricamento")}</p>}
      {info.stato === "errore" && <p class="allerta">{traduci("info.errore")}</p>}
      {info.stato === "ok" && (
        <>
          <dl>
            <dt>{traduci("info.versione")}</dt>
            <dd>{info.info.version}</dd>
            <dt>{traduci("info.pdfium")}</dt>
            <dd>{info.info.pdfium}</dd>
            <dt>{traduci("info.pdfium_licenza")}</dt>
            <dd>{traduci("info.pdfium_licenza_testo")}</dd>
          </dl>
          <h3>{traduci("info.licenze")}</h3>
          <Licenze testo={info.info.licenze} />
        </>
      )}
      <div class="azioni">
        <button type="button" class="primario" data-focus-iniziale onClick={chiudi}>
          {traduci("info.chiudi")}
        </button>
      </div>
    </Dialogo>
  );
}
