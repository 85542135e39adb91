// Invoices with their payment slip, salary statements and insurance letters.

#include <fmt/format.h>

#include "corpus/corpus_templates.hpp"

namespace quarvelo::testing::corpus {
namespace {

// The payment slip's text blocks as the Swiss QR-bill prints them: a heading, then its value lines.
void slip_block(CorpusWriter& w, double x, const char* heading, const Pieces& first, const std::vector<Pieces>& more,
                double value_size) {
  // The heading keeps its small size whatever the block, while the value lines scale with
  // value_size and get 1.5 points of extra spacing: 8-point values step by 9.5 and 10-point values
  // by 11.5. The receipt and the payment part can therefore share this layout at different sizes.
  w.line(x, {txt(heading)}, 6.5, 9);
  w.line(x, first, value_size, value_size + 1.5);
  for (const Pieces& line : more) w.line(x, line, value_size, value_size + 1.5);
  w.space(4);
}

}  // namespace

// Draws all parties and numbers first, then lays out the page from top to bottom: letterhead,
// address window with the invoice details beside it, item table, and the payment slip at the foot.
// Values that appear more than once, such as the account, the total and the invoice number, are
// held in variables so that each place shows the same text.
void write_invoice(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Language lang = t.lang;
  const Company creditor = random_company(rng, lang);
  const Person debtor = random_person(rng, lang);
  const Date issued = random_date(rng, 2023, 2025);
  const bool qr = rng.chance(60);
  // Account and reference are chosen by the same flag because they belong together: a QR-IBAN goes
  // with a QR reference, an ordinary IBAN with a creditor reference. Changing one choice without
  // the other would print a slip that mixes the two schemes.
  const std::string account = qr ? qr_iban(rng) : creditor.iban;
  const std::string reference = qr ? qr_reference(rng) : creditor_reference(rng);
  const std::string invoice_number = fmt::format("{}-{}", issued.year, rng.digits(5));

  t.letterhead(creditor, true);
  t.address_window(LEFT, 150, t.courtesy(debtor.female, true), debtor);
  // The invoice details form a second column that starts at the same height as the address window.
  // They are placed at explicit heights, 12 points apart from 172 on, and do not rely on the
  // cursor.
  const double right = 360;
  w.place(right, 150, {txt(t.t("Rechnung", "Facture", "Fattura"))}, 14);
  w.place(right, 172,
          {txt(t.t("Rechnungsnummer: ", "N° de facture : ", "Fattura n. ")), w.d(kind::CASE, invoice_number)}, 9);
  const std::string customer = rng.digits(6);
  w.place(right, 184, {txt(t.t("Kundennummer: ", "N° de client : ", "N. cliente: ")), w.d(kind::CASE, customer)}, 9);
  w.place(right, 196, {txt(t.t("Datum: ", "Date : ", "Data: ")), t.date_like(issued, false)}, 9);
  // The due date is a separate draw within the year of issue and is not computed from the issue
  // date, so a test cannot rely on a fixed payment term between the two.
  w.place(right, 208,
          {txt(t.t("Zahlbar bis: ", "Payable jusqu'au : ", "Pagabile entro: ")),
           t.date_like(random_date(rng, issued.year, issued.year), false)},
          9);

  // The blocks above were given their own heights, so the cursor is set explicitly to start the
  // table below both columns.
  w.set_cursor(250);
  // Shared by the header, the item rows and the total row, which keeps them aligned. The total row
  // skips columns 0 and 2 and puts its label under the descriptions, the currency under the prices
  // and the sum under the amounts.
  const std::vector<double> columns{LEFT, LEFT + 30, 370, 420, 470};
  w.row({{columns[0], {txt(t.t("Pos.", "Pos.", "Pos."))}},
         {columns[1], {txt(t.t("Beschreibung", "Désignation", "Descrizione"))}},
         {columns[2], {txt(t.t("Menge", "Qté", "Qtà"))}},
         {columns[3], {txt(t.t("Preis", "Prix", "Prezzo"))}},
         {columns[4], {txt(t.t("Betrag", "Montant", "Importo"))}}},
        9, 15);
  static constexpr const char* DE_ITEMS[] = {"Buchhaltung und Abschluss", "Steuererklärung natürliche Person",
                                             "Reparatur Heizung",         "Material gemäss Rapport",
                                             "Arbeitsstunden Monteur",    "Beratung (Stunden)"};
  static constexpr const char* FR_ITEMS[] = {"Tenue de la comptabilité", "Déclaration d'impôt personne physique",
                                             "Réparation du chauffage",  "Matériel selon rapport",
                                             "Heures de travail",        "Conseil (heures)"};
  static constexpr const char* IT_ITEMS[] = {"Tenuta della contabilità",
                                             "Dichiarazione d'imposta persona fisica",
                                             "Riparazione riscaldamento",
                                             "Materiale secondo rapporto",
                                             "Ore di lavoro",
                                             "Consulenza (ore)"};
  const auto items = by_language(lang, DE_ITEMS, FR_ITEMS, IT_ITEMS);
  const int count = rng.between(2, 5);
  for (int i = 1; i <= count; ++i) {
    // Elements of a braced list are evaluated from left to right, so the draws happen in a fixed
    // order: item, quantity, price, amount. Reordering the cells changes what later draws return
    // for the same seed. The amount is not quantity times price.
    w.row({{columns[0], {txt(std::to_string(i))}},
           {columns[1], {txt(rng.pick(items))}},
           {columns[2], {txt(std::to_string(rng.between(1, 12)))}},
           {columns[3], {t.amount_like(amount(rng, 40, 180))}},
           {columns[4], {t.amount_like(amount(rng, 40, 1800))}}},
          9, 13);
  }
  w.space(6);
  // Drawn on its own and not summed from the rows. It is kept because the total row, the receipt
  // and the payment part all print it.
  const std::string total = amount(rng, 200, 6000);
  w.row({{columns[1], {txt(t.t("Total inkl. 8.1 % MWST", "Total TVA 8,1 % incluse", "Totale IVA 8,1 % inclusa"))}},
         {columns[3], {txt("CHF")}},
         {columns[4], {t.amount_like(total)}}},
        9, 20);
  w.paragraph(LEFT, RIGHT - LEFT,
              {txt(t.t("Wir danken für Ihren Auftrag und bitten um Zahlung innert 30 Tagen.",
                       "Nous vous remercions de votre confiance et vous prions de régler la facture dans les 30 jours.",
                       "Vi ringraziamo per l'incarico e vi preghiamo di pagare entro 30 giorni."))},
              9, 12);

  // The payment slip: receipt on the left, payment part on the right, both 105 mm high at the bottom.
  const double slip_top = PAGE_HEIGHT - 297.6 + 14;
  // Runs once for the receipt at 8 points and once for the payment part at 10. Each call opens a
  // new ADDRESS datum, and its id is shared by the street and the postcode line, so the two lines
  // count as one address while the two halves of the slip are recorded separately.
  const auto creditor_lines = [&](double x, double size) {
    const int address = w.datum(kind::ADDRESS);
    slip_block(w, x, t.t("Konto / Zahlbar an", "Compte / Payable à", "Conto / Pagabile a"),
               {w.d(qr ? kind::IBAN_CH : kind::IBAN_CH, account)},
               {{t.company(creditor.name)},
                t.street_pieces(creditor.address, address),
                {{creditor.address.postcode_line(), address, -1}}},
               size);
  };
  // Follows the same pattern as creditor_lines, with one address id per call tying the street to
  // the postcode line; the debtor's name is marked separately and stays outside the address.
  const auto debtor_lines = [&](double x, double size) {
    const int address = w.datum(kind::ADDRESS);
    slip_block(w, x, t.t("Zahlbar durch", "Payable par", "Pagabile da"), {t.name(debtor.full())},
               {t.street_pieces(debtor.home, address), {{debtor.home.postcode_line(), address, -1}}}, size);
  };
  const auto reference_lines = [&](double x, double size) {
    slip_block(w, x, t.t("Referenz", "Référence", "Riferimento"), {w.d(kind::PAYMENT_REF, reference)}, {}, size);
  };
  // 105 mm are 105 / 25.4 * 72, or about 297.6 points, so slip_top lies 14 points below the upper
  // edge of the slip. From here the receipt simply flows downwards, each block starting where the
  // previous one left the cursor.
  w.set_cursor(slip_top);
  w.line(17, {txt(t.t("Empfangsschein", "Récépissé", "Ricevuta"))}, 11, 18);
  creditor_lines(17, 8);
  reference_lines(17, 8);
  debtor_lines(17, 8);
  w.line(17, {txt(t.t("Währung   Betrag", "Monnaie   Montant", "Valuta   Importo"))}, 6.5, 9);
  w.line(17, {txt("CHF   "), t.amount_like(total)}, 8, 10);

  // Back to the top of the slip, so that the payment part begins level with the receipt and not
  // underneath it.
  w.set_cursor(slip_top);
  w.line(190, {txt(t.t("Zahlteil", "Section paiement", "Sezione pagamento"))}, 11, 18);
  // The right-hand column restarts from slip_top and skips 18 points, the same step as the title
  // line, so its first block starts just below the height of the title.
  w.set_cursor(slip_top);
  w.space(18);
  creditor_lines(330, 10);
  reference_lines(330, 10);
  slip_block(w, 330, t.t("Zusätzliche Informationen", "Informations supplémentaires", "Informazioni supplementari"),
             {txt(t.t("Rechnung ", "Facture ", "Fattura ")), w.d(kind::CASE, invoice_number)}, {}, 10);
  debtor_lines(330, 10);
  // A fixed height keeps the currency and amount under the left part of the payment section,
  // however many lines the column at 330 has taken.
  w.set_cursor(slip_top + 200);
  w.line(190, {txt(t.t("Währung   Betrag", "Monnaie   Montant", "Valuta   Importo"))}, 8, 11);
  w.line(190, {txt("CHF   "), t.amount_like(total)}, 10, 12);
}

// Lays out a statement for one employee and one month: personal details as label and value pairs,
// a table of pay lines, then sentences naming the account, the payment date and a contact. The
// employee's name, number, birth date and account come from the same drawn person, whereas the
// figures in the table are unrelated draws.
void write_salary(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Language lang = t.lang;
  const Company employer = random_company(rng, lang);
  const Person employee = random_person(rng, lang);
  const Date period = random_date(rng, 2023, 2025);
  static constexpr const char* DE_MONTHS[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                              "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  static constexpr const char* FR_MONTHS[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                              "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  static constexpr const char* IT_MONTHS[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                              "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
  // Months count from 1 and the tables from 0, so March, month 3, reads index 2. The three tables
  // must keep the same order, because one index serves all languages.
  const auto month = static_cast<std::size_t>(period.month - 1);

  t.letterhead(employer, true);
  t.address_window(LEFT, 150, t.courtesy(employee.female, true), employee);
  w.set_cursor(240);
  w.line(LEFT,
         {txt(fmt::format("{} {} ", t.t("Lohnabrechnung", "Décompte de salaire", "Conteggio salario"),
                          T(lang, DE_MONTHS[month], FR_MONTHS[month], IT_MONTHS[month]))),
          t.year_like(period.year)},
         13, 24);

  const double value_x = LEFT + 140;
  // Puts a label at the left margin and its value 140 points further right. The caller's random
  // draws happen while the argument is built, so the order of the field calls below is also the
  // order in which random numbers are used up.
  const auto field = [&](const char* label, Pieces value) {
    w.row({{LEFT, {txt(label)}}, {value_x, std::move(value)}}, 9.5, 13);
  };
  field(t.t("Personal-Nr.", "N° de collaborateur", "N. collaboratore"), {w.d(kind::CASE, rng.digits(5))});
  // The name is put together with the family name first here and does not go through full(), so
  // this document also shows a person in reversed order.
  field(t.t("Name", "Nom", "Nome"), {t.name(employee.last + " " + employee.first)});
  field(t.t("AHV-Nr.", "N° AVS", "N. AVS"), {w.d(kind::AVS, employee.avs)});
  field(t.t("Geburtsdatum", "Date de naissance", "Data di nascita"), {w.d(kind::BIRTH, numeric_date(employee.birth))});
  // The entry years end at 2022 and the pay period starts in 2023 at the earliest, so the employee
  // has always joined before the month being paid.
  field(t.t("Eintritt", "Date d'entrée", "Data d'entrata"), {t.date_like(random_date(rng, 2005, 2022), false)});
  field(t.t("Funktion", "Fonction", "Funzione"),
        {txt(t.t("Sachbearbeiter/in", "Employé/e de commerce", "Impiegato/a"))});
  // Drawing tens and multiplying keeps the percentage round: 7 becomes "70 %".
  field(t.t("Beschäftigungsgrad", "Taux d'occupation", "Grado d'occupazione"),
        {txt(fmt::format("{} %", rng.between(5, 10) * 10))});
  w.space(12);

  const std::vector<double> columns{LEFT, 300, 380, 460};
  w.row({{columns[0], {txt(t.t("Lohnart", "Genre de salaire", "Genere di salario"))}},
         {columns[1], {txt(t.t("Basis", "Base", "Base"))}},
         {columns[2], {txt(t.t("Ansatz", "Taux", "Tasso"))}},
         {columns[3], {txt(t.t("Betrag", "Montant", "Importo"))}}},
        9.5, 16);
  const std::string gross = amount(rng, 4200, 11500);
  // One pay line: its label in each language and a rate that is printed as it stands. No amount is
  // calculated from the rate.
  struct Row {
    const char* de;
    const char* fr;
    const char* it;
    const char* rate;
  };
  static constexpr Row ROWS[] = {
      {"Monatslohn", "Salaire mensuel", "Salario mensile", ""},
      {"Kinderzulage", "Allocations familiales", "Assegni familiari", ""},
      {"AHV/IV/EO", "AVS/AI/APG", "AVS/AI/IPG", "5.30 %"},
      {"ALV", "AC", "AD", "1.10 %"},
      {"NBU", "AANP", "AINP", "1.27 %"},
      {"BVG", "LPP", "LPP", ""},
  };
  // The same gross figure is repeated as the basis of each line, while the amounts are drawn
  // separately for each one. The net pay below is another independent draw, so the columns are not
  // meant to add up.
  for (const Row& r : ROWS) {
    w.row({{columns[0], {txt(T(lang, r.de, r.fr, r.it))}},
           {columns[1], {t.amount_like(gross)}},
           {columns[2], {txt(r.rate)}},
           {columns[3], {t.amount_like(amount(rng, 20, 900))}}},
          9.5, 13);
  }
  w.space(4);
  w.row({{columns[0], {txt(t.t("Nettolohn", "Salaire net", "Salario netto"))}},
         {columns[3], {t.amount_like(amount(rng, 3800, 9800))}}},
        9.5, 22);
  // The payment date is the 25th of the pay period, a day that exists in every month, so the drawn
  // day of `period` is never needed.
  w.paragraph(LEFT, RIGHT - LEFT,
              {txt(t.t("Auszahlung auf Ihr Konto ", "Versement sur votre compte ", "Versamento sul Suo conto ")),
               w.d(kind::IBAN_CH, employee.iban), txt(t.t(" am ", " le ", " il ")),
               t.date_like({25, period.month, period.year}, false), txt(".")},
              9.5, 13);
  w.space(6);
  // The contact is a whole random person of whom only the name is used, followed by a phone number
  // drawn separately. Replacing random_person with a cheaper name draw would shift the phone
  // number for the same seed. A draw of 7 prints "7.5" days.
  w.paragraph(LEFT, RIGHT - LEFT,
              {txt(t.t("Ferienguthaben per Ende Monat: ", "Solde de vacances à la fin du mois : ",
                       "Saldo vacanze a fine mese: ")),
               txt(fmt::format("{}.5 ", rng.between(2, 24))), txt(t.t("Tage.", "jours.", "giorni.")),
               txt(t.t(" Fragen zur Abrechnung beantwortet Ihnen ", " Pour toute question, veuillez contacter ",
                       " Per domande sul conteggio si rivolga a ")),
               t.name(random_person(rng, lang).full()), txt(t.t(", Telefon ", ", téléphone ", ", telefono ")),
               w.d(kind::PHONE, phone_number(rng, lang, false)), txt(".")},
              9.5, 13);
}

// Writes one of two letters between a common head and a common ending: the settlement of a car
// accident, or a new health policy with a table of insured persons. The flag `car` picks the body
// and also decides whether a claim number appears under the policy number.
void write_insurance(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Language lang = t.lang;
  const Company insurer = random_insurer(rng, lang);
  const Person holder = random_person(rng, lang);
  const Person adviser = random_person(rng, lang);
  const Date today = random_date(rng, 2023, 2025);
  const std::string policy = fmt::format("{}.{}.{}", rng.digits(2), rng.digits(3), rng.digits(3));
  // Drawn for both kinds of letter although only the accident letter prints it, so the choice
  // between the two is made at the same point of the random sequence.
  const std::string claim = fmt::format("{}-{}", today.year, rng.digits(6));
  const double width = RIGHT - LEFT;

  t.letterhead(insurer, false);
  t.address_window(LEFT, 150, t.courtesy(holder.female, true), holder);
  t.place_and_date(232, insurer.address.locality.name, today);
  w.set_cursor(258);
  w.line(LEFT, {txt(t.t("Police Nr. ", "Police n° ", "Polizza n. ")), w.d(kind::CASE, policy)}, 9.5, 12);
  const bool car = rng.chance(50);
  if (car) {
    w.line(LEFT, {txt(t.t("Schaden-Nr. ", "Sinistre n° ", "Sinistro n. ")), w.d(kind::CASE, claim)}, 9.5, 12);
  }
  w.space(8);
  if (car) {
    // Kept in a variable because the subject line and the sentence about the police report must
    // name the same day.
    const Date accident = random_date(rng, today.year - 1, today.year);
    w.line(
        LEFT,
        {txt(t.t("Ihr Schadenfall vom ", "Votre sinistre du ", "Il Suo sinistro del ")), t.date_like(accident, true)},
        11.5, 18);
    w.line(LEFT, t.salutation(holder));
    w.space(4);
    static constexpr const char* CARS[] = {"VW Golf", "Skoda Octavia", "Toyota Yaris", "BMW 320d", "Renault Clio"};
    // The pieces are run together as one text, so the literals carry the spaces and punctuation
    // between them. The car name is wrapped in std::string because two C strings cannot be joined
    // with +.
    w.paragraph(LEFT, width,
                {txt(t.t("Wir beziehen uns auf Ihre Schadenmeldung betreffend Ihr Fahrzeug ",
                         "Nous nous référons à votre déclaration de sinistre concernant votre véhicule ",
                         "Facciamo riferimento alla Sua notifica di sinistro relativa al Suo veicolo ")),
                 txt(std::string(rng.pick(std::span<const char* const>(CARS))) +
                     t.t(" mit dem Kontrollschild ", " immatriculé ", " targato ")),
                 w.d(kind::PLATE, plate(rng, lang)),
                 txt(t.t(". Gemäss Polizeirapport ereignete sich der Unfall am ",
                         ". Selon le rapport de police, l'accident s'est produit le ",
                         ". Secondo il rapporto di polizia l'incidente è avvenuto il ")),
                 t.date_like(accident, true), txt(t.t(" in ", " à ", " a ")), txt(random_place(rng, lang) + ".")});
    w.space(5);
    // The driver is always drawn as a woman because the sentence is feminine in all three
    // languages ("Die Lenkerin", "née", "nata"). She takes the holder's family name, and her birth
    // date is written out instead of numeric as in the tables.
    w.paragraph(
        LEFT, width,
        {txt(t.t("Die Lenkerin des Fahrzeugs, ", "La conductrice du véhicule, ", "La conducente del veicolo, ")),
         t.name(random_first_name(rng, lang, true) + " " + holder.last),
         txt(t.t(", geboren am ", ", née le ", ", nata il ")),
         w.d(kind::BIRTH, written_date(random_date(rng, 1960, 2004), lang)),
         txt(t.t(", wurde dabei nicht verletzt. Wir haben den Schaden auf CHF ",
                 ", n'a pas été blessée. Nous avons fixé le dommage à CHF ",
                 ", non è rimasta ferita. Abbiamo fissato il danno a CHF ")),
         t.amount_like(amount(rng, 900, 24000)),
         txt(t.t(" festgesetzt. Die Auszahlung erfolgt auf Ihr Konto ",
                 ". Le versement sera effectué sur votre compte ", ". Il versamento avverrà sul Suo conto ")),
         w.d(kind::IBAN_CH, holder.iban), txt(".")});
  } else {
    // The policy is for the year after the letter, so a letter from 2024 announces 2025; the
    // paragraph below has to use the same year.
    w.line(LEFT,
           {txt(t.t("Ihre Krankenversicherung ", "Votre assurance-maladie ", "La Sua assicurazione malattie ")),
            t.year_like(today.year + 1)},
           11.5, 18);
    w.line(LEFT, t.salutation(holder));
    w.space(4);
    w.paragraph(LEFT, width,
                Pieces{txt(t.t("Gerne senden wir Ihnen die neue Police für das Jahr ",
                               "Nous avons le plaisir de vous remettre la nouvelle police pour l'année ",
                               "Le inviamo volentieri la nuova polizza per l'anno ")),
                       t.year_like(today.year + 1),
                       txt(t.t(". Versichert sind die folgenden Personen:", ". Les personnes suivantes sont assurées :",
                               ". Sono assicurate le seguenti persone:"))});
    w.space(6);
    const std::vector<double> columns{LEFT, LEFT + 90, LEFT + 170, LEFT + 260, LEFT + 370};
    w.row({{columns[0], {txt(t.t("Name", "Nom", "Cognome"))}},
           {columns[1], {txt(t.t("Vorname", "Prénom", "Nome"))}},
           {columns[2], {txt(t.t("Geburtsdatum", "Date de naissance", "Data di nascita"))}},
           {columns[3], {txt(t.t("AHV-Nr.", "N° AVS", "N. AVS"))}},
           {columns[4], {txt(t.t("Prämie CHF", "Prime CHF", "Premio CHF"))}}},
          9, 15);
    const int members = rng.between(2, 5);
    // Row 0 is the policy holder with their own first name and birth date. Row 1 is an adult born
    // between 1950 and 1995, and later rows are born between 2005 and 2022, which makes the table
    // look like a family under one surname. The AVS number is drawn afresh for each row, the first
    // included.
    for (int i = 0; i < members; ++i) {
      const bool female = i == 0 ? holder.female : rng.chance(50);
      const std::string first = i == 0 ? holder.first : random_first_name(rng, lang, female);
      const Date birth = i == 0 ? holder.birth : random_date(rng, i == 1 ? 1950 : 2005, i == 1 ? 1995 : 2022);
      w.row({{columns[0], {t.name(holder.last)}},
             {columns[1], {t.name(first)}},
             {columns[2], {w.d(kind::BIRTH, numeric_date(birth))}},
             {columns[3], {w.d(kind::AVS, avs_number(rng))}},
             {columns[4], {t.amount_like(amount(rng, 90, 690))}}},
            9, 13);
    }
    w.space(8);
    // Pieces is spelled out because a bare braced list cannot be the left operand of +, which
    // appends the filler text.
    w.paragraph(LEFT, width,
                Pieces{txt(t.t("Die Prämien werden wie bisher monatlich von Ihrem Konto ",
                               "Les primes seront comme jusqu'ici débitées mensuellement de votre compte ",
                               "I premi saranno addebitati come finora mensilmente sul Suo conto ")),
                       w.d(kind::IBAN_CH, holder.iban), txt(t.t(" abgebucht. ", ". ", ". "))} +
                    t.filler(1));
  }
  w.space(5);
  // This ending serves both letters, so its wording must fit an accident as well as a health
  // policy. The adviser is named in person, but the phone number is the insurer's.
  w.paragraph(LEFT, width,
              {txt(t.t("Bitte beachten Sie die Anzeigepflicht nach ", "Veuillez noter l'obligation d'aviser selon l'",
                       "Le ricordiamo l'obbligo di notifica secondo l'")),
               t.law_like(t.t("Art. 38 VVG", "art. 38 LCA", "art. 38 LCA")),
               txt(t.t(". Ihr Berater ", ". Votre conseiller ", ". Il Suo consulente ")), t.name(adviser.full()),
               txt(t.t(" ist erreichbar unter ", " est joignable au ", " è raggiungibile al numero ")),
               w.d(kind::PHONE, insurer.phone), txt(t.t(" oder ", " ou à ", " o all'indirizzo ")),
               w.d(kind::EMAIL,
                   [&] {
                     // Joins the adviser's mailbox name, up to but not including the '@', to the
                     // insurer's domain from the '@' on, so the contact appears to work for the
                     // insurer. The insurer's address must contain an '@', since substr throws
                     // std::out_of_range when find returns npos.
                     std::string mail = adviser.email.substr(0, adviser.email.find('@'));
                     return mail + insurer.email.substr(insurer.email.find('@'));
                   }()),
               txt(".")});
  // The adviser named in the paragraph above also signs the letter, so both places refer to the
  // same person.
  t.closing(insurer, adviser, t.t("Kundenberatung", "Service clientèle", "Consulenza clienti"));
}

}  // namespace quarvelo::testing::corpus
