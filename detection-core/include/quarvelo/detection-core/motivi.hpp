/*
 * Keeps the wording of a finding and its translation in step. A reason is one Italian string, base
 * text first, with optional suffixes and a pieces marker after it, and explain_reason takes that
 * string apart again into codes. The string itself carries the information between the two ends,
 * so writer and reader must use byte-identical text: a reason typed by hand or altered on the way
 * no longer matches its table row. The constants are constexpr views of string literals, so they
 * need no start-up order and stay valid for the whole program.
 */
#pragma once

// The reasons module: every reason text a detector writes, and every suffix it appends, exists once,
// here. The detectors build their reasons from these constants, and the entity view reads the same
// tables back to give each reason a stable code the front end translates: the base text by its code,
// each suffix by its part code, and the number of pieces a value was assembled from.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo {

// Separator that starts every reason part.
inline constexpr std::string_view REASON_PART_SEPARATOR = " \u2014 ";

namespace motivi {

// Identifiers and reference numbers.
inline constexpr std::string_view EMAIL_FORMA =
    "forma di indirizzo di posta valida (nessun checksum: la forma e' l'unica prova)";
// Begins with the whole of IBAN_CH. A lookup that stopped at the shorter text would report iban_ch
// and lose the fact that the account belongs to a QR bill.
inline constexpr std::string_view IBAN_QR = "checksum IBAN mod-97 valido, IID nel range QR-fattura (30000-31999)";
// This text is a prefix of both IBAN_QR and IBAN_INT, which is why the longest match has to win.
// For "checksum IBAN mod-97 valido e lunghezza attesa per il paese" both this text and IBAN_INT
// fit at the start, and the longer one gives iban_int.
inline constexpr std::string_view IBAN_CH = "checksum IBAN mod-97 valido";
inline constexpr std::string_view IBAN_INT = "checksum IBAN mod-97 valido e lunghezza attesa per il paese";
inline constexpr std::string_view AVS = "checksum EAN-13 valido";
inline constexpr std::string_view AVS_VECCHIO =
    "numero AVS/AHV del formato vecchio (11 cifre, in uso fino al 2008): riconosciuto dalla forma, senza checksum";
inline constexpr std::string_view UID = "checksum UID a pesi 5,4,3,2,7,6,5,4 valido";
inline constexpr std::string_view EGRID = "checksum EGRID mod-97 valido";
// The wording claims two proofs. Luhn has a single check digit, so about one in ten random digit
// strings passes it; the known IIN is what makes the match telling.
inline constexpr std::string_view CARTA = "checksum di Luhn valido e IIN di un circuito riconosciuto";
inline constexpr std::string_view TARGA_SPECIALE =
    "formato di targa speciale svizzera (militare, professionale o diplomatica)";
inline constexpr std::string_view TARGA = "sigla cantonale e numero di targa di formato valido";
inline constexpr std::string_view TELEFONO = "prefisso di rete svizzero riconosciuto (nessun checksum sul numero)";
inline constexpr std::string_view NPA_REGISTRO = "NPA nel registro delle localita' assegnate (swisstopo)";
// The range ends are the first and last assigned postcodes of NPA_CODES, but the register has
// gaps. 1001 lies between 1000 and 9658 and is not assigned, so this wording fits it and
// NPA_REGISTRO does not.
inline constexpr std::string_view NPA_NOMINALE = "NPA nel range nominale 1000-9658, non nel registro delle localita'";
inline constexpr std::string_view RIF_CHECKSUM =
    "numero con cifra di controllo valida (riferimento QR, RF ISO 11649 o conto postale)";
inline constexpr std::string_view RIF_ETICHETTA =
    "numero preceduto da un'etichetta (Gesch\u00e4fts-Nr., N\u00b0 du cas, numero di pratica, Grundst\u00fcck-Nr., "
    "particella, Konto ...)";
inline constexpr std::string_view RIF_FORMA =
    "forma inconfondibile di un numero di causa (Tribunale federale, tribunali di Zurigo, Ticino, Ginevra)";

// The detection framework: QR codes, form fields, the user's search terms, address blocks.
inline constexpr std::string_view QR =
    "codice QR letto nell'immagine della pagina (anche la polizza QR-fattura): copre il codice intero";
// The declared name is the one PageWord::field_name holds. This text and MODULO_RECAPITO share
// both their beginning and their end and differ only in the middle, so comparing just the first
// words cannot tell them apart.
inline constexpr std::string_view MODULO_NOME =
    "campo di un modulo compilato il cui nome dichiara un nome di persona: riconosciuto da cio' che il modulo "
    "dichiara, non dal valore digitato";
inline constexpr std::string_view MODULO_RECAPITO =
    "campo di un modulo compilato il cui nome dichiara un recapito postale: riconosciuto da cio' che il modulo "
    "dichiara, non dal valore digitato";
// The sentence speaks of the search term without quoting it. A base text has to stay free of
// values from the document or the user, because it is recognised by comparison with a fixed table
// row.
inline constexpr std::string_view CERCA_UTENTE =
    "corrisponde al termine che l'utente ha cercato: confronto per parole, senza badare a maiuscole ne' alla "
    "punteggiatura ai bordi";
// Also reaches the address-block code as BLOCK_NAME_REASON_REGISTER. It matches
// NOME_BLOCCO_NOMINALE up to "con NPA nel " and then splits into "registro" against "solo", which
// is how the two degrees of postcode evidence get separate codes.
inline constexpr std::string_view NOME_BLOCCO_REGISTRO =
    "riga sopra un indirizzo postale con NPA nel registro swisstopo: riconosciuto dalla posizione nel blocco, non "
    "da una lista di nomi";
inline constexpr std::string_view NOME_BLOCCO_NOMINALE =
    "riga sopra un indirizzo postale con NPA nel solo range nominale: riconosciuto dalla posizione nel blocco, non "
    "da una lista di nomi";
// ADDRESS_BLOCK_REASON is an alias of this constant, so an edit here changes the finding's reason
// and the table row together.
inline constexpr std::string_view BLOCCO_INDIRIZZO =
    "blocco indirizzo completo: le righe fra il nome e il NPA, coperte in un rettangolo solo";

// Names, companies and birth dates.
inline constexpr std::string_view AZIENDA = "ragione sociale riconosciuta dalla forma giuridica";
inline constexpr std::string_view DATA_NASCITA =
    "data preceduta da un innesco di nascita (Geburtsdatum, geboren am, n\u00e9e le, data di nascita ...)";
inline constexpr std::string_view DATA_NASCITA_COLONNA =
    "data in una colonna di tabella intestata alla data di nascita (Geburtsdatum, date de naissance, data di "
    "nascita ...)";
inline constexpr std::string_view NOME_COLONNA_INTESTATA =
    "cella di una colonna di tabella intestata al nome di una persona (Name, Vorname, Nom, Pr\u00e9nom, Cognome, "
    "Nome ...): riconosciuto da cio' che la tabella dichiara, non da una lista di nomi";
inline constexpr std::string_view NOME_TITOLO = "parole con l'iniziale maiuscola dopo un titolo (Herr, M., sig.ra ...)";
inline constexpr std::string_view NOME_COGNOME_VIRGOLA =
    "\u00abCognome, Nome\u00bb con il nome presente nell'elenco dei nomi di battesimo";
inline constexpr std::string_view NOME_BATTESIMO =
    "2-3 parole maiuscole di cui una e' un nome di battesimo dell'elenco";
inline constexpr std::string_view NOME_AUTORE =
    "cognome + iniziale in un elenco di pubblicazioni (Pradin G., Kolmer C.)";
inline constexpr std::string_view NOME_CITAZIONE =
    "autore citato in una nota di dottrina (vgl. Fennrich, a.a.O.; BSK ZGB -Morvelin, Art. ...)";
inline constexpr std::string_view NOME_INIZIALE =
    "una iniziale puntata accanto a una parola maiuscola (S. Tervalm, Olvisse D.)";
// The wording holds only for a model span backed by the first-name list or by a surname repeated
// beside a known name. A span accepted on its score alone would need a text of its own.
inline constexpr std::string_view NOME_MODELLO =
    "nome di persona letto da un modello locale (GLiNER) sul testo del PDF, confermato dall'elenco dei nomi di "
    "battesimo o da un cognome ripetuto accanto a un nome noto";
inline constexpr std::string_view NOME_RUOLO =
    "nome di persona dopo un'etichetta di ruolo (Istante, Debitore, Gesuchsteller, Requ\u00e9rant ...): "
    "riconosciuto dalla posizione, non da una lista di nomi";

// Postal addresses.
inline constexpr std::string_view LOC_REGISTRO_CELLA =
    "localita' del registro swisstopo per l'NPA nella cella a sinistra, sulla stessa linea o sulla riga sopra";
// The low-confidence remark follows a colon, not the part separator. It therefore belongs to the
// base text and yields no part code; the same goes for the other address texts that end this way.
inline constexpr std::string_view LOC_BASSA_DESTRA =
    "localita' conosciuta o variante dopo un NPA che chiude la sua riga (cella a destra o riga sotto): confidenza "
    "bassa";
inline constexpr std::string_view VIA_RIGA_LOGICA =
    "via nella cella a sinistra di un NPA valido con la sua localita', sulla stessa linea della tabella: solo le "
    "parole della via";
inline constexpr std::string_view LOC_RIPETUTA =
    "localita' gia' riconosciuta con un'ancora forte (NPA valido col registro, anche nella cella accanto) che "
    "ricompare sulla stessa pagina: confidenza bassa";
// Kept apart from LOC_DOPO_DOMICILIO because here the label stands in the neighbouring cell.
// Neither text begins the other: they part at "nella" against "dopo".
inline constexpr std::string_view LOC_DOPO_DOMICILIO_CELLA =
    "localita' nella cella a destra di un'etichetta di domicilio, nascita od origine: nessun NPA, quindi confidenza "
    "bassa";
inline constexpr std::string_view LOC_VARIANTE =
    "parola con iniziale maiuscola dopo un NPA di registro, anche se non e' la localita' del registro (variante, "
    "frazione, composto): confidenza bassa";
inline constexpr std::string_view LOC_DOPO_NPA =
    "localita' subito dopo un NPA valido: nome del registro swisstopo, coperta anche quando sta in una cella a "
    "parte";
inline constexpr std::string_view VIA_RIGA_NPA =
    "numero civico e parole subito prima di un NPA valido sulla stessa riga: riconosciuta dalla posizione, non da "
    "una lista";
inline constexpr std::string_view VIA_SOPRA_NPA =
    "riga sopra un NPA valido con parole e numero civico: riconosciuta dalla posizione, anche senza un nome sopra";
// Weaker evidence than VIA_SOPRA_NPA: with no house number to show that the line is a street, the
// wording relies on its place between a name and a postcode.
inline constexpr std::string_view VIA_SENZA_CIVICO =
    "riga sopra un NPA valido, sotto un nome, che sembra una localita' o una via senza numero civico: confidenza "
    "bassa";
inline constexpr std::string_view LOC_DOPO_NOME =
    "localita' del registro swisstopo subito dopo il nome di una persona e una virgola (Hans Muster, Bern): "
    "nessun NPA, quindi confidenza bassa";
inline constexpr std::string_view LOC_DOPO_DOMICILIO =
    "localita' dopo un'indicazione di domicilio, nascita od origine: nessun NPA, quindi confidenza bassa";
inline constexpr std::string_view VIA_LESSICO =
    "parola stradale del lessico (de, fr, it) con il numero civico: nessun NPA sulla riga, quindi confidenza bassa";
// The counterpart of VIA_LESSICO. There the street word is the evidence and no postcode is on the
// line; here no street word exists, so only the anchor separates an address from any capitalised
// word followed by a number.
inline constexpr std::string_view VIA_ANCORATA =
    "parole con iniziale maiuscola e numero civico, senza parola stradale, ancorate a un NPA con la sua localita' o "
    "a un innesco forte (Baugesuch, domicilie, wohnhaft)";
inline constexpr std::string_view CASELLA_POSTALE =
    "casella postale con il suo numero, dentro o accanto a un blocco indirizzo (NPA con localita')";
inline constexpr std::string_view COMPLEMENTO_INDIRIZZO =
    "complemento d'indirizzo attaccato a un indirizzo con NPA (interno, scala, piano, appartamento, Wohnung, Stock, "
    "\u00e9tage, c/o)";

// The suffixes, each beginning with the part separator.
inline constexpr std::string_view SUFFISSO_INVISIBILE = " \u2014 testo invisibile nella pagina (layer nascosto)";
// The separator is spelled out again in each suffix and in PEZZI_INIZIO, since a string_view
// cannot take part in the joining of adjacent literals. Changing REASON_PART_SEPARATOR alone would
// leave these with the old one.
inline constexpr std::string_view SUFFISSO_AZIENDA_IRREGOLARE =
    " \u2014 nome irregolare, su due righe o di una sola parola: da controllare";
inline constexpr std::string_view SUFFISSO_JAHRGANG =
    " \u2014 \u00abJahrgang\u00bb puo' essere l'annata di un vino o di una rivista";
// Last in REASON_SUFFIXES, so its code is also reported last. A reason holding this suffix and the
// invisible-text one gives invisibile, senza_etichetta, whichever was appended first.
inline constexpr std::string_view SUFFISSO_SENZA_ETICHETTA =
    " \u2014 senza etichetta la forma da sola non basta: da controllare";

// The pieces marker: " — scritto in {n} pezzi di testo separati".
inline constexpr std::string_view PEZZI_INIZIO = " \u2014 scritto in ";
// The number goes between the two halves, and both blanks around it are already in them: 3 gives "
// — scritto in 3 pezzi di testo separati". Because the number varies, the marker has no row in
// REASON_SUFFIXES and is reported through reason_pieces instead.
inline constexpr std::string_view PEZZI_FINE = " pezzi di testo separati";

}  // namespace motivi

// One base text with the code the front end translates it by.
struct ReasonText {
  // A key shared with the front end: renaming one here without its translation leaves that reason
  // untranslated. These keys are a different set from the detectors' rule codes, for example
  // nome_titolo here and ch_nome_dopo_titolo for a name after a title.
  std::string_view code;
  // Compared byte for byte with the reason. In a REASON_SUFFIXES row it includes the leading
  // separator.
  std::string_view text;
};

// Every base text, in a fixed order; no two texts are equal, and where one text begins another the
// longer one decides.
inline constexpr std::array<ReasonText, 49> REASON_TEXTS{{
    {"email_forma", motivi::EMAIL_FORMA},
    {"iban_qr", motivi::IBAN_QR},
    {"iban_ch", motivi::IBAN_CH},
    {"iban_int", motivi::IBAN_INT},
    {"avs", motivi::AVS},
    {"avs_vecchio", motivi::AVS_VECCHIO},
    {"uid", motivi::UID},
    {"egrid", motivi::EGRID},
    {"carta", motivi::CARTA},
    {"qr", motivi::QR},
    {"targa_speciale", motivi::TARGA_SPECIALE},
    {"targa", motivi::TARGA},
    {"telefono", motivi::TELEFONO},
    {"npa_registro", motivi::NPA_REGISTRO},
    {"npa_nominale", motivi::NPA_NOMINALE},
    {"azienda", motivi::AZIENDA},
    {"data_nascita", motivi::DATA_NASCITA},
    {"modulo_nome", motivi::MODULO_NOME},
    {"modulo_recapito", motivi::MODULO_RECAPITO},
    {"cerca_utente", motivi::CERCA_UTENTE},
    {"nome_blocco_registro", motivi::NOME_BLOCCO_REGISTRO},
    {"nome_blocco_nominale", motivi::NOME_BLOCCO_NOMINALE},
    {"blocco_indirizzo", motivi::BLOCCO_INDIRIZZO},
    {"nome_titolo", motivi::NOME_TITOLO},
    {"nome_cognome_virgola", motivi::NOME_COGNOME_VIRGOLA},
    {"nome_battesimo", motivi::NOME_BATTESIMO},
    {"nome_autore", motivi::NOME_AUTORE},
    {"nome_citazione", motivi::NOME_CITAZIONE},
    {"nome_iniziale", motivi::NOME_INIZIALE},
    {"nome_modello", motivi::NOME_MODELLO},
    {"rif_checksum", motivi::RIF_CHECKSUM},
    {"rif_etichetta", motivi::RIF_ETICHETTA},
    {"rif_forma", motivi::RIF_FORMA},
    {"loc_registro_cella", motivi::LOC_REGISTRO_CELLA},
    {"loc_bassa_destra", motivi::LOC_BASSA_DESTRA},
    {"via_riga_logica", motivi::VIA_RIGA_LOGICA},
    {"loc_ripetuta", motivi::LOC_RIPETUTA},
    {"loc_dopo_domicilio_cella", motivi::LOC_DOPO_DOMICILIO_CELLA},
    {"loc_variante", motivi::LOC_VARIANTE},
    {"loc_dopo_npa", motivi::LOC_DOPO_NPA},
    {"via_riga_npa", motivi::VIA_RIGA_NPA},
    {"via_sopra_npa", motivi::VIA_SOPRA_NPA},
    {"via_senza_civico", motivi::VIA_SENZA_CIVICO},
    {"loc_dopo_domicilio", motivi::LOC_DOPO_DOMICILIO},
    {"via_lessico", motivi::VIA_LESSICO},
    {"via_ancorata", motivi::VIA_ANCORATA},
    {"casella_postale", motivi::CASELLA_POSTALE},
    {"nome_ruolo", motivi::NOME_RUOLO},
    {"complemento_indirizzo", motivi::COMPLEMENTO_INDIRIZZO},
}};

// Every suffix with its part code, in the order the parts are reported.
inline constexpr std::array<ReasonText, 4> REASON_SUFFIXES{{
    {"invisibile", motivi::SUFFISSO_INVISIBILE},
    {"azienda_irregolare", motivi::SUFFISSO_AZIENDA_IRREGOLARE},
    {"jahrgang", motivi::SUFFISSO_JAHRGANG},
    {"senza_etichetta", motivi::SUFFISSO_SENZA_ETICHETTA},
}};

// Appended to the reason of a finding whose text is not drawn visibly.
inline constexpr std::string_view REASON_INVISIBLE = motivi::SUFFISSO_INVISIBILE;

// The pieces suffix for a value assembled from `pieces` separate pieces of text.
std::string pieces_suffix(std::uint64_t pieces);

// What the front end needs to show a reason in the user's language.
struct ReasonExplanation {
  // Empty when the reason begins with none of the known texts.
  std::string reason_code;
  // The part codes of the suffixes the reason holds, in table order.
  std::vector<std::string> reason_parts;
  // Absent is distinct from any number, so a reason without the marker is not confused with a
  // count of 0. The type is narrower than the argument of pieces_suffix: a count above 4294967295
  // cannot be held here.
  std::optional<std::uint32_t> reason_pieces;
  // The vectors compare element by element, so the same part codes in another order count as
  // different. The fixed table order of reason_parts is what makes equal reasons compare equal.
  friend bool operator==(const ReasonExplanation&, const ReasonExplanation&) = default;
};

// The result owns its strings, so `reason` need not outlive the call. For IBAN_CH followed by
// SUFFISSO_INVISIBILE and pieces_suffix(3) it gives code iban_ch, parts holding invisibile, and
// pieces 3.
ReasonExplanation explain_reason(std::string_view reason);

}  // namespace quarvelo
