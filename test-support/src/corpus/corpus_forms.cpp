// Registration forms of a municipality and land-register extracts.

#include <fmt/format.h>

#include "corpus/corpus_numbers.hpp"

namespace quarvelo::testing::corpus {

// Fills one registration form for a person moving into a commune. The people, company and move
// date are drawn first, then the rows go to the writer from top to bottom: office heading,
// personal data, family table, parking permit, signature. Values that have a kind, such as the
// birth date, pass through w.d(), while labels and fixed wording pass through txt(). `person`,
// `commune` and `moved` are reused further down, so the signature line repeats the arrival place
// and date.
void write_registration(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Language lang = t.lang;
  const Person person = random_person(rng, lang);
  const Address previous = random_address(rng, lang);
  const Company employer = random_company(rng, lang);
  const Date moved = random_date(rng, 2023, 2025);
  // Comes from the new home, not from `previous`, because the heading and the signature line must
  // name the place the person moves to.
  const std::string commune = person.home.locality.name;

  w.line(LEFT, {t.authority_like(fmt::format("{} {}", t.t("Gemeinde", "Commune de", "Comune di"), commune))}, 13, 17);
  w.line(LEFT, {txt(t.t("Einwohnerdienste", "Contrôle des habitants", "Ufficio controllo abitanti"))}, 10, 13);
  // Only the street and number of this address are printed. The locality is replaced by that of
  // the person's new home; printing `office` as drawn could put the residents' office in another
  // town.
  const Address office = random_address(rng, lang, 0);
  w.line(LEFT, t.address_inline({office.street, office.number, person.home.locality, false, ""}), 9, 24);
  w.line(LEFT, {txt(t.t("Anmeldung Zuzug", "Déclaration d'arrivée", "Notifica d'arrivo"))}, 14, 24);

  const double value_x = LEFT + 160;
  // Puts a label at LEFT and its value at `value_x`, so the values line up in one column however
  // long the translated label is.
  const auto field = [&](const char* label, Pieces value) {
    w.row({{LEFT, {txt(label)}}, {value_x, std::move(value)}}, 10, 15);
  };
  const bool f = person.female;
  field(t.t("Name:", "Nom :", "Cognome:"), {t.name(person.last)});
  field(t.t("Vorname(n):", "Prénom(s) :", "Nome/i:"), {t.name(person.first)});
  field(t.t("Geburtsdatum:", "Date de naissance :", "Data di nascita:"),
        {w.d(kind::BIRTH, numeric_date(person.birth))});
  field(t.t("Geschlecht:", "Sexe :", "Sesso:"),
        {txt(f ? t.t("weiblich", "féminin", "femminile") : t.t("männlich", "masculin", "maschile"))});
  // The status is fixed to married, which fits the family table below, where the first row is a
  // spouse. Making it random would mean making that row conditional too.
  field(t.t("Zivilstand:", "État civil :", "Stato civile:"),
        {txt(f ? t.t("verheiratet", "mariée", "coniugata") : t.t("verheiratet", "marié", "coniugato"))});
  field(t.t("Heimatort:", "Lieu d'origine :", "Luogo d'origine:"), {w.d(kind::ADDRESS, person.origin)});
  field(t.t("AHV-Nummer:", "N° AVS :", "N. AVS:"), {w.d(kind::AVS, person.avs)});
  field(t.t("Beruf:", "Profession :", "Professione:"), {txt(t.t("Pflegefachfrau", "infirmière", "infermiera"))});
  field(t.t("Arbeitgeber:", "Employeur :", "Datore di lavoro:"), {t.company(employer.name)});
  field(t.t("Telefon:", "Téléphone :", "Telefono:"), {w.d(kind::PHONE, person.mobile)});
  field(t.t("E-Mail:", "Courriel :", "E-mail:"), {w.d(kind::EMAIL, person.email)});
  field(t.t("Bisherige Adresse:", "Adresse précédente :", "Indirizzo precedente:"), t.address_inline(previous));
  // One id is taken here and passed to both the street row and the postcode row, which ties the
  // two printed rows to a single address. The second row has an empty label, so the postcode
  // stands directly under the street.
  const int address = w.datum(kind::ADDRESS);
  field(t.t("Neue Adresse:", "Nouvelle adresse :", "Nuovo indirizzo:"), t.street_pieces(person.home, address));
  field("", {{person.home.postcode_line(), address, -1}});
  field(t.t("Zuzugsdatum:", "Date d'arrivée :", "Data d'arrivo:"), {t.date_like(moved, false)});
  w.space(12);

  w.line(LEFT,
         {txt(t.t("Mitziehende Familienangehörige", "Membres de la famille qui emménagent",
                  "Familiari che si trasferiscono"))},
         11, 17);
  const std::vector<double> columns{LEFT, LEFT + 95, LEFT + 185, LEFT + 275, LEFT + 365};
  w.row({{columns[0], {txt(t.t("Name", "Nom", "Cognome"))}},
         {columns[1], {txt(t.t("Vorname", "Prénom", "Nome"))}},
         {columns[2], {txt(t.t("Geburtsdatum", "Date de naissance", "Data di nascita"))}},
         {columns[3], {txt(t.t("Beziehung", "Lien", "Relazione"))}},
         {columns[4], {txt(t.t("Heimatort", "Origine", "Origine"))}}},
        9.5, 15);
  // The lower bound of 2 leaves room for the spouse in row 0 and at least one child after it.
  const int members = rng.between(2, 5);
  for (int i = 0; i < members; ++i) {
    const bool female = rng.chance(50);
    const bool spouse = i == 0;
    // The two year ranges do not overlap: a spouse is born by 2000 and a child from 2005 on, so no
    // child can be older than the spouse.
    const Date birth = spouse ? random_date(rng, 1950, 2000) : random_date(rng, 2005, 2023);
    const char* relation = spouse ? (female ? t.t("Ehefrau", "épouse", "moglie") : t.t("Ehemann", "époux", "marito"))
                                  : (female ? t.t("Tochter", "fille", "figlia") : t.t("Sohn", "fils", "figlio"));
    // The && stops before chance(30) on child rows, so children keep the person's surname and use
    // up no draw for it; only a spouse may get a different one. Braced lists are evaluated left to
    // right, so the surname is drawn before the first name.
    w.row({{columns[0], {t.name(spouse && rng.chance(30) ? random_surname(rng, lang) : person.last)}},
           {columns[1], {t.name(random_first_name(rng, lang, female))}},
           {columns[2], {w.d(kind::BIRTH, numeric_date(birth))}},
           {columns[3], {txt(relation)}},
           {columns[4], {w.d(kind::ADDRESS, person.origin)}}},
          9.5, 13);
  }
  w.space(12);
  w.line(LEFT,
         {txt(t.t("Parkkarte für Anwohnende", "Macaron de stationnement pour résidents",
                  "Contrassegno di parcheggio per residenti"))},
         11, 17);
  field(t.t("Kontrollschild:", "Plaque :", "Targa:"), {w.d(kind::PLATE, plate(rng, lang))});
  field(t.t("Gebühr:", "Émolument :", "Tassa:"), {txt("CHF "), t.amount_like(amount(rng, 30, 480))});
  field(t.t("Kreditkarte:", "Carte de crédit :", "Carta di credito:"), {w.d(kind::CARD, card_number(rng))});
  // The month is padded to two digits: draws of 3 and 27 print "03/27".
  field(t.t("gültig bis:", "valable jusqu'au :", "valida fino al:"),
        {txt(fmt::format("{:02}/{}", rng.between(1, 12), rng.between(26, 30)))});
  w.space(16);
  w.line(LEFT, {txt(commune + ", "), t.date_like(moved, false)});
  w.line(LEFT, {txt(t.t("Unterschrift: ______________________", "Signature : ______________________",
                        "Firma: ______________________"))});
}

// Writes one land-register extract for a random parcel: identification, ownership, easements,
// mortgages and remarks, closed by the disclaimer. The commune row and the address row both come
// from `parcel_address`, so they agree, while the office in the heading gets a place of its own
// from random_place().
void write_land_register(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Language lang = t.lang;
  const Person owner = random_person(rng, lang);
  // Drawn even when the extract ends up with a sole owner, so the draws that follow do not depend
  // on whether a second owner is printed.
  const Person co_owner = random_person(rng, lang);
  const Address parcel_address = random_address(rng, lang);
  const std::string commune = parcel_address.locality.name;
  const std::string parcel = std::to_string(rng.between(12, 4999));
  const double value_x = LEFT + 140;
  const auto field = [&](const char* label, Pieces value) {
    w.row({{LEFT, {txt(label)}}, {value_x, std::move(value)}}, 10, 15);
  };

  w.line(LEFT,
         {t.authority_like(fmt::format("{} {}", t.t("Grundbuchamt", "Registre foncier de", "Ufficio dei registri di"),
                                       random_place(rng, lang)))},
         12, 17);
  w.line(LEFT, {txt(t.t("Grundbuchauszug", "Extrait du registre foncier", "Estratto del registro fondiario"))}, 15, 26);
  field(t.t("Gemeinde:", "Commune :", "Comune:"), {txt(commune)});
  field(t.t("Grundstück Nr.:", "Bien-fonds n° :", "Fondo n.:"), {w.d(kind::PARCEL, parcel)});
  field("E-GRID:", {w.d(kind::EGRID, egrid(rng))});
  field(t.t("Lage:", "Adresse :", "Ubicazione:"), t.address_inline(parcel_address));
  field(t.t("Fläche:", "Surface :", "Superficie:"), {txt(fmt::format("{} m²", rng.between(180, 2400)))});
  field(t.t("Art:", "Genre de culture :", "Genere di coltura:"),
        {txt(t.t("Gebäude, Hofraum, Garten", "Bâtiment, place-jardin", "Edificio, corte, giardino"))});
  w.space(12);

  w.line(LEFT, {txt(t.t("Eigentum", "Propriété", "Proprietà"))}, 11, 16);
  // Prints one owner as a sentence; both ownership branches share it, so the wording stays the
  // same. The indent of 20 is also taken off the width, which keeps the right edge at RIGHT. Only
  // French and Italian need `f`, as German "geboren" has no gendered form.
  const auto owner_line = [&](const Person& p) {
    const bool f = p.female;
    w.paragraph(
        LEFT + 20, RIGHT - LEFT - 20,
        {t.name(p.full()), txt(t.t(", geboren ", f ? ", née le " : ", né le ", f ? ", nata il " : ", nato il ")),
         w.d(kind::BIRTH, numeric_date(p.birth)), txt(t.t(", von ", ", originaire de ", ", attinente di ")),
         w.d(kind::ADDRESS, p.origin), txt(t.t(", in ", ", à ", ", a ")), w.d(kind::ADDRESS, p.home.locality.name)});
  };
  if (rng.chance(50)) {
    w.line(LEFT, {txt(t.t("Alleineigentum:", "Propriété individuelle :", "Proprietà individuale:"))});
    owner_line(owner);
  } else {
    w.line(LEFT, {txt(t.t("Gesamteigentum (einfache Gesellschaft):", "Propriété commune (société simple) :",
                          "Proprietà comune (società semplice):"))});
    owner_line(owner);
    owner_line(co_owner);
  }
  const Date bought = random_date(rng, 1985, 2022);
  // The voucher number ends in the year of purchase, so it has to use `bought`: a draw of 345 and
  // a purchase in 2004 give "345/2004".
  w.line(LEFT + 20, {txt(t.t("Erwerb: Kauf vom ", "Acquisition : vente du ", "Acquisto: compravendita del ")),
                     t.date_like(bought, false), txt(t.t(", Beleg ", ", pièce justificative ", ", documento ")),
                     txt(fmt::format("{}/{}", rng.between(100, 999), bought.year))});
  w.space(12);

  w.line(LEFT, {txt(t.t("Dienstbarkeiten", "Servitudes", "Servitù"))}, 11, 16);
  // The parcel that benefits from the right of way gets its own draw from the same range as
  // `parcel`, and is tagged with the same kind.
  w.paragraph(LEFT + 20, RIGHT - LEFT - 20,
              {txt(t.t("Last: Fuss- und Fahrwegrecht zugunsten Grundstück Nr. ",
                       "Charge : passage à pied et pour véhicules en faveur du bien-fonds n° ",
                       "Onere: diritto di passo pedonale e veicolare a favore del fondo n. ")),
               w.d(kind::PARCEL, std::to_string(rng.between(12, 4999)))});
  w.space(12);
  w.line(LEFT, {txt(t.t("Grundpfandrechte", "Droits de gage immobilier", "Diritti di pegno immobiliare"))}, 11, 16);
  w.paragraph(LEFT + 20, RIGHT - LEFT - 20,
              {txt(t.t("Register-Schuldbrief, CHF ", "Cédule hypothécaire de registre, CHF ",
                       "Cartella ipotecaria registrale, CHF ")),
               t.amount_like(amount(rng, 100000, 900000)), txt(t.t(", 1. Pfandstelle", ", 1er rang", ", 1° grado"))});
  w.space(12);
  w.line(LEFT, {txt(t.t("Anmerkungen", "Mentions", "Menzioni"))}, 11, 16);
  w.line(LEFT + 20, {txt(t.t("keine", "aucune", "nessuna"))});
  w.space(20);
  land_register_disclaimer(t);
}

}  // namespace quarvelo::testing::corpus
