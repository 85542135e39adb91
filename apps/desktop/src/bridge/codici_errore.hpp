#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/errore_ipc.hpp"
#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

// The envelopes the command layer builds itself, and the converters that give the failures of the PDF
// engine and of batch mode their envelope form. The front end translates by the code.

ErroreIpc errore_password_richiesta();
ErroreIpc errore_documento_sconosciuto();
ErroreIpc errore_da_motore(EngineError e);
// A second analysis of a document whose analysis is running.
ErroreIpc errore_rilevazione_in_corso();
// A resolution outside 72 to 1200 dpi; the message names it.
ErroreIpc errore_dpi(std::uint32_t dpi);

// The batch failures, in their fixed order.
enum class TipoErroreBlocco : std::uint8_t {
  TroppiFile,
  Occupato,
  RigaSconosciuta,
  RigaNonPronta,
  NessunaCartella,
  OraNonValida,
  NessunPronto,
  NessunaPreparazione,
  NessunExport,
  Sottocartella,
  DocumentoSconosciuto,
  SelezioneCambiata,
};
ErroreIpc errore_blocco(TipoErroreBlocco tipo);

// Refusals of the input busy gate; their message is the code itself.
enum class RifiutoIngresso : std::uint8_t { InCorso, BloccoOccupato, RilevazioneInCorso, AttesaPassword };
ErroreIpc errore_ingresso(RifiutoIngresso rifiuto);

// Why the input job did not take an item, in the fixed order of the refusal codes.
enum class MotivoNonTrattato : std::uint8_t {
  TipoNonSupportato,
  ArchivioConPassword,
  CifraturaNonSupportata,
  ArchivioDanneggiato,
  ArchivioTroppoGrande,
  CartellaTroppoGrande,
  VocePericolosa,
  LinkSimbolico,
  Doppione,
  TipoNonRiconosciuto,
  FotoTroppoGrande,
  FotoNonLeggibile,
  CartellaIlleggibile,
};
std::string_view codice_motivo(MotivoNonTrattato motivo);

// An export asked for while the document's analysis has not ended (never run, or still running).
ErroreIpc errore_rilevazione_non_conclusa();
// A file-name suffix that is not 1 to 32 letters, digits, '-' or '_'.
ErroreIpc errore_suffisso_non_valido();

// Why an exported file or folder cannot be shown in the file manager.
struct MotivoMostra {
  // Nothing was exported that could be shown.
  struct NessunExport {};
  // The file or folder is not there any more.
  struct NonTrovato {};
  // The file manager could not be opened; the text says why.
  struct GestoreFile {
    std::string testo;
  };
  std::variant<NessunExport, NonTrovato, GestoreFile> variante;
};
ErroreIpc errore_mostra(MotivoMostra motivo);

// A failure of the window shell (or of another platform layer) under a fixed category and code, with
// the failure's own text as the message.
ErroreIpc errore_da_piattaforma(std::string testo, std::string_view category, std::string_view code);
// A failure of the file or folder dialogs.
ErroreIpc errore_dialogo(std::string testo);

// Every category and code an envelope can carry, as one list the front end's dictionary is compared
// with.
struct CodiceErrore {
  std::string_view category;
  std::string_view code;
};
std::span<const CodiceErrore> codici_errore();
bool codice_noto(std::string_view category, std::string_view code);

}  // namespace quarvelo
