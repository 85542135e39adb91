#include "quarvelo/detection-core/references.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "indirizzi/token_text.hpp"
#include "lexicon/built_once.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "references/reference_rules.hpp"

namespace quarvelo {
namespace {

using namespace label_flags;
constexpr ReferenceKind PRATICA = ReferenceKind::NumeroPratica;
constexpr ReferenceKind FONDO = ReferenceKind::NumeroFondo;
constexpr ReferenceKind CONTO = ReferenceKind::ContoBancario;

constexpr std::array<ReferenceLabel, 225> LABEL_ROWS{{
    {"geschäfts-nr", PRATICA, 0},
    {"geschäfts-nummer", PRATICA, 0},
    {"geschäftsnummer", PRATICA, 0},
    {"geschäftsnr", PRATICA, 0},
    {"verfahrens-nr", PRATICA, 0},
    {"verfahrensnummer", PRATICA, 0},
    {"fall-nr", PRATICA, 0},
    {"fallnummer", PRATICA, 0},
    {"steuerfall-nr", PRATICA, 0},
    {"aktenzeichen", PRATICA, 0},
    {"dossier-nr", PRATICA, 0},
    {"dossiernummer", PRATICA, 0},
    {"referenz-nummer", PRATICA, 0},
    {"referenznummer", PRATICA, 0},
    {"gl/ref", PRATICA, 0},
    {"unser zeichen", PRATICA, 0},
    {"ihr zeichen", PRATICA, 0},
    {"meldungsnummer", PRATICA, 0},
    {"tagesregister-nr", PRATICA, 0},
    {"reg.nr", PRATICA, 0},
    {"register-nr", PRATICA, 0},
    {"zpv-nr", PRATICA, 0},
    {"zpv-nummer", PRATICA, 0},
    {"person-id", PRATICA, 0},
    {"personen-id", PRATICA, 0},
    {"personen-nummer", PRATICA, 0},
    {"personen-nr", PRATICA, 0},
    {"kunden-nr", PRATICA, 0},
    {"kundennummer", PRATICA, 0},
    {"vertrags-nr", PRATICA, 0},
    {"vertragsnummer", PRATICA, 0},
    {"policen-nr", PRATICA, 0},
    {"policennummer", PRATICA, 0},
    {"zahlungsbefehl-nr", PRATICA, 0},
    {"zahlungsbefehlsnummer", PRATICA, 0},
    {"betreibungs-nr", PRATICA, 0},
    {"betreibungsnummer", PRATICA, 0},
    {"rechnungs-nr", PRATICA, 0},
    {"rechnungsnummer", PRATICA, 0},
    {"zugangscode", PRATICA, 0},
    {"n° du cas", PRATICA, 0},
    {"nº du cas", PRATICA, 0},
    {"numéro du cas", PRATICA, 0},
    {"numéro de dossier", PRATICA, 0},
    {"numéro du commandement de payer", PRATICA, 0},
    {"n° du commandement de payer", PRATICA, 0},
    {"n° de dossier", PRATICA, 0},
    {"numéro de publication", PRATICA, 0},
    {"registre journalier", PRATICA, 0},
    {"n° gcp", PRATICA, 0},
    {"numéro gcp", PRATICA, 0},
    {"n° de référence", PRATICA, 0},
    {"numéro de référence", PRATICA, 0},
    {"n° de client", PRATICA, 0},
    {"n° de contrat", PRATICA, 0},
    {"n° de police", PRATICA, 0},
    {"notre référence", PRATICA, 0},
    {"votre référence", PRATICA, 0},
    {"numero di pratica", PRATICA, 0},
    {"numero pratica", PRATICA, 0},
    {"numero di pubblicazione", PRATICA, 0},
    {"numero di incarto", PRATICA, 0},
    {"numero del precetto esecutivo", PRATICA, 0},
    {"numero precetto esecutivo", PRATICA, 0},
    {"numero incarto", PRATICA, 0},
    {"numero di riferimento", PRATICA, 0},
    {"numero di cliente", PRATICA, 0},
    {"numero di contratto", PRATICA, 0},
    {"registro giornaliero", PRATICA, 0},
    {"numero dell'estratto", PRATICA, 0},
    {"incarto", PRATICA, 0},
    {"n incarto", PRATICA, 0},
    {"vostro riferimento", PRATICA, 0},
    {"nostro riferimento", PRATICA, 0},
    {"risoluzione governativa", PRATICA, 0},
    // Claim, policy and insured-person numbers of insurers.
    {"schadenfall-nr", PRATICA, 0},
    {"schaden-nr", PRATICA, 0},
    {"schadennummer", PRATICA, 0},
    {"schaden-nummer", PRATICA, 0},
    {"versicherungsnummer", PRATICA, 0},
    {"versicherungs-nr", PRATICA, 0},
    {"versicherten-nr", PRATICA, 0},
    {"versichertennummer", PRATICA, 0},
    {"n° de sinistre", PRATICA, 0},
    {"numéro de sinistre", PRATICA, 0},
    {"numéro de police", PRATICA, 0},
    {"n° assuré", PRATICA, 0},
    {"numéro assuré", PRATICA, 0},
    {"numero di sinistro", PRATICA, 0},
    {"numero sinistro", PRATICA, 0},
    {"n sinistro", PRATICA, 0},
    {"numero di polizza", PRATICA, 0},
    {"numero polizza", PRATICA, 0},
    {"n polizza", PRATICA, 0},
    {"n assicurato", PRATICA, 0},
    {"numero assicurato", PRATICA, 0},
    // Invoice, customer and staff numbers, and the cause of a court.
    {"n° de facture", PRATICA, 0},
    {"numéro de facture", PRATICA, 0},
    {"numero di fattura", PRATICA, 0},
    {"n cliente", PRATICA, 0},
    {"numero cliente", PRATICA, 0},
    {"personal-nr", PRATICA, 0},
    {"personalnummer", PRATICA, 0},
    {"personal-nummer", PRATICA, 0},
    {"n° de collaborateur", PRATICA, 0},
    {"numéro de collaborateur", PRATICA, 0},
    {"n collaboratore", PRATICA, 0},
    {"numero collaboratore", PRATICA, 0},
    {"n° de la cause", PRATICA, 0},
    {"numéro de la cause", PRATICA, 0},
    {"az", PRATICA, CASE_WORD},
    {"verfahren", PRATICA, CASE_WORD},
    {"entscheid", PRATICA, CASE_WORD},
    {"nummer", PRATICA, CASE_WORD},
    {"urteil", PRATICA, CASE_WORD},
    {"urteils", PRATICA, CASE_WORD},
    {"bger", PRATICA, CASE_WORD},
    {"arrêt", PRATICA, CASE_WORD},
    {"sentenza", PRATICA, CASE_WORD},
    {"stf", PRATICA, CASE_WORD},
    {"sta", PRATICA, CASE_WORD},
    // inc. OA.2022.207: the abbreviation of incarto before a lower court's number.
    {"inc", PRATICA, CASE_WORD},
    {"referenz", PRATICA, NOT_YEAR},
    {"ref", PRATICA, NOT_YEAR},
    {"référence", PRATICA, NOT_YEAR},
    {"réf", PRATICA, NOT_YEAR},
    {"rif", PRATICA, NOT_YEAR},
    {"riferimento", PRATICA, NOT_YEAR},
    // Words that are labels only before a number: the value must not be a year and has five
    // characters at least (Police Nr. 18.552.907, but la police cantonale, Ihr Schadenfall vom ...).
    {"schadenfall", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"police", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"polizze", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"polizza", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"sinistre", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"sinistro", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"rechnung", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"facture", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"fattura", PRATICA, static_cast<std::uint16_t>(NOT_YEAR | MIN_FIVE)},
    {"postulat", PRATICA, PARLIAMENT_ITEM},
    {"interpellation", PRATICA, PARLIAMENT_ITEM},
    {"initiative parlementaire", PRATICA, PARLIAMENT_ITEM},
    {"postulato", PRATICA, PARLIAMENT_ITEM},
    {"iniziativa parlamentare", PRATICA, PARLIAMENT_ITEM},
    {"motion", PRATICA, static_cast<std::uint16_t>(PARLIAMENT_ITEM | NUMBER_LIST)},
    {"mozione", PRATICA, static_cast<std::uint16_t>(PARLIAMENT_ITEM | NUMBER_LIST)},
    {"interpellanza", PRATICA, static_cast<std::uint16_t>(PARLIAMENT_ITEM | NUMBER_LIST)},
    {"dg", PRATICA, static_cast<std::uint16_t>(LABEL_IN_SPAN | UPPER_CASE_ONLY)},
    {"m.m", PRATICA, static_cast<std::uint16_t>(LABEL_IN_SPAN | UPPER_CASE_ONLY | NUMBER_LIST)},
    {"m.m.n", PRATICA, static_cast<std::uint16_t>(LABEL_IN_SPAN | UPPER_CASE_ONLY | NUMBER_LIST)},
    {"mm", PRATICA, static_cast<std::uint16_t>(LABEL_IN_SPAN | UPPER_CASE_ONLY | NUMBER_LIST)},
    {"mmn", PRATICA, static_cast<std::uint16_t>(LABEL_IN_SPAN | UPPER_CASE_ONLY | NUMBER_LIST)},
    {"id", PRATICA, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"grundstück-nr", FONDO, NUMBER_LIST},
    {"grundstück nr", FONDO, NUMBER_LIST},
    {"grundstücknummer", FONDO, NUMBER_LIST},
    {"grundstück-nummer", FONDO, NUMBER_LIST},
    {"liegenschaft nr", FONDO, NUMBER_LIST},
    {"liegenschaft-nr", FONDO, NUMBER_LIST},
    {"liegenschaftsnr", FONDO, NUMBER_LIST},
    {"parzellen-nr", FONDO, NUMBER_LIST},
    {"parz.-nr", FONDO, NUMBER_LIST},
    {"kat.-nr", FONDO, NUMBER_LIST},
    {"kataster nr", FONDO, NUMBER_LIST},
    {"katasternummer", FONDO, NUMBER_LIST},
    {"z.l. nr", FONDO, NUMBER_LIST},
    {"z.l", FONDO, NUMBER_LIST},
    {"z.g. nr", FONDO, NUMBER_LIST},
    {"z.g", FONDO, NUMBER_LIST},
    {"z.g. + z.l. nr", FONDO, NUMBER_LIST},
    {"z.g + z.l", FONDO, NUMBER_LIST},
    {"z.g. + z.l", FONDO, NUMBER_LIST},
    {"grundbuchblatt", FONDO, NUMBER_LIST},
    {"grundbuch-nr", FONDO, NUMBER_LIST},
    {"gb-nr", FONDO, NUMBER_LIST},
    {"numero del fondo", FONDO, NUMBER_LIST},
    {"numero fondo", FONDO, NUMBER_LIST},
    {"nr di mappa", FONDO, NUMBER_LIST},
    {"no di mappa", FONDO, NUMBER_LIST},
    // An easement names the other parcel by its number alone: Fahrwegrecht zugunsten Nr. 2087.
    {"zugunsten nr", FONDO, NUMBER_LIST},
    {"zulasten nr", FONDO, NUMBER_LIST},
    {"en faveur du n°", FONDO, NUMBER_LIST},
    {"à la charge du n°", FONDO, NUMBER_LIST},
    {"a favore del n", FONDO, NUMBER_LIST},
    {"a carico del n", FONDO, NUMBER_LIST},
    {"plan nr", FONDO, 0},
    {"gebäude nr", FONDO, 0},
    {"gebäude-nr", FONDO, 0},
    {"numero piano", FONDO, 0},
    {"parzelle", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST)},
    {"parz", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST)},
    {"parcelle", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST)},
    {"bien-fonds", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST)},
    {"fondo", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST)},
    {"fondo base", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST)},
    {"particella", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST)},
    {"mappale", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST)},
    {"part", FONDO, static_cast<std::uint16_t>(SINGLE_NUMBER | NUMBER_LIST | NOT_ENUMERATION)},
    {"konto", CONTO, MIN_FIVE},
    {"konto-nr", CONTO, MIN_FIVE},
    {"kontonummer", CONTO, MIN_FIVE},
    {"kontonr", CONTO, MIN_FIVE},
    {"sparkonto", CONTO, MIN_FIVE},
    {"lohnkonto", CONTO, MIN_FIVE},
    {"privatkonto", CONTO, MIN_FIVE},
    {"postkonto", CONTO, MIN_FIVE},
    {"postcheckkonto", CONTO, MIN_FIVE},
    {"compte", CONTO, MIN_FIVE},
    {"compte postal", CONTO, MIN_FIVE},
    {"compte de chèques postaux", CONTO, MIN_FIVE},
    {"n° de compte", CONTO, MIN_FIVE},
    {"numéro de compte", CONTO, MIN_FIVE},
    {"conto", CONTO, MIN_FIVE},
    {"conto postale", CONTO, MIN_FIVE},
    {"numero di conto", CONTO, MIN_FIVE},
    {"bekb", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"zkb", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"lukb", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"bcv", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"bcge", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"sgkb", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"ubs", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"postfinance", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"raiffeisen", CONTO, static_cast<std::uint16_t>(MIN_FIVE | SINGLE_NUMBER)},
    {"ccp", CONTO, POSTAL_FORM},
    {"pc", CONTO, POSTAL_FORM},
    {"cp", CONTO, POSTAL_FORM},
}};

// Fillers between any label and its value, compared with the accents folded.
constexpr std::array<std::string_view, 18> COMMON_FILLERS{
    "#", "-", "id", ":", "n", "nr", "no", "n.", "n°", "nº", "–", "—", "num", "inc", "no.", "nr.:", "nummer", "numero"};
constexpr std::array<std::string_view, 2> LAND_REGISTER_FILLERS{"rf", "base"};
constexpr std::array<std::string_view, 4> ACCOUNT_FILLERS{"/", "konto", "compte", "conto"};
// The words that join the items of a list of numbers (1234, 1235 und 1236).
constexpr std::array<std::string_view, 12> LIST_SEPARATORS{"und", "–", "—", "bis", "ed", "et",
                                                           "à",   "&", "+", ",",   "-",  "e"};
// A value of a number list after a label is at most this many items long.
constexpr std::size_t MAX_LIST_ITEMS = 8;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
bool has_ascii_letter(std::string_view text) {
  return std::ranges::any_of(text, [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); });
}
std::size_t digit_count(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, is_digit));
}
bool has_lower_letter(std::string_view text) {
  return any_char(text, [](char32_t c) { return (c >= U'a' && c <= U'z') || is_lower(c); });
}

// A word of a label as the tokens are compared with it: without trailing full stops, its accents
// folded. A word is compared with its accents folded too: OCR adds accents (N° dé collaborateur)
// and drops them (Geschafts-Nr.), and writers leave them off capitals (NUMERO DE REFERENCE).
std::string label_word(std::string_view word) { return lower_fold_accents(trim_end_ascii(word, ".")); }

// The labels split into their words, listed under their first word: a token is compared only with
// the labels that can begin with it.
struct LabelWords {
  const ReferenceLabel* label;
  std::vector<std::string> words;
  // One word written without accents: a word of the text that has accents is a word of its own
  // (fondò, contò, compté are no fondo, conto, compte) and is not compared folded with it.
  bool plain_single_word = false;
};
using LabelIndex = std::unordered_map<std::string, std::vector<LabelWords>>;

const LabelIndex& label_index() {
  return built_once<[] {
    LabelIndex index;
    for (const ReferenceLabel& label : LABEL_ROWS) {
      LabelWords entry{&label, {}};
      for (std::string_view w : whitespace_spans(label.text)) entry.words.push_back(label_word(w));
      entry.plain_single_word = entry.words.size() == 1 && entry.words.front() == trim_end_ascii(label.text, ".");
      index[entry.words.front()].push_back(std::move(entry));
    }
    return index;
  }>();
}

bool label_matches(std::span<const RefToken> tokens, std::size_t s, const LabelWords& label) {
  if (label.plain_single_word && tokens[s].key != label.words.front()) return false;
  for (std::size_t w = 1; w < label.words.size(); ++w) {
    if (s + w >= tokens.size() || tokens[s + w].folded_key != label.words[w]) return false;
  }
  return true;
}

// A word of a place name between "Grundbuch" and "Nr.": three letters or more, nothing else.
bool is_plain_word(std::string_view key) { return char_count(key) >= 3 && all_chars(key, is_letter); }

// Grundbuch Hottingen Nr., GB Oberstrass-Fluntern Nr. does not count (a hyphenated word).
LabelMatch land_register_label(std::span<const RefToken> tokens, std::size_t s) {
  if (s >= tokens.size() || (tokens[s].key != "grundbuch" && tokens[s].key != "gb")) return {};
  for (std::size_t k = 2; k <= 4 && s + k < tokens.size(); ++k) {
    if (!is_plain_word(tokens[s + k - 1].key)) return {};
    if (tokens[s + k].key == "nr") return LabelMatch{k + 1, FONDO, NUMBER_LIST};
  }
  return {};
}

bool is_year(std::string_view text) {
  if (!is_digit_run_between(text, 4, 4)) return false;
  return text.starts_with("19") || text.starts_with("20");
}

bool is_dash_token(std::string_view text) { return text == "-" || text == "/" || text == "–" || text == "—"; }

std::optional<std::string_view> core_at(std::span<const RefToken> tokens, std::size_t k) {
  return k < tokens.size() ? reference_core(tokens[k].text) : std::nullopt;
}

// The part numeral of a volume of published decisions: BGE 137 III 185, ATF 141 Ia 12 (also as OCR
// reads it: Il, Ill, la, or a lone | for I).
bool is_part_numeral(std::string_view text) {
  static constexpr std::array<std::string_view, 8> PARTS{"I", "Ia", "Ib", "II", "III", "IV", "V", "VI"};
  std::string read(text);
  for (char& ch : read) {
    if (ch == 'l' || ch == '|' || ch == '1') ch = 'I';
  }
  return in_list(PARTS, read);
}

// A citation of a published decision: the collection, its volume, the part and the page (BGE 137 III
// 185, ATF 141 V 5, DTF 140 II 7): a reference to case law, not to a person's case.
bool is_published_citation(std::span<const RefToken> v) {
  const std::optional<std::string_view> c0 = core_at(v, 0), c1 = core_at(v, 1);
  if (!c0 || !c1 || v.size() < 3 || !is_code_prefix(*c0)) return false;
  return is_digit_run_between(*c1, 1, 3) && is_part_numeral(v[2].text);
}

// The number of tokens the value takes before its rules are checked; none when there is no value.
std::optional<std::size_t> value_extent(std::span<const RefToken> v, std::uint16_t flags) {
  const std::size_t a = v.size();
  const std::optional<std::string_view> c0 = core_at(v, 0);
  if (a == 0 || !c0 || is_numeric_date(*c0)) return std::nullopt;
  const std::optional<std::string_view> c1 = core_at(v, 1);
  const std::optional<std::string_view> c2 = core_at(v, 2);
  const auto short_number = [](const std::optional<std::string_view>& c) {
    return c && is_digit_run_between(*c, 1, 4);
  };
  if (!has_ascii_digit(*c0)) {
    // A code before the number: LB 19 0023, ACJC 123.
    if (!is_code_prefix(*c0) || a < 2 || is_published_citation(v)) return std::nullopt;
    if (!c1 || digit_count(*c1) < 2 || is_numeric_date(*c1)) return std::nullopt;
    return a >= 3 && is_digit_run_between(*c1, 1, 4) && short_number(c2) ? 3 : 2;
  }
  if (a == 1) return 1;
  if (a >= 3 && (flags & NUMBER_LIST) == 0 && is_dash_token(v[1].text)) {
    return c2 && has_ascii_digit(*c2) && !is_numeric_date(*c2) ? 3 : 1;
  }
  if (is_code_prefix(*c0) && a >= 3) return short_number(c1) && short_number(c2) ? 3 : 1;
  return 1;
}

std::string value_text(std::span<const RefToken> v, std::size_t m) {
  std::string text;
  for (std::size_t k = 0; k < m; ++k) {
    const std::optional<std::string_view> c = core_at(v, k);
    if (!c) continue;
    if (!text.empty()) text += ' ';
    text += *c;
  }
  return text;
}

bool value_rules_hold(std::span<const RefToken> v, std::size_t m, std::uint16_t flags) {
  const std::string value = value_text(v, m);
  const std::string_view c0 = *core_at(v, 0);
  const std::size_t chars = char_count(value);
  if ((flags & (NUMBER_LIST | SINGLE_NUMBER | LABEL_IN_SPAN)) == 0 && digit_count(value) < 2) return false;
  if ((flags & NOT_ENUMERATION) != 0 && is_short_ordinal(v[0].text)) return false;
  if ((flags & CASE_WORD) != 0 && (!has_ascii_letter(value) || digit_count(value) < 2 || chars < 4)) return false;
  if ((flags & SINGLE_NUMBER) != 0 && (m != 1 || has_ascii_letter(c0))) return false;
  if ((flags & MIN_FIVE) != 0 && chars < 5) return false;
  if ((flags & POSTAL_FORM) != 0 && (m != 1 || !is_postal_account_form(c0))) return false;
  if ((flags & NOT_YEAR) != 0 && m == 1 && is_year(c0)) return false;
  if ((flags & PARLIAMENT_ITEM) != 0) {
    const bool long_or_marked = c0.size() >= 3 || c0.find_first_of("./") != std::string_view::npos;
    const bool letters_ok = !has_ascii_letter(c0) || is_digit(c0.front());
    if (!long_or_marked || !letters_ok) return false;
  }
  return true;
}

// In Parz. 1234, 8001 Zürich the list has ended: 8001 is the postcode of an address. The words after
// it are read as written, since a locality with accents has no reference core.
bool ends_list_at_postcode(std::span<const RefToken> tokens, std::size_t q, std::string_view c) {
  if (!is_digit_run_between(c, 4, 4)) return false;
  const auto code = static_cast<std::uint16_t>(*parse_ascii_digits(c, 9999));
  if (!npa_in_register(code)) return false;
  std::vector<std::string_view> after;
  for (std::size_t k = q + 1; k < tokens.size() && after.size() < 3; ++k) after.push_back(tokens[k].text);
  if (match_npa_locality(code, after).matched) return true;
  std::string joined;
  for (std::string_view word : after) {
    if (!joined.empty()) joined += ' ';
    joined += word;
    if (is_locality(joined)) return true;
  }
  return false;
}

}  // namespace

constinit const std::span<const ReferenceLabel> REFERENCE_LABELS{LABEL_ROWS};

LabelMatch find_reference_label(std::span<const RefToken> tokens, std::size_t s) {
  LabelMatch best;
  if (s >= tokens.size()) return best;
  const LabelIndex& index = label_index();
  // The first word is the index's key: the entries found under it match it.
  if (const auto it = index.find(tokens[s].folded_key); it != index.end()) {
    for (const LabelWords& entry : it->second) {
      if (!label_matches(tokens, s, entry)) continue;
      const ReferenceLabel& label = *entry.label;
      if ((label.flags & UPPER_CASE_ONLY) != 0 && has_lower_letter(tokens[s].text)) continue;
      if (!best.kind || entry.words.size() > best.length)
        best = LabelMatch{entry.words.size(), label.kind, label.flags};
    }
  }
  const LabelMatch land_register = land_register_label(tokens, s);
  if (land_register.kind && (!best.kind || best.length < land_register.length)) best = land_register;
  return best;
}

bool is_label_filler(ReferenceKind kind, std::string_view key) {
  // A token without a letter or digit (a table rule read as |, a stray full stop) stands between a
  // label and its value like a colon.
  if (key.empty() || in_list(COMMON_FILLERS, lower_fold_accents(key)) || !any_char(key, is_alphanumeric)) return true;
  if (kind == FONDO) return in_list(LAND_REGISTER_FILLERS, key);
  if (kind == CONTO) return in_list(ACCOUNT_FILLERS, key);
  return false;
}

std::optional<std::size_t> value_after_label(std::span<const RefToken> tokens, std::uint16_t flags) {
  const std::optional<std::size_t> m = value_extent(tokens, flags);
  if (!m || !value_rules_hold(tokens, *m, flags)) return std::nullopt;
  return m;
}

void continue_label_list(ReferencePage& page, std::span<const RefToken> tokens, std::size_t e, ReferenceKind kind,
                         std::uint16_t flags) {
  const std::size_t n = tokens.size();
  for (std::size_t items = 0; e < n;) {
    const bool glued = e > 0 && (tokens[e - 1].text.ends_with(';') || tokens[e - 1].text.ends_with(','));
    const bool sep = in_list(LIST_SEPARATORS, tokens[e].key);
    const std::optional<std::string_view> at_e = reference_core(tokens[e].text);
    std::size_t q = 0;
    if (kind == FONDO && at_e && is_digit_run_between(*at_e, 1, 5)) {
      // A year without a separator before it ends a list of parcels (Parz. 1234 2019 verkauft).
      if (is_year(*at_e) && !glued) return;
      q = e;
    } else if (glued) {
      q = e;
    } else if (sep) {
      q = e + 1;
    } else {
      return;
    }
    const std::optional<std::string_view> c = core_at(tokens, q);
    if (!c) return;
    if ((flags & NOT_ENUMERATION) != 0 && is_short_ordinal(tokens[q].text)) return;
    ++items;
    if (!has_ascii_digit(*c) || is_numeric_date(*c) || (has_ascii_letter(*c) && c->size() > 8)) return;
    if (kind == FONDO && ends_list_at_postcode(tokens, q, *c)) return;
    push_reference(page, tokens, q, q + 1, ReferenceFinding{REFERENCE_LABEL_REASON, 0.85f, kind, false});
    e = q + 1;
    if (items >= MAX_LIST_ITEMS) return;
  }
}

}  // namespace quarvelo
