/*
 * Turns the variant inside an export error into a sentence for the user, a short code and, where
 * the error concerns one page, that page's number. The sentence is picked by the alternative's
 * type and the code by its index, so a change to the variant touches both. A separate error
 * category lets ErroreFileExport values travel as std::error_code: one stored in an Io error
 * supplies the second half of that error's sentence.
 */
#include "quarvelo/export/errore_export.hpp"

#include <fmt/format.h>

namespace quarvelo {
namespace {

// std::visit needs an overload for every alternative, so one added to the variant without its
// sentence stops the build.
struct Message {
  std::string operator()(const ErroreExport::DestinazioneUgualeOriginale&) const {
    return "la destinazione coincide con il PDF originale: scegli un altro file";
  }
  std::string operator()(const ErroreExport::OriginaleCambiato&) const {
    return "il PDF originale e' cambiato durante l'export: riaprilo e riprova";
  }
  std::string operator()(const ErroreExport::MotorePagina& e) const {
    return fmt::format("il motore PDF ha fallito sulla pagina {}", e.pagina);
  }
  std::string operator()(const ErroreExport::PdfVuoto&) const { return "il documento non contiene pagine"; }
  // For a 2x2 page holding 10 bytes the sentence gives 10 against the 12 expected, which is 2 * 2
  // pixels of 3 bytes.
  std::string operator()(const ErroreExport::RasterIncoerente& e) const {
    return fmt::format("la pagina {} ha un raster di {} byte invece dei {} attesi per {}x{} pixel RGB8", e.pagina,
                       e.lunghezza, e.attesa, e.larghezza, e.altezza);
  }
  std::string operator()(const ErroreExport::PaginaTroppoGrande& e) const {
    return fmt::format("la pagina {} ha dimensioni fuori dai limiti rappresentabili", e.pagina);
  }
  std::string operator()(const ErroreExport::SenzaCartella& e) const {
    return fmt::format("il percorso di destinazione non ha una directory padre: {}", e.percorso.string());
  }
  // The system's reason follows the file: it is what tells the user what to do (free some space,
  // choose another folder). The system writes it in the language of the program's locale.
  std::string operator()(const ErroreExport::Io& e) const {
    return fmt::format("errore di I/O su {}: {}", e.percorso.string(), e.errore.message());
  }
  std::string operator()(const ErroreExport::NonVerificabile&) const {
    return "l'artefatto prodotto non e' verificabile";
  }
  std::string operator()(const ErroreExport::VerificaFallita&) const {
    return "l'artefatto prodotto non ha superato la verifica strutturale";
  }
  std::string operator()(const ErroreExport::DestinazioneAperta&) const {
    return "la destinazione e' un documento aperto in Quarvelo o nel blocco: scegli un altro file";
  }
};

// Looked up by the variant's index: the order here must be the order in which the variant declares
// its alternatives.
constexpr std::string_view CODES[] = {
    "destinazione_uguale_originale", "originale_cambiato",      "export_motore_pagina",  "pdf_vuoto",
    "export_raster_incoerente",      "pagina_troppo_grande",    "export_senza_cartella", "export_io",
    "export_non_verificabile",       "export_verifica_fallita", "destinazione_aperta",
};
// Only the number of codes is checked. Two codes in swapped places would still build and be
// reported for each other's error.
static_assert(std::size(CODES) == std::variant_size_v<decltype(ErroreExport::variante)>);

class ExportCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "quarvelo-export"; }
  std::string message(int value) const override {
    // An error_code can carry any int, so a value that matches no enumerator leaves the switch and
    // gets the generic text.
    switch (static_cast<ErroreFileExport>(value)) {
      case ErroreFileExport::DestinazioneNonRegolare: return "la destinazione non e' un file regolare";
    }
    return "errore sconosciuto";
  }
  // Makes such a code compare equal to std::errc::invalid_argument, so callers can test for it
  // without knowing this category.
  std::error_condition default_error_condition(int value) const noexcept override {
    if (static_cast<ErroreFileExport>(value) == ErroreFileExport::DestinazioneNonRegolare) {
      return std::errc::invalid_argument;
    }
    return {value, *this};
  }
};

}  // namespace

std::string ErroreExport::message() const { return std::visit(Message{}, variante); }

std::string_view ErroreExport::code() const { return CODES[variante.index()]; }

// An alternative that gains a page must be added here by hand: without it the result is nullopt
// and the build does not complain.
std::optional<std::uint32_t> ErroreExport::page() const {
  if (const auto* e = std::get_if<MotorePagina>(&variante)) return e->pagina;
  if (const auto* e = std::get_if<RasterIncoerente>(&variante)) return e->pagina;
  if (const auto* e = std::get_if<PaginaTroppoGrande>(&variante)) return e->pagina;
  return std::nullopt;
}

const std::error_category& categoria_export() {
  // Error codes are equal only if their categories are the same object, so every code must refer
  // to this single instance.
  static const ExportCategory category;
  return category;
}

std::error_code make_error_code(ErroreFileExport e) { return {static_cast<int>(e), categoria_export()}; }

}  // namespace quarvelo
