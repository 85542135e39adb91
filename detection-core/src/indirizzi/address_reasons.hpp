/*
 * Pairs the code of each address finding with the text shown for it, taken from the motivi
 * constants. Rules pass one of these pairs to AddressPass::emit, which hands it on with the token
 * range and flags. Codes and texts do not map one to one: some codes share a text, and one code
 * appears with several text constants.
 */
#pragma once

// The reason codes of the address rules, each with its fixed Italian text. A finding carries exactly
// the text of its code; the strong flag (confidence 0.6, else 0.45) and the doubt flag are the
// rule's.

#include <string_view>

#include "quarvelo/detection-core/motivi.hpp"

namespace quarvelo {

// Holds views and owns nothing, so both strings must outlive it; the constants below refer to
// literals and constexpr text, which last for the whole program.
struct AddressReason {
  std::string_view code;
  std::string_view text;
};

namespace address_reasons {

inline constexpr AddressReason LOCALITA_DOPO_NPA{"ch_localita_dopo_npa", motivi::LOC_DOPO_NPA};
// Has the same code as LOCALITA_CELLA_DOMICILIO and LOCALITA_DOPO_DOMICILIO, so code that groups
// findings by code sees the three as one.
inline constexpr AddressReason LOCALITA_DOPO_NOME{"ch_localita_dopo_domicilio", motivi::LOC_DOPO_NOME};
inline constexpr AddressReason LOCALITA_VARIANTE_NPA{"ch_localita_variante_npa", motivi::LOC_VARIANTE};
inline constexpr AddressReason VIA_RIGA_NPA{"ch_via_riga_npa", motivi::VIA_RIGA_NPA};
inline constexpr AddressReason COMPLEMENTO_INDIRIZZO{"ch_complemento_indirizzo", motivi::COMPLEMENTO_INDIRIZZO};
// Named apart because two codes, for the row and for the column, use this one text.
inline constexpr std::string_view VIA_CELLA_SINISTRA_TEXT = motivi::VIA_RIGA_LOGICA;
inline constexpr AddressReason VIA_RIGA_LOGICA{"ch_via_riga_logica", VIA_CELLA_SINISTRA_TEXT};
inline constexpr AddressReason VIA_COLONNA{"ch_via_colonna", VIA_CELLA_SINISTRA_TEXT};
inline constexpr AddressReason LOCALITA_CELLA_NPA{"ch_localita_cella_npa", motivi::LOC_REGISTRO_CELLA};
inline constexpr AddressReason LOCALITA_A_CAPO_NPA{"ch_localita_a_capo_npa", motivi::LOC_BASSA_DESTRA};
inline constexpr AddressReason VIA_SOPRA_NPA_SENZA_CIVICO{"ch_via_sopra_npa_senza_civico", motivi::VIA_SENZA_CIVICO};
inline constexpr AddressReason VIA_SOPRA_NPA{"ch_via_sopra_npa", motivi::VIA_SOPRA_NPA};
inline constexpr AddressReason LOCALITA_RIPETUTA{"ch_localita_ripetuta", motivi::LOC_RIPETUTA};
inline constexpr AddressReason LOCALITA_CELLA_DOMICILIO{"ch_localita_dopo_domicilio", motivi::LOC_DOPO_DOMICILIO_CELLA};
inline constexpr AddressReason LOCALITA_DOPO_DOMICILIO{"ch_localita_dopo_domicilio", motivi::LOC_DOPO_DOMICILIO};
// Shared by VIA_LESSICO and VIA_CITATA: the text alone does not tell them apart, the code does.
inline constexpr std::string_view VIA_LESSICO_TEXT = motivi::VIA_LESSICO;
inline constexpr AddressReason VIA_LESSICO{"ch_via_lessico", VIA_LESSICO_TEXT};
inline constexpr AddressReason VIA_CITATA{"ch_via_citata", VIA_LESSICO_TEXT};
inline constexpr AddressReason VIA_ANCORATA{"ch_via_ancorata", motivi::VIA_ANCORATA};
inline constexpr AddressReason CASELLA_POSTALE{"ch_casella_postale", motivi::CASELLA_POSTALE};

}  // namespace address_reasons
}  // namespace quarvelo
