/*
 * Checks how the arguments of a call are read out of its payload, and the exact texts of the
 * refusals. The free functions leggi_u32, leggi_uuid and leggi_rettangolo turn one JSON value into
 * a typed one or a bare reason; Argomenti looks a key up in the payload, applies such a reading
 * and wraps the reason with the names of the key and the command. Payloads are either JSON or raw
 * bytes, and both paths are covered.
 */
#include "bridge/argomenti.hpp"

#include <gtest/gtest.h>

namespace quarvelo {
namespace {

using nlohmann::json;

// std::get throws if the refusal holds the other kind, an error envelope, so a refusal of the
// wrong kind fails the test too.
std::string testo_rifiuto(const Rifiuto& r) { return std::get<RifiutoArgomenti>(r).testo; }

// The inputs are parsed from text because the parser decides the number type: 1.0 and 1e3 become
// floating point and are refused although their values are whole. The large values guard against
// narrowing: cut to 32 bits, 4294967296 would pass as 0 and 18446744073709551615 as 4294967295.
TEST(LeggiU32, OnlyWholeNumbersFromZeroTo4294967295) {
  const std::pair<const char*, std::optional<std::uint32_t>> casi[] = {
      {"0", 0u},
      {"4294967295", 4294967295u},
      {"4294967296", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"\"3\"", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
      {"18446744073709551615", std::nullopt},
  };
  for (const auto& [testo, atteso] : casi) {
    const auto letto = leggi_u32(json::parse(testo));
    EXPECT_EQ(letto.has_value(), atteso.has_value()) << testo;
    if (atteso && letto) {
      EXPECT_EQ(*letto, *atteso);
    }
  }
  // A whole number outside the range is an invalid value, while a fraction is an invalid type.
  EXPECT_EQ(leggi_u32(json::parse("-1")).error(), "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(leggi_u32(json::parse("1.5")).error(), "invalid type: floating point `1.5`, expected u32");
}

// The refused forms are, in order: empty, without hyphens, one digit short, with a non-hexadecimal
// g, and in braces.
TEST(LeggiUuid, HyphenatedFormInEitherCaseOnly) {
  EXPECT_TRUE(leggi_uuid(json("0f8fad5b-d9cb-469f-a165-70867728950e")));
  EXPECT_TRUE(leggi_uuid(json("0F8FAD5B-D9CB-469F-A165-70867728950E")));
  for (const char* cattivo : {"", "0f8fad5bd9cb469fa16570867728950e", "0f8fad5b-d9cb-469f-a165-70867728950",
                              "0f8fad5b-d9cb-469f-a165-70867728950g", "{0f8fad5b-d9cb-469f-a165-70867728950e}"}) {
    EXPECT_FALSE(leggi_uuid(json(cattivo))) << cattivo;
  }
  // A value that is not a string is refused for its type, before its content is looked at.
  EXPECT_EQ(leggi_uuid(json(42)).error(), "invalid type: integer `42`, expected UUID parsable string");
}

TEST(Argomenti, RejectionTextsNameTheKeyAndTheCommand) {
  // Each entry fails for a reason of its own: page is negative, documentId is malformed, rect
  // lacks y1, and dpi is absent.
  const CaricoChiamata carico = json{{"page", -1}, {"documentId", "x"}, {"rect", {{"x0", 1}, {"y0", 2}, {"x1", 3}}}};
  const Argomenti a("render_page", carico);
  EXPECT_EQ(testo_rifiuto(a.u32("dpi").error()),
            "invalid args `dpi` for command `render_page`: command render_page missing required key dpi");
  EXPECT_EQ(testo_rifiuto(a.u32("page").error()),
            "invalid args `page` for command `render_page`: invalid value: integer `-1`, expected u32");
  EXPECT_EQ(testo_rifiuto(a.uuid("documentId").error()),
            "invalid args `documentId` for command `render_page`: UUID parsing failed: invalid UUID \"x\"");
  EXPECT_EQ(testo_rifiuto(a.rettangolo("rect").error()),
            "invalid args `rect` for command `render_page`: missing field `y1`");

  // A bytes payload has no keys to search, so the refusal speaks of the payload kind instead of a
  // missing key.
  const CaricoChiamata byte = std::vector<std::uint8_t>{1, 2};
  EXPECT_EQ(testo_rifiuto(Argomenti("render_page", byte).u32("dpi").error()),
            "invalid args `dpi` for command `render_page`: command render_page expected a value for key dpi but the "
            "IPC call used a bytes payload");
  // JSON that is not an object is treated as if the key were absent, not as a type error.
  const CaricoChiamata non_oggetto = json::array();
  EXPECT_EQ(testo_rifiuto(Argomenti("traccia_evento", non_oggetto).testo("nome").error()),
            "invalid args `nome` for command `traccia_evento`: command traccia_evento missing required key nome");
}

// Absent and null both succeed with an empty optional. Being optional does not relax the type: a
// value that is present must still fit.
TEST(Argomenti, OptionalArgumentsTakeAbsentAndNullAsNotGiven) {
  const CaricoChiamata carico = json{{"suffisso", nullptr}, {"lingua", "fr"}, {"privacyMassima", "si"}};
  const Argomenti a("export_document", carico);
  EXPECT_EQ(a.testo_opzionale("suffisso").value(), std::nullopt);
  EXPECT_EQ(a.testo_opzionale("assente").value(), std::nullopt);
  EXPECT_EQ(a.testo_opzionale("lingua").value(), "fr");
  // This tests that the reading failed, not that it gave false: the text "si" is not accepted as a
  // boolean.
  EXPECT_FALSE(a.booleano_opzionale("privacyMassima"));
  EXPECT_EQ(a.lista_testo_opzionale("caselleDisattivate").value(), std::nullopt);
  // A required text is not satisfied by null.
  EXPECT_FALSE(a.testo("suffisso"));
}

TEST(Argomenti, ListsAndRectangles) {
  // In these nested braces, a list made up solely of pairs that start with a string becomes an
  // object and other lists become arrays. So testi is an array of two strings, and the additional
  // pair of braces around the rectangle makes rects an array with one object.
  const CaricoChiamata carico = json{{"ids", {0, 4294967295u}},
                                     {"cattivi", {1, 2.5}},
                                     {"testi", {"a", "b"}},
                                     {"rects", {{{"x0", 1.5}, {"y0", 2}, {"x1", 3}, {"y1", 4}}}},
                                     {"nonlista", "a"}};
  const Argomenti a("blocco_esporta", carico);
  EXPECT_EQ(a.lista_u32("ids").value(), (std::vector<std::uint32_t>{0, 4294967295u}));
  // One bad element, here 2.5, refuses the whole list; the good ones are not returned.
  EXPECT_FALSE(a.lista_u32("cattivi"));
  EXPECT_EQ(a.lista_testo("testi").value(), (std::vector<std::string>{"a", "b"}));
  // A lone string is not taken as a list of one.
  EXPECT_FALSE(a.lista_testo("nonlista"));
  EXPECT_EQ(a.lista_rettangoli("rects").value(), (std::vector<RectDto>{{1.5, 2, 3, 4}}));
  // A rectangle may also come as an array of exactly four numbers.
  EXPECT_EQ(leggi_rettangolo(json{10, 20.5, 110, 40}).value(), (RectDto{10, 20.5, 110, 40}));
  // Too few and too many numbers are both refused, each with its own wording.
  EXPECT_EQ(leggi_rettangolo(json{1, 2, 3}).error(), "invalid length 3, expected struct RectDto with 4 elements");
  EXPECT_EQ(leggi_rettangolo(json{1, 2, 3, 4, 5}).error(), "invalid length 5, expected fewer elements in array");
  EXPECT_EQ(leggi_rettangolo(json{1, "2", 3, 4}).error(), "invalid type: string \"2\", expected f64");
  EXPECT_EQ(leggi_rettangolo(json("1 2 3 4")).error(), "invalid type: string \"1 2 3 4\", expected struct RectDto");
  EXPECT_EQ(a.lista_u32_opzionale("idsAvviso").value(), std::nullopt);
}

}  // namespace
}  // namespace quarvelo
