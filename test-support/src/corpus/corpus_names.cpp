// Documents where people are named the way offices write them day to day: rulings that name the
// parties once in full and then by surname, tables of family members, staff and heirs, and letters
// whose address blocks carry c/o lines, hamlets, post-office boxes and company names with long legal
// names.

#include <fmt/format.h>

#include "corpus/corpus_templates.hpp"

namespace quarvelo::testing::corpus {
namespace {

// Nothing
const std::vector<std::string> NOT_A_BIRTH_DATE{kind::BIRTH};
// The kinds handed to w.like for a court's name. "Bezirksgericht Baden" holds a town, so it
// resembles an address, and it stands where a party's name could stand.
const std::vector<std::string> NEITHER_NAME_NOR_ADDRESS{kind::NAME, kind::ADDRESS};

// First names as the civil registers write them, compound ones with their hyphen.
constexpr const char* DE_FIRST_M[] = {"Karl-Heinz", "Hans-Peter", "Hanspeter", "Ueli",  "Fritz", "Erwin",
                                      "Heinz",      "Otto",       "Werner",    "Ernst", "Jürg",  "Aurelio"};
// Ida stands in all three female lists and Aurelio in all three male ones, so these two names do
// not tell the language of a document.
constexpr const char* DE_FIRST_F[] = {"Eva-Maria", "Anne-Lise", "Rosmarie",  "Ida",     "Elsbeth", "Margrit",
                                      "Hedwig",    "Therese",   "Annemarie", "Gertrud", "Trudi",   "Lotti"};
constexpr const char* FR_FIRST_M[] = {"Jean-Luc", "Jean-Marc", "Pierre-Alain", "Marc-André", "Jean-Daniel",
                                      "Gérald",   "Roland",    "Bernard",      "Aurelio",    "Fernand"};
constexpr const char* FR_FIRST_F[] = {"Anne-Marie", "Marie-Claude", "Marie-Thérèse", "Josiane", "Ida",
                                      "Ginette",    "Mireille",     "Odette",        "Solange", "Huguette"};
constexpr const char* IT_FIRST_M[] = {"Gian-Carlo", "Pier-Luigi", "Aurelio", "Gianfranco", "Ezio",
                                      "Renzo",      "Fulvio",     "Tiziano", "Graziano",   "Oreste"};
constexpr const char* IT_FIRST_F[] = {"Anna-Maria", "Maria-Grazia", "Ida",      "Graziella", "Ornella",
                                      "Fiorenza",   "Rosanna",      "Loredana", "Tiziana",   "Mirella"};

// Surnames that no list of common first names holds.
constexpr const char* DE_LAST[] = {"Brunnacher",   "Tervalm",    "Zellweger",   "Tschudin",  "Meierhans",
                                   "Rüfenacht",    "Aeschbach",  "Hunziker",    "Wüthrich",  "Stauffacher",
                                   "Grossniklaus", "Oberholzer", "Leuenberger", "Kradolfer", "Spörri"};
constexpr const char* FR_LAST[] = {"Cretegny", "Chappuis",  "Mottaz",    "Bujard",  "Jaquier",
                                   "Reymond",  "Oguey",     "Dutoit",    "Pahud",   "Cuagny",
                                   "Pidoux",   "Décosterd", "Vuagniaux", "Blondel", "Rochat-Ducret"};
constexpr const char* IT_LAST[] = {"Ferrandi", "Canevascini", "Bottinelli", "Scacchi",  "Fransioli",
                                   "Respini",  "Lepori",      "Pedroni",    "Tamò",     "Ghisletta",
                                   "Poncioni", "Vanoni",      "Sciolli",    "Robbiani", "Mariotta"};

// Used only by the hamlet layout of write_address_blocks, where one of these takes the place of
// the street line above the postcode.
constexpr const char* DE_HAMLETS[] = {"Hinterdorf", "Oberhof", "Chilchbüel", "Unterholz", "Rüti bei Buch"};
constexpr const char* FR_HAMLETS[] = {"Les Granges", "Le Crêt", "La Combe", "Les Prés-d'Orvin", "Le Cerneux"};
constexpr const char* IT_HAMLETS[] = {"Cà di Sopra", "Monti della Trinità", "Nevedone", "Ai Ronchi", "Corte di Sotto"};

// The sex picks the set of lists and the document's language picks one of them, so a caller has to
// settle the sex before it asks for a name.
std::string first_name(Templates& t, bool female) {
  return t.rng.pick(female ? by_language(t.lang, DE_FIRST_F, FR_FIRST_F, IT_FIRST_F)
                           : by_language(t.lang, DE_FIRST_M, FR_FIRST_M, IT_FIRST_M));
}

// A person of the region with a first name and surname from the lists above.
Person local_person(Templates& t) {
  // random_person draws the whole person first, and then only the two names are replaced. Birth
  // date, home and sex stay as drawn. The e-mail address was built inside random_person and keeps
  // the names drawn there.
  Person p = random_person(t.rng, t.lang);
  p.first = first_name(t, p.female);
  p.last = t.rng.pick(by_language(t.lang, DE_LAST, FR_LAST, IT_LAST));
  return p;
}

// A surname not yet taken in the document, so that a surname names one person.
Person another_person(Templates& t, std::vector<std::string>& taken) {
  // Each language has 15 surnames. The longest user, the people table, needs at most ten: the
  // person at its head, eight rows and the signer. With nine taken, a try fails in nine cases out
  // of 15, so 50 misses in a row are very unlikely. A longer document would need longer lists.
  for (int tries = 0; tries < 50; ++tries) {
    Person p = local_person(t);
    if (std::find(taken.begin(), taken.end(), p.last) != taken.end()) continue;
    // The surname is recorded here, so callers must pass the same vector for the whole document. A
    // rejected person has still used up random draws, which shifts the values drawn afterwards.
    taken.push_back(p.last);
    return p;
  }
  // The bound on the tries guarantees an end even when all surnames are taken. This last person
  // may repeat a surname and is not added to the list.
  return local_person(t);
}

// A locality whose name has more than one word (Les Diablerets, St. Gallen), for cells that wrap.
Locality locality_of_two_words(Templates& t) {
  // Draws again until a name holds a blank. Towns such as "St. Gallen" make a hit likely in
  // German, and the bound covers regions where such names are rare.
  for (int tries = 0; tries < 400; ++tries) {
    Locality l = random_locality(t.rng, t.lang);
    if (l.name.find(' ') != std::string::npos) return l;
  }
  // Reached only after 400 misses. The Italian value is a single word, so a caller that splits the
  // name must look for the blank itself, as write_people_table does.
  return t.lang == Language::De   ? Locality{9000, "St. Gallen"}
         : t.lang == Language::Fr ? Locality{1865, "Les Diablerets"}
                                  : Locality{6616, "Losone"};
}

// A locality of one word (Riddes, Gollion), as banks of a village are named.
std::string one_word_locality(Templates& t) {
  // A hyphen is accepted, so "Yverdon-les-Bains" counts as one word. A blank or an opening bracket
  // is not, which leaves out names with an addition in brackets.
  for (int tries = 0; tries < 400; ++tries) {
    Locality l = random_locality(t.rng, t.lang);
    if (l.name.find_first_of(" (") == std::string::npos) return l.name;
  }
  return t.t("Zofingen", "Riddes", "Losone");
}

// A court or office named after its town.
std::string local_authority(Templates& t, std::string& town) {
  // Hands back the town through `town` as well as inside the court's name, so that the ruling can
  // close with a place line that names the same town as its heading.
  static constexpr const char* DE[] = {"Baden", "Bülach", "Meilen", "Lenzburg", "Zofingen", "Uster"};
  static constexpr const char* FR[] = {"Lausanne", "Nyon", "Vevey", "Morges", "Yverdon-les-Bains"};
  static constexpr const char* IT[] = {"Mendrisio", "Bellinzona", "Locarno", "Lugano", "Biasca"};
  town = t.rng.pick(by_language(t.lang, DE, FR, IT));
  // The pattern is chosen at run time, so fmt cannot check it while compiling and needs
  // fmt::runtime. Each translation must keep exactly one {} for the town.
  return fmt::format(fmt::runtime(t.t("Bezirksgericht {}", "Tribunal d'arrondissement de {}", "Pretura di {}")), town);
}

// A company name with its whole legal name: the bank of a village, a law firm, a craftsman's firm.
std::string long_company_name(Templates& t, const std::string& surname) {
  // Every form has one {}, filled with a surname or with a village. Which of the two is decided
  // below from the wording of the form, not from its position in the list.
  static constexpr const char* DE[] = {"Schreinerei {} & Söhne GmbH", "Treuhandbüro {} & Partner AG",
                                       "Raiffeisenbank {} Genossenschaft", "Immobilienverwaltung {} AG"};
  static constexpr const char* FR[] = {"Caisse d'Épargne de {} SA", "Fiduciaire du Léman {} Sàrl",
                                       "Garage de la Gare {} Sàrl", "Boulangerie-Pâtisserie {} SA"};
  static constexpr const char* IT[] = {"Studio legale {} SAGL", "Fiduciaria {} & Associati SA",
                                       "Impresa di costruzioni {} SA", "Banca Raiffeisen {} società cooperativa"};
  const char* form = t.rng.pick(by_language(t.lang, DE, FR, IT));
  // "Banca Raiffeisen {} società cooperativa" and "Caisse d'Épargne de {} SA" take a village,
  // "Studio legale {} SAGL" takes the surname. A new form that needs a place must contain one of
  // these two words or be added to this test.
  const bool with_place = std::string_view(form).find("Caisse") != std::string_view::npos ||
                          std::string_view(form).find("Raiffeisen") != std::string_view::npos;
  // Only the chosen side is evaluated, so a village is drawn just for the bank forms. For those
  // the surname passed in does not appear in the result.
  return fmt::format(fmt::runtime(form), with_place ? one_word_locality(t) : surname);
}

Piece birth(CorpusWriter& w, const std::string& text) { return w.d(kind::BIRTH, text); }

}  // namespace

// Draws all people first, with one shared list of taken surnames, so that a bare surname later in
// the text points to one person. Claimant, lawyer, witness and landlord each appear once with
// their full name before the text falls back on the surname. Keep that order when adding
// sentences, or a surname would stand alone before anyone has been introduced by it.
void write_parties_ruling(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const double width = RIGHT - LEFT;
  std::vector<std::string> taken;
  std::string town;
  // Fills `town` too, which the place line above the signatures reads at the end.
  const std::string court = local_authority(t, town);
  // Declarators in one declaration are evaluated from left to right, so the order of the draws is
  // fixed. Swapping two of them gives different people for the same generator state.
  const Person judge = another_person(t, taken), clerk = another_person(t, taken);
  const Person claimant = another_person(t, taken), lawyer = another_person(t, taken);
  const Person witness = another_person(t, taken), landlord = another_person(t, taken);
  const Date decided = random_date(rng, 2023, 2025);
  const bool f = claimant.female;

  w.line(LEFT, {w.like("autorita", NEITHER_NAME_NOR_ADDRESS, court)}, 12, 18);
  // Two letters by language, a number from 20 to 24 and four digits make one unbroken string, for
  // instance OZ221047.
  w.line(LEFT, {txt(t.t("Geschäfts-Nr.: ", "N° de la cause : ", "Incarto n. ")),
                w.d(kind::CASE, fmt::format("{}{}{}", t.t("OZ", "PO", "OA"), rng.between(20, 24), rng.digits(4)))});
  w.line(LEFT, {txt(t.t("Entscheid vom ", "Jugement du ", "Decisione del ")), t.date_like(decided, true)}, 12, 22);
  w.paragraph(LEFT, width,
              {txt(t.t(judge.female ? "Besetzung: Bezirksrichterin " : "Besetzung: Bezirksrichter ",
                       judge.female ? "Composition : la présidente " : "Composition : le président ",
                       judge.female ? "Composizione: la pretora " : "Composizione: il pretore ")),
               t.name(judge.full()),
               txt(t.t(clerk.female ? "; Gerichtsschreiberin " : "; Gerichtsschreiber ",
                       clerk.female ? "; la greffière " : "; le greffier ",
                       clerk.female ? "; la segretaria " : "; il segretario ")),
               t.name(clerk.full()), txt(".")});
  w.space(8);
  w.line(LEFT, {txt(t.t("in Sachen", "dans la cause", "nella causa"))});
  w.space(4);
  const Date born = claimant.birth;
  // Name, birth date and address are separate pieces with plain text between them, so each is
  // marked on its own inside one flowing paragraph. address_inline returns several pieces, which
  // is why the lists are joined with + instead of being written as one list.
  w.paragraph(LEFT + 30, width - 30,
              Pieces{t.name(claimant.full()),
                     txt(t.t(", geboren am ", f ? ", née le " : ", né le ", f ? ", nata il " : ", nato il ")),
                     birth(w, rng.chance(50) ? numeric_date(born) : written_date(born, t.lang)),
                     txt(t.t(", wohnhaft ", f ? ", domiciliée " : ", domicilié ",
                             f ? ", domiciliata in " : ", domiciliato in "))} +
                  t.address_inline(claimant.home) + Pieces{txt(",")});
  w.line(LEFT + 30,
         {txt(t.t(f ? "Klägerin," : "Kläger,", f ? "demanderesse," : "demandeur,", f ? "attrice," : "attore,"))});
  w.paragraph(LEFT + 30, width - 30,
              {txt(t.t(lawyer.female ? "vertreten durch Rechtsanwältin " : "vertreten durch Rechtsanwalt ",
                       "représenté(e) par Me ", "patrocinato/a dall'avv. ")),
               t.name(lawyer.full()), txt(",")});
  w.space(4);
  w.line(LEFT, {txt(t.t("gegen", "contre", "contro"))});
  w.space(4);
  // Only the address of this company is used. Its name is replaced by a long legal name built on
  // the landlord's surname, so the defendant firm and the landlord may share that surname.
  const Company firm = random_company(rng, t.lang);
  const std::string firm_name = long_company_name(t, landlord.last);
  w.paragraph(LEFT + 30, width - 30, Pieces{t.company(firm_name), txt(", ")} + t.address_inline(firm.address));
  w.line(LEFT + 30, {txt(t.t("Beklagte,", "défenderesse,", "convenuta,"))});
  w.space(10);

  w.line(LEFT, {txt(t.t("Sachverhalt:", "En fait :", "In fatto:"))}, 11, 16);
  // The year ranges do not overlap: the lease starts by 2020, the request is filed in 2021 or 2022
  // and the decision falls in 2023 or later. The dates are therefore in a plausible order without
  // any comparison. Keep the ranges apart when changing one.
  const Date signed_on = random_date(rng, 2012, 2020), filed = random_date(rng, 2021, 2022);
  w.paragraph(LEFT, width,
              Pieces{txt("A. "), t.name(claimant.last),
                     txt(t.t(" mietet seit dem ", " loue depuis le ", " conduce in locazione dal ")),
                     t.date_like(signed_on, true),
                     txt(t.t(" eine Wohnung in der Liegenschaft von ", " un appartement dans l'immeuble de ",
                             " un appartamento nello stabile di ")),
                     t.name(landlord.full()), txt(". ")} +
                  t.filler(1));
  w.space(5);
  // One order of pieces serves three word orders, because the joining texts differ. German reads
  // "gelangte Tschudin an das", French ", Cretegny a saisi le". The court's name is the same
  // string as in the heading and is marked the same way.
  w.paragraph(LEFT, width,
              Pieces{txt(t.t("B. Mit Eingabe vom ", "B. Par requête du ", "B. Con istanza del ")),
                     t.date_like(filed, true), txt(t.t(" gelangte ", ", ", " ")), t.name(claimant.last),
                     txt(t.t(" an das ", " a saisi le ", " si è rivolto/a alla ")),
                     w.like("autorita", NEITHER_NAME_NOR_ADDRESS, court),
                     txt(t.t(" und verlangte die Herabsetzung des Mietzinses. ",
                             " et a conclu à la réduction du loyer. ", " e ha chiesto la riduzione della pigione. "))} +
                  t.filler(1));
  w.space(5);
  const bool wf = witness.female;
  // Drawn before the branch because both versions of the hearing print it. Half the rulings write
  // it in digits, the others with the month's name.
  const std::string witness_born = rng.chance(50) ? numeric_date(witness.birth) : written_date(witness.birth, t.lang);
  Pieces hearing;
  // German puts the birth date before the name ("Die am ... geborene Zeugin"), so it cannot share
  // the order of pieces used for French and Italian. This version also has a quoted question with
  // the landlord's birth date, which belongs to a different person than the date at the start of
  // the paragraph.
  if (t.lang == Language::De) {
    hearing = {txt(wf ? "C. Die am " : "C. Der am "),
               birth(w, witness_born),
               txt(wf ? " geborene Zeugin " : " geborene Zeuge "),
               t.name(witness.full()),
               txt(" sagte aus, "),
               t.name(claimant.last),
               txt(" habe die Mängel mehrmals gemeldet. Auch "),
               t.name(landlord.full()),
               txt(" wurde befragt: «Sie sind am "),
               birth(w, numeric_date(landlord.birth)),
               txt(" geboren und Eigentümer der Liegenschaft?» "),
               t.name(landlord.last),
               txt(" bejahte dies. ")};
  } else {
    // The first argument of each t.t call here is not reached, since German takes the branch
    // above. French and Italian put the name first and the birth date after it.
    hearing = {
        txt(t.t("", wf ? "C. Le témoin " : "C. Le témoin ", wf ? "C. La testimone " : "C. Il testimone ")),
        t.name(witness.full()),
        txt(t.t("", wf ? ", née le " : ", né le ", wf ? ", nata il " : ", nato il ")),
        birth(w, witness_born),
        txt(t.t("", ", a déclaré que ", ", ha dichiarato che ")),
        t.name(claimant.last),
        txt(t.t("", " avait signalé les défauts à plusieurs reprises. ", " aveva segnalato più volte i difetti. "))};
  }
  w.paragraph(LEFT, width, hearing + t.filler(1));
  w.space(10);

  w.line(LEFT, {txt(t.t("Erwägungen:", "En droit :", "In diritto:"))}, 11, 16);
  w.paragraph(LEFT, width,
              Pieces{txt("1. "), txt(t.t("Das Vorbringen von ", "Les arguments de ", "Le argomentazioni di ")),
                     t.name(claimant.last),
                     txt(t.t(" ist glaubhaft; die Aussage von ", " sont crédibles; le témoignage de ",
                             " sono credibili; la deposizione di ")),
                     t.name(witness.last), txt(t.t(" stützt es. ", " les confirme. ", " le conferma. "))} +
                  t.filler(2));
  w.space(5);
  // The lawyer was introduced with a full name under the claimant. Here the title stands directly
  // before the bare surname, and the landlord's surname follows without a title.
  w.paragraph(LEFT, width,
              Pieces{txt("2. "), txt(t.t(lawyer.female ? "Rechtsanwältin " : "Rechtsanwalt ", "Me ", "L'avv. ")),
                     t.name(lawyer.last), txt(t.t(" macht geltend, ", " soutient que ", " sostiene che ")),
                     t.name(landlord.last),
                     txt(t.t(" habe die Mängel gekannt. ", " connaissait les défauts. ", " conosceva i difetti. "))} +
                  t.filler(1));
  w.space(14);
  w.keep(60);
  // The town filled in by local_authority. It is marked as resembling an address only, while the
  // court's whole name was marked as resembling a name as well.
  w.line(LEFT, {w.like("luogo", {kind::ADDRESS}, town), txt(", "), t.date_like(decided, true)});
  w.space(8);
  w.row({{LEFT, {txt(t.t("Der Bezirksrichter:", "Le président :", "Il pretore:"))}},
         {LEFT + 250, {txt(t.t("Die Gerichtsschreiberin:", "Le greffier :", "Il segretario:"))}}});
  w.space(12);
  // Uses the same two columns as the labels in the row above, so each name stands under its own
  // label.
  w.row({{LEFT, {t.name(judge.full())}}, {LEFT + 250, {t.name(clerk.full())}}});
}

// Writes one of three lists under a letterhead: family members, staff or heirs. The number drawn
// for `table` picks the title, the heading of the fourth column and the way that column is filled,
// so the arrays and the branches in the loop must stay in the same order.
void write_people_table(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  std::vector<std::string> taken;
  const Company office = random_company(rng, t.lang);
  t.letterhead(office, false);
  w.space(16);
  const int table = static_cast<int>(rng.below(3));
  const Date month = random_date(rng, 2023, 2025);
  // The month's name as the written date gives it (2. März 2024, 2 mars 2024, 2 marzo 2024).
  const std::string written = written_date({.day = 2, .month = month.month, .year = month.year}, t.lang);
  // Takes what lies between the first and the last blank. In "2. März 2024" the blanks are at
  // bytes 2 and 8, so five bytes from byte 3 give "März", whose ä takes two bytes. In "2 mars
  // 2024" the same rule gives "mars".
  const std::string month_name = written.substr(written.find(' ') + 1, written.rfind(' ') - written.find(' ') - 1);
  const char* titles[][3] = {{"Familienverzeichnis", "Composition de la famille", "Stato di famiglia"},
                             {"Personalliste", "Liste du personnel", "Elenco del personale"},
                             {"Erbenverzeichnis", "Liste des héritiers", "Elenco degli eredi"}};
  w.line(LEFT, {txt(t.t(titles[table][0], titles[table][1], titles[table][2]))}, 13, 20);
  // The heading's noun and the month form one look-alike of a name, since some months, such as
  // August, are also first names. The year follows as plain text.
  w.line(
      LEFT,
      {w.like("titolo", {kind::NAME}, fmt::format("{} {}", t.t("Lohnabrechnung", "Décompte", "Conteggio"), month_name)),
       txt(fmt::format(" {}", month.year))},
      11, 18);

  // The person the list is about, with labels the way forms write them.
  const Person head = another_person(t, taken);
  const auto label_row = [&](const char* de, const char* fr, const char* it, Pieces value) {
    w.row({{LEFT, {txt(t.t(de, fr, it))}}, {LEFT + 110, std::move(value)}}, BODY_SIZE, 14);
  };
  label_row("Name:", "Nom :", "Cognome:", {t.name(head.last)});
  // Drawn whether or not it is printed, so the decision on the next line does not change how many
  // draws this name costs.
  const std::string second_first = first_name(t, head.female);
  label_row("Vorname(n):", "Prénom(s) :", "Nome/i:",
            rng.chance(50) ? Pieces{t.name(head.first + " " + second_first)} : Pieces{t.name(head.first)});
  label_row("Geburtsdatum:", "Date de naissance :", "Data di nascita:", {birth(w, numeric_date(head.birth))});
  label_row("Adresse:", "Adresse :", "Indirizzo:", t.address_inline(head.home));
  w.space(12);

  // The first column is 100 wide and the next three are 90 each. The narrow fourth column is the
  // reason for the wrapping done by hand in the loop.
  const double c0 = LEFT, c1 = LEFT + 100, c2 = LEFT + 190, c3 = LEFT + 280, c4 = LEFT + 370;
  // Same order as the titles: relation for the family, entry date for the staff, place of
  // residence for the heirs.
  const char* fourth[][3] = {
      {"Beziehung", "Lien", "Relazione"}, {"Eintritt", "Entrée", "Entrata"}, {"Wohnort", "Domicile", "Domicilio"}};
  w.row({{c0, {txt(t.t("Name", "Nom", "Cognome"))}},
         {c1, {txt(t.t("Vorname", "Prénom", "Nome"))}},
         {c2, {txt(t.t("Geburtsdatum", "Date de naissance", "Data di nascita"))}},
         {c3, {txt(t.t(fourth[table][0], fourth[table][1], fourth[table][2]))}},
         {c4, {txt(t.t("Bemerkung", "Remarque", "Osservazioni"))}}},
        9, 15);
  const int rows = rng.between(4, 8);
  static constexpr const char* RELATIONS[][3] = {{"Ehefrau", "épouse", "moglie"},
                                                 {"Sohn", "fils", "figlio"},
                                                 {"Tochter", "fille", "figlia"},
                                                 {"Mutter", "mère", "madre"}};
  static constexpr const char* REMARKS[][3] = {
      {"-", "-", "-"}, {"Teilzeit", "temps partiel", "tempo parziale"}, {"ausgetreten", "sorti", "uscito"}};
  for (int i = 0; i < rows; ++i) {
    // Family members take the surname of the head, so their own one is dropped and need not be
    // reserved. Staff and heirs each get a surname that is still free.
    const Person p = table == 0 ? local_person(t) : another_person(t, taken);
    const std::string last = table == 0 ? head.last : p.last;
    Pieces fourth_cell;
    Pieces wrapped;
    if (table == 0) {
      const auto& r = RELATIONS[rng.below(std::size(RELATIONS))];
      // The relation is an ordinary word in a row full of names, so it is marked as resembling
      // one.
      fourth_cell = {w.like("ruolo", {kind::NAME}, t.t(r[0], r[1], r[2]))};
    } else if (table == 1) {
      // An entry date in the column right next to the birth date. It goes through date_like and
      // not through birth, so only the column before it holds a birth date.
      fourth_cell = {t.date_like(random_date(rng, 2005, 2024), false)};
    } else {
      // Half the heirs get a place meant to wrap. The others keep their own home, whose name may
      // also hold a blank and then wraps in the same way.
      const Locality l = rng.chance(50) ? locality_of_two_words(t) : p.home.locality;
      // Taken once and given to both halves below, so that a wrapped place still counts as one
      // address.
      const int datum = w.datum(kind::ADDRESS);
      const std::string line = std::to_string(l.postcode) + " " + l.name;
      // A narrow cell wraps a locality of several words after its first word.
      const std::size_t space = l.name.find(' ');
      // The blank is searched in the name and not in the whole line, because the line has one
      // after the postcode in any case. "9000 St. Gallen" becomes "9000 St." in the cell and
      // "Gallen" beneath it.
      if (space == std::string::npos) {
        fourth_cell = {{line, datum, -1}};
      } else {
        fourth_cell = {{std::to_string(l.postcode) + " " + l.name.substr(0, space), datum, -1}};
        wrapped = {{l.name.substr(space + 1), datum, -1}};
      }
    }
    const auto& remark = REMARKS[rng.below(std::size(REMARKS))];
    w.row({{c0, {t.name(last)}},
           {c1, {t.name(p.first)}},
           {c2, {birth(w, numeric_date(p.birth))}},
           {c3, fourth_cell},
           {c4, {txt(t.t(remark[0], remark[1], remark[2]))}}},
          9, 12);
    // Holds nothing but the rest of the place, in the same column and size. It has to follow its
    // row at once, or the rest would stand under another person.
    if (!wrapped.empty()) w.row({{c3, wrapped}}, 9, 12);
  }
  w.space(12);
  w.paragraph(LEFT, RIGHT - LEFT, t.filler(2));
  t.closing(office, another_person(t, taken), t.t("Sachbearbeiter", "Gestionnaire", "Collaboratore"));
}

// Writes a letter with two address blocks, one for the recipient and one for the copy. The host
// links them: the name can stand in a c/o line of either block and is written out in the body.
void write_address_blocks(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  std::vector<std::string> taken;
  const Person to = another_person(t, taken), host = another_person(t, taken), signer = another_person(t, taken);
  Company sender = random_company(rng, t.lang);
  // The person drawn here is used only for the surname, which is then reserved, so nobody else in
  // the letter has it. Address, phone and web address of the sender stay as random_company made
  // them.
  sender.name = long_company_name(t, another_person(t, taken).last);
  t.letterhead(sender, rng.chance(50));

  // The recipient's block: name, then one of a c/o line, a hamlet, a post-office box, a street.
  w.set_cursor(150);
  constexpr double PITCH = 12.2;
  w.line(LEFT, {txt(t.courtesy(to.female, true))}, BODY_SIZE, PITCH);
  w.line(LEFT, {t.name(to.full())}, BODY_SIZE, PITCH);
  // One number for all address lines of the block, from the c/o line to the postcode. The
  // recipient's name is written before it and stays a datum of its own.
  const int address = w.datum(kind::ADDRESS);
  // 0 is a c/o line with a street, 1 a hamlet without a street, 2 a numbered box without a street,
  // 3 a street followed by the word for the box without a number. All four end with the postcode
  // line below.
  const int layout = static_cast<int>(rng.below(4));
  // Drawn for every layout although only the numbered box prints it. With four digits it has the
  // same shape as a postcode.
  const std::string box_number = std::to_string(rng.between(1, 9999));
  const char* box_word = t.t("Postfach", "Case postale", "Casella postale");
  if (layout == 0) {
    // The host's surname is part of the address here and is not marked as a name. The full name
    // comes later, in the body.
    w.line(LEFT, {{fmt::format("c/o {} {}", t.t("Familie", "famille", "famiglia"), host.last), address, -1}}, BODY_SIZE,
           PITCH);
    w.line(LEFT, t.street_pieces(to.home, address), BODY_SIZE, PITCH);
  } else if (layout == 1) {
    w.line(LEFT, {{rng.pick(by_language(t.lang, DE_HAMLETS, FR_HAMLETS, IT_HAMLETS)), address, -1}}, BODY_SIZE, PITCH);
  } else if (layout == 2) {
    w.line(LEFT, {{fmt::format("{} {}", box_word, box_number), address, -1}}, BODY_SIZE, PITCH);
  } else {
    w.line(LEFT, t.street_pieces(to.home, address), BODY_SIZE, PITCH);
    w.line(LEFT, {{box_word, address, -1}}, BODY_SIZE, PITCH);
  }
  w.line(LEFT, {{to.home.postcode_line(), address, -1}}, BODY_SIZE, PITCH);

  // The salutation and the body follow the block closely, as in letters without a date line.
  w.space(PITCH * 0.6);
  w.line(LEFT, t.salutation(to));
  w.space(4);
  const double width = RIGHT - LEFT;
  w.paragraph(LEFT, width,
              Pieces{txt(t.t("Wir bestätigen den Eingang Ihres Schreibens und danken Ihnen für die rasche Antwort. ",
                             "Nous accusons réception de votre courrier et vous remercions de votre prompte réponse. ",
                             "Confermiamo la ricezione della Sua lettera e La ringraziamo per la pronta risposta. "))} +
                  t.filler(1));
  w.space(5);
  // A sentence that ends right above a line starting with a postcode.
  const Locality branch = random_locality(rng, t.lang);
  // Written as two separate lines and not as a paragraph, so that the break falls exactly before
  // the postcode whatever the width of the text.
  w.line(LEFT, {txt(t.t("Bitte senden Sie die unterzeichnete Vollmacht bis Ende Monat an unsere Zweigstelle in",
                        "Veuillez retourner la procuration signée d'ici la fin du mois à notre agence de",
                        "La preghiamo di rinviare la procura firmata entro fine mese alla nostra filiale di"))});
  w.line(LEFT, {w.d(kind::ADDRESS, std::to_string(branch.postcode) + " " + branch.name),
                txt(t.t(" oder geben Sie sie am Schalter ab.", " ou de la déposer au guichet.",
                        " o di consegnarla allo sportello."))});
  w.space(5);
  // With a form that takes a surname, the host's surname stands inside the company's name and
  // again in the person's name a few words later, each marked as its own kind.
  w.paragraph(
      LEFT, width,
      {txt(t.t("Die Abrechnung erstellt die ", "Le décompte est établi par la ", "Il conteggio è allestito dalla ")),
       t.company(long_company_name(t, host.last)), txt(t.t(" im Auftrag von ", " sur mandat de ", " su incarico di ")),
       t.name(host.full()), txt(".")});

  // A copy to a second person, the block written under a label, with a post-office box after the street.
  w.space(10);
  w.line(LEFT, {txt(t.t("Kopie an:", "Copie à :", "Copia a:"))}, BODY_SIZE, PITCH);
  const Person copy = another_person(t, taken);
  w.line(LEFT, {t.name(copy.full())}, BODY_SIZE, PITCH);
  // A new number, so that the copy's address is kept apart from the recipient's.
  const int copy_address = w.datum(kind::ADDRESS);
  if (rng.chance(50)) {
    // Here the host is written with the full name, without the word for family used in the
    // recipient's c/o line.
    w.line(LEFT, {{fmt::format("c/o {}", host.full()), copy_address, -1}}, BODY_SIZE, PITCH);
  }
  w.line(LEFT, t.street_pieces(copy.home, copy_address), BODY_SIZE, PITCH);
  w.line(LEFT, {{copy.home.postcode_line(), copy_address, -1}}, BODY_SIZE, PITCH);
  t.closing(sender, signer, t.t("Kundenberater", "Conseiller", "Consulente"));
}

}  // namespace quarvelo::testing::corpus
