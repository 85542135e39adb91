// Land-register extracts whose easements name the benefited or burdened parcel in running text, the
// parcel number often carried over to the next line, and whose charges name a parcel right before a
// postcode and its locality.

#include <fmt/format.h>

#include "corpus/corpus_numbers.hpp"

namespace quarvelo::testing::corpus {
namespace {

const std::vector<std::string> NOT_A_POSTCODE{"npa_ch"};

std::string parcel_number(Rng& rng) { return std::to_string(rng.between(12, 4999)); }

// The office's heading with its post-office box: Grundbuchamt X, Postfach 1523, 8021 Zürich.
void office_heading(Templates& t, const Locality& office) {
  CorpusWriter& w = t.w;
  w.line(LEFT,
         {t.authority_like(
             fmt::format("{} {}", t.t("Grundbuchamt", "Registre foncier de", "Ufficio dei registri di"), office.name))},
         12, 15);
  post_office_box_lines(t, t.rng.between(1, 9999), fmt::format("{} {}", office.postcode, office.name), 9, 20);
}

// The words that name the other parcel of an easement, before and after the line break.
struct EasementWording {
  const char* burden;   // Last: Fuss- und Fahrwegrecht ...
  const char* towards;  // zugunsten / en faveur du / a favore del
  const char* number;   // Nr. / n° / n.
  const char* plan;     // , gemäss Plan vom
};

EasementWording benefit_wording(Templates& t) {
  static constexpr EasementWording DE{"Last: Fuss- und Fahrwegrecht, unbeschränkt, mit Unterhaltspflicht nach Nutzung,",
                                      "zugunsten", "Nr.", ", gemäss Plan vom "};
  static constexpr EasementWording FR{
      "Charge : servitude de passage à pied et pour tous véhicules, entretien selon l'usage,", "en faveur du", "n°",
      ", selon plan du "};
  static constexpr EasementWording IT{"Onere: diritto di passo pedonale e veicolare, manutenzione secondo l'uso,",
                                      "a favore del", "n.", ", secondo il piano del "};
  return t.lang == Language::De ? DE : t.lang == Language::Fr ? FR : IT;
}

EasementWording burden_wording(Templates& t) {
  static constexpr EasementWording DE{"Recht: Näherbaurecht für Garage und Gartenhaus, Grenzabstand 1.5 m,", "zulasten",
                                      "Nr.", ", gemäss Vertrag vom "};
  static constexpr EasementWording FR{"Droit : droit de construire à distance réduite pour un garage,",
                                      "à la charge du", "n°", ", selon acte du "};
  static constexpr EasementWording IT{"Diritto: diritto di costruire a distanza ridotta per un'autorimessa,",
                                      "a carico del", "n.", ", secondo l'atto del "};
  return t.lang == Language::De ? DE : t.lang == Language::Fr ? FR : IT;
}

// One easement wrapped as a paragraph, broken where the wrap breaks it: before the number word,
// between the number word and the number, or after the parcel word.
void easement(Templates& t, const EasementWording& wording, double x) {
  CorpusWriter& w = t.w;
  const int parcel = w.datum(kind::PARCEL);
  const std::string number = parcel_number(t.rng);
  const Piece date = t.date_like(random_date(t.rng, 1960, 2020), false);
  const std::string parcel_word = t.t("Grundstück", "bien-fonds", "fondo");
  const double width = RIGHT - x;
  std::string first = fmt::format("{} {}", wording.burden, wording.towards);
  Pieces rest{{number, parcel, -1}, txt(wording.plan), date};
  switch (t.rng.below(3)) {
    case 0: rest.insert(rest.begin(), txt(std::string(wording.number) + " ")); break;
    case 1: first += std::string(" ") + wording.number; break;
    default: first += " " + parcel_word; rest.insert(rest.begin(), txt(std::string(wording.number) + " "));
  }
  w.keep(40);
  w.paragraph(x, width, {txt(first)});
  w.paragraph(x, width, rest);
  w.space(4);
}

}  // namespace

void write_easements(Templates& t) {
  Rng& rng = t.rng;
  CorpusWriter& w = t.w;
  const Locality office = random_locality(rng, t.lang);
  const Person owner = random_person(rng, t.lang);
  const Address site = random_address(rng, t.lang);
  const double value_x = LEFT + 140;
  const auto field = [&](const char* label, Pieces value) {
    w.row({{LEFT, {txt(label)}}, {value_x, std::move(value)}}, 10, 15);
  };

  office_heading(t, office);
  w.line(LEFT, {txt(t.t("Grundbuchauszug", "Extrait du registre foncier", "Estratto del registro fondiario"))}, 15, 26);
  field(t.t("Gemeinde:", "Commune :", "Comune:"), {txt(site.locality.name)});
  field(t.t("Grundstück Nr.:", "Bien-fonds n° :", "Fondo n.:"), {w.d(kind::PARCEL, parcel_number(rng))});
  field("E-GRID:", {w.d(kind::EGRID, egrid(rng))});
  field(t.t("Lage:", "Adresse :", "Ubicazione:"), t.address_inline(site));
  w.space(10);

  w.line(LEFT, {txt(t.t("Eigentum", "Propriété", "Proprietà"))}, 11, 16);
  w.paragraph(LEFT + 20, RIGHT - LEFT - 20,
              {t.name(owner.full()), txt(t.t(", geboren ", ", né(e) le ", ", nato/a il ")),
               w.d(kind::BIRTH, numeric_date(owner.birth)), txt(t.t(", in ", ", à ", ", a ")),
               w.d(kind::ADDRESS, owner.home.locality.name)});
  w.space(10);

  w.line(LEFT, {txt(t.t("Dienstbarkeiten", "Servitudes", "Servitù"))}, 11, 16);
  const int entries = rng.between(2, 4);
  for (int i = 0; i < entries; ++i) easement(t, i % 2 == 0 ? benefit_wording(t) : burden_wording(t), LEFT + 20);
  w.space(8);

  // A table of the parcels the easements touch, numbers under their label in each row.
  w.line(LEFT, {txt(t.t("Beteiligte Grundstücke", "Biens-fonds concernés", "Fondi interessati"))}, 11, 16);
  const int rows = rng.between(1, 3);
  for (int i = 0; i < rows; ++i) {
    w.row({{LEFT + 20,
            {txt(t.t("Liegenschaft Nr. ", "Bien-fonds n° ", "Fondo n. ")), w.d(kind::PARCEL, parcel_number(rng))}},
           {LEFT + 220, {t.name(random_person(rng, t.lang).full())}}},
          10, 14);
  }
  w.space(10);

  // A charge on a parcel named right before a postcode and its locality: the parcel is no postcode.
  w.line(LEFT, {txt(t.t("Grundpfandrechte", "Droits de gage immobilier", "Diritti di pegno immobiliare"))}, 11, 16);
  const Locality other = random_locality(rng, t.lang);
  const int parcel = w.datum(kind::PARCEL);
  const int not_postcode = w.look_alike("numero_particella", NOT_A_POSTCODE);
  w.paragraph(
      LEFT + 20, RIGHT - LEFT - 20,
      {txt(t.t("Register-Schuldbrief CHF ", "Cédule hypothécaire de registre CHF ",
               "Cartella ipotecaria registrale CHF ")),
       t.amount_like(amount(rng, 100000, 900000)),
       txt(t.t(", Gesamtpfand mit Parz. ", ", gage collectif avec la parcelle ", ", pegno collettivo con il mappale ")),
       {parcel_number(rng), parcel, not_postcode},
       txt(", "),
       w.d(kind::ADDRESS, fmt::format("{} {}", other.postcode, other.name))});
  w.space(16);
  w.line(LEFT, {txt(fmt::format("{}, ", office.name)), t.date_like(random_date(rng, 2023, 2025), false)});
  land_register_disclaimer(t);
}

}  // namespace quarvelo::testing::corpus
