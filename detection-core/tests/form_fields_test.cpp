/*
 * Checks that the name of a form field, and not the value typed into it, decides whether that
 * value is reported as a person's name or an address. The tests build single words with
 * field_word, pass them to detect_form_fields and compare kind, text, reason and order of the
 * findings. A separate table checks field_name_letters, which reduces a field name to the folded
 * letters that such rules can be matched against.
 */
#include "quarvelo/detection-core/form_fields.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quarvelo {
namespace {

// The reasons are compared character by character, so a change of wording in the detector has to
// be repeated here.
constexpr std::string_view PERSON_REASON =
    "campo di un modulo compilato il cui nome dichiara un nome di persona: riconosciuto da cio' che il modulo "
    "dichiara, non dal valore digitato";
constexpr std::string_view ADDRESS_REASON =
    "campo di un modulo compilato il cui nome dichiara un recapito postale: riconosciuto da cio' che il modulo "
    "dichiara, non dal valore digitato";

// A missing field name stands for ordinary page text, which is not the same as a field whose name
// is empty. The whole value is one word, spaces included.
PageWord field_word(std::optional<std::string> field_name, std::string text = "Anna Lurati", PageIndex page = 2,
                    std::uint8_t visible = 1) {
  return PageWord{.text = std::move(text),
                  .token_rects = {},
                  .field_name = std::move(field_name),
                  .rect = PageRect{100, 200, 180, 214},
                  .page = page,
                  .visible = visible};
}

TEST(FormFields, FieldNameDecidesTheKind) {
  constexpr auto PERSON = EntityKindValue::NomePersona;
  constexpr auto ADDRESS = EntityKindValue::Indirizzo;
  // Short entries such as "nom" and "via" count only as a whole part: "Nom de famille" has the
  // part "nom", while "Nomina" and "Viale" merely begin that way. "name" is also found inside a
  // longer run, as in "Firmenname".
  struct Case {
    const char* name;
    std::optional<EntityKindValue> kind;
  } cases[] = {
      {"Name", PERSON},
      {"Vor-Name", PERSON},
      {"NOME_1", PERSON},
      {"Cognome", PERSON},
      {"Prénom", PERSON},
      {"Firmenname", PERSON},
      {"Nome e indirizzo", PERSON},  // the person rules come first
      {"Nom", PERSON},
      {"NOM:", PERSON},
      {"Nom de famille", PERSON},
      {"Nomina", std::nullopt},
      {"Adresse", ADDRESS},
      {"Indirizzo", ADDRESS},
      {"Straße", ADDRESS},  // ß becomes ss
      {"STRASSE", ADDRESS},
      {"Città", ADDRESS},
      {"Wohnort", ADDRESS},
      {"Domicile", ADDRESS},
      {"Localité", ADDRESS},
      {"Postleitzahl", ADDRESS},
      {"PLZ/Ort", ADDRESS},
      {"Plzort", std::nullopt},  // one run "plzort": neither a listed run nor a listed part
      {"Str.", ADDRESS},
      {"n° rue", ADDRESS},
      {"CAP", ADDRESS},
      {"zip code", ADDRESS},
      {"Luogo", ADDRESS},
      {"via", ADDRESS},
      {"Viale", std::nullopt},
      {"Telefon", std::nullopt},
      {"Betrag", std::nullopt},
      {"123", std::nullopt},
      {"--//--", std::nullopt},
      {"", std::nullopt},
      {"ΟΝΟΜΑ", std::nullopt},  // Greek letters are separators
  };
  for (const auto& c : cases) {
    // The typed value is the same in every case, so a different outcome can only come from the
    // field name.
    const auto findings = detect_form_fields({field_word(c.name)});
    // ASSERT, because findings[0] is read next.
    ASSERT_EQ(findings.size(), c.kind ? 1u : 0u) << c.name;
    if (c.kind) {
      EXPECT_EQ(findings[0].kind, EntityKind(*c.kind)) << c.name;
    }
  }
}

// The first result joins all letters, the second keeps the runs between separators: "PLZ/Ort"
// gives "plzort" and the parts "plz" and "ort". Digits separate as well, and letters that are not
// folded, such as æ and ø, drop out in the same way.
TEST(FormFields, LettersFoldAccentsAndSplitRuns) {
  struct Case {
    const char* name;
    FieldNameLetters letters;
  } cases[] = {
      {"PLZ/Ort", {"plzort", {"plz", "ort"}}},
      {"ßàáâãäåçèéêëìíîïñòóôõöùúûü", {"ssaaaaaaceeeeiiiinooooouuuu", {"ssaaaaaaceeeeiiiinooooouuuu"}}},
      {"ÀÉÎÕÜ", {"aeiou", {"aeiou"}}},
      {"æøýÿ x2y", {"xy", {"x", "y"}}},
      {"İl", {"il", {"i", "l"}}},  // İ lower-cases to i and a combining dot, which separates
      {"Vor-Name", {"vorname", {"vor", "name"}}},
      {" 1 ", {"", {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(field_name_letters(c.name), c.letters) << c.name;
}

TEST(FormFields, FindingCarriesTheTrimmedValueAndTheFieldsDeclaration) {
  // The value is padded with a space, a no-break space and a tab. All three must go, while the
  // space between the two names stays.
  const auto findings = detect_form_fields({field_word("Cognome", " \u00A0Anna Lurati\t")});
  ASSERT_EQ(findings.size(), 1u);
  const Detection& d = findings[0];
  EXPECT_EQ(d.text, "Anna Lurati");
  EXPECT_EQ(d.normalized_value, "Anna Lurati");
  EXPECT_EQ(d.rects, (std::vector<PageRect>{PageRect{100, 200, 180, 214}}));
  EXPECT_EQ(d.page, 2u);
  EXPECT_FLOAT_EQ(d.confidence, 0.7f);
  EXPECT_EQ(d.reason_code, "campo_modulo");
  EXPECT_EQ(d.reason, PERSON_REASON);
  EXPECT_TRUE(d.visible);
  EXPECT_FALSE(d.needs_confirmation);
  // Needing review and needing confirmation are separate answers: this finding gives yes to the
  // first and no to the second.
  EXPECT_TRUE(needs_review(d));

  const auto address = detect_form_fields({field_word("Adresse", "Via Nassa 5")});
  ASSERT_EQ(address.size(), 1u);
  EXPECT_EQ(address[0].reason, ADDRESS_REASON);
  EXPECT_EQ(address[0].kind, EntityKind(EntityKindValue::Indirizzo));
}

TEST(FormFields, InvisibleValueGetsTheInvisibleReasonPart) {
  // The last argument 0 marks the word as invisible. The value is still reported, and the reason
  // gains a suffix after the usual text.
  const auto hidden = detect_form_fields({field_word("Name", "Anna", 0, 0)});
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_FALSE(hidden[0].visible);
  EXPECT_EQ(hidden[0].reason, std::string(PERSON_REASON) + " \u2014 testo invisibile nella pagina (layer nascosto)");

  const auto shown = detect_form_fields({field_word("Name", "Anna", 0, 1)});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].visible);
  EXPECT_EQ(shown[0].reason, PERSON_REASON);
}

// Of six words two give findings, in the order of the input. U+3000 is an ideographic space, so a
// value made of it counts as blank, and "Betrag" is filled in but declares neither kind.
TEST(FormFields, OnlyFilledDeclaringFieldsInWordOrder) {
  const std::vector<PageWord> words = {
      field_word(std::nullopt, "Mario Rossi"),  // page text, even though it looks like a name
      field_word("Ort", "Lugano"),
      field_word("Name", " \u3000 "),  // blank value
      field_word("Name", ""),
      field_word("Betrag", "120.00"),
      field_word("Name", "Mario Rossi"),
  };
  const auto findings = detect_form_fields(words);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].text, "Lugano");
  EXPECT_EQ(findings[1].text, "Mario Rossi");
  // Findings of one call must be distinguishable by id.
  EXPECT_NE(findings[0].id, findings[1].id);
  EXPECT_TRUE(detect_form_fields({}).empty());
}

}  // namespace
}  // namespace quarvelo
