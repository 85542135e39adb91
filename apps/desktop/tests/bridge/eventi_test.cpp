/*
 * Checks the name and payload text of the events sent to the page. The emetti functions write into
 * an EventiRegistrati, which keeps pairs of name and JSON text in the order of sending, so one
 * comparison covers content, count and order.
 */
#include "bridge/eventi.hpp"

#include <gtest/gtest.h>

#include "bridge/codici_errore.hpp"
#include "canale_di_prova.hpp"

namespace quarvelo {
namespace {

TEST(Eventi, NamesOfLettersDigitsAndFourSigns) {
  for (const char* buono : {"avanzamento", "blocco-riga", "a/b:c_d-1", "X"}) EXPECT_TRUE(nome_evento_valido(buono));
  // A letter outside ASCII, here the two bytes of U+00E8, is refused like a space, a dot or a line
  // break.
  for (const char* cattivo : {"", "con spazio", "eco'", "a.b", "\xC3\xA8", "a\nb"}) {
    EXPECT_FALSE(nome_evento_valido(cattivo)) << cattivo;
  }
  EventiRegistrati eventi;
  // An invalid name yields false and nothing is recorded.
  EXPECT_FALSE(emetti(eventi, "non valido", nullptr));
  EXPECT_TRUE(eventi.copia().empty());
}

TEST(Eventi, PayloadsOfTheShellAndTheDropRoad) {
  EventiRegistrati eventi;
  emetti_apri_da_sistema(eventi);
  emetti_trascinamento(eventi, true);
  emetti_trascinamento(eventi, false);
  emetti_lavoro_ingresso(eventi, true);
  emetti_lavoro_ingresso(eventi, false);
  emetti_errore_ingresso(eventi, errore_ingresso(RifiutoIngresso::InCorso));
  // The same error with a parameter: params stands between code and message, so events use the
  // fixed member order, not the sorted one.
  emetti_errore_ingresso(eventi, con_parametro_numero(errore_ingresso(RifiutoIngresso::InCorso), "max", 200));
  // A default outcome is still written with all its members, as null, empty list or zero.
  emetti_esito_ingresso(eventi, EsitoIngresso{});
  const std::vector<std::pair<std::string, std::string>> attesi{
      {"apri-da-sistema", "null"},
      {"ingresso-trascinamento", R"("dentro")"},
      {"ingresso-trascinamento", R"("fuori")"},
      {"ingresso-lavoro", "true"},
      {"ingresso-lavoro", "false"},
      {"ingresso-errore", R"({"category":"ingresso","code":"ingresso_in_corso","message":"ingresso_in_corso"})"},
      {"ingresso-errore",
       R"({"category":"ingresso","code":"ingresso_in_corso","params":{"max":"200"},"message":"ingresso_in_corso"})"},
      {"ingresso-esito",
       R"({"esito":"nessuno","documento":null,"blocco":null,"non_trattati":[],"residui":0,"documenti":0,"byte_estratti":0})"},
  };
  EXPECT_EQ(eventi.copia(), attesi);
}

TEST(Eventi, BatchRowAndTextThatIsNoUtf8) {
  EventiRegistrati eventi;
  // Byte 0xFF would make a strict dump throw; the event is sent with U+FFFD in its place.
  emetti_riga(eventi, nlohmann::ordered_json{{"id", 4}, {"nome", "atto-\xff.pdf"}});
  const std::vector<std::pair<std::string, std::string>> attesi{
      {"blocco-riga", "{\"id\":4,\"nome\":\"atto-\xEF\xBF\xBD.pdf\"}"}};
  EXPECT_EQ(eventi.copia(), attesi);
}

}  // namespace
}  // namespace quarvelo
