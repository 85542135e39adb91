/*
 * Keeps the dialogs' words in a constant table, one row per language, and picks the row by
 * language code.
 */
#include "shell/testi_dialoghi.hpp"

#include <array>

namespace quarvelo {
namespace {

// The rows stand in the order Italian, German, French, English, which testi_dialoghi indexes by
// number; the words in a row follow the order of the struct's fields.
constexpr std::array<TestiDialoghi, 4> TESTI{{
    {"Apri un PDF", "Apri PDF, foto o archivi ZIP", "PDF, foto, ZIP", "Salva il PDF esportato",
     "Scegli la cartella dell'esportazione", "_Apri", "_Salva", "_Scegli", "_Annulla"},
    {"PDF öffnen", "PDF, Fotos oder ZIP-Archive öffnen", "PDF, Fotos, ZIP", "Exportiertes PDF speichern",
     "Ordner für den Export wählen", "_Öffnen", "_Speichern", "_Wählen", "_Abbrechen"},
    {"Ouvrir un PDF", "Ouvrir des PDF, photos ou archives ZIP", "PDF, photos, ZIP", "Enregistrer le PDF exporté",
     "Choisir le dossier de l'exportation", "_Ouvrir", "_Enregistrer", "_Choisir", "_Annuler"},
    {"Open a PDF", "Open PDFs, photos or ZIP archives", "PDF, photos, ZIP", "Save the exported PDF",
     "Choose the folder for the export", "_Open", "_Save", "_Choose", "_Cancel"},
}};

}  // namespace

// The match is exact: "de-CH" or "DE" gets the English row.
const TestiDialoghi& testi_dialoghi(std::string_view lingua) {
  if (lingua == "it") return TESTI[0];
  if (lingua == "de") return TESTI[1];
  if (lingua == "fr") return TESTI[2];
  return TESTI[3];
}

}  // namespace quarvelo
