#include "sessions/anonimizza_nome_file.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <set>

#include "quarvelo/detection-core/birth_dates.hpp"
#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/page_line.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

using C = CategoriaEtichetta;

bool separatore_nome(char32_t c) {
  switch (c) {
    case U'(':
    case U')':
    case U'+':
    case U',':
    case U'-':
    case U'.':
    case U'/':
    case U':':
    case U';':
    case U'[':
    case U'\\':
    case U']':
    case U'_': return true;
    default: return false;
  }
}

bool cifra_ascii(char32_t c) { return c >= U'0' && c <= U'9'; }
bool lettera_ascii(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

bool numerico(char32_t c) {
  const auto tipo = u_charType(static_cast<UChar32>(c));
  return tipo == U_DECIMAL_DIGIT_NUMBER || tipo == U_LETTER_NUMBER || tipo == U_OTHER_NUMBER;
}
bool lettera(char32_t c) { return lettera_ascii(c) || is_letter(c); }
bool numero(char32_t c) { return cifra_ascii(c) || (numerico(c) && !is_letter(c)); }

// Names from macOS, and archives made there, write accented letters decomposed (e and a combining
// accent), PDFs mostly composed: names and values are compared in the composed form (NFC).
std::u32string composto(std::u32string testo) {
  if (testo.size() > static_cast<std::size_t>(INT32_MAX)) return testo;
  UErrorCode stato = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(stato);
  if (U_FAILURE(stato)) return testo;
  const icu::UnicodeString ingresso =
      icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(testo.data()), static_cast<int32_t>(testo.size()));
  if (nfc->isNormalized(ingresso, stato) && U_SUCCESS(stato)) return testo;
  stato = U_ZERO_ERROR;
  const icu::UnicodeString uscita = nfc->normalize(ingresso, stato);
  if (U_FAILURE(stato)) return testo;
  std::u32string out(static_cast<std::size_t>(uscita.countChar32()), U'\0');
  uscita.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), stato);
  return U_SUCCESS(stato) ? out : testo;
}

// The full lower-case mapping from U+00C0 on; below it only A to Z change.
template <class Emit>
void minuscolo(char32_t c, Emit&& emit) {
  if (c < 0xC0) {
    emit(c >= U'A' && c <= U'Z' ? c + 0x20 : c);
    return;
  }
  std::string uno;
  append_utf8(uno, c);
  const std::string lower = to_lower_full(uno);
  for (std::size_t pos = 0; pos < lower.size();) emit(next_char(lower, pos));
}

// The folded form of one lower-case character; empty when the character stays as it is.
std::u32string_view piega(char32_t c, VarianteChiave variante) {
  const bool espansa = variante == VarianteChiave::Espansa;
  switch (c) {
    case U'ß': return U"ss";
    case U'à':
    case U'á':
    case U'â':
    case U'ã':
    case U'å':
    case U'ā': return U"a";
    case U'ä': return espansa ? U"ae" : U"a";
    case U'æ': return U"ae";
    case U'ç': return U"c";
    case U'è':
    case U'é':
    case U'ê':
    case U'ë':
    case U'ē': return U"e";
    case U'ì':
    case U'í':
    case U'î':
    case U'ï': return U"i";
    case U'ñ': return U"n";
    case U'ò':
    case U'ó':
    case U'ô':
    case U'õ':
    case U'ø': return U"o";
    case U'ö': return espansa ? U"oe" : U"o";
    case U'œ': return U"oe";
    case U'ù':
    case U'ú':
    case U'û': return U"u";
    case U'ü': return espansa ? U"ue" : U"u";
    case U'ý':
    case U'ÿ': return U"y";
    default: return {};
  }
}

std::size_t lunghezza_minima(C categoria) { return categoria == C::Nome ? 3 : 4; }

bool chiede_confini(C categoria) {
  return categoria == C::Nome || categoria == C::Indirizzo || categoria == C::Azienda || categoria == C::Dato;
}

bool su_confini(std::u32string_view s, std::size_t inizio, std::size_t fine) {
  return (inizio == 0 || confine_parola(s[inizio - 1], s[inizio])) &&
         (fine == s.size() || confine_parola(s[fine - 1], s[fine]));
}

// The words of a value: its parts between white space and name separators.
std::vector<std::u32string> parole(std::u32string_view testo) {
  std::vector<std::u32string> out;
  std::u32string corrente;
  for (char32_t c : testo) {
    if (spazio_o_separatore(c)) {
      if (!corrente.empty()) out.push_back(std::move(corrente));
      corrente.clear();
    } else {
      corrente.push_back(c);
    }
  }
  if (!corrente.empty()) out.push_back(std::move(corrente));
  return out;
}

// A maximal run [inizio, fine) of characters that are no separators.
struct Corsa {
  std::size_t inizio = 0;
  std::size_t fine = 0;
};

template <class Separa>
std::vector<Corsa> corse(std::u32string_view s, Separa separa) {
  std::vector<Corsa> out;
  for (std::size_t i = 0; i < s.size();) {
    if (separa(s[i])) {
      ++i;
      continue;
    }
    std::size_t fine = i;
    while (fine < s.size() && !separa(s[fine])) ++fine;
    out.push_back({i, fine});
    i = fine;
  }
  return out;
}

// ---- Detectors on the name alone ----

// A finding [s, e) over the key becomes the stem's stretch from the first to the last character
// that produced it.
Tratto tratto_da_chiave(const ChiaveConfronto& k, std::size_t s, std::size_t e, C categoria) {
  return {k.origine[s], k.origine[e - 1] + 1, categoria};
}

unsigned numero_di(std::u32string_view cifre) {
  unsigned n = 0;
  for (char32_t c : cifre) n = n * 10 + static_cast<unsigned>(c - U'0');
  return n;
}

bool data_di_nascita(std::u32string_view cifre) {
  unsigned giorno, mese, anno;
  if (numero_di(cifre.substr(0, 4)) < 1900) {
    giorno = numero_di(cifre.substr(0, 2));
    mese = numero_di(cifre.substr(2, 2));
    anno = numero_di(cifre.substr(4, 4));
  } else {
    anno = numero_di(cifre.substr(0, 4));
    mese = numero_di(cifre.substr(4, 2));
    giorno = numero_di(cifre.substr(6, 2));
  }
  return giorno >= 1 && giorno <= 31 && mese >= 1 && mese <= 12 && anno >= 1900 && anno <= 2012;
}

std::optional<C> categoria_cifre(std::u32string_view cifre) {
  switch (cifre.size()) {
    case 8: return data_di_nascita(cifre) ? std::optional(C::DataNascita) : std::nullopt;
    case 10: return cifre.starts_with(U"0") && !cifre.starts_with(U"00") ? std::optional(C::Telefono) : std::nullopt;
    case 11: return cifre.starts_with(U"41") ? std::optional(C::Telefono) : std::nullopt;
    case 13:
      if (cifre.starts_with(U"756")) return C::Avs;
      if (cifre.starts_with(U"0041")) return C::Telefono;
      return std::nullopt;
    default: return std::nullopt;
  }
}

void sequenze_di_cifre(const ChiaveConfronto& k, std::vector<Tratto>& out) {
  const std::u32string& s = k.caratteri;
  for (std::size_t i = 0; i < s.size();) {
    if (!cifra_ascii(s[i])) {
      ++i;
      continue;
    }
    std::size_t fine = i;
    while (fine < s.size() && cifra_ascii(s[fine])) ++fine;
    if (auto categoria = categoria_cifre(std::u32string_view(s).substr(i, fine - i))) {
      out.push_back(tratto_da_chiave(k, i, fine, *categoria));
    }
    i = fine;
  }
}

std::size_t lunghezza_iban(char32_t a, char32_t b) {
  constexpr std::array<std::pair<std::u32string_view, std::size_t>, 6> PAESI{
      {{U"at", 20}, {U"ch", 21}, {U"de", 22}, {U"fr", 27}, {U"it", 27}, {U"li", 21}}};
  for (const auto& [paese, lunghezza] : PAESI)
    if (paese[0] == a && paese[1] == b) return lunghezza;
  return 0;
}

// The mod-97 test over the candidate with its first four characters moved to the end.
bool iban_valido(std::u32string_view candidato) {
  unsigned resto = 0;
  const auto aggiungi = [&resto](char32_t c) {
    unsigned v;
    if (cifra_ascii(c)) {
      v = static_cast<unsigned>(c - U'0');
    } else if (c >= U'a' && c <= U'z') {
      v = static_cast<unsigned>(c - U'a') + 10;
    } else if (c >= U'A' && c <= U'Z') {
      v = static_cast<unsigned>(c - U'A') + 10;
    } else {
      return false;
    }
    resto = (resto * (v < 10 ? 10 : 100) + v) % 97;
    return true;
  };
  for (char32_t c : candidato.substr(4))
    if (!aggiungi(c)) return false;
  for (char32_t c : candidato.substr(0, 4))
    if (!aggiungi(c)) return false;
  return resto == 1;
}

void iban(const ChiaveConfronto& k, std::vector<Tratto>& out) {
  const std::u32string& s = k.caratteri;
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    if (!lettera_ascii(s[i]) || !lettera_ascii(s[i + 1]) || !cifra_ascii(s[i + 2]) || !cifra_ascii(s[i + 3])) continue;
    const std::size_t lunghezza = lunghezza_iban(s[i], s[i + 1]);
    if (lunghezza == 0 || i + lunghezza > s.size()) continue;
    if (iban_valido(std::u32string_view(s).substr(i, lunghezza)))
      out.push_back(tratto_da_chiave(k, i, i + lunghezza, C::Iban));
  }
}

void uid(const ChiaveConfronto& k, std::vector<Tratto>& out) {
  const std::u32string& s = k.caratteri;
  constexpr std::size_t LUNGHEZZA = 12;
  for (std::size_t i = 0; i + LUNGHEZZA <= s.size(); ++i) {
    if (s.compare(i, 3, U"che") != 0) continue;
    const auto cifre = std::u32string_view(s).substr(i + 3, 9);
    if (!std::all_of(cifre.begin(), cifre.end(), cifra_ascii)) continue;
    if (i + LUNGHEZZA < s.size() && cifra_ascii(s[i + LUNGHEZZA])) continue;
    out.push_back(tratto_da_chiave(k, i, i + LUNGHEZZA, C::Uid));
  }
}

// ---- The name read as a page line ----

// One unit of width per character and a line height that makes one separator between two words a
// gap the detectors read as a blank, while a word's box maps back onto exactly its characters.
constexpr double LARGHEZZA_CARATTERE = 6;
constexpr double ALTEZZA_RIGA = 10;

// Underscores stand for blanks in file names.
bool fine_parola_nome(char32_t c) { return is_white_space(c) || c == U'_'; }

// The name's words as a page shows them: its runs between white space and underscores, each with
// the box of its characters on one line.
std::vector<PageWord> parole_del_nome(std::u32string_view s) {
  std::vector<PageWord> parole;
  for (const Corsa& corsa : corse(s, fine_parola_nome)) {
    PageWord parola;
    parola.text = encode_utf8(s.substr(corsa.inizio, corsa.fine - corsa.inizio));
    parola.rect = {static_cast<double>(corsa.inizio) * LARGHEZZA_CARATTERE, 0,
                   static_cast<double>(corsa.fine) * LARGHEZZA_CARATTERE, ALTEZZA_RIGA};
    parole.push_back(std::move(parola));
  }
  return parole;
}

std::size_t carattere_a(double x, std::size_t n) {
  const double indice = std::round(x / LARGHEZZA_CARATTERE);
  if (!(indice > 0)) return 0;
  return std::min(n, static_cast<std::size_t>(indice));
}

// A finding of the page detectors becomes the stretch of characters its boxes cover.
std::optional<Tratto> tratto_da_rilevazione(const Detection& d, std::size_t n) {
  const std::optional<C> categoria = categoria_nome_file(d.kind);
  if (!categoria || d.rects.empty()) return std::nullopt;
  double x0 = d.rects.front().x0, x1 = d.rects.front().x1;
  for (const PageRect& r : d.rects) {
    x0 = std::min(x0, r.x0);
    x1 = std::max(x1, r.x1);
  }
  const std::size_t inizio = carattere_a(x0, n), fine = carattere_a(x1, n);
  if (inizio >= fine) return std::nullopt;
  return Tratto{inizio, fine, *categoria};
}

// The identifiers and dates of birth that the page detectors find on the name read as a line: they
// take a number from its own groups, so a year before an AHV number or a phone number does not hide it.
void identificativi_della_riga(std::u32string_view s, std::vector<Tratto>& out) {
  // Every identifier taken from a name holds a digit, except an e-mail address: a name without
  // either (most refused items of a folder) spares the detectors' work.
  if (std::none_of(s.begin(), s.end(), [](char32_t c) { return cifra_ascii(c) || c == U'@'; })) return;
  const std::vector<PageWord> parole = parole_del_nome(s);
  if (parole.empty()) return;
  std::vector<Detection> trovati = detect_identifiers(parole);
  detect_birth_dates(lines_from_words(parole), trovati);
  for (const Detection& d : trovati) {
    // A plate in a name is read by targhe, which knows a year or a short number after a canton
    // code for what it is in a name (Bericht ZH 2020); the page detectors take such a pair for a plate.
    if (d.kind == EntityKind(EntityKindValue::TargaCh)) continue;
    if (auto tratto = tratto_da_rilevazione(d, s.size())) out.push_back(*tratto);
  }
}

// The digit runs of each word on its own as well: a date of birth followed by another number keeps
// its own eight digits.
void cifre_di_ogni_parola(std::u32string_view s, std::vector<Tratto>& out) {
  for (const Corsa& corsa : corse(s, fine_parola_nome)) {
    ChiaveConfronto k = chiave_confronto(s.substr(corsa.inizio, corsa.fine - corsa.inizio), VarianteChiave::Semplice);
    for (std::size_t& origine : k.origine) origine += corsa.inizio;
    sequenze_di_cifre(k, out);
  }
}

bool codice_cantone(std::string_view t) {
  constexpr std::array<std::string_view, 26> CANTONI{"ag", "ai", "ar", "be", "bl", "bs", "fr", "ge", "gl",
                                                     "gr", "ju", "lu", "ne", "nw", "ow", "sg", "sh", "so",
                                                     "sz", "tg", "ti", "ur", "vd", "vs", "zg", "zh"};
  return std::find(CANTONI.begin(), CANTONI.end(), t) != CANTONI.end();
}

struct Gettone {
  std::size_t inizio = 0;
  std::size_t fine = 0;
  // The token's text with the full lower-case mapping.
  std::string minuscolo;
};

std::vector<Gettone> gettoni(std::u32string_view s) {
  std::vector<Gettone> out;
  for (const Corsa& corsa : corse(s, spazio_o_separatore)) {
    out.push_back(
        {corsa.inizio, corsa.fine, to_lower_full(encode_utf8(s.substr(corsa.inizio, corsa.fine - corsa.inizio)))});
  }
  return out;
}

void targhe(std::u32string_view s, std::vector<Tratto>& out) {
  const std::vector<Gettone> t = gettoni(s);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::string& testo = t[i].minuscolo;
    if (testo.size() == 2 && codice_cantone(testo)) {
      if (i + 1 < t.size() && t[i + 1].inizio - t[i].fine <= 1 && numero_targa(t[i + 1].minuscolo)) {
        out.push_back({t[i].inizio, t[i + 1].fine, C::Targa});
        ++i;
      }
      continue;
    }
    if (char_count(testo) >= 3 && codice_cantone(testo.substr(0, 2)) && numero_targa(testo.substr(2))) {
      out.push_back({t[i].inizio, t[i].fine, C::Targa});
    }
  }
}

bool carattere_locale(char32_t c) {
  return alfanumerico_nome(c) || c == U'%' || c == U'+' || c == U'-' || c == U'.' || c == U'_';
}
bool carattere_dominio(char32_t c) { return alfanumerico_nome(c) || c == U'-' || c == U'.'; }

void email(std::u32string_view s, std::vector<Tratto>& out) {
  for (std::size_t a = 0; a < s.size(); ++a) {
    if (s[a] != U'@') continue;
    std::size_t inizio = a;
    while (inizio > 0 && carattere_locale(s[inizio - 1])) --inizio;
    std::size_t fine = a + 1;
    while (fine < s.size() && carattere_dominio(s[fine])) ++fine;
    while (fine > a + 1 && (s[fine - 1] == U'-' || s[fine - 1] == U'.' || s[fine - 1] == U'_')) --fine;
    const auto dominio = s.substr(a + 1, fine - a - 1);
    if (inizio < a && dominio.find(U'.') != std::u32string_view::npos) out.push_back({inizio, fine, C::Email});
  }
}

// ---- Choosing, joining and writing the stretches ----

bool si_sovrappongono(const Tratto& a, const Tratto& b) { return a.inizio < b.fine && b.inizio < a.fine; }

// Longest first; of equal length the one that starts first; of equal stretches the one found first.
// Each overlaps at most one of the same category, which it widens; one of another category wins.
std::vector<Tratto> scegli(std::vector<Tratto> tratti) {
  std::stable_sort(tratti.begin(), tratti.end(), [](const Tratto& a, const Tratto& b) {
    const std::size_t la = a.fine - a.inizio, lb = b.fine - b.inizio;
    if (la != lb) return la > lb;
    return a.inizio < b.inizio;
  });
  std::vector<Tratto> scelti;
  for (const Tratto& nuovo : tratti) {
    const auto primo =
        std::find_if(scelti.begin(), scelti.end(), [&nuovo](const Tratto& t) { return si_sovrappongono(nuovo, t); });
    if (primo == scelti.end()) {
      scelti.push_back(nuovo);
    } else if (primo->categoria == nuovo.categoria) {
      primo->inizio = std::min(primo->inizio, nuovo.inizio);
      primo->fine = std::max(primo->fine, nuovo.fine);
    }
  }
  std::stable_sort(scelti.begin(), scelti.end(), [](const Tratto& a, const Tratto& b) { return a.inizio < b.inizio; });
  return scelti;
}

// Neighbours of one category with at most two blanks or separators between them become one tag.
std::vector<Tratto> unisci(const std::vector<Tratto>& scelti, std::u32string_view s) {
  std::vector<Tratto> out;
  for (const Tratto& t : scelti) {
    if (!out.empty()) {
      Tratto& ultimo = out.back();
      if (ultimo.categoria == t.categoria && t.inizio >= ultimo.fine && t.inizio - ultimo.fine <= 2) {
        const auto spazio = s.substr(ultimo.fine, t.inizio - ultimo.fine);
        if (std::all_of(spazio.begin(), spazio.end(), spazio_o_separatore)) {
          ultimo.fine = t.fine;
          continue;
        }
      }
    }
    out.push_back(t);
  }
  return out;
}

std::string scrivi(std::u32string_view s, const std::vector<Tratto>& tratti, LinguaIndice lingua) {
  std::string out;
  std::size_t q = 0;
  for (const Tratto& t : tratti) {
    if (q <= t.inizio && t.inizio <= s.size()) out += encode_utf8(s.substr(q, t.inizio - q));
    out += etichetta(t.categoria, lingua);
    // A widened stretch may reach past the next one: never go back over text already written.
    q = std::max(q, t.fine);
  }
  if (q <= s.size()) out += encode_utf8(s.substr(q));
  return out;
}

bool solo_etichette(std::string testo) {
  for (int categoria = 0; categoria < CATEGORIE_ETICHETTA; ++categoria) {
    for (LinguaIndice lingua = 0; lingua < LINGUE; ++lingua) {
      const std::string_view tag = etichetta(static_cast<C>(categoria), lingua);
      std::string resto;
      std::size_t pos = 0;
      for (std::size_t trovato; (trovato = testo.find(tag, pos)) != std::string::npos; pos = trovato + tag.size()) {
        resto.append(testo, pos, trovato - pos);
      }
      resto.append(testo, pos);
      testo = std::move(resto);
    }
  }
  const std::u32string resto = decode_utf8(testo);
  return std::none_of(resto.begin(), resto.end(), alfanumerico_nome);
}

}  // namespace

bool spazio_o_separatore(char32_t c) { return is_white_space(c) || separatore_nome(c); }

bool alfanumerico_nome(char32_t c) {
  if (c < 0x80) return lettera_ascii(c) || cifra_ascii(c);
  return (c >= 0xAA && is_letter(c)) || (c >= 0xB2 && numerico(c));
}

ChiaveConfronto chiave_confronto(std::u32string_view caratteri, VarianteChiave variante) {
  ChiaveConfronto k;
  k.caratteri.reserve(caratteri.size());
  k.origine.reserve(caratteri.size());
  for (std::size_t i = 0; i < caratteri.size(); ++i) {
    if (spazio_o_separatore(caratteri[i])) continue;
    minuscolo(caratteri[i], [&](char32_t c) {
      const std::u32string_view piegato = piega(c, variante);
      if (piegato.empty()) {
        k.caratteri.push_back(c);
        k.origine.push_back(i);
        return;
      }
      for (char32_t p : piegato) {
        k.caratteri.push_back(p);
        k.origine.push_back(i);
      }
    });
  }
  return k;
}

bool confine_parola(char32_t a, char32_t b) {
  if (!alfanumerico_nome(a) || !alfanumerico_nome(b)) return true;
  if ((lettera(a) && numero(b)) || (numero(a) && lettera(b))) return true;
  return is_lower(a) && is_upper(b);
}

bool numero_targa(std::string_view testo) {
  if (testo.size() < 3 || testo.size() > 6) return false;
  if (!std::all_of(testo.begin(), testo.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  if (testo.size() == 4) {
    const int anno = std::stoi(std::string(testo));
    if (anno >= 1900 && anno <= 2100) return false;
  }
  return true;
}

std::vector<std::u32string> pattern_del_valore(const DatoPersonale& dato) {
  const std::u32string testo = composto(decode_utf8(dato.testo));
  const std::size_t minimo = lunghezza_minima(dato.categoria);
  const bool inverso = dato.categoria == C::Nome || dato.categoria == C::Indirizzo || dato.categoria == C::Azienda;
  const std::vector<std::u32string> p = parole(testo);
  std::set<std::u32string> chiavi;
  for (VarianteChiave variante : {VarianteChiave::Semplice, VarianteChiave::Espansa}) {
    const auto chiave = [variante](std::u32string_view t) { return chiave_confronto(t, variante).caratteri; };
    if (auto intera = chiave(testo); intera.size() >= minimo) chiavi.insert(std::move(intera));
    if (p.size() < 2) continue;
    if (inverso) {
      std::u32string rovescio;
      for (auto it = p.rbegin(); it != p.rend(); ++it) {
        if (!rovescio.empty()) rovescio += U' ';
        rovescio += *it;
      }
      if (auto k = chiave(rovescio); k.size() >= minimo) chiavi.insert(std::move(k));
    }
    if (dato.categoria == C::Nome) {
      for (const std::u32string& parola : p)
        if (auto k = chiave(parola); k.size() >= 3) chiavi.insert(std::move(k));
    }
  }
  return {chiavi.begin(), chiavi.end()};
}

ValoriNomi::ValoriNomi(std::span<const DatoPersonale> dati) {
  categorie_.reserve(dati.size());
  for (std::size_t v = 0; v < dati.size(); ++v) {
    categorie_.push_back(dati[v].categoria);
    for (const std::u32string& pattern : pattern_del_valore(dati[v])) {
      const auto id = ricerca_.aggiungi(pattern);
      if (id >= proprietari_.size()) proprietari_.resize(id + 1);
      // Values come in order, so each list stays ascending; a value adds each of its keys once.
      proprietari_[id].push_back(static_cast<std::uint32_t>(v));
    }
  }
  ricerca_.completa();
}

std::vector<ValoriNomi::TrattoDiValore> ValoriNomi::cerca(std::u32string_view stem, const ChiaveConfronto& k0,
                                                          const ChiaveConfronto& k1) const {
  std::vector<TrattoDiValore> trovati;
  for (const ChiaveConfronto* k : {&k0, &k1}) {
    ricerca_.cerca(k->caratteri, [&](RicercaMultipla::IdPattern id, std::size_t p) {
      const std::size_t inizio = k->origine[p];
      const std::size_t fine = k->origine[p + ricerca_.lunghezza(id) - 1] + 1;
      for (std::uint32_t v : proprietari_[id]) {
        if (chiede_confini(categorie_[v]) && !su_confini(stem, inizio, fine)) continue;
        trovati.push_back({v, {inizio, fine, categorie_[v]}});
      }
    });
  }
  // Value by value, as if each value were searched on its own in list order.
  std::stable_sort(trovati.begin(), trovati.end(),
                   [](const TrattoDiValore& a, const TrattoDiValore& b) { return a.valore < b.valore; });
  return trovati;
}

NomeAnonimizzato anonimizza_nome_file(std::string_view stem, const ValoriNomi& valori, LinguaIndice lingua) {
  const std::u32string s = composto(decode_utf8(stem));
  const ChiaveConfronto k0 = chiave_confronto(s, VarianteChiave::Semplice);
  const ChiaveConfronto k1 = chiave_confronto(s, VarianteChiave::Espansa);

  std::vector<Tratto> tratti;
  for (const auto& trovato : valori.cerca(s, k0, k1)) tratti.push_back(trovato.tratto);
  sequenze_di_cifre(k0, tratti);
  iban(k0, tratti);
  uid(k0, tratti);
  targhe(s, tratti);
  email(s, tratti);
  cifre_di_ogni_parola(s, tratti);
  identificativi_della_riga(s, tratti);
  if (tratti.empty()) return {std::string(stem), false, false};

  const std::vector<Tratto> uniti = unisci(scegli(std::move(tratti)), s);
  NomeAnonimizzato out;
  out.testo = scrivi(s, uniti, lingua);
  out.cambiato = true;
  out.solo_etichette = solo_etichette(out.testo);
  return out;
}

NomeAnonimizzato anonimizza_nome_file(std::string_view stem, std::span<const DatoPersonale> dati, LinguaIndice lingua) {
  return anonimizza_nome_file(stem, ValoriNomi(dati), lingua);
}

}  // namespace quarvelo
