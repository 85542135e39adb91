/*
 * Builds the parts that letters and extracts share, in the language of the template: marked text
 * pieces, salutations, address windows, letterheads, closings and filler sentences. Some methods
 * only return pieces for the caller to place, while others write lines through the shared writer
 * `w` and so depend on its cursor. Genuine values carry a datum number, and text that merely
 * resembles one is registered as a look-alike with the kinds it must not be taken for. An address
 * gets one datum number before its pieces are built, so that all its parts can refer to it. Random
 * choices come from the template's one generator, so an added draw shifts the ones after it.
 */
#include <fmt/format.h>

#include "corpus/corpus_templates.hpp"

namespace quarvelo::testing::corpus {
namespace {

// Left empty on purpose of its users: amounts, years and citations name no particular kind they
// could be mistaken for.
const std::vector<std::string> ANY_KIND;
const std::vector<std::string> NOT_A_BIRTH_DATE{kind::BIRTH};
// Shared by offices, job titles and streets named after a person.
const std::vector<std::string> NOT_A_PERSON{kind::NAME};

// Each entry is a whole sentence with its full stop and no blank at the end, since filler puts the
// blanks in between. The sentences hold no names, dates or figures: filler emits them as plain
// text, so such a value would stand on the page unmarked.
constexpr const char* DE_FILLER[] = {
    "Die Vorinstanz hat den Sachverhalt zutreffend und vollständig festgestellt, weshalb darauf verwiesen werden kann.",
    "Es ist nicht ersichtlich, inwiefern die vorgebrachten Einwände an diesem Ergebnis etwas ändern könnten.",
    "Nach der Rechtsprechung genügt es, wenn sich aus den Umständen ergibt, welche Leistung geschuldet ist.",
    "Die Beweislast für die anspruchsbegründenden Tatsachen trägt nach allgemeinen Grundsätzen die klagende Partei.",
    "Das Gericht würdigt die Beweise nach freier Überzeugung und ist an förmliche Beweisregeln nicht gebunden.",
    "Unter diesen Umständen durfte die Vorinstanz ohne Willkür annehmen, die Frist sei eingehalten worden.",
    "Soweit die Berufung den Begründungsanforderungen nicht genügt, ist darauf nicht einzutreten.",
    "Die Parteien haben im Verfahren ausreichend Gelegenheit erhalten, sich zu allen Eingaben zu äussern.",
    "Wir bitten Sie, die beiliegenden Unterlagen sorgfältig zu prüfen und uns allfällige Fehler mitzuteilen.",
    "Selbstverständlich stehen wir Ihnen auch für weitere Auskünfte jederzeit gerne zur Verfügung.",
    "Die Angaben werden vertraulich behandelt und nur für den genannten Zweck verwendet.",
    "Eine Verrechnung mit Gegenforderungen ist nach den vertraglichen Bestimmungen ausgeschlossen.",
    "Der Entscheid ist mit der gebotenen Sorgfalt begründet und hält vor dem übergeordneten Recht stand.",
    "Ohne gegenteilige Mitteilung innert zehn Tagen gehen wir davon aus, dass Sie einverstanden sind.",
};
// The lists need not match entry by entry, because filler draws from one language only.
constexpr const char* FR_FILLER[] = {
    "L'autorité précédente a constaté les faits de manière complète et exacte, de sorte qu'il peut y être renvoyé.",
    "On ne voit pas en quoi les griefs soulevés seraient de nature à modifier ce résultat.",
    "Selon la jurisprudence, il suffit que les circonstances permettent de déterminer la prestation due.",
    "Le fardeau de la preuve des faits fondant la prétention incombe, selon les principes généraux, au demandeur.",
    "Le tribunal apprécie librement les preuves et n'est pas lié par des règles formelles en la matière.",
    "Dans ces circonstances, l'autorité précédente pouvait sans arbitraire admettre que le délai avait été respecté.",
    "Dans la mesure où l'appel ne satisfait pas aux exigences de motivation, il est irrecevable.",
    "Les parties ont eu l'occasion de se déterminer sur l'ensemble des écritures de la procédure.",
    "Nous vous prions de vérifier attentivement les documents annexés et de nous signaler toute erreur.",
    "Nous restons volontiers à votre disposition pour tout renseignement complémentaire.",
    "Les données sont traitées de manière confidentielle et utilisées uniquement aux fins indiquées.",
    "Toute compensation avec des contre-prétentions est exclue selon les dispositions contractuelles.",
    "La décision est motivée avec le soin requis et résiste à l'examen au regard du droit supérieur.",
    "Sans nouvelles de votre part dans les dix jours, nous considérerons que vous êtes d'accord.",
};
// The first entry is one sentence made of two adjacent literals; a comma between them would turn
// it into two fragments.
constexpr const char* IT_FILLER[] = {
    "L'istanza precedente ha accertato i fatti in modo completo e corretto, per cui si può rinviare a tale "
    "esposizione.",
    "Non si vede in che modo le censure sollevate potrebbero modificare questo risultato.",
    "Secondo la giurisprudenza basta che dalle circostanze risulti quale prestazione è dovuta.",
    "L'onere della prova dei fatti costitutivi della pretesa incombe, secondo i principi generali, all'attore.",
    "Il tribunale apprezza liberamente le prove e non è vincolato da regole formali in materia.",
    "In queste circostanze l'istanza precedente poteva ammettere senza arbitrio che il termine era stato rispettato.",
    "Nella misura in cui l'appello non adempie le esigenze di motivazione, esso è irricevibile.",
    "Le parti hanno avuto la possibilità di esprimersi su tutti gli allegati della procedura.",
    "Vi preghiamo di verificare attentamente i documenti allegati e di segnalarci eventuali errori.",
    "Restiamo volentieri a disposizione per qualsiasi ulteriore informazione.",
    "I dati sono trattati in modo confidenziale e utilizzati unicamente per lo scopo indicato.",
    "Una compensazione con controcrediti è esclusa secondo le disposizioni contrattuali.",
    "La decisione è motivata con la dovuta diligenza e resiste all'esame alla luce del diritto superiore.",
    "Senza Sua comunicazione contraria entro dieci giorni riterremo che Lei sia d'accordo.",
};

}  // namespace

// The written form depends on the language, the numeric one does not. Do not use this for a date
// of birth, since the piece is registered as not being one.
Piece Templates::date_like(const Date& date, bool written) {
  return w.like("data", NOT_A_BIRTH_DATE, written ? written_date(date, lang) : numeric_date(date));
}
// Takes the bare amount; the callers put "CHF" into the text before it.
Piece Templates::amount_like(std::string text) { return w.like("importo", ANY_KIND, std::move(text)); }
Piece Templates::year_like(int year) { return w.like("anno", ANY_KIND, std::to_string(year)); }
Piece Templates::law_like(std::string text) { return w.like("norma", ANY_KIND, std::move(text)); }
Piece Templates::authority_like(std::string text) { return w.like("autorita", NOT_A_PERSON, std::move(text)); }
Piece Templates::role_like(std::string text) { return w.like("ruolo", NOT_A_PERSON, std::move(text)); }

// Returns the street and house number under the caller's datum. If the street is named after a
// person, the name becomes a piece of its own that is also a look-alike: "Via Monti" with number 5
// gives "Via ", "Monti" and " 5". This relies on `person_in_name` occurring in `street`.
Pieces Templates::street_pieces(const Address& address, int datum) {
  if (!address.named_after_person) return {{address.street_line(), datum, -1}};
  const std::size_t at = address.street.find(address.person_in_name);
  const int person = w.look_alike("via_con_nome", NOT_A_PERSON);
  Pieces pieces;
  // A name at the very start, as in "Kellerstrasse", has nothing before it, and an empty piece is
  // avoided.
  if (at > 0) pieces.push_back({address.street.substr(0, at), datum, -1});
  pieces.push_back({address.person_in_name, datum, person});
  pieces.push_back({address.street.substr(at + address.person_in_name.size()) + " " + address.number, datum, -1});
  return pieces;
}

// The separator is put in front of the postcode inside the same piece, so it counts as part of the
// address.
Pieces Templates::address_inline(const Address& address, std::string_view separator) {
  const int datum = w.datum(kind::ADDRESS);
  Pieces pieces = street_pieces(address, datum);
  pieces.push_back({std::string(separator) + address.postcode_line(), datum, -1});
  return pieces;
}

// The forms differ only for men: a German address window needs the accusative "Herrn", and Italian
// has a capital there but not in running text.
std::string Templates::courtesy(bool female, bool window) const {
  if (female) return t("Frau", "Madame", "Signora");
  return window ? t("Herrn", "Monsieur", "Signor") : t("Herr", "Monsieur", "signor");
}

// Uses the surname only. In French, half of the salutations have no name at all, so a caller
// cannot count on one.
Pieces Templates::salutation(const Person& person) {
  switch (lang) {
    case Language::De:
      return {txt(person.female ? "Sehr geehrte Frau " : "Sehr geehrter Herr "), name(person.last), txt(",")};
    case Language::Fr:
      if (rng.chance(50)) return {txt(person.female ? "Madame," : "Monsieur,")};
      return {txt(person.female ? "Chère Madame " : "Cher Monsieur "), name(person.last), txt(",")};
    case Language::It:
      return {txt(person.female ? "Gentile signora " : "Egregio signor "), name(person.last), txt(",")};
  }
  return {};
}

void Templates::address_window(double x, double top, const std::string& courtesy_line, const Person& person) {
  w.set_cursor(top);
  constexpr double PITCH = 12.2;
  // Mode 0 puts the courtesy title on its own line, mode 1 in front of the name, and mode 2 leaves
  // it out because there is none. The tallest window has four lines: starting at 150 with a pitch
  // of 12.2, it ends near 199, above a date placed at 232.
  const int mode = courtesy_line.empty() ? 2 : static_cast<int>(rng.below(2));
  if (mode == 0) w.line(x, {txt(courtesy_line)}, BODY_SIZE, PITCH);
  if (mode == 1) {
    w.line(x, {txt(courtesy_line + " "), name(person.full())}, BODY_SIZE, PITCH);
  } else {
    w.line(x, {name(person.full())}, BODY_SIZE, PITCH);
  }
  // Registered once for both lines, so street and postcode line form one address.
  const int datum = w.datum(kind::ADDRESS);
  w.line(x, street_pieces(person.home, datum), BODY_SIZE, PITCH);
  w.line(x, {{person.home.postcode_line(), datum, -1}}, BODY_SIZE, PITCH);
}

void Templates::company_window(double x, double top, const Company& c, const std::string& attention) {
  w.set_cursor(top);
  constexpr double PITCH = 12.2;
  w.line(x, {company(c.name)}, BODY_SIZE, PITCH);
  // An empty `attention` drops the line, and the address moves up by one pitch.
  if (!attention.empty())
    w.line(x, {txt(t("z. Hd. ", "à l'att. de ", "all'att. di ")), name(attention)}, BODY_SIZE, PITCH);
  const int datum = w.datum(kind::ADDRESS);
  w.line(x, street_pieces(c.address, datum), BODY_SIZE, PITCH);
  w.line(x, {{c.address.postcode_line(), datum, -1}}, BODY_SIZE, PITCH);
}

void Templates::letterhead(const Company& c, bool with_uid) {
  w.set_cursor(TOP);
  w.line(LEFT, {company(c.name)}, 14, 18);
  w.line(LEFT, address_inline(c.address, " \u00B7 "), 8.5, 11);
  w.line(LEFT,
         {txt(t("Tel. ", "Tél. ", "Tel. ")), w.d(kind::PHONE, c.phone), txt(" \u00B7 "), w.d(kind::EMAIL, c.email),
          txt(" \u00B7 " + c.web)},
         8.5, 11);
  if (with_uid) {
    const char* vat = t("MWST", "TVA", "IVA");
    // The VAT suffix lies inside the UID datum, as it does in the footer of the claim letters.
    w.line(LEFT,
           {txt(t("UID ", "IDE ", "IDI ")), w.d(kind::UID, c.uid + (rng.chance(50) ? std::string(" ") + vat : ""))},
           8.5, 11);
  }
}

// Placed at the given height and not at the cursor, so a caller sets the cursor itself for the
// text that follows.
void Templates::place_and_date(double top, const std::string& place, const Date& date) {
  w.place(LEFT, top, {txt(place + ", "), date_like(date, true)});
}

void Templates::closing(const Company& c, const Person& signer, const std::string& function) {
  w.space(10);
  // Asks for room for the whole block before its first line, so that the greeting and the
  // signature do not end up on different pages. The height has to grow if lines are added below.
  w.keep(80);
  w.line(LEFT, {txt(t("Freundliche Grüsse", "Meilleures salutations", "Distinti saluti"))});
  w.line(LEFT, {company(c.name)});
  // The gap leaves space for a handwritten signature above the printed name.
  w.space(26);
  w.line(LEFT, {name(signer.full())});
  w.line(LEFT, {role_like(function)});
}

// Draws each sentence independently, so one can occur twice. The result is a single plain piece,
// returned as Pieces so that it can be appended to a paragraph; zero sentences give a piece with
// empty text.
Pieces Templates::filler(std::size_t sentences) {
  const auto pool = by_language(lang, DE_FILLER, FR_FILLER, IT_FILLER);
  std::string text;
  for (std::size_t i = 0; i < sentences; ++i) text += (i ? " " : "") + std::string(rng.pick(pool));
  return {txt(text)};
}

}  // namespace quarvelo::testing::corpus
