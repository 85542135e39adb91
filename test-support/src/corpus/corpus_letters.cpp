// Business letters and court rulings.

#include <fmt/format.h>

#include "corpus/corpus_templates.hpp"

namespace quarvelo::testing::corpus {
namespace {

// Returns a random job title in the document's language and in the form that fits `female`. The
// result points to a string literal, so the caller may keep it without copying.
const char* function_of(Templates& t, bool female) {
  static constexpr const char* DE_M[] = {"Geschäftsführer", "Sachbearbeiter", "Leiter Buchhaltung", "Mandatsleiter"};
  static constexpr const char* DE_F[] = {"Geschäftsführerin", "Sachbearbeiterin", "Leiterin Buchhaltung",
                                         "Mandatsleiterin"};
  static constexpr const char* FR_M[] = {"Directeur", "Gestionnaire", "Responsable comptabilité", "Chef de projet"};
  static constexpr const char* FR_F[] = {"Directrice", "Gestionnaire", "Responsable comptabilité", "Cheffe de projet"};
  static constexpr const char* IT_M[] = {"Direttore", "Collaboratore amministrativo", "Responsabile contabilità",
                                         "Capoprogetto"};
  static constexpr const char* IT_F[] = {"Direttrice", "Collaboratrice amministrativa", "Responsabile contabilità",
                                         "Capoprogetto"};
  // Taking spans lets one lambda serve all the lists whatever their length. Only the chosen list
  // is drawn from, so the masculine and feminine lists need not match entry by entry; French, for
  // one, has "Gestionnaire" in both.
  const auto pick = [&](std::span<const char* const> m, std::span<const char* const> f) {
    return female ? t.rng.pick(f) : t.rng.pick(m);
  };
  switch (t.lang) {
    case Language::De: return pick(DE_M, DE_F);
    case Language::Fr: return pick(FR_M, FR_F);
    case Language::It: return pick(IT_M, IT_F);
  }
  // Reached only if `lang` holds none of the three values above; the title is then empty.
  return "";
}

}  // namespace

// Writes one business letter about a tenancy. `sender` supplies the letterhead, the place, the
// account and the closing, and `to` supplies the address window, the salutation and the rented
// flat, so the parts of the letter fit together. Several blocks are optional and the subject line
// has three variants, which varies both the layout and the mix of values from one letter to the
// next.
void write_letter(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Language lang = t.lang;
  const Company sender = random_company(rng, lang);
  const Person to = random_person(rng, lang);
  const Person signer = random_person(rng, lang);
  const Date today = random_date(rng, 2023, 2025);

  t.letterhead(sender, rng.chance(70));
  t.address_window(LEFT, 150, t.courtesy(to.female, true), to);
  t.place_and_date(232, sender.address.locality.name, today);
  // The body starts at this fixed height, below the place and date at 232, whatever the letterhead
  // and address window did to the cursor.
  w.set_cursor(262);
  if (rng.chance(50)) {
    w.line(LEFT, {txt(t.t("Kundennummer: ", "N° de client : ", "N. cliente: ")), w.d(kind::CASE, rng.digits(6))});
  }
  w.space(6);
  // Earlier correspondence is dated in the year before the letter, so it always precedes it: a
  // letter from 2024 refers to mail from 2023.
  const int year = today.year - 1;
  // below(3) leaves the value 2 for the default branch, the notice of termination. Only the second
  // variant draws a date, so the later draws depend on the branch taken.
  switch (rng.below(3)) {
    case 0:
      w.line(LEFT, {txt(t.t("Jahresabrechnung ", "Décompte annuel ", "Conteggio annuale ")), t.year_like(year)}, 11.5,
             18);
      break;
    case 1:
      w.line(LEFT,
             {txt(t.t("Ihre Anfrage vom ", "Votre demande du ", "Sua richiesta del ")),
              t.date_like(random_date(rng, year, year), true)},
             11.5, 18);
      break;
    default:
      w.line(LEFT,
             {txt(t.t("Kündigung des Mietvertrags", "Résiliation du bail", "Disdetta del contratto di locazione"))},
             11.5, 18);
  }
  w.line(LEFT, t.salutation(to));
  w.space(4);

  const double width = RIGHT - LEFT;
  const Date received = random_date(rng, year, year);
  // The explicit Pieces{...} is needed because a bare braced list cannot be an operand of +. The
  // filler sentence is joined to the same paragraph, so the date sits inside running text.
  w.paragraph(LEFT, width,
              Pieces{txt(t.t("Wir bedanken uns für Ihr Schreiben vom ", "Nous accusons réception de votre courrier du ",
                             "Facciamo seguito alla Sua lettera del ")),
                     t.date_like(received, true),
                     txt(t.t(" und die beigelegten Unterlagen. ", " et vous en remercions. ",
                             " e La ringraziamo per la documentazione inviata. "))} +
                  t.filler(1));
  w.space(5);
  // Mixes an address, two dates, an amount and an account number in one paragraph. The fixed text
  // is cut into short pieces so that each language keeps its own word order: German puts the verb
  // after the account number, so its last piece is " zu überweisen.", while French and Italian
  // need only the full stop.
  w.paragraph(LEFT, width,
              Pieces{txt(t.t("Ihr Mietvertrag für die Wohnung an der ", "Votre bail pour l'appartement sis ",
                             "Il contratto di locazione per l'appartamento in "))} +
                  t.address_inline(to.home) +
                  Pieces{txt(t.t(" endet am ", " prend fin le ", " scade il ")),
                         t.date_like(random_date(rng, today.year, today.year + 1), true), txt(". "),
                         txt(t.t("Der offene Betrag von CHF ", "Le montant de CHF ", "L'importo di CHF ")),
                         t.amount_like(amount(rng, 80, 4800)),
                         txt(t.t(" ist bis zum ", " est à verser d'ici au ", " è da versare entro il ")),
                         t.date_like(random_date(rng, today.year, today.year), true),
                         txt(t.t(" auf unser Konto ", " sur notre compte ", " sul nostro conto ")),
                         w.d(kind::IBAN_CH, sender.iban), txt(t.t(" zu überweisen.", ".", "."))});
  w.space(5);
  // Phone and e-mail are taken from this same person, so the contact details belong to the name
  // printed before them.
  const Person colleague = random_person(rng, lang);
  w.paragraph(LEFT, width,
              {txt(t.t("Bei Fragen steht Ihnen ", "Pour toute question, ", "Per qualsiasi domanda ")),
               txt(colleague.female ? t.t("Frau ", "Madame ", "la signora ") : t.t("Herr ", "Monsieur ", "il signor ")),
               t.name(colleague.full()),
               txt(t.t(" gerne zur Verfügung (Telefon ", " se tient volontiers à votre disposition au ",
                       " resta volentieri a Sua disposizione al numero ")),
               w.d(kind::PHONE, colleague.phone), txt(t.t(", E-Mail ", " ou par courriel à ", " o all'indirizzo ")),
               w.d(kind::EMAIL, colleague.email), txt(t.t(").", ".", "."))});
  if (rng.chance(50)) {
    w.space(5);
    // Only the first name of this person is used. Joined to the recipient's surname, it reads as a
    // member of the same household, and it is passed to name() as one full name.
    const Person spouse = random_person(rng, lang);
    w.paragraph(LEFT, width,
                Pieces{txt(t.t("Wie mit ", "Comme convenu avec ", "Come concordato con ")),
                       t.name(spouse.first + " " + to.last),
                       txt(t.t(" telefonisch besprochen, senden wir die Unterlagen an Ihre neue Adresse. ",
                               " par téléphone, nous enverrons les documents à votre nouvelle adresse. ",
                               " per telefono, invieremo i documenti al Suo nuovo indirizzo. "))} +
                    t.filler(1));
  }
  // The title is chosen from the signer's own sex, so it agrees with the name in the closing.
  t.closing(sender, signer, function_of(t, signer.female));
  if (rng.chance(50)) {
    w.space(10);
    const Person copy = random_person(rng, lang);
    // Prints the name and only the locality of the home, still tagged as an address, so a town
    // name on its own also occurs under that kind.
    w.line(LEFT,
           {txt(t.t("Kopie an: ", "Copie à : ", "Copia a: ")), t.name(copy.full()), txt(", "),
            w.d(kind::ADDRESS, copy.home.locality.name)},
           8.5, 11);
  }
}

namespace {

// Names and case numbers of one appeal court and the court below it. random_court() fills the
// fields by position and they are all strings, so a changed field order would still compile and
// silently swap values. Reorder the fields and the braced lists together.
struct Court {
  std::string name;
  std::string chamber;
  std::string place;
  std::string case_number;
  std::string lower_case_number;
  std::string lower_court;
};

// Picks a court that fits the language and makes up case numbers in that court's own pattern.
// Names, place and lower court are returned as one set, so a ruling cannot mix the courts of two
// cantons.
Court random_court(Templates& t) {
  Rng& rng = t.rng;
  switch (t.lang) {
    case Language::De: {
      // Each row holds the canton and then the town used as the court's place. They differ for
      // Aargau, which gives "Obergericht des Kantons Aargau" in Aarau, and for Thurgau, which
      // gives Frauenfeld. The second column also completes the name of the labour court.
      static constexpr const char* CANTONS[][2] = {
          {"Zürich", "Zürich"},         {"Bern", "Bern"},          {"Luzern", "Luzern"}, {"Aargau", "Aarau"},
          {"St. Gallen", "St. Gallen"}, {"Thurgau", "Frauenfeld"}, {"Zug", "Zug"}};
      // std::size counts the rows, here 7, not the 14 strings, so the index stays within the table
      // when rows are added or removed.
      const auto& c = CANTONS[rng.below(std::size(CANTONS))];
      // The two-digit year and the four digits are joined without a separator: 22 and "3157" give
      // "LA223157-O/U".
      return {fmt::format("Obergericht des Kantons {}", c[0]),
              rng.chance(50) ? "I. Zivilkammer" : "II. Zivilkammer",
              c[1],
              fmt::format("LA{}{}-O/U", rng.between(20, 24), rng.digits(4)),
              fmt::format("AN{}{}", rng.between(19, 23), rng.digits(4)),
              fmt::format("Arbeitsgericht {}", c[1])};
    }
    case Language::Fr: {
      // French has two courts with different number patterns. Geneva separates the parts with
      // slashes, as in "C/48213/2022", while Vaud uses a prefix and a dot, as in "PT21.482137".
      if (rng.chance(50)) {
        return {"Cour de justice de la République et canton de Genève",
                "Chambre des prud'hommes",
                "Genève",
                fmt::format("C/{}/{}", rng.digits(5), rng.between(2021, 2024)),
                fmt::format("JTPH/{}/{}", rng.between(100, 450), rng.between(2021, 2023)),
                "Tribunal des prud'hommes"};
      }
      return {"Tribunal cantonal du canton de Vaud",
              "Cour d'appel civile",
              "Lausanne",
              fmt::format("PT{}.{}", rng.between(20, 23), rng.digits(6)),
              fmt::format("JS{}.{}", rng.between(19, 22), rng.digits(6)),
              "Tribunal de prud'hommes de Lausanne"};
    }
    case Language::It:
      // There is one Italian-language court, so only the numbers vary.
      return {"Tribunale d'appello del Cantone Ticino",
              "Seconda Camera civile",
              "Lugano",
              fmt::format("12.{}.{}", rng.between(2021, 2024), rng.between(10, 199)),
              fmt::format("OA.{}.{}", rng.between(2020, 2023), rng.between(10, 299)),
              "Pretura di Lugano"};
  }
  return {};
}

}  // namespace

// Writes an appeal ruling in an employment dispute, from the title block through parties, facts
// and considerations to the decision and signatures. The people and the court are drawn once at
// the top and named again later, in full at first and then often by surname alone, so the same
// person appears in several forms. The outcome is fixed: the claimant appeals and loses, and the
// wording of the later sections relies on that.
void write_ruling(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Language lang = t.lang;
  const Court court = random_court(t);
  const Date decided = random_date(rng, 2023, 2025);
  // Declarators in one declaration are initialised from left to right, so the judges are drawn
  // before the clerk.
  const Person judge = random_person(rng, lang), judge2 = random_person(rng, lang), clerk = random_person(rng, lang);
  const Person claimant = random_person(rng, lang);
  const Person lawyer = random_person(rng, lang), lawyer2 = random_person(rng, lang);
  const Person witness = random_person(rng, lang);
  const Company employer = random_company(rng, lang);
  const double width = RIGHT - LEFT;

  w.line(LEFT, {t.authority_like(court.name)}, 12, 16);
  w.line(LEFT, {txt(court.chamber)}, 10, 22);
  w.line(LEFT, {txt(t.t("Geschäfts-Nr.: ", "N° de la cause : ", "Incarto n. ")), w.d(kind::CASE, court.case_number)});
  w.space(10);
  w.line(LEFT, {txt(t.t("Urteil vom ", "Arrêt du ", "Sentenza del ")), t.date_like(decided, true)}, 13, 24);
  // The page on which this ruling begins. It is read before the header is installed, so that
  // numbering can start at 1 even if the writer already holds other pages.
  const std::uint32_t first_page = w.page_count();
  // `court` and `first_page` are captured by value because both are locals, and the callback must
  // stay usable if it runs after this function has returned. With a first page of 5, a page count
  // of 6 prints "- 2 -".
  w.set_page_header([court, first_page](CorpusWriter& writer) {
    writer.place(LEFT, TOP, {writer.d(kind::CASE, court.case_number)}, 8.5);
    writer.place_right(RIGHT, TOP, {txt(fmt::format("- {} -", writer.page_count() - first_page + 1))}, 8.5);
    // Moves the cursor below the header line, so that the text of the page does not run into it.
    writer.set_cursor(TOP + 30);
  });

  const bool judge_female = judge.female, clerk_female = clerk.female;
  // The presiding judge appears with an initial in German and with the full name otherwise. The
  // signature row at the end repeats the same choice, and the two must be changed together to keep
  // the name spelled alike.
  w.paragraph(
      LEFT, width,
      {txt(t.t("Mitwirkend: ", "Composition : ", "Composta da: ")),
       txt(t.t(judge_female ? "Oberrichterin lic. iur. " : "Oberrichter lic. iur. ",
               judge_female ? "Madame " : "Monsieur ", judge_female ? "giudice " : "giudice ")),
       t.name(lang == Language::De ? judge.initial_and_last() : judge.full()),
       txt(t.t(judge_female ? ", Vorsitzende, " : ", Vorsitzender, ", judge_female ? ", présidente; " : ", président; ",
               judge_female ? ", presidente; " : ", presidente; ")),
       txt(t.t("Oberrichter Dr. iur. ", "juge ", "giudice ")), t.name(judge2.full()),
       txt(t.t(clerk_female ? " sowie Gerichtsschreiberin MLaw " : " sowie Gerichtsschreiber MLaw ",
               clerk_female ? "; Madame " : "; Monsieur ", clerk_female ? "; segretaria " : "; segretario ")),
       t.name(clerk.full()), txt(t.t("", clerk_female ? ", greffière." : ", greffier.", "."))});
  w.space(10);
  w.line(LEFT, {txt(t.t("in Sachen", "dans la cause", "nella causa"))});
  w.space(4);
  const bool f = claimant.female;
  const Pieces home = t.address_inline(claimant.home);
  // Built step by step because the address is itself a list of pieces: it is inserted before the
  // closing comma, and the whole is then set as one paragraph. The birth date is written with
  // written_date() in the document's language, not as a numeric date as on the forms.
  Pieces party{
      t.name(claimant.full()),
      txt(t.t(", geboren am ", f ? ", née le " : ", né le ", f ? ", nata il " : ", nato il ")),
      w.d(kind::BIRTH, written_date(claimant.birth, lang)),
      txt(t.t(", von ", ", originaire de ", ", attinente di ")),
      w.d(kind::ADDRESS, claimant.origin),
      txt(t.t(", wohnhaft ", f ? ", domiciliée " : ", domicilié ", f ? ", domiciliata in " : ", domiciliato in "))};
  party.insert(party.end(), home.begin(), home.end());
  party.push_back(txt(","));
  // The party blocks are indented by 30, and the width shrinks by the same amount to keep the
  // right margin.
  w.paragraph(LEFT + 30, width - 30, party);
  // The claimant is also the appellant, which is why the dismissal of the appeal below goes
  // against this party.
  w.line(LEFT + 30, {txt(t.t(f ? "Klägerin und Berufungsklägerin," : "Kläger und Berufungskläger,",
                             f ? "demanderesse et appelante," : "demandeur et appelant,",
                             f ? "attrice e appellante," : "attore e appellante,"))});
  // The lawyer's home address serves as the office address.
  const Pieces lawyer_office = t.address_inline(lawyer.home);
  Pieces represented{
      txt(t.t(lawyer.female ? "vertreten durch Rechtsanwältin Dr. iur. " : "vertreten durch Rechtsanwalt Dr. iur. ",
              lawyer.female ? "représentée par Me " : "représenté par Me ",
              lawyer.female ? "patrocinata dall'avv. " : "patrocinato dall'avv. ")),
      t.name(lawyer.full()), txt(", ")};
  represented.insert(represented.end(), lawyer_office.begin(), lawyer_office.end());
  represented.push_back(txt(","));
  w.paragraph(LEFT + 30, width - 30, represented);
  w.space(6);
  w.line(LEFT, {txt(t.t("gegen", "contre", "contro"))});
  w.space(4);
  // The defendant is a company, for which all three languages use the feminine form here, so its
  // role line needs no choice by sex.
  Pieces other{t.company(employer.name), txt(", ")};
  const Pieces seat = t.address_inline(employer.address);
  other.insert(other.end(), seat.begin(), seat.end());
  other.push_back(txt(","));
  w.paragraph(LEFT + 30, width - 30, other);
  w.line(LEFT + 30,
         {txt(t.t("Beklagte und Berufungsbeklagte,", "défenderesse et intimée,", "convenuta e appellata,"))});
  w.paragraph(LEFT + 30, width - 30,
              {txt(t.t("vertreten durch Rechtsanwalt lic. iur. ", "représentée par Me ", "patrocinata dall'avv. ")),
               t.name(lawyer2.full()), txt(t.t(", ", ", avocat à ", ", ")),
               w.d(kind::ADDRESS, lawyer2.home.locality.name), txt(",")});
  w.space(8);
  // Falls one or two calendar years before the appeal ruling, so the order of the two decisions
  // holds: a ruling from 2024 gives 2022 or 2023.
  const Date lower_date = random_date(rng, decided.year - 2, decided.year - 1);
  w.paragraph(LEFT, width,
              {txt(t.t("betreffend arbeitsrechtliche Forderung (Berufung gegen ein Urteil des ",
                       "concernant une créance découlant du contrat de travail (appel contre le jugement du ",
                       "in materia di contratto di lavoro (appello contro la decisione della ")),
               t.authority_like(court.lower_court), txt(t.t(" vom ", " du ", " del ")), t.date_like(lower_date, true),
               txt(", "), txt(t.t("Geschäfts-Nr. ", "", "inc. ")), w.d(kind::CASE, court.lower_case_number), txt(")")});
  w.space(12);

  // The facts, with the parties named again by surname and with dates that are not birth dates.
  w.line(LEFT, {txt(t.t("Sachverhalt:", "En fait :", "Ritenuto in fatto:"))}, 11, 16);
  // The ranges do not overlap, so the hiring always comes before the dismissal.
  const Date hired = random_date(rng, 2008, 2019), fired = random_date(rng, 2020, 2022);
  const std::string job = t.t("Chauffeur", "chauffeur", "autista");
  // fmt::runtime is needed because the sentence is chosen at run time, and fmt otherwise wants a
  // format string it can check while compiling. The check is lost here, so each translation must
  // keep its single {} for the job; a second one would throw when the ruling is written.
  w.paragraph(LEFT, width,
              Pieces{txt(t.t("A. ", "A. ", "A. ")),
                     txt(t.t(f ? "Frau " : "Herr ", f ? "Madame " : "Monsieur ", f ? "La signora " : "Il signor ")),
                     t.name(claimant.last), txt(t.t(" war ab dem ", " a été engagé dès le ", " è stato assunto dal ")),
                     t.date_like(hired, true),
                     txt(fmt::format(fmt::runtime(t.t(" bei der Beklagten als {} angestellt. ",
                                                      " par la défenderesse en qualité de {}. ",
                                                      " dalla convenuta in qualità di {}. ")),
                                     job)),
                     txt(t.t("Am ", "Le ", "Il ")), t.date_like(fired, true),
                     txt(t.t(" kündigte die Beklagte das Arbeitsverhältnis fristlos.",
                             ", la défenderesse a résilié le contrat avec effet immédiat.",
                             " la convenuta ha disdetto il rapporto di lavoro con effetto immediato.")),
                     txt(" ")} +
                  t.filler(2));
  w.space(6);
  // The claimed interest runs from `fired`, the same day on which the facts above say the
  // employment ended.
  w.paragraph(
      LEFT, width,
      Pieces{txt("B. "), txt(t.t("Mit Klage vom ", "Par demande du ", "Con petizione del ")),
             t.date_like(random_date(rng, fired.year, fired.year + 1), true),
             txt(t.t(" verlangte die klagende Partei CHF ", ", la partie demanderesse a conclu au paiement de CHF ",
                     " la parte attrice ha chiesto il pagamento di CHF ")),
             t.amount_like(amount(rng, 8000, 85000)),
             txt(t.t(" brutto nebst Zins zu 5 % seit ", " brut avec intérêts à 5 % dès le ",
                     " lordi oltre interessi del 5 % dal ")),
             t.date_like(fired, false), txt(". ")} +
          t.filler(2));
  w.space(6);
  // The witness is introduced with full name and town here, and returns by surname alone in the
  // third consideration.
  w.paragraph(LEFT, width,
              Pieces{txt(t.t("C. Die Zeugin ", "C. Le témoin ", "C. La testimone ")), t.name(witness.full()),
                     txt(t.t(", wohnhaft in ", ", domicilié à ", ", domiciliata a ")),
                     w.d(kind::ADDRESS, witness.home.locality.name),
                     txt(t.t(", sagte aus, ", ", a déclaré que ", ", ha dichiarato che ")), t.name(claimant.last),
                     txt(t.t(" habe die Weisungen der Vorgesetzten mehrmals missachtet. ",
                             " n'avait pas respecté les instructions à plusieurs reprises. ",
                             " non aveva rispettato più volte le istruzioni dei superiori. "))} +
                  t.filler(2));
  w.space(12);

  w.line(LEFT, {txt(t.t("Erwägungen:", "En droit :", "Considerato in diritto:"))}, 11, 16);
  // Each section starts with its number and two units of filler. Section 1 stays that way, while
  // sections 2 to 4 get an added passage before the paragraph is written at the end of the pass.
  for (int section = 1; section <= 4; ++section) {
    Pieces paragraph = Pieces{txt(fmt::format("{}. ", section))} + t.filler(2);
    // Adds a statute article in the style of each language and a reference to a published
    // decision, both through law_like(). Draws of 131 and 245 give "BGE 131 III 245", with the
    // same abbreviation in all three languages.
    if (section == 2) {
      paragraph.push_back(txt(t.t(" Nach ", " Selon l'", " Secondo l'")));
      paragraph.push_back(t.law_like(t.t("Art. 337 Abs. 1 OR", "art. 337 al. 1 CO", "art. 337 cpv. 1 CO")));
      paragraph.push_back(
          txt(t.t(" kann der Arbeitgeber das Arbeitsverhältnis aus wichtigen Gründen jederzeit auflösen (",
                  ", l'employeur peut résilier immédiatement le contrat pour de justes motifs (",
                  " il datore di lavoro può recedere immediatamente dal contratto per cause gravi (")));
      paragraph.push_back(t.law_like(fmt::format("BGE {} III {}", rng.between(120, 149), rng.between(10, 600))));
      paragraph.push_back(txt(t.t(" E. 4.1). ", " consid. 4.1). ", " consid. 4.1). ")));
      paragraph = paragraph + t.filler(1);
    }
    // Weighs the witness statement from part C of the facts, so it must name the same witness and
    // claimant.
    if (section == 3) {
      paragraph.push_back(txt(t.t(" Die Aussagen von ", " Les déclarations de ", " Le dichiarazioni di ")));
      paragraph.push_back(t.name(witness.last));
      paragraph.push_back(txt(t.t(" sind glaubhaft; ", " sont crédibles; ", " sono credibili; ")));
      paragraph.push_back(t.name(claimant.last));
      paragraph.push_back(txt(
          t.t(" vermag sie nicht zu entkräften. ", " ne parvient pas à les infirmer. ", " non riesce a smentirle. ")));
      paragraph = paragraph + t.filler(2);
    }
    // Costs go to the losing party without a name, which fits the dismissed appeal below.
    if (section == 4) {
      paragraph.push_back(txt(t.t(" Die Gerichtskosten von CHF ", " Les frais judiciaires, arrêtés à CHF ",
                                  " Le spese giudiziarie di CHF ")));
      paragraph.push_back(t.amount_like(amount(rng, 800, 9000)));
      paragraph.push_back(
          txt(t.t(" sind der unterliegenden Partei aufzuerlegen.", ", sont mis à la charge de la partie qui succombe.",
                  " sono poste a carico della parte soccombente.")));
    }
    w.paragraph(LEFT, width, paragraph);
    w.space(6);
  }
  w.space(6);
  w.line(LEFT,
         {txt(t.t("Demnach erkennt das Obergericht:", "Par ces motifs, la Cour prononce :",
                  "Per questi motivi, la Camera decide:"))},
         11, 16);
  w.paragraph(LEFT, width,
              {txt(t.t("1. Die Berufung wird abgewiesen.", "1. L'appel est rejeté.", "1. L'appello è respinto."))});
  // Names the same lower court as the subject paragraph, so one authority occurs twice with
  // identical spelling.
  w.paragraph(LEFT, width,
              {txt(t.t("2. Schriftliche Mitteilung an die Parteien sowie an ",
                       "2. Le présent arrêt est communiqué aux parties et au ", "2. Intimazione alle parti e alla ")),
               t.authority_like(court.lower_court), txt(".")});
  w.space(16);
  w.keep(60);
  w.line(LEFT, {txt(court.place + ", "), t.date_like(decided, true)});
  w.space(8);
  // Titles on the left and at LEFT + 250; the row of names below uses the same two positions, so
  // each name stands under its title.
  w.row({{LEFT,
          {txt(t.t(judge_female ? "Die Vorsitzende:" : "Der Vorsitzende:",
                   judge_female ? "La présidente :" : "Le président :", "Il presidente:"))}},
         {LEFT + 250,
          {txt(t.t(clerk_female ? "Die Gerichtsschreiberin:" : "Der Gerichtsschreiber:",
                   clerk_female ? "La greffière :" : "Le greffier :",
                   clerk_female ? "La segretaria:" : "Il segretario:"))}}});
  w.space(16);
  // Academic titles are printed only in German. In the other languages the piece is empty and the
  // name starts the column.
  w.row(
      {{LEFT, {txt(t.t("lic. iur. ", "", "")), t.name(lang == Language::De ? judge.initial_and_last() : judge.full())}},
       {LEFT + 250, {txt(t.t("MLaw ", "", "")), t.name(clerk.full())}}});
}

}  // namespace quarvelo::testing::corpus
