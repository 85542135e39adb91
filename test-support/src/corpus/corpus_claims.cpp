// Insurance claim letters and objection decisions: claim, policy and file numbers under their many
// labels, payouts to foreign accounts, numbers that a paragraph wraps over the end of a line, company
// numbers typed with the hyphen a word processor substitutes, and citations of published decisions.

#include <algorithm>

#include <fmt/format.h>

#include "corpus/corpus_numbers.hpp"

namespace quarvelo::testing::corpus {
namespace {

// Handed to look_alike for the post-office box number, which can have four digits just like the
// postcode printed on the line below it.
const std::vector<std::string> NOT_A_POSTCODE{"npa_ch"};
// The small print of a sender's block.
constexpr double BOX_LINE_LEADING = 11;

// Cuts the text into groups of `size` characters with one blank between them, and the last group
// takes what is left: the 27 characters of a French IBAN cut in fours give six groups of four and
// one of three. `size` must not be zero, or the loop would not advance. Empty input gives an empty
// string.
std::string grouped_by(std::string_view compact, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < compact.size(); i += size) {
    if (i > 0) out += ' ';
    out += compact.substr(i, size);
  }
  return out;
}

// The separator a value's groups are written with: blanks, else full stops.
char group_separator(std::string_view value) { return value.find(' ') != std::string_view::npos ? ' ' : '.'; }

// The numbers of one claim, with the labels an insurer of the language prints them under.
struct ClaimNumbers {
  std::string claim;    // 31.205174.2
  std::string policy;   // 18.552.907
  std::string insured;  // 472.118.903
  std::string file;     // LU/2022/377
};

// The year goes only into the file number. The initializers follow the field order of
// ClaimNumbers; since all four fields are strings, the compiler would not notice if the two orders
// drifted apart.
ClaimNumbers claim_numbers(Rng& rng, int year) {
  static constexpr const char* OFFICES[] = {"LU", "BE", "ZH", "TI", "GE", "SG", "VD", "AG"};
  return {fmt::format("{}.{}.{}", rng.between(10, 99), rng.digits(6), rng.between(1, 9)),
          fmt::format("{}.{}.{}", rng.between(10, 99), rng.digits(3), rng.digits(3)),
          fmt::format("{}.{}.{}", rng.between(100, 999), rng.digits(3), rng.digits(3)),
          fmt::format("{}/{}/{}", rng.pick(std::span<const char* const>(OFFICES)), year, rng.between(100, 9999))};
}

// Draws only from the list of the template's language, so the three lists may differ in length.
const char* pick_label(Templates& t, std::span<const char* const> de, std::span<const char* const> fr,
                       std::span<const char* const> it) {
  switch (t.lang) {
    case Language::De: return t.rng.pick(de);
    case Language::Fr: return t.rng.pick(fr);
    case Language::It: return t.rng.pick(it);
  }
  // Reached only if `lang` holds none of the three values above; it keeps the function from
  // running off its end.
  return "";
}

// The labels here and in the next three functions end with a blank, because the number follows
// directly as a separate piece. A new label needs that blank too.
const char* claim_label(Templates& t) {
  static constexpr const char* DE[] = {"Schadenfall Nr. ", "Schaden-Nr. ", "Schadennummer "};
  static constexpr const char* FR[] = {"Sinistre n° ", "N° de sinistre ", "Sinistre no "};
  static constexpr const char* IT[] = {"Sinistro n. ", "N. sinistro ", "Sinistro no. "};
  return pick_label(t, DE, FR, IT);
}

// The last entry of each list has no number word, so the policy number can also stand right after
// the bare noun.
const char* policy_label(Templates& t) {
  static constexpr const char* DE[] = {"Police Nr. ", "Policen-Nr. ", "Police "};
  static constexpr const char* FR[] = {"Police n° ", "N° de police ", "Police "};
  static constexpr const char* IT[] = {"Polizza n. ", "N. polizza ", "Polizza "};
  return pick_label(t, DE, FR, IT);
}

const char* insured_label(Templates& t) {
  static constexpr const char* DE[] = {"Versicherungsnummer ", "Versicherten-Nr. "};
  static constexpr const char* FR[] = {"N° d'assuré ", "Numéro d'assuré "};
  static constexpr const char* IT[] = {"N. assicurato ", "Numero d'assicurato "};
  return pick_label(t, DE, FR, IT);
}

// The second entry of each list means "our reference" and does not mention a file, yet it
// introduces the same number.
const char* file_label(Templates& t) {
  static constexpr const char* DE[] = {"Dossier-Nr. ", "Unser Zeichen "};
  static constexpr const char* FR[] = {"N° de dossier ", "Notre référence "};
  static constexpr const char* IT[] = {"Incarto n. ", "Nostro riferimento "};
  return pick_label(t, DE, FR, IT);
}

// The sender's block with a post-office box: name, Postfach 1523, 8021 Zürich, phone.
void letterhead_with_box(Templates& t, const Company& c) {
  CorpusWriter& w = t.w;
  w.set_cursor(TOP);
  w.line(LEFT, {t.company(c.name)}, 14, 18);
  // The box number is drawn from the four-digit range, so it is as long as the Swiss postcode that
  // follows it.
  post_office_box_lines(t, t.rng.between(1000, 9999), c.address.postcode_line(), 8.5, 11);
  w.line(LEFT, {txt(t.t("Tel. ", "Tél. ", "Tel. ")), w.d(kind::PHONE, c.phone), txt(" \u00B7 " + c.web)}, 8.5, 11);
}

// The labels differ but the kind does not: claim, policy, insured and file numbers are all
// registered as CASE. The insured number is optional, the other three are always printed.
void reference_lines(Templates& t, const ClaimNumbers& n) {
  CorpusWriter& w = t.w;
  w.line(LEFT, {txt(claim_label(t)), w.d(kind::CASE, n.claim)}, 9.5, 12);
  w.line(LEFT, {txt(policy_label(t)), w.d(kind::CASE, n.policy)}, 9.5, 12);
  if (t.rng.chance(60)) w.line(LEFT, {txt(insured_label(t)), w.d(kind::CASE, n.insured)}, 9.5, 12);
  w.line(LEFT, {txt(file_label(t)), w.d(kind::CASE, n.file)}, 9.5, 12);
}

// The company number in the footer, typed with a typographic hyphen half of the time.
void company_footer(Templates& t, const Company& c) {
  CorpusWriter& w = t.w;
  // The UID is altered before it goes to w.d, so the datum is registered with the hyphen that is
  // printed.
  const std::string uid = t.rng.chance(50) ? typographic_hyphen(c.uid, t.rng) : c.uid;
  w.space(14);
  // The VAT suffix, when drawn, is part of the datum's text and not a piece of its own, so the UID
  // datum covers it too.
  w.line(LEFT,
         {t.company(c.name), txt(std::string(" \u00B7 ") + t.t("UID ", "IDE ", "IDI ")),
          w.d(kind::UID, uid + (t.rng.chance(50) ? t.t(" MWST", " TVA", " IVA") : ""))},
         7.5, 10);
}

// Contact sentence whose phone number the paragraph breaks after its second group, half of the time.
void contact_lines(Templates& t, const Person& adviser, const std::string& phone) {
  CorpusWriter& w = t.w;
  const Pieces before{txt(t.t("Bei Fragen erreichen Sie Ihre Beraterin oder Ihren Berater ",
                              "Pour toute question, votre conseiller ", "Per domande il Suo consulente ")),
                      t.name(adviser.full()), txt(t.t(" unter Tel. ", " est joignable au ", " risponde al numero "))};
  const Pieces after{txt(t.t(" (Montag bis Freitag).", " (du lundi au vendredi).", " (da lunedì a venerdì)."))};
  const std::size_t groups = group_count(phone);
  // With fewer than three groups the number stays whole, as `groups - 2` would be zero or, being
  // unsigned, wrap around. Otherwise the last two groups move to the next line: 044 123 45 67 has
  // four groups, is split after the second and reads "044 123", then "45 67".
  if (groups >= 3 && t.rng.chance(60)) {
    broken_datum(w, before, w.datum(kind::PHONE), break_value(phone, groups - 2), after);
  } else {
    w.paragraph(LEFT, RIGHT - LEFT, before + Pieces{w.d(kind::PHONE, phone)} + after);
  }
}

// The payout sentence with a foreign account, its IBAN wrapped over the end of the line half of the time.
void payout_lines(Templates& t, const std::string& iban, const std::string& amount_text) {
  CorpusWriter& w = t.w;
  const Pieces before{
      txt(t.t("Die Entschädigung von CHF ", "L'indemnité de CHF ", "L'indennità di CHF ")), t.amount_like(amount_text),
      txt(t.t(" überweisen wir wie gewünscht auf das Konto IBAN ", " sera versée comme demandé sur le compte IBAN ",
              " sarà versata come richiesto sul conto IBAN "))};
  const Pieces after{txt(
      t.t(" bei Ihrer Bank im Ausland.", " auprès de votre banque à l'étranger.", " presso la Sua banca all'estero."))};
  const std::size_t groups = group_count(iban);
  if (t.rng.chance(50)) {
    // The split runs from 1 to groups - 1, so at least one group stands on either side of the
    // break. This needs an IBAN of two or more groups; the shortest from neighbour_iban, the
    // Austrian one, has five and can break after groups one to four.
    broken_datum(w, before, w.datum(kind::IBAN), break_value(iban, 1 + t.rng.below(groups - 1)), after);
  } else {
    w.paragraph(LEFT, RIGHT - LEFT, before + Pieces{w.d(kind::IBAN, iban)} + after);
  }
}

}  // namespace

// Builds an IBAN of one of six countries: first the part after the check digits, then the check
// digits from country and that part, then the groups of four. The check digits are padded to two
// places, as a 7 printed without its zero would make the IBAN one character short. The number of
// characters drawn in each case fixes the country's IBAN length, so it must not be changed alone.
std::string neighbour_iban(Rng& rng) {
  switch (rng.below(6)) {
    case 0: {
      // The last two digits are drawn on their own, not computed from the 21 before them. Padding
      // turns 5 into 05, which keeps this part at 23 characters and the IBAN at 27.
      const std::string bban = rng.digits(21) + fmt::format("{:02}", rng.between(1, 97));
      return grouped_by(fmt::format("FR{:02}{}", iban_check("FR", bban), bban), 4);
    }
    case 1: {
      const std::string bban = rng.digits(21) + fmt::format("{:02}", rng.between(1, 97));
      return grouped_by(fmt::format("MC{:02}{}", iban_check("MC", bban), bban), 4);
    }
    case 2: {
      // The leading letter makes this the one case whose part after the check digits is not all
      // digits. In the IBAN scheme a letter counts as a two-digit number, A as 10, so iban_check
      // has to be given the letter as well.
      const std::string bban = std::string(1, static_cast<char>('A' + rng.below(26))) + rng.digits(22);
      return grouped_by(fmt::format("IT{:02}{}", iban_check("IT", bban), bban), 4);
    }
    case 3: {
      const std::string bban = rng.digits(18);
      return grouped_by(fmt::format("DE{:02}{}", iban_check("DE", bban), bban), 4);
    }
    case 4: {
      // Sixteen digits make an IBAN of 20 characters, the only length here that divides into full
      // groups of four.
      const std::string bban = rng.digits(16);
      return grouped_by(fmt::format("AT{:02}{}", iban_check("AT", bban), bban), 4);
    }
    default: {
      // Four fixed and 13 drawn digits make 21 characters, so the last group is a single digit,
      // and a break before it leaves that digit alone at the start of the next line.
      const std::string bban = "0880" + rng.digits(13);
      return grouped_by(fmt::format("LI{:02}{}", iban_check("LI", bban), bban), 4);
    }
  }
}

// Sets the last three digits of a plate apart: ZH 123456 becomes ZH 123 456, and ZH 1234 becomes
// ZH 1 234. A plate without a blank, or with fewer than four characters after it, comes back
// unchanged. All that follows the first blank is taken as the digits, so the plate must not be
// grouped already.
std::string grouped_plate(std::string_view plate) {
  const std::size_t blank = plate.find(' ');
  if (blank == std::string_view::npos) return std::string(plate);
  const std::string_view digits = plate.substr(blank + 1);
  if (digits.size() < 4) return std::string(plate);
  const std::size_t head = digits.size() - 3;
  return fmt::format("{} {} {}", plate.substr(0, blank), digits.substr(0, head), digits.substr(head));
}

// Replaces each ASCII hyphen with one variant drawn for the whole text, so several hyphens in a
// value look alike. In UTF-8 a variant takes three bytes instead of one, so byte offsets into the
// input do not fit the result. Going byte by byte is sound, since '-' cannot occur inside a
// multi-byte character.
std::string typographic_hyphen(std::string_view text, Rng& rng) {
  // In this order: non-breaking hyphen, hyphen, en dash, minus sign.
  static constexpr const char* HYPHENS[] = {"\u2011", "\u2010", "\u2013", "\u2212"};
  const std::string hyphen = rng.pick(std::span<const char* const>(HYPHENS));
  std::string out;
  for (char c : text) out += c == '-' ? hyphen : std::string(1, c);
  return out;
}

// 756.1234.5678.97 becomes 756 1234 5678 97. The groups stay the same, so group_count and
// break_value split both forms at the same place.
std::string spaced_avs(std::string_view dotted) {
  std::string out(dotted);
  for (char& c : out) c = c == '.' ? ' ' : c;
  return out;
}

// Counts separators and adds one, so a value without a separator, even an empty one, counts as one
// group. It asks group_separator just as break_value does; the two must agree, because callers
// derive the split from this count.
std::size_t group_count(std::string_view value) {
  return static_cast<std::size_t>(std::count(value.begin(), value.end(), group_separator(value))) + 1;
}

BrokenValue break_value(std::string_view value, std::size_t split) {
  const char separator = group_separator(value);
  std::size_t at = std::string_view::npos;
  for (std::size_t k = 0; k < std::max<std::size_t>(split, 1); ++k) {
    const std::size_t next = value.find(separator, at == std::string_view::npos ? 0 : at + 1);
    if (next == std::string_view::npos) break;
    at = next;
  }
  // Without a separator there is nowhere to break: the whole value becomes the first part and the
  // rest is empty.
  if (at == std::string_view::npos) return {std::string(value), ""};
  // A full stop stays at the end of the first line; a blank becomes the line break.
  const std::size_t first_end = separator == '.' ? at + 1 : at;
  return {std::string(value.substr(0, first_end)), std::string(value.substr(at + 1))};
}

// Both parts carry the same datum number, which makes them one value although they sit in two
// paragraphs. The value should have at least two groups, as an empty rest would open the second
// paragraph with an empty piece.
void broken_datum(CorpusWriter& w, const Pieces& before, int datum, const BrokenValue& value, const Pieces& after,
                  double size, double leading) {
  // The wrapped paragraph's last line ends with the value's first part, whatever fits before it; the
  // next line, on the same page, goes on with the rest.
  w.keep(4 * leading);
  w.paragraph(LEFT, RIGHT - LEFT, before + Piece{value.first, datum, -1}, size, leading);
  w.paragraph(LEFT, RIGHT - LEFT, Pieces{{value.rest, datum, -1}} + after, size, leading);
}

// Starts at the current cursor and writes two lines. Only the second uses the caller's leading, so
// that sets the gap to whatever comes below.
void post_office_box_lines(Templates& t, int box_number, const std::string& postcode_line, double size,
                           double leading_after) {
  CorpusWriter& w = t.w;
  // One address datum is shared by the box label, the box number and the postcode line;
  // registering it again for the second line would make two addresses of one.
  const int address = w.datum(kind::ADDRESS);
  // The box number carries both marks: it belongs to the address and is also a look-alike that is
  // no postcode.
  const int box = w.look_alike("casella_postale", NOT_A_POSTCODE);
  w.line(LEFT,
         {{t.t("Postfach ", "Case postale ", "Casella postale "), address, -1},
          {std::to_string(box_number), address, box}},
         size, BOX_LINE_LEADING);
  w.line(LEFT, {{postcode_line, address, -1}}, size, leading_after);
}

void land_register_disclaimer(Templates& t) {
  t.w.line(LEFT,
           {txt(t.t("Dieser Auszug hat keinen öffentlichen Glauben für Angaben ausserhalb des Hauptbuchs.",
                    "Cet extrait ne jouit pas de la foi publique pour les indications hors du grand livre.",
                    "Il presente estratto non gode di fede pubblica per le indicazioni fuori dal libro mastro."))},
           8, 10);
}

// Builds one citation such as "BGE 131 II 45 E. 3.2", in French "ATF 131 II 45 consid. 3.2". It is
// a single look-alike piece, so volume, page and consideration are not marked separately. Each
// call draws a new citation.
Piece published_decision(Templates& t) {
  static constexpr const char* ROMAN[] = {"I", "Ia", "II", "III", "IV", "V"};
  const std::string volume = std::to_string(t.rng.between(120, 150));
  const std::string part = t.rng.pick(std::span<const char* const>(ROMAN));
  const std::string page = std::to_string(t.rng.between(1, 690));
  const std::string consideration = fmt::format("{}.{}", t.rng.between(1, 8), t.rng.between(1, 4));
  return t.law_like(fmt::format("{} {} {} {} {} {}", t.t("BGE", "ATF", "DTF"), volume, part, page,
                                t.t("E.", "consid.", "consid."), consideration));
}

void write_claim(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Company insurer = random_insurer(rng, t.lang);
  const Person holder = random_person(rng, t.lang);
  const Person adviser = random_person(rng, t.lang);
  const Date today = random_date(rng, 2023, 2025);
  const Date accident = random_date(rng, today.year - 1, today.year);
  // The file was opened in the current year or one of the two before it: for 2024 that is 2024,
  // 2023 or 2022. The cast keeps the subtraction in int, as `below` gives an unsigned number.
  const ClaimNumbers numbers = claim_numbers(rng, today.year - static_cast<int>(rng.below(3)));
  const double width = RIGHT - LEFT;

  letterhead_with_box(t, insurer);
  t.address_window(LEFT, 150, t.courtesy(holder.female, true), holder);
  t.place_and_date(232, insurer.address.locality.name, today);
  // Up to here the blocks sit at fixed heights; from 256 on, below the date at 232, each block
  // follows the one before it.
  w.set_cursor(256);
  reference_lines(t, numbers);
  w.space(8);
  w.line(LEFT,
         {txt(t.t("Ihr Schadenfall vom ", "Votre sinistre du ", "Il Suo sinistro del ")), t.date_like(accident, true)},
         11.5, 18);
  w.line(LEFT, t.salutation(holder));
  w.space(4);
  static constexpr const char* CARS[] = {"VW Golf", "Skoda Octavia", "Toyota Yaris", "BMW 320d", "Renault Clio"};
  // Drawn once ahead of the paragraph, because the condition there uses the same plate in both its
  // branches.
  const std::string car_plate = plate(rng, t.lang);
  w.paragraph(
      LEFT, width,
      {txt(t.t("Wir haben Ihre Schadenmeldung zum Fahrzeug ",
               "Nous avons bien reçu votre déclaration pour le "
               "véhicule ",
               "Abbiamo ricevuto la Sua notifica per il veicolo ")),
       txt(std::string(rng.pick(std::span<const char* const>(CARS))) +
           t.t(" mit dem Kontrollschild ", " immatriculé ", " targato ")),
       w.d(kind::PLATE, rng.chance(50) ? grouped_plate(car_plate) : car_plate),
       txt(t.t(" erhalten und die Unterlagen geprüft. ", " et examiné les documents. ", " ed esaminato i documenti. ")),
       txt(t.t("Gemäss Art. 38 VVG und der Rechtsprechung (", "Selon l'art. 38 LCA et la jurisprudence (",
               "Secondo l'art. 38 LCA e la giurisprudenza (")),
       published_decision(t), txt(") "),
       txt(t.t("ist die Anzeige rechtzeitig erfolgt.", "l'avis a été donné à temps.",
               "la notifica è avvenuta tempestivamente."))});
  w.space(5);
  payout_lines(t, neighbour_iban(rng), amount(rng, 900, 24000));
  w.space(5);
  // The number is the insurer's, while the name is the adviser's, who also signs the letter below.
  contact_lines(t, adviser, insurer.phone);
  t.closing(insurer, adviser, t.t("Schadendienst", "Service des sinistres", "Servizio sinistri"));
  company_footer(t, insurer);
}

void write_objection(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Company insurer = random_insurer(rng, t.lang);
  const Person insured = random_person(rng, t.lang);
  const Person lawyer = random_person(rng, t.lang);
  const Date today = random_date(rng, 2023, 2025);
  const Date ruling = random_date(rng, today.year - 1, today.year);
  const ClaimNumbers numbers = claim_numbers(rng, today.year - 1);
  const double width = RIGHT - LEFT;

  letterhead_with_box(t, insurer);
  t.address_window(LEFT, 150, t.courtesy(insured.female, true), insured);
  t.place_and_date(232, insurer.address.locality.name, today);
  w.set_cursor(262);
  w.line(LEFT, {txt(t.t("Einspracheentscheid", "Décision sur opposition", "Decisione su opposizione"))}, 13, 22);
  const double value_x = LEFT + 150;
  // Writes one row of the table of particulars, with label and value at fixed columns so that the
  // values line up. The pieces are moved, so a caller hands them over for good.
  const auto field = [&](const char* label, Pieces value) {
    w.row({{LEFT, {txt(label)}}, {value_x, std::move(value)}}, 9.5, 13);
  };
  field(t.t("Versicherte Person", "Personne assurée", "Persona assicurata"), {t.name(insured.full())});
  field(t.t("AHV-Nr.", "N° AVS", "N. AVS"), {w.d(kind::AVS, rng.chance(50) ? spaced_avs(insured.avs) : insured.avs)});
  field(t.t("Schadennummer", "N° de sinistre", "N. sinistro"), {w.d(kind::CASE, numbers.claim)});
  field(t.t("Dossier-Nr.", "N° de dossier", "Incarto n."), {w.d(kind::CASE, numbers.file)});
  w.space(10);

  w.line(LEFT, {txt(t.t("Sachverhalt", "Faits", "Fatti"))}, 11, 16);
  const std::string avs = rng.chance(50) ? spaced_avs(avs_number(rng)) : avs_number(rng);
  const Pieces before{txt(t.t("Mit Verfügung vom ", "Par décision du ", "Con decisione del ")),
                      t.date_like(ruling, false),
                      txt(t.t(" wurden die Taggelder der versicherten Person (AHV-Nr. ",
                              " les indemnités journalières de la personne assurée (n° AVS ",
                              " le indennità giornaliere della persona assicurata (n. AVS "))};
  // Unlike the phone number and the IBAN, this number is broken in every decision, after its
  // second group. The closing bracket opens the text after it, so it directly follows the last
  // digits.
  broken_datum(w, before, w.datum(kind::AVS), break_value(avs, 2),
               {txt(t.t(") eingestellt. Dagegen erhob ", ") ont été supprimées. ", ") sono state soppresse. ")),
                txt(t.t("sie Einsprache.", "Elle a formé opposition.", "Essa ha interposto opposizione."))});
  w.space(5);
  w.paragraph(LEFT, width,
              {txt(t.t("Vertreten wird sie durch ", "Elle est représentée par ", "È rappresentata da ")),
               t.name(lawyer.full()), txt(t.t(", Rechtsanwalt, ", ", avocat, ", ", avvocato, ")),
               txt(t.t("dessen Kanzlei unter Tel. ", "joignable au ", "raggiungibile al numero ")),
               w.d(kind::PHONE, lawyer.phone), txt(t.t(" erreichbar ist.", ".", "."))});
  w.space(8);

  w.line(LEFT, {txt(t.t("Erwägungen", "Considérants", "Considerandi"))}, 11, 16);
  // Three separate calls give three citations, two of them in one bracket. The list is spelled out
  // as Pieces so that the filler sentences can be appended with +.
  w.paragraph(LEFT, width,
              Pieces{txt(t.t("Nach ständiger Rechtsprechung (", "Selon une jurisprudence constante (",
                             "Secondo una giurisprudenza costante (")),
                     published_decision(t), txt("; "), published_decision(t),
                     txt(t.t(") ist der natürliche Kausalzusammenhang mit überwiegender Wahrscheinlichkeit "
                             "nachzuweisen. Vgl. auch Entscheid ",
                             ") la causalité naturelle doit être établie au degré de la vraisemblance "
                             "prépondérante. Voir aussi l'arrêt ",
                             ") il nesso causale naturale deve essere provato con verosimiglianza "
                             "preponderante. Cfr. anche la sentenza ")),
                     published_decision(t), txt(". ")} +
                  t.filler(2));
  w.space(8);
  payout_lines(t, neighbour_iban(rng), amount(rng, 400, 9000));
  w.space(8);
  w.paragraph(LEFT, width,
              {txt(t.t("Gegen diesen Entscheid kann innert 30 Tagen Beschwerde beim kantonalen "
                       "Sozialversicherungsgericht erhoben werden.",
                       "La présente décision peut faire l'objet d'un recours dans les 30 jours auprès du "
                       "tribunal cantonal des assurances.",
                       "Contro la presente decisione è dato ricorso entro 30 giorni al Tribunale cantonale "
                       "delle assicurazioni."))},
              8.5, 11);
  // The signer is drawn here and appears nowhere else in the decision.
  t.closing(insurer, random_person(rng, t.lang), t.t("Rechtsdienst", "Service juridique", "Servizio giuridico"));
  company_footer(t, insurer);
}

}  // namespace quarvelo::testing::corpus
