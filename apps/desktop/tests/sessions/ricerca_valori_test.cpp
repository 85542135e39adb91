#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "quarvelo/detection-core/unicode.hpp"
#include "sessions/anonimizza_nome_file.hpp"
#include "sessions/ricerca_multipla.hpp"

namespace quarvelo {
namespace {

using C = CategoriaEtichetta;
using Trovato = std::tuple<std::uint32_t, std::size_t, std::size_t, C>;

// The value search exactly as written out: every value on its own, every pattern compared at every
// position of both keys.
std::vector<Trovato> ricerca_semplice(std::u32string_view s, std::span<const DatoPersonale> dati) {
  const ChiaveConfronto chiavi[] = {chiave_confronto(s, VarianteChiave::Semplice),
                                    chiave_confronto(s, VarianteChiave::Espansa)};
  std::vector<Trovato> out;
  for (std::uint32_t v = 0; v < dati.size(); ++v) {
    const C cat = dati[v].categoria;
    const bool confini = cat == C::Nome || cat == C::Indirizzo || cat == C::Azienda || cat == C::Dato;
    for (const std::u32string& pattern : pattern_del_valore(dati[v])) {
      for (const ChiaveConfronto& k : chiavi) {
        for (std::size_t p = 0; p + pattern.size() <= k.caratteri.size(); ++p) {
          if (k.caratteri.compare(p, pattern.size(), pattern) != 0) continue;
          const std::size_t inizio = k.origine[p], fine = k.origine[p + pattern.size() - 1] + 1;
          if (confini && ((inizio > 0 && !confine_parola(s[inizio - 1], s[inizio])) ||
                          (fine < s.size() && !confine_parola(s[fine - 1], s[fine])))) {
            continue;
          }
          out.emplace_back(v, inizio, fine, cat);
        }
      }
    }
  }
  return out;
}

std::vector<Trovato> ricerca_automa(std::u32string_view s, const ValoriNomi& valori) {
  std::vector<Trovato> out;
  for (const auto& t :
       valori.cerca(s, chiave_confronto(s, VarianteChiave::Semplice), chiave_confronto(s, VarianteChiave::Espansa))) {
    out.emplace_back(t.valore, t.tratto.inizio, t.tratto.fine, t.tratto.categoria);
  }
  return out;
}

const std::vector<std::string> SILLABE = {"el", "io", "bren", "ta", "grü", "ter", "lü", "thi", "an", "na", "ros",
                                          "si", "mü", "ller", "ö",  "oe",  "ue",  "a",  "ß",   "ss", "7",  "12"};
const std::vector<std::string> SEPARATORI = {"", "", " ", "_", "-", ".", " - ", "__"};

std::string parola(std::mt19937& rng) {
  std::string out;
  const int n = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < n; ++i) out += SILLABE[rng() % SILLABE.size()];
  if (rng() % 3 == 0) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

std::vector<DatoPersonale> valori_a_caso(std::mt19937& rng, int quanti) {
  std::vector<DatoPersonale> dati;
  for (int i = 0; i < quanti; ++i) {
    const auto cat = static_cast<C>(rng() % CATEGORIE_ETICHETTA);
    std::string testo = parola(rng);
    for (int w = static_cast<int>(rng() % 3); w > 0; --w) testo += " " + parola(rng);
    dati.push_back({cat, testo});
  }
  ordina_dati_personali(dati);
  return dati;
}

std::string stem_a_caso(std::mt19937& rng) {
  std::string out;
  const int n = 1 + static_cast<int>(rng() % 6);
  for (int i = 0; i < n; ++i) out += parola(rng) + SEPARATORI[rng() % SEPARATORI.size()];
  return out;
}

// Batch-sized lists: the automaton must find exactly what the search value by value finds, in the
// same value order (which decides between equal stretches).
TEST(RicercaValori, AutomatonFindsWhatTheValueByValueSearchFinds) {
  std::mt19937 rng(20240611);
  std::size_t totale = 0;
  for (int giro = 0; giro < 40; ++giro) {
    const std::vector<DatoPersonale> dati = valori_a_caso(rng, giro < 20 ? 5 : 600);
    const ValoriNomi valori(dati);
    for (int n = 0; n < 25; ++n) {
      const std::u32string s = decode_utf8(stem_a_caso(rng));
      std::vector<Trovato> atteso = ricerca_semplice(s, dati);
      std::vector<Trovato> trovato = ricerca_automa(s, valori);
      ASSERT_TRUE(std::is_sorted(trovato.begin(), trovato.end(),
                                 [](const Trovato& a, const Trovato& b) { return std::get<0>(a) < std::get<0>(b); }));
      std::sort(atteso.begin(), atteso.end());
      std::sort(trovato.begin(), trovato.end());
      ASSERT_EQ(trovato, atteso) << encode_utf8(s);
      totale += trovato.size();
    }
  }
  // The names do hold values: the comparison is not between two empty lists.
  EXPECT_GT(totale, 1000u) << totale;
}

TEST(RicercaMultipla, OverlappingAndNestedPatterns) {
  RicercaMultipla r;
  const auto he = r.aggiungi(U"he");
  const auto she = r.aggiungi(U"she");
  const auto hers = r.aggiungi(U"hers");
  const auto aaa = r.aggiungi(U"aa");
  EXPECT_EQ(r.aggiungi(U"she"), she);
  r.completa();
  std::vector<std::pair<RicercaMultipla::IdPattern, std::size_t>> trovati;
  r.cerca(U"ushers aaa", [&](auto id, std::size_t inizio) { trovati.emplace_back(id, inizio); });
  const std::vector<std::pair<RicercaMultipla::IdPattern, std::size_t>> attesi{
      {she, 1}, {he, 2}, {hers, 2}, {aaa, 7}, {aaa, 8}};
  EXPECT_EQ(trovati, attesi);
}

// Tags in the output are replaced by a character that is no separator, so that text on both sides
// of a tag never runs together into a key.
std::u32string senza_etichette(std::string testo) {
  for (int c = 0; c < CATEGORIE_ETICHETTA; ++c) {
    for (LinguaIndice l = 0; l < LINGUE; ++l) {
      const std::string_view tag = etichetta(static_cast<C>(c), l);
      for (std::size_t pos; (pos = testo.find(tag)) != std::string::npos;) testo.replace(pos, tag.size(), "#");
    }
  }
  return decode_utf8(testo);
}

// Names made of values and other words: after anonymisation no value is found again, and what was
// not replaced is the input's own text, in order.
TEST(AnonimizzaNomeFile, NoValueSurvivesAndOtherTextIsUnchanged) {
  std::mt19937 rng(7);
  const std::vector<std::string> riempitivi = {"contratto", "2019", "v2", "x", "Kopie", "fattura"};
  int cambiati = 0;
  for (int giro = 0; giro < 300; ++giro) {
    std::vector<DatoPersonale> dati;
    for (int i = 0; i < 4; ++i) {
      std::string testo = parola(rng) + "q";
      if (rng() % 2) testo += " " + parola(rng) + "k";
      dati.push_back({static_cast<C>(rng() % 2 ? 0 : 8 + rng() % 3), testo});
    }
    ordina_dati_personali(dati);
    std::string stem;
    for (int i = 0; i < 5; ++i) {
      stem += rng() % 2 ? dati[rng() % dati.size()].testo : riempitivi[rng() % riempitivi.size()];
      stem += SEPARATORI[2 + rng() % (SEPARATORI.size() - 2)];
    }
    const NomeAnonimizzato out = anonimizza_nome_file(stem, dati, static_cast<LinguaIndice>(rng() % 4));

    cambiati += out.cambiato;
    const std::u32string rimasto = senza_etichette(out.testo);
    EXPECT_TRUE(ricerca_automa(rimasto, ValoriNomi(dati)).empty()) << stem << " -> " << out.testo;

    // Every piece between tags is the input's text at that place: the first begins the name, the
    // last ends it, and the others follow in order.
    const std::u32string s = decode_utf8(stem);
    std::vector<std::u32string> pezzi(1);
    for (char32_t c : rimasto) {
      if (c == U'#') {
        pezzi.emplace_back();
      } else {
        pezzi.back().push_back(c);
      }
    }
    if (pezzi.size() == 1) {
      EXPECT_EQ(pezzi[0], s);
      continue;
    }
    ASSERT_TRUE(s.starts_with(pezzi.front()) && s.ends_with(pezzi.back())) << stem << " -> " << out.testo;
    std::size_t pos = pezzi.front().size();
    for (std::size_t i = 1; i + 1 < pezzi.size(); ++i) {
      const std::size_t dove = s.find(pezzi[i], pos);
      ASSERT_NE(dove, std::u32string::npos) << stem << " -> " << out.testo;
      pos = dove + pezzi[i].size();
    }
    EXPECT_LE(pos, s.size() - pezzi.back().size()) << stem << " -> " << out.testo;
  }
  EXPECT_GT(cambiati, 200);
}

}  // namespace
}  // namespace quarvelo
