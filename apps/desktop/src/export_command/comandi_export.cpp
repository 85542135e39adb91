/*
 * Connects the two export commands to the dispatcher. Each body fetches its managed states, then
 * reads its arguments, and returns the first refusal before any export work starts. The work
 * itself is done by export_document and mostra_export, whose errors are wrapped as rejections
 * here.
 */
#include "export_command/comandi_export.hpp"

#include "export_command/export_document.hpp"
#include "export_command/mostra_export.hpp"

namespace quarvelo {
namespace {

EsitoComando export_document_comando(Chiamata& c, Dialoghi& dialoghi) {
  // Arguments in their fixed order: the first one missing or of the wrong kind is the one named.
  auto app = c.stato<AppState>("state");
  if (!app) return std::unexpected(app.error());
  auto blocco = c.stato<Blocco>("blocco");
  if (!blocco) return std::unexpected(blocco.error());
  auto id = c.argomenti.uuid("documentId");
  if (!id) return std::unexpected(id.error());
  auto dpi = c.argomenti.u32("dpi");
  if (!dpi) return std::unexpected(dpi.error());
  auto suffisso = c.argomenti.testo_opzionale("suffisso");
  if (!suffisso) return std::unexpected(suffisso.error());
  auto lingua = c.argomenti.testo_opzionale("lingua");
  if (!lingua) return std::unexpected(lingua.error());

  const ArgomentiExport argomenti{
      .document_id = *id, .dpi = *dpi, .suffisso = std::move(*suffisso), .lingua = std::move(*lingua)};
  // The first star opens the expected, the second the shared pointer. The local pointers keep both
  // states alive until the export returns.
  auto esito = export_document(**app, **blocco, c.app.eventi(), dialoghi, argomenti);
  if (!esito) return std::unexpected(Rifiuto(std::move(esito.error())));
  // The outer test was for failure, this one is for a success without a report: the page gets
  // null, not a rejection.
  if (!*esito) return risposta_nulla();
  return Risposta(serializza_rapporto_export(**esito));
}

EsitoComando mostra_export_comando(Chiamata& c, GestoreFile& gestore) {
  auto app = c.stato<AppState>("state");
  if (!app) return std::unexpected(app.error());
  auto id = c.argomenti.uuid("documentId");
  if (!id) return std::unexpected(id.error());
  if (auto mostrato = mostra_export(**app, gestore, *id); !mostrato) {
    return std::unexpected(Rifiuto(std::move(mostrato.error())));
  }
  return risposta_nulla();
}

}  // namespace

// Each body captures its own shared pointer, so the dialogs and the file manager live as long as
// the registered commands. Both must be set, since the bodies dereference them unchecked. registra
// makes them run as tasks, not on the thread that delivers the call.
void registra_comandi_export(Dispatcher& dispatcher, PiattaformaExport piattaforma) {
  dispatcher.registra("export_document",
                      [dialoghi = piattaforma.dialoghi](Chiamata& c) { return export_document_comando(c, *dialoghi); });
  dispatcher.registra("mostra_export",
                      [gestore = piattaforma.gestore_file](Chiamata& c) { return mostra_export_comando(c, *gestore); });
}

}  // namespace quarvelo
