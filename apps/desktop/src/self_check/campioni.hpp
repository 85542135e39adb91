#pragma once

// The values the installation self-check writes into its test documents and looks for again. The
// scanned page's image is generated from the same values (dati/genera_scansione.cpp).

#include <cstdint>
#include <string_view>

namespace quarvelo::verifica {

// A valid AVS number (EAN-13 check digit 2) in its dotted form.
inline constexpr std::string_view AVS_CAMPIONE = "756.9382.0461.72";
// Its third group: present in a text exactly when the number is. Occurs nowhere else in the documents.
inline constexpr std::string_view GRUPPO_RICERCA = "0461";
// Every AVS number begins with it: the scan's control word is the first word without it.
inline constexpr std::string_view PREFISSO_AVS = "756";

// The text document's two lines.
inline constexpr std::string_view RIGA_TITOLO = "Quarvelo - documento di verifica dell'installazione";
inline constexpr std::string_view RIGA_AVS_ETICHETTA = "Numero AVS: ";

// The scanned page's title line.
inline constexpr std::string_view RIGA_TITOLO_SCANSIONE = "Quarvelo - verifica OCR";

// The names document's line (UTF-8) and the surname the name model must find in it. The surname is
// no name to the rules (an underscore joins its two family names); the model's span over the first
// name and the surname is confirmed by the first name, which stands in the first-name list both with
// and without its hyphen.
inline constexpr std::string_view RIGA_NOMI = "Madame Anne-Marie M\u00fcller_Rochat a sign\u00e9";
inline constexpr std::string_view NOME_CAMPIONE = "Anne-Marie";
inline constexpr std::string_view COGNOME_CAMPIONE = "M\u00fcller_Rochat";

// The scanned page: A4 at 150 dpi, one grey byte a pixel.
inline constexpr std::uint32_t LARGHEZZA_SCANSIONE = 1240;
inline constexpr std::uint32_t ALTEZZA_SCANSIONE = 1754;
// Where the ink of the two lines begins: the first column, and the first row of each line.
inline constexpr std::uint32_t COLONNA_INCHIOSTRO = 154;
inline constexpr std::uint32_t RIGA_INCHIOSTRO_TITOLO = 208;
inline constexpr std::uint32_t RIGA_INCHIOSTRO_AVS = 298;

}  // namespace quarvelo::verifica
