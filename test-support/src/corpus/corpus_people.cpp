/*
 * Builds invented people, companies, addresses and identifiers for documents in German, French or
 * Italian. A locality is drawn from a table read once from a CSV file, an address is built around
 * it, and people and companies are built around the address, with phone numbers, IBANs and other
 * numbers whose check digits are computed here. All randomness comes from the generator the caller
 * passes in. Each draw moves its state on, so adding, removing or reordering a draw changes
 * everything generated after it.
 */
#include "corpus/corpus_people.hpp"

#include <array>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

namespace quarvelo::testing::corpus {
namespace {

constexpr const char* DE_MEN[] = {"Hans",   "Peter",  "Thomas",   "Daniel",    "Martin",  "Andreas", "Markus",
                                  "Stefan", "Urs",    "Beat",     "Reto",      "Lukas",   "Jonas",   "Simon",
                                  "Roland", "Walter", "Bruno",    "Marcel",    "Patrick", "Adrian",  "Fabian",
                                  "Ruedi",  "Kurt",   "Matthias", "Christoph", "Severin"};
constexpr const char* DE_WOMEN[] = {"Anna",   "Maria",   "Ursula",   "Barbara", "Sandra", "Monika",  "Andrea",
                                    "Nicole", "Claudia", "Daniela",  "Sarah",   "Laura",  "Lea",     "Julia",
                                    "Nina",   "Karin",   "Ruth",     "Verena",  "Regula", "Corinne", "Franziska",
                                    "Heidi",  "Esther",  "Brigitte", "Silvia",  "Vreni"};
constexpr const char* FR_MEN[] = {"Jean",     "Pierre",     "Michel", "Alain",   "Philippe", "Nicolas",  "Laurent",
                                  "Olivier",  "Christophe", "Julien", "Mathieu", "Loïc",     "Yannick",  "Sébastien",
                                  "Frédéric", "Jérôme",     "Cédric", "Gilles",  "Raphaël",  "Grégoire", "Thierry"};
constexpr const char* FR_WOMEN[] = {"Marie",  "Anne",     "Isabelle", "Catherine", "Nathalie", "Sophie", "Christine",
                                    "Sylvie", "Valérie",  "Céline",   "Chloé",     "Aurélie",  "Gaëlle", "Mélanie",
                                    "Joëlle", "Danielle", "Camille",  "Léa",       "Manon",    "Élodie", "Martine"};
constexpr const char* IT_MEN[] = {"Marco",      "Luca",   "Giuseppe", "Giovanni", "Mario",   "Paolo",   "Matteo",
                                  "Alessandro", "Davide", "Fabio",    "Stefano",  "Roberto", "Claudio", "Sandro",
                                  "Mattia",     "Nicola", "Lorenzo",  "Fabrizio", "Ivo",     "Renato"};
constexpr const char* IT_WOMEN[] = {"Maria",    "Anna",    "Giulia",    "Chiara", "Francesca", "Sara",    "Laura",
                                    "Paola",    "Elena",   "Martina",   "Simona", "Manuela",   "Daniela", "Silvia",
                                    "Federica", "Alessia", "Valentina", "Monica", "Raffaella", "Nadia"};

constexpr const char* DE_SURNAMES[] = {
    "Müller",  "Meier",   "Schmid", "Keller",  "Weber",     "Huber",   "Schneider",  "Meyer",
    "Steiner", "Fischer", "Gerber", "Brunner", "Baumann",   "Frei",    "Zimmermann", "Moser",
    "Widmer",  "Wyss",    "Graf",   "Roth",    "Bachmann",  "Lüthi",   "Hofmann",    "Kälin",
    "Suter",   "Bühler",  "Stucki", "Ammann",  "Aebischer", "Zürcher", "Schärer",    "Hürlimann",
    "Egli",    "Sutter",  "Wälti",  "Rüegg",   "Tschanz",   "Brändli", "Imhof",      "Gasser"};
constexpr const char* FR_SURNAMES[] = {"Favre",  "Dubois",   "Rochat",    "Morel",     "Bonvin", "Perrin",
                                       "Girard", "Mercier",  "Blanc",     "Chevalley", "Pittet", "Rey",
                                       "Jaquet", "Gaillard", "Monnier",   "Cuendet",   "Bovet",  "Vuilleumier",
                                       "Pasche", "Dupraz",   "Jeanneret", "Berthoud",  "Clerc",  "Genoud",
                                       "Python", "Rossier",  "Mottier",   "Fragnière", "Bugnon", "Aubert"};
constexpr const char* IT_SURNAMES[] = {"Bernasconi", "Rossi",     "Ferrari",    "Bianchi",   "Lombardi",  "Pedrazzini",
                                       "Galli",      "Fontana",   "Colombo",    "Moretti",   "Guidotti",  "Cattaneo",
                                       "Crivelli",   "Beffa",     "Pellandini", "Ghirlanda", "Storni",    "Cereghetti",
                                       "Quadri",     "Balestra",  "Mombelli",   "Gianella",  "Fumagalli", "Vassalli",
                                       "Induni",     "Bettosini", "Martinoli",  "Jelmini",   "Cavadini",  "Soldati"};

constexpr const char* DE_STREETS[] = {
    "Bahnhofstrasse",   "Dorfstrasse",       "Hauptstrasse",     "Kirchgasse",     "Seestrasse",      "Rosenweg",
    "Schulhausstrasse", "Gartenstrasse",     "Industriestrasse", "Lindenstrasse",  "Bergstrasse",     "Feldweg",
    "Birkenweg",        "Sonnenbergstrasse", "Mühlebachstrasse", "Zürcherstrasse", "Bernstrasse",     "Poststrasse",
    "Oberdorfstrasse",  "Wiesenstrasse",     "Waldweg",          "Rütistrasse",    "Hofackerstrasse", "Kapellenweg",
    "Eichenstrasse",    "Im Grund",          "Am Bach",          "Unterdorf",      "Obere Halde",     "Chileweg"};
constexpr const char* FR_STREETS[] = {
    "Rue du Lac",         "Avenue de la Gare", "Chemin des Vignes",      "Route de Lausanne", "Rue du Marché",
    "Chemin de la Forêt", "Rue de la Poste",   "Avenue des Alpes",       "Rue du Temple",     "Chemin du Moulin",
    "Route de Berne",     "Rue des Fontaines", "Chemin des Pâquerettes", "Rue Centrale",      "Place du Village",
    "Chemin de Bellevue", "Rue du Collège",    "Route du Jura",          "Avenue de Rumine",  "Rue de l'Industrie"};
constexpr const char* IT_STREETS[] = {"Via Cantonale",    "Via Nassa",       "Via San Gottardo",    "Viale Stazione",
                                      "Via ai Monti",     "Via Lugano",      "Via Vedeggio",        "Via alla Chiesa",
                                      "Via dei Faggi",    "Via Ponte Tresa", "Via Locarno",         "Via Bellinzona",
                                      "Via ai Ronchi",    "Via Municipio",   "Piazza Indipendenza", "Via Borgo",
                                      "Via delle Scuole", "Via Campagna",    "Via al Lago",         "Via Collina"};

// The person's part must be spelled exactly as it stands inside the street, hyphens included:
// "General-Guisan" for "General-Guisan-Strasse". random_address copies both into the address.
struct NamedStreet {
  const char* street;
  const char* person;  // as the street name writes it
};
constexpr NamedStreet DE_NAMED_STREETS[] = {{"Dufourstrasse", "Dufour"},
                                            {"General-Guisan-Strasse", "General-Guisan"},
                                            {"Alfred-Escher-Strasse", "Alfred-Escher"},
                                            {"Pestalozzistrasse", "Pestalozzi"},
                                            {"Gotthelfstrasse", "Gotthelf"},
                                            {"Zwinglistrasse", "Zwingli"},
                                            {"Gottfried-Keller-Strasse", "Gottfried-Keller"},
                                            {"Dunantstrasse", "Dunant"},
                                            {"Hallerstrasse", "Haller"},
                                            {"Jakob-Stämpfli-Strasse", "Jakob-Stämpfli"}};
constexpr NamedStreet FR_NAMED_STREETS[] = {{"Avenue Général-Guisan", "Général-Guisan"},
                                            {"Rue Pierre-Fatio", "Pierre-Fatio"},
                                            {"Rue Jean-Jacques-Rousseau", "Jean-Jacques-Rousseau"},
                                            {"Avenue Henri-Dunant", "Henri-Dunant"},
                                            {"Rue Louis-Favre", "Louis-Favre"},
                                            {"Avenue Alexandre-Vinet", "Alexandre-Vinet"},
                                            {"Rue Jacques-Dalphin", "Jacques-Dalphin"},
                                            {"Boulevard Carl-Vogt", "Carl-Vogt"},
                                            {"Rue Agassiz", "Agassiz"},
                                            {"Avenue Ernest-Ansermet", "Ernest-Ansermet"}};
constexpr NamedStreet IT_NAMED_STREETS[] = {
    {"Via Stefano Franscini", "Stefano Franscini"}, {"Via Giuseppe Motta", "Giuseppe Motta"},
    {"Viale Carlo Cattaneo", "Carlo Cattaneo"},     {"Via Vincenzo Vela", "Vincenzo Vela"},
    {"Via Giuseppe Curti", "Giuseppe Curti"},       {"Via Pietro Peri", "Pietro Peri"},
    {"Via Luigi Lavizzari", "Luigi Lavizzari"},     {"Via Francesco Soave", "Francesco Soave"},
    {"Via Carlo Battaglini", "Carlo Battaglini"},   {"Via Enrico Pestalozzi", "Enrico Pestalozzi"}};

// Each town must occur in the localities file with this exact spelling and a postcode that
// in_region gives to the same language. Otherwise random_locality throws when it draws that town.
constexpr const char* DE_TOWNS[] = {"Zürich", "Bern", "Basel", "Luzern", "Winterthur",   "St. Gallen",
                                    "Aarau",  "Zug",  "Thun",  "Baden",  "Schaffhausen", "Chur"};
constexpr const char* FR_TOWNS[] = {"Lausanne",          "Genève",   "Fribourg", "Neuchâtel", "Sion",
                                    "Yverdon-les-Bains", "Montreux", "Nyon",     "Vevey",     "Delémont",
                                    "La Chaux-de-Fonds", "Morges"};
constexpr const char* IT_TOWNS[] = {"Lugano", "Bellinzona", "Locarno", "Mendrisio", "Chiasso", "Biasca",
                                    "Ascona", "Giubiasco",  "Minusio", "Massagno",  "Stabio",  "Faido"};

// Five digits each, leading zeros included. swiss_iban adds twelve more and relies on that length.
constexpr const char* BANK_IIDS[] = {"00700", "00235", "80808", "09000", "00767",
                                     "00788", "00764", "00230", "00762", "81234"};
constexpr const char* MAIL_HOSTS[] = {"bluewin.ch", "gmx.ch", "sunrise.ch", "hispeed.ch", "gmail.com", "outlook.com"};
// Prefixes here and in the area lists start with a 0, which phone_number cuts off for the
// international forms.
constexpr const char* MOBILE_PREFIXES[] = {"076", "077", "078", "079"};
constexpr const char* DE_AREAS[] = {"044", "043", "031", "061", "041", "071", "052", "062", "056"};
constexpr const char* FR_AREAS[] = {"021", "022", "024", "026", "027", "032"};
constexpr const char* IT_AREAS[] = {"091"};
constexpr const char* DE_CANTONS[] = {"ZH", "BE", "LU", "AG", "SG", "BS", "BL", "SO", "TG", "ZG", "SZ", "GR"};
constexpr const char* FR_CANTONS[] = {"VD", "GE", "FR", "NE", "VS", "JU"};
constexpr const char* IT_CANTONS[] = {"TI"};

// Turns arrays of different lengths into one type, so that a conditional can choose between them.
// The span does not own the items; it is used here on arrays that live as long as the program.
template <class T, std::size_t N>
std::span<const T> all(const T (&items)[N]) {
  return std::span<const T>(items, N);
}

// The language region of a postcode, roughly as the postal areas fall.
bool in_region(int postcode, Language language) {
  // Both ends are included. The ranges of the three languages do not overlap, and the gaps are
  // left out on purpose of the test: 2502 or 3960 belongs to no language, so such a locality is
  // not drawn.
  const auto within = [&](int low, int high) { return postcode >= low && postcode <= high; };
  switch (language) {
    case Language::Fr: return within(1000, 1711) || within(1720, 2499) || within(2600, 2999);
    case Language::It: return within(6500, 6999);
    case Language::De:
      return (within(3000, 3899) || within(4000, 6499) || within(7000, 7499) || within(8000, 9658)) &&
             !within(9485, 9499);  // Liechtenstein
  }
  // Reached only with a value that is none of the three languages.
  return false;
}

bool has_digit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

// The rows of the official directory, without the numbered post-office names (Lausanne 25).
const std::vector<Locality>& localities() {
  // call_once makes the first call load the table, also when several threads arrive together. If
  // the file cannot be opened, the exception leaves the flag unset and the next call tries again.
  // After loading the rows do not change, so references and pointers to them stay valid.
  static std::once_flag once;
  static std::vector<Locality> rows;
  std::call_once(once, [] {
    std::ifstream in(QUARVELO_LOCALITIES_CSV);
    if (!in) throw std::runtime_error("cannot read " QUARVELO_LOCALITIES_CSV);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      // The name comes before the last semicolon and the postcode after it, as in "Losone;6616". A
      // line without a semicolon is skipped.
      const std::size_t semicolon = line.rfind(';');
      if (semicolon == std::string::npos) continue;
      std::string name = line.substr(0, semicolon);
      if (name.empty() || has_digit(name)) continue;
      // std::stoi stops at the first character that is no digit, so a carriage return at the end
      // of the line does no harm. Text that does not start with a number makes it throw.
      rows.push_back({std::stoi(line.substr(semicolon + 1)), std::move(name)});
    }
  });
  return rows;
}

// Makes the part of a mail or web address out of a name: "Müller" gives "mueller", "Jérôme" gives
// "jerome". Capitals become small and hyphens stay. Blanks, apostrophes, full stops and letters
// missing from the table are dropped.
std::string ascii_mail_part(std::string_view utf8) {
  static constexpr std::pair<std::string_view, std::string_view> FOLD[] = {
      {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"é", "e"}, {"è", "e"}, {"ê", "e"},  {"ë", "e"},  {"à", "a"}, {"â", "a"},
      {"ç", "c"},  {"ï", "i"},  {"î", "i"},  {"ô", "o"}, {"É", "e"}, {"Ä", "ae"}, {"Ö", "oe"}, {"Ü", "ue"}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    bool folded = false;
    for (const auto& [from, to] : FOLD) {
      // The accented letters take two bytes in UTF-8, so the table is tried before the single byte
      // is looked at. Without it both bytes would be dropped and "Müller" would become "mller".
      if (utf8.substr(i).starts_with(from)) {
        out += to;
        i += from.size();
        folded = true;
        break;
      }
    }
    if (folded) continue;
    const char c = utf8[i++];
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || c == '-') {
      out += c;
    }
  }
  return out;
}

// Counts the groups from the left, so the last one may be shorter: 21 characters in fours give
// five full groups and a single character. `size` must be greater than zero, or the loop would not
// advance.
std::string group(std::string_view compact, std::size_t size, std::string_view separator = " ") {
  std::string out;
  for (std::size_t i = 0; i < compact.size(); i += size) {
    if (i > 0) out += separator;
    out += compact.substr(i, size);
  }
  return out;
}

// Takes the remainder digit by digit, because an IBAN turned into digits does not fit an integer
// type. The value before each remainder is at most 96 * 10 + 9 = 969. Letters must have been
// replaced before.
int mod97(std::string_view digits) {
  int r = 0;
  for (char c : digits) r = (r * 10 + (c - '0')) % 97;
  return r;
}

// Letters as ISO 13616 and ISO 11649 read them: A = 10 ... Z = 35.
std::string letters_as_digits(std::string_view text) {
  // "CH00" becomes "121700". Only capitals are replaced; other characters are copied as they are.
  std::string out;
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? std::to_string(c - 'A' + 10) : std::string(1, c);
  return out;
}

// The check digits stand between the country and the account part and are padded to two places, so
// a check of 5 prints as 05.
std::string iban_of(std::string_view country, std::string_view bban) {
  return group(fmt::format("{}{:02}{}", country, iban_check(country, bban), bban), 4);
}

}  // namespace

// This is SplitMix64: the state grows by a constant and a copy of it is mixed into the result.
// Unsigned arithmetic wraps around by definition, so the same state gives the same numbers on
// every platform.
std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Returns text and not a number, so that leading zeros survive and the length is exactly `count`.
std::string Rng::digits(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>('0' + below(10));
  return out;
}

std::string numeric_date(const Date& date) { return fmt::format("{:02}.{:02}.{}", date.day, date.month, date.year); }

// The month must lie between 1 and 12, because month minus one is the index into the tables. The
// day is not padded. French writes the first of a month as "1er" and the other days as plain
// numbers.
std::string written_date(const Date& date, Language language) {
  static constexpr std::array<const char*, 12> DE{"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                                  "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  static constexpr std::array<const char*, 12> FR{"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                                  "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  static constexpr std::array<const char*, 12> IT{"gennaio",   "febbraio", "marzo",    "aprile",
                                                  "maggio",    "giugno",   "luglio",   "agosto",
                                                  "settembre", "ottobre",  "novembre", "dicembre"};
  const auto month = static_cast<std::size_t>(date.month - 1);
  switch (language) {
    case Language::De: return fmt::format("{}. {} {}", date.day, DE[month], date.year);
    case Language::Fr:
      return date.day == 1 ? fmt::format("1er {} {}", FR[month], date.year)
                           : fmt::format("{} {} {}", date.day, FR[month], date.year);
    case Language::It: return fmt::format("{} {} {}", date.day, IT[month], date.year);
  }
  return {};
}

Date random_date(Rng& rng, int first_year, int last_year) {
  // Days stop at 28, so every combination is a real date without looking at the length of the
  // month or at leap years. A braced list is evaluated from left to right, which fixes the order
  // of the three draws.
  return {.day = rng.between(1, 28), .month = rng.between(1, 12), .year = rng.between(first_year, last_year)};
}

Locality random_locality(Rng& rng, Language language) {
  const std::vector<Locality>& rows = localities();
  // Half the draws ask for one of the larger towns, which would rarely come up among all the rows
  // of a region. The other half takes any row of the region, the towns included.
  const bool town = rng.chance(50);
  const std::string_view wanted =
      town ? rng.pick(by_language(language, DE_TOWNS, FR_TOWNS, IT_TOWNS)) : std::string_view{};
  // Holds pointers into the shared table instead of copies. A town with several postcodes
  // contributes several rows, so its postcode varies from draw to draw.
  std::vector<const Locality*> choice;
  for (const Locality& row : rows) {
    if (in_region(row.postcode, language) && (!town || row.name == wanted)) choice.push_back(&row);
  }
  // Stops before a draw from an empty list. It happens when a town is spelled differently in the
  // file or has its postcode outside the region.
  if (choice.empty())
    throw std::runtime_error(fmt::format("no locality {} in the region {}", wanted, language_code(language)));
  return *choice[rng.below(choice.size())];
}

std::string random_place(Rng& rng, Language language) { return random_locality(rng, language).name; }

Address random_address(Rng& rng, Language language, int person_named_percent) {
  Address a;
  // The percentage decides between a street named after a person and an ordinary one. Only the
  // first kind fills person_in_name and sets the flag.
  if (rng.chance(person_named_percent)) {
    const NamedStreet& s = rng.pick(by_language(language, DE_NAMED_STREETS, FR_NAMED_STREETS, IT_NAMED_STREETS));
    a.street = s.street;
    a.person_in_name = s.person;
    a.named_after_person = true;
  } else {
    a.street = rng.pick(by_language(language, DE_STREETS, FR_STREETS, IT_STREETS));
  }
  a.number = std::to_string(rng.between(1, 120));
  // && binds more tightly than the conditional, so a French number with an addition gets "bis" in
  // half the cases and "a" in the others, while German and Italian get "a". The number is kept as
  // text for this reason: "12bis".
  if (rng.chance(12)) a.number += language == Language::Fr && rng.chance(50) ? "bis" : "a";
  a.locality = random_locality(rng, language);
  return a;
}

std::string random_surname(Rng& rng, Language language) {
  return rng.pick(by_language(language, DE_SURNAMES, FR_SURNAMES, IT_SURNAMES));
}

std::string random_first_name(Rng& rng, Language language, bool female) {
  return female ? rng.pick(by_language(language, DE_WOMEN, FR_WOMEN, IT_WOMEN))
                : rng.pick(by_language(language, DE_MEN, FR_MEN, IT_MEN));
}

// Takes the first letter and not the first byte. Bytes are copied until the next one no longer has
// the form 10xxxxxx that continues a UTF-8 character. For "Élodie" the two bytes of É are copied
// and the l ends the loop, giving "É. " and the surname. For a first name of one letter the loop
// ends with the string.
std::string Person::initial_and_last() const {
  std::string initial;
  for (std::size_t i = 0; i < first.size(); ++i) {
    initial += first[i];
    if ((static_cast<unsigned char>(first[i + 1 < first.size() ? i + 1 : i]) & 0xC0) != 0x80) break;
  }
  return initial + ". " + last;
}

// The sex is drawn before the first name, which depends on it, and both names before the e-mail
// address, which is built from them. The place of origin is drawn on its own and need not match
// the home.
Person random_person(Rng& rng, Language language) {
  Person p;
  p.female = rng.chance(50);
  p.first = random_first_name(rng, language, p.female);
  p.last = random_surname(rng, language);
  p.birth = random_date(rng, 1942, 2004);
  p.home = random_address(rng, language);
  p.origin = random_place(rng, language);
  p.phone = phone_number(rng, language, false);
  p.mobile = phone_number(rng, language, true);
  // Both names go through the folding, so Joëlle Fragnière becomes joelle.fragniere in front of
  // the @.
  p.email = fmt::format("{}.{}@{}", ascii_mail_part(p.first), ascii_mail_part(p.last), rng.pick(all(MAIL_HOSTS)));
  p.avs = avs_number(rng);
  p.iban = swiss_iban(rng, rng.pick(all(BANK_IIDS)));
  return p;
}

namespace {

// The name is stored first, because the web and mail addresses are derived from it. One address in
// ten lies in a street named after a person.
Company company_named(Rng& rng, Language language, std::string name) {
  Company c;
  c.name = std::move(name);
  c.address = random_address(rng, language, 10);
  c.uid = uid_number(rng);
  c.phone = phone_number(rng, language, false);
  std::string domain;
  // Cuts off the last word, the legal form, before folding: "Garage Favre Sàrl" gives
  // "garagefavre". The loop runs once, over the whole name. A name without a blank is used whole.
  for (std::string_view word : {std::string_view(c.name)}) domain = ascii_mail_part(word.substr(0, word.rfind(' ')));
  c.web = "www." + domain + ".ch";
  c.email = "info@" + domain + ".ch";
  c.iban = swiss_iban(rng, rng.pick(all(BANK_IIDS)));
  return c;
}

}  // namespace

// Puts a random surname into one of the forms of the language and leaves the rest to
// company_named. The lists have different lengths, so they pass through all() before one is
// chosen. Each form needs exactly one {}, since the pattern is only read at run time.
Company random_company(Rng& rng, Language language) {
  const std::string surname = random_surname(rng, language);
  static constexpr const char* DE_FORMS[] = {"{} Treuhand AG",      "{} Bau GmbH",    "Garage {} AG",
                                             "Schreinerei {} GmbH", "{} Logistik AG", "Malerei {} GmbH",
                                             "{} Informatik AG"};
  static constexpr const char* FR_FORMS[] = {"Fiduciaire {} SA", "Transports {} SA",     "Garage {} Sàrl",
                                             "Menuiserie {} SA", "{} Informatique Sàrl", "Boulangerie {} Sàrl"};
  static constexpr const char* IT_FORMS[] = {"Fiduciaria {} SA",     "Trasporti {} SA",    "Garage {} Sagl",
                                             "Falegnameria {} Sagl", "Ristorante {} Sagl", "{} Costruzioni SA"};
  const auto forms = language == Language::De   ? all(DE_FORMS)
                     : language == Language::Fr ? all(FR_FORMS)
                                                : all(IT_FORMS);
  return company_named(rng, language, fmt::format(fmt::runtime(rng.pick(forms)), surname));
}

Company random_insurer(Rng& rng, Language language) {
  static constexpr const char* DE_NAMES[] = {"Alpina Versicherungen AG", "Rheintal Versicherung AG",
                                             "Säntis Assekuranz AG"};
  static constexpr const char* FR_NAMES[] = {"Assurances Léman SA", "La Romande Assurances SA", "Jura Mutuelle SA"};
  static constexpr const char* IT_NAMES[] = {"Assicurazioni Ceresio SA", "La Ticinese Assicurazioni SA",
                                             "Previdenza Verbano SA"};
  const auto names = language == Language::De   ? all(DE_NAMES)
                     : language == Language::Fr ? all(FR_NAMES)
                                                : all(IT_NAMES);
  // company_named has already drawn an ordinary phone number, which the next line replaces with
  // one that starts with 058 for all languages.
  Company c = company_named(rng, language, rng.pick(names));
  c.phone = "058 " + rng.digits(3) + " " + rng.digits(2) + " " + rng.digits(2);
  return c;
}

// ---- Identifiers ----

int iban_check(std::string_view country, std::string_view bban) {
  // The country and two zeros in place of the check digits go behind the account part, and letters
  // become numbers. Taking the remainder from 98 makes the finished number leave 1 when divided by
  // 97. The result lies between 2 and 98: a remainder of 95 gives 3.
  const std::string rearranged = letters_as_digits(std::string(bban) + std::string(country) + "00");
  return 98 - mod97(rearranged);
}

// Each digit is added to the carry and the sum picks the next carry from the table. For "12" the
// carry goes from 0 to TABLE[1] = 9, then to TABLE[11 % 10] = 9, and the check digit is 10 - 9 =
// 1. The last remainder turns a result of 10 into 0.
int mod10_recursive(std::string_view digits) {
  static constexpr int TABLE[] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
  int carry = 0;
  for (char c : digits) carry = TABLE[(carry + (c - '0')) % 10];
  return (10 - carry) % 10;
}

// The weights alternate between 1 and 3 from the left. For 756123456789 the sum is 123, so the
// check digit is 10 - 3 = 7. A sum that is a multiple of ten gives 0.
int ean13_check(std::string_view twelve_digits) {
  int sum = 0;
  for (std::size_t i = 0; i < twelve_digits.size(); ++i) sum += (twelve_digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return (10 - sum % 10) % 10;
}

// Needs at least eight digits. For 12345678 the weighted sum is 168, which leaves 3 when divided
// by 11, so the check digit is 8. A remainder of 0 gives 0. A remainder of 1 gives 10, which is
// not a single digit and which the caller has to reject.
int uid_check(std::string_view eight_digits) {
  static constexpr int WEIGHTS[] = {5, 4, 3, 2, 7, 6, 5, 4};
  int sum = 0;
  for (std::size_t i = 0; i < 8; ++i) sum += (eight_digits[i] - '0') * WEIGHTS[i];
  const int check = 11 - sum % 11;
  return check == 11 ? 0 : check;
}

int luhn_check(std::string_view digits_without_check) {
  int sum = 0;
  // Counting starts at the right, and the last digit is doubled because the check digit will be
  // added after it. For "18" the 8 becomes 16 and then 7, the 1 stays, the sum is 8 and the check
  // digit is 2.
  bool twice = true;
  for (auto it = digits_without_check.rbegin(); it != digits_without_check.rend(); ++it, twice = !twice) {
    int d = *it - '0';
    if (twice) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  return (10 - sum % 10) % 10;
}

// Five digits for the bank and twelve for the account make the 17 that follow the country and
// check digits, 21 characters in all.
std::string swiss_iban(Rng& rng, std::string_view iid) { return iban_of("CH", std::string(iid) + rng.digits(12)); }

// The bank part starts with 30 or 31, the range kept for QR-IBANs, and three more digits complete
// its five. The length is the same as in swiss_iban.
std::string qr_iban(Rng& rng) {
  return iban_of("CH", fmt::format("3{}", rng.between(0, 1)) + rng.digits(3) + rng.digits(12));
}

std::string german_iban(Rng& rng) { return iban_of("DE", rng.digits(18)); }

// 26 digits and the check digit make 27, printed as one group of two and five groups of five. The
// first group is cut off before grouping because group() counts from the left.
std::string qr_reference(Rng& rng) {
  const std::string body = rng.digits(26);
  const std::string full = body + std::to_string(mod10_recursive(body));
  return full.substr(0, 2) + " " + group(full.substr(2), 5);
}

std::string creditor_reference(Rng& rng) {
  const std::string reference = rng.digits(rng.between(6, 12));
  // The same calculation as in iban_check, with RF in place of the country: "RF00" behind the
  // reference is read as 271500.
  const int check = 98 - mod97(letters_as_digits(reference + "RF00"));
  return group(fmt::format("RF{:02}{}", check, reference), 4);
}

std::string avs_number(Rng& rng) {
  // The prefix 756 and nine digits are the twelve that ean13_check expects. With the check digit
  // they are printed in groups of three, four, four and two.
  const std::string twelve = "756" + rng.digits(9);
  const std::string all_digits = twelve + std::to_string(ean13_check(twelve));
  return fmt::format("{}.{}.{}.{}", all_digits.substr(0, 3), all_digits.substr(3, 4), all_digits.substr(7, 4),
                     all_digits.substr(11, 2));
}

std::string uid_number(Rng& rng) {
  // Draws eight new digits whenever the check comes out as 10, since the number has room for one
  // digit only. The number of draws therefore varies from call to call.
  for (;;) {
    const std::string eight = rng.digits(8);
    const int check = uid_check(eight);
    if (check == 10) continue;
    const std::string nine = eight + std::to_string(check);
    return fmt::format("CHE-{}.{}.{}", nine.substr(0, 3), nine.substr(3, 3), nine.substr(6, 3));
  }
}

std::string egrid(Rng& rng) {
  std::string ten = rng.digits(10);
  // Replaces the first digit with one from 1 to 9, so that the number does not start with a zero.
  ten[0] = static_cast<char>('1' + rng.below(9));
  const std::uint64_t n = std::stoull(ten);
  // The two check digits bring the number up to a multiple of 97. For 1000000000 the remainder is
  // 34, so 63 is added at the end. The result lies between 1 and 97 and is padded to two places.
  const std::string twelve = fmt::format("{}{:02}", ten, 97 - static_cast<int>(n % 97));
  return rng.chance(50) ? "CH" + twelve : "CH " + group(twelve, 4);
}

std::string card_number(Rng& rng) {
  // Both forms have 15 digits before the check digit: 4 and 14 more, or 51 to 55 and 13 more. The
  // finished number has 16 and prints as four groups of four.
  const std::string body =
      (rng.chance(50) ? "4" + rng.digits(14) : fmt::format("5{}", rng.between(1, 5)) + rng.digits(13));
  return group(body + std::to_string(luhn_check(body)), 4);
}

std::string plate(Rng& rng, Language language) {
  return fmt::format("{} {}", rng.pick(by_language(language, DE_CANTONS, FR_CANTONS, IT_CANTONS)),
                     rng.between(1000, 999999));
}

std::string phone_number(Rng& rng, Language language, bool mobile) {
  // Mobile prefixes are the same for all languages, while the area code follows the region.
  const std::string prefix =
      mobile ? rng.pick(all(MOBILE_PREFIXES)) : rng.pick(by_language(language, DE_AREAS, FR_AREAS, IT_AREAS));
  const std::string a = rng.digits(3), b = rng.digits(2), c = rng.digits(2);
  // A quarter of the numbers start with +41, a quarter with +41 (0) and half are in the national
  // form. The international forms drop the leading 0 of the prefix: 079 becomes +41 79 or +41
  // (0)79.
  switch (rng.below(4)) {
    case 0: return fmt::format("+41 {} {} {} {}", prefix.substr(1), a, b, c);
    case 1: return fmt::format("+41 (0){} {} {} {}", prefix.substr(1), a, b, c);
    default: return fmt::format("{} {} {} {}", prefix, a, b, c);
  }
}

std::string amount(Rng& rng, int low, int high) {
  const int francs = rng.between(low, high);
  // Gives 0 to 95 in steps of five, the smallest coin being five rappen.
  const int rappen = static_cast<int>(rng.below(20)) * 5;
  const std::string whole = std::to_string(francs);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Sets an apostrophe where a multiple of three digits remains: for 12345 that is before the 3,
    // giving 12'345. The test on i keeps 123456 from starting with one. A minus sign would be
    // counted as a digit, so the amounts must not be negative.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '\'';
    grouped += whole[i];
  }
  return fmt::format("{}.{:02}", grouped, rappen);
}

}  // namespace quarvelo::testing::corpus
