#pragma once

// The reason codes of the address rules, each with its fixed Italian text. A finding carries exactly
// the text of its code; the strong flag (confidence 0.6, else 0.45) and the doubt flag are the
// rule's.

#include <string_view>

namespace quarvelo {

struct AddressReason {
  std::string_view code;
  std::string_view text;
};

namespace address_reasons {

inline constexpr AddressReason LOCALITA_DOPO_NPA{
    "ch_localita_dopo_npa",
    "localita' subito dopo un NPA valido: nome del registro swisstopo, coperta anche quando sta in una cella a "
    "parte"};
inline constexpr AddressReason LOCALITA_VARIANTE_NPA{
    "ch_localita_variante_npa",
    "parola con iniziale maiuscola dopo un NPA di registro, anche se non e' la localita' del registro (variante, "
    "frazione, composto): confidenza bassa"};
inline constexpr AddressReason VIA_RIGA_NPA{
    "ch_via_riga_npa",
    "numero civico e parole subito prima di un NPA valido sulla stessa riga: riconosciuta dalla posizione, non da "
    "una lista"};
inline constexpr AddressReason COMPLEMENTO_INDIRIZZO{
    "ch_complemento_indirizzo",
    "complemento d'indirizzo attaccato a un indirizzo con NPA (interno, scala, piano, appartamento, Wohnung, Stock, "
    "\u00e9tage, c/o)"};
inline constexpr std::string_view VIA_CELLA_SINISTRA_TEXT =
    "via nella cella a sinistra di un NPA valido con la sua localita', sulla stessa linea della tabella: solo le "
    "parole della via";
inline constexpr AddressReason VIA_RIGA_LOGICA{"ch_via_riga_logica", VIA_CELLA_SINISTRA_TEXT};
inline constexpr AddressReason VIA_COLONNA{"ch_via_colonna", VIA_CELLA_SINISTRA_TEXT};
inline constexpr AddressReason LOCALITA_CELLA_NPA{
    "ch_localita_cella_npa",
    "localita' del registro swisstopo per l'NPA nella cella a sinistra, sulla stessa linea o sulla riga sopra"};
inline constexpr AddressReason LOCALITA_A_CAPO_NPA{
    "ch_localita_a_capo_npa",
    "localita' conosciuta o variante dopo un NPA che chiude la sua riga (cella a destra o riga sotto): confidenza "
    "bassa"};
inline constexpr AddressReason VIA_SOPRA_NPA_SENZA_CIVICO{
    "ch_via_sopra_npa_senza_civico",
    "riga sopra un NPA valido, sotto un nome, che sembra una localita' o una via senza numero civico: confidenza "
    "bassa"};
inline constexpr AddressReason VIA_SOPRA_NPA{
    "ch_via_sopra_npa",
    "riga sopra un NPA valido con parole e numero civico: riconosciuta dalla posizione, anche senza un nome sopra"};
inline constexpr AddressReason LOCALITA_RIPETUTA{
    "ch_localita_ripetuta",
    "localita' gia' riconosciuta con un'ancora forte (NPA valido col registro, anche nella cella accanto) che "
    "ricompare sulla stessa pagina: confidenza bassa"};
inline constexpr AddressReason LOCALITA_CELLA_DOMICILIO{
    "ch_localita_dopo_domicilio",
    "localita' nella cella a destra di un'etichetta di domicilio, nascita od origine: nessun NPA, quindi confidenza "
    "bassa"};
inline constexpr AddressReason LOCALITA_DOPO_DOMICILIO{
    "ch_localita_dopo_domicilio",
    "localita' dopo un'indicazione di domicilio, nascita od origine: nessun NPA, quindi confidenza bassa"};
inline constexpr std::string_view VIA_LESSICO_TEXT =
    "parola stradale del lessico (de, fr, it) con il numero civico: nessun NPA sulla riga, quindi confidenza bassa";
inline constexpr AddressReason VIA_LESSICO{"ch_via_lessico", VIA_LESSICO_TEXT};
inline constexpr AddressReason VIA_CITATA{"ch_via_citata", VIA_LESSICO_TEXT};
inline constexpr AddressReason VIA_ANCORATA{
    "ch_via_ancorata",
    "parole con iniziale maiuscola e numero civico, senza parola stradale, ancorate a un NPA con la sua localita' o "
    "a un innesco forte (Baugesuch, domicilie, wohnhaft)"};
inline constexpr AddressReason CASELLA_POSTALE{
    "ch_casella_postale",
    "casella postale con il suo numero, dentro o accanto a un blocco indirizzo (NPA con localita')"};

}  // namespace address_reasons
}  // namespace quarvelo
