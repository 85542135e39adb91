/*
 * Supplies the tags that stand in for personal data in names, decides which kinds of finding count
 * as such data, and puts value lists into their sorted form. A language code becomes a column
 * through lingua_indice and a finding kind becomes a category through categoria_nome_file;
 * etichetta reads the table cell where the two meet. No state is kept between calls.
 */
#include "sessions/dato_personale.hpp"

#include <algorithm>
#include <array>

namespace quarvelo {
namespace {

// One row per category, one column per language (it, de, fr, en).
constexpr std::array<std::array<std::string_view, LINGUE>, CATEGORIE_ETICHETTA> ETICHETTE{{
    {"[Nome]", "[Name]", "[Nom]", "[Name]"},
    {"[AVS]", "[AHV]", "[AVS]", "[AVS]"},
    {"[IBAN]", "[IBAN]", "[IBAN]", "[IBAN]"},
    {"[UID]", "[UID]", "[UID]", "[UID]"},
    {"[Telefono]", "[Telefon]", "[Telephone]", "[Phone]"},
    {"[E-mail]", "[E-Mail]", "[E-mail]", "[E-Mail]"},
    {"[Data-nascita]", "[Geburtsdatum]", "[Date-naissance]", "[Birthdate]"},
    {"[Targa]", "[Kontrollschild]", "[Plaque]", "[Plate]"},
    {"[Indirizzo]", "[Adresse]", "[Adresse]", "[Address]"},
    {"[Azienda]", "[Firma]", "[Entreprise]", "[Company]"},
    {"[Dato]", "[Daten]", "[Donnee]", "[Data]"},
}};

}  // namespace

LinguaIndice lingua_indice(std::string_view lingua) {
  if (lingua == "it") return 0;
  if (lingua == "de") return 1;
  if (lingua == "fr") return 2;
  return 3;
}

std::string_view etichetta(CategoriaEtichetta categoria, LinguaIndice lingua) {
  // The enumerator's value is the row number, so the table rows must stay in the order of
  // CategoriaEtichetta. Only the language is clamped: 7 becomes 3, the English column.
  return ETICHETTE[static_cast<std::size_t>(categoria)][std::min<LinguaIndice>(lingua, LINGUE - 1)];
}

std::optional<CategoriaEtichetta> categoria_nome_file(EntityKind kind) {
  using K = EntityKindValue;
  using C = CategoriaEtichetta;
  switch (kind.value()) {
    case K::Email: return C::Email;
    case K::Telefono: return C::Telefono;
    case K::Iban:
    case K::IbanCh:
    case K::ContoBancario: return C::Iban;
    case K::Avs: return C::Avs;
    case K::Uid: return C::Uid;
    case K::TargaCh: return C::Targa;
    case K::NomePersona: return C::Nome;
    case K::DataNascita: return C::DataNascita;
    case K::Indirizzo: return C::Indirizzo;
    case K::NomeAzienda: return C::Azienda;
    case K::Egrid:
    case K::CartaCredito:
    case K::Url:
    case K::Ipv4:
    case K::Ipv6:
    case K::NumeroPratica:
    case K::NumeroFondo:
    case K::RiferimentoPagamento:
    case K::RegolaUtente: return C::Dato;
    case K::NpaCh:
    case K::CodiceQr: return std::nullopt;
  }
  return std::nullopt;
}

void ordina_dati_personali(std::vector<DatoPersonale>& dati) {
  // std::unique drops only neighbouring equals, so the sort has to come first. The comparison is
  // by bytes: "Rossi" twice under Nome becomes one entry, while "rossi" stays beside it.
  std::sort(dati.begin(), dati.end());
  dati.erase(std::unique(dati.begin(), dati.end()), dati.end());
}

}  // namespace quarvelo
