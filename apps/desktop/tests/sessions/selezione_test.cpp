/*
 * Follows the user's choice of switched-off boxes from the catalogue to disk and back. Codes are
 * filtered against the catalogue by nuova_selezione, written as JSON by testo_selezione, parsed by
 * leggi_selezione and shown to the page by vista_selezione. The file tests then put
 * salva_selezione_su_file and carica_selezione around the same text and check the load status:
 * read, missing or unreadable. Parsing is strict about form but lenient about unknown codes and
 * extra keys.
 */
#include "sessions/selezione.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "quarvelo/pdf-engine/unique_fd.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

namespace fs = std::filesystem;

TEST(CatalogoCaselle, TwentyTwoBoxesInScreenOrder) {
  // The comparison below covers code, label and position together, so moving a box in the
  // catalogue fails as surely as renaming one.
  const std::vector<std::pair<std::string_view, std::string_view>> attesi{
      {"email", "Indirizzo email"},
      {"telefono", "Telefono svizzero"},
      {"iban", "IBAN"},
      {"avs", "Numero AVS"},
      {"uid", "Numero UID d'impresa"},
      {"targa_ch", "Targa svizzera"},
      {"npa_ch", "NPA (codice postale)"},
      {"egrid", "EGRID (identificativo fondo)"},
      {"nome_persona", "Nome di persona"},
      {"carta_credito", "Carta di credito"},
      {"url", "Indirizzo web"},
      {"ipv4", "Indirizzo IPv4"},
      {"ipv6", "Indirizzo IPv6"},
      {"data_nascita", "Data di nascita"},
      {"indirizzo", "Indirizzo postale"},
      {"numero_pratica", "Numero di pratica o riferimento"},
      {"numero_fondo", "Numero di fondo (particella)"},
      {"riferimento_pagamento", "Riferimento di pagamento"},
      {"conto_bancario", "Numero di conto"},
      {"nome_azienda", "Nome di azienda"},
      {"codice_qr", "Codice QR"},
      {"nomi_file", "Nomi dei file"},
  };
  std::vector<std::pair<std::string_view, std::string_view>> catalogo;
  for (const Casella& c : catalogo_caselle()) catalogo.emplace_back(c.codice, c.etichetta);
  EXPECT_EQ(catalogo, attesi);
  // Codes match as a whole: "iban" is a box, "iban_ch" is not.
  EXPECT_FALSE(in_catalogo("iban_ch"));
  EXPECT_FALSE(in_catalogo("regola_utente"));
  EXPECT_FALSE(in_catalogo("cercato_da_te"));

  const auto vista = vista_caselle();
  ASSERT_EQ(vista.size(), 22u);
  EXPECT_EQ(vista[2].dump(), R"({"codice":"iban","etichetta":"IBAN"})");
}

TEST(CatalogoCaselle, LabelsOfTheSwitchedOffBoxesSorted) {
  // Order comes from the label, compared byte by byte, not from the code: "IBAN" precedes
  // "Indirizzo email" because "B" sorts before "n", although the code "email" would precede
  // "iban". The unknown code yields no label.
  EXPECT_EQ(etichette_disattivate({"nomi_file", "iban", "email", "sconosciuto"}),
            (std::vector<std::string>{"IBAN", "Indirizzo email", "Nomi dei file"}));
  EXPECT_TRUE(etichette_disattivate({}).empty());
}

TEST(NuovaSelezione, DuplicatesCollapseAndForeignCodesGo) {
  const std::vector<std::string> codici{"email", "email", "non_esiste", "avs"};
  // Of four codes two remain: the second "email" collapses into the first and "non_esiste" is
  // dropped without an error.
  EXPECT_EQ(nuova_selezione(codici, true), (Selezione{{"avs", "email"}, true}));
  // Order does not count in the comparison, but a code present on one side only does.
  EXPECT_TRUE(selezioni_uguali({"b", "a"}, {"a", "b"}));
  EXPECT_FALSE(selezioni_uguali({"a"}, {"a", "b"}));
}

TEST(LeggiSelezione, AcceptsOnlyExactlyASelection) {
  // The default value has no code switched off and privacy off; a key absent from the JSON keeps
  // that default.
  const Selezione vuota;
  struct Case {
    const char* name;
    std::string bytes;
    // An empty optional means the whole text is refused, which differs from a default selection:
    // "{}" is valid and gives the default, while an empty file gives nothing. A key given twice is
    // refused even inside a value that is otherwise skipped.
    std::optional<Selezione> attesa;
  } cases[] = {
      {"both keys", R"({"caselle_disattivate":["email","nomi_file"],"privacy_massima":true})",
       Selezione{{"email", "nomi_file"}, true}},
      {"only privacy", R"({"privacy_massima": true})", Selezione{{}, true}},
      {"only codes", R"({"caselle_disattivate":["avs"]})", Selezione{{"avs"}, false}},
      {"empty object", "{}", vuota},
      {"extra key skipped", R"({"altro":{"x":[1,2]},"privacy_massima":false})", vuota},
      {"codes collapse", R"({"caselle_disattivate":["avs","avs"]})", Selezione{{"avs"}, false}},
      {"foreign codes dropped", R"({"caselle_disattivate":["iban_ch","uid"]})", Selezione{{"uid"}, false}},
      {"white space around", " \t\r\n{}\n ", vuota},
      {"array form", R"([["email"], true])", Selezione{{"email"}, true}},
      {"key twice", R"({"privacy_massima":true,"privacy_massima":false})", std::nullopt},
      {"key twice inside a skipped value", R"({"altro":{"x":1,"x":2}})", std::nullopt},
      {"text after the value", R"({} x)", std::nullopt},
      {"second value", R"({}{})", std::nullopt},
      {"byte-order mark", "\xEF\xBB\xBF{}", std::nullopt},
      {"privacy as text", R"({"privacy_massima":"true"})", std::nullopt},
      {"privacy as number", R"({"privacy_massima":1})", std::nullopt},
      {"privacy null", R"({"privacy_massima":null})", std::nullopt},
      {"codes as text", R"({"caselle_disattivate":"email"})", std::nullopt},
      {"a code that is a number", R"({"caselle_disattivate":["email",3]})", std::nullopt},
      {"array form too short", R"([["email"]])", std::nullopt},
      {"array form too long", R"([["email"], true, 1])", std::nullopt},
      {"not an object", R"("email")", std::nullopt},
      {"empty file", "", std::nullopt},
      {"invalid UTF-8", "{\"caselle_disattivate\":[\"\xff\"]}", std::nullopt},
      {"comment", "{} // nota", std::nullopt},
      {"cut short", R"({"caselle_disattivate":["email")", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(leggi_selezione(c.bytes), c.attesa) << c.name;
}

TEST(TestoSelezione, PrettyPrintedWithoutFinalLineBreak) {
  // The exact text matters because the save test compares the file's bytes with this function's
  // result.
  EXPECT_EQ(testo_selezione({{"email", "nomi_file"}, true}),
            "{\n"
            "  \"caselle_disattivate\": [\n"
            "    \"email\",\n"
            "    \"nomi_file\"\n"
            "  ],\n"
            "  \"privacy_massima\": true\n"
            "}");
  EXPECT_EQ(testo_selezione({}), "{\n  \"caselle_disattivate\": [],\n  \"privacy_massima\": false\n}");
}

TEST(VistaSelezione, WarningFromTheLoadStatus) {
  const Selezione s{{"avs"}, true};
  // Comparing the dumped text also fixes the key order: "avviso" comes last, where alphabetical
  // sorting would put it first.
  EXPECT_EQ(vista_selezione(s, StatoCaricamento::Assente).dump(),
            R"({"caselle_disattivate":["avs"],"privacy_massima":true,"avviso":"assente"})");
  EXPECT_EQ(vista_selezione(s, StatoCaricamento::Illeggibile)["avviso"], "illeggibile");
  // A file that was read and a view made without any load both give null, so the page gets a
  // warning only for a missing or unreadable file.
  EXPECT_TRUE(vista_selezione(s, StatoCaricamento::Letta)["avviso"].is_null());
  EXPECT_TRUE(vista_selezione(s, std::nullopt)["avviso"].is_null());
}

class FileSelezione : public ::testing::Test {
 protected:
  // The "quarvelo" folder does not exist when a test starts; a test that places something there
  // directly makes it first.
  fs::path percorso() const { return dir_.path() / "quarvelo" / "blocco-selezione.json"; }
  // Nothing but the selection file itself is left in its folder.
  void nessun_temporaneo() const {
    // Iterating a missing folder would throw, and a folder that was never made holds no leftovers.
    if (!fs::exists(percorso().parent_path())) return;
    for (const auto& entry : fs::directory_iterator(percorso().parent_path())) {
      EXPECT_FALSE(entry.path().extension() == ".part") << entry.path();
    }
  }
  testing::TempDir dir_;
};

TEST_F(FileSelezione, SavedSelectionReadsBackAndReplacesTheOldOne) {
  // Neither the file nor its folder exists yet; a path that could not be determined gives the same
  // status.
  EXPECT_EQ(carica_selezione(percorso()).stato, StatoCaricamento::Assente);
  EXPECT_EQ(carica_selezione(std::nullopt).stato, StatoCaricamento::Assente);

  // The save has to create the parent folder itself, since nothing here has made it.
  ASSERT_TRUE(salva_selezione_su_file(percorso(), {{"email", "nomi_file"}, true}));
  EXPECT_EQ(testing::read_file(percorso()), testo_selezione({{"email", "nomi_file"}, true}));
  auto letta = carica_selezione(percorso());
  EXPECT_EQ(letta.stato, StatoCaricamento::Letta);
  EXPECT_EQ(letta.selezione, (Selezione{{"email", "nomi_file"}, true}));

  // The second text is shorter than the first. Any tail of the old text left behind it would make
  // the JSON invalid, and the load below would no longer report Letta.
  ASSERT_TRUE(salva_selezione_su_file(percorso(), {}));
  letta = carica_selezione(percorso());
  EXPECT_EQ(letta.stato, StatoCaricamento::Letta);
  EXPECT_EQ(letta.selezione, Selezione{});
  nessun_temporaneo();
}

TEST_F(FileSelezione, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  // The target is a folder with something in it: the rename cannot replace it.
  fs::create_directories(percorso() / "dentro");
  const auto salvata = salva_selezione_su_file(percorso(), {{"avs"}, false});
  ASSERT_FALSE(salvata);
  EXPECT_TRUE(fs::is_directory(percorso() / "dentro"));
  // The folder exists in this case, so the check does look through its entries.
  nessun_temporaneo();

  // The folder cannot be made: a file stands where it should be.
  const fs::path sotto_un_file = dir_.write("file", "x") / "blocco-selezione.json";
  // The parent of this path is a regular file, so creating the folder fails and the save must
  // report it.
  EXPECT_FALSE(salva_selezione_su_file(sotto_un_file, {}));
}

TEST_F(FileSelezione, WhatIsNotASmallRegularFileIsUnreadable) {
  fs::create_directories(percorso().parent_path());
  const auto carica = [this] { return carica_selezione(percorso()).stato; };

  dir_.write("quarvelo/blocco-selezione.json", "{\"privacy_massima\": tru");
  EXPECT_EQ(carica(), StatoCaricamento::Illeggibile);
  // A file cut short gives the default selection, not the part that could be read.
  EXPECT_EQ(carica_selezione(percorso()).selezione, Selezione{});

  // A valid selection padded beyond 64 KiB.
  dir_.write("quarvelo/blocco-selezione.json", "{\"privacy_massima\": true}" + std::string(70 * 1024, ' '));
  // The text stays valid JSON, because blanks after the value are accepted, so the size alone
  // causes the refusal: 70 KiB of padding exceeds the 64 KiB limit. The same text with 1 KiB of
  // padding is read below.
  EXPECT_EQ(carica(), StatoCaricamento::Illeggibile);
  dir_.write("quarvelo/blocco-selezione.json", "{\"privacy_massima\": true}" + std::string(1024, ' '));
  EXPECT_EQ(carica(), StatoCaricamento::Letta);

  // The file must go first: a folder cannot be created under a name that a file holds.
  fs::remove(percorso());
  fs::create_directory(percorso());
  EXPECT_EQ(carica(), StatoCaricamento::Illeggibile);
  fs::remove(percorso());

  // A symbolic link to a valid file is followed; one to nothing is a missing file.
  const fs::path vera = dir_.write("vera.json", "{\"privacy_massima\": true}");
  fs::create_symlink(vera, percorso());
  EXPECT_EQ(carica(), StatoCaricamento::Letta);
  fs::remove(percorso());
  fs::create_symlink(dir_.path() / "manca.json", percorso());
  // The link itself exists, but what counts is its target, so the status is missing and not
  // unreadable.
  EXPECT_EQ(carica(), StatoCaricamento::Assente);
  fs::remove(percorso());
}

// A named pipe at the path has no writer: opening it for reading in the usual way would wait for
// one forever.
TEST_F(FileSelezione, NamedPipeIsUnreadableWithoutWaiting) {
  fs::create_directories(percorso().parent_path());
  ASSERT_EQ(::mkfifo(percorso().c_str(), 0600), 0);
  // The load runs on its own thread so that the test can stop waiting after ten seconds instead of
  // hanging with it.
  auto lettura = std::async(std::launch::async, [this] { return carica_selezione(percorso()).stato; });
  if (lettura.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Let the stuck reader go before failing.
    UniqueFd scrittore(::open(percorso().c_str(), O_WRONLY | O_NONBLOCK));
    // FAIL returns from the test. The write end closes first, which gives the reader an end of
    // file; only then is the future destroyed, and a future from std::async waits in its
    // destructor for its thread. Without the writer that wait would never end.
    FAIL() << "the reader waited on the pipe";
  }
  EXPECT_EQ(lettura.get(), StatoCaricamento::Illeggibile);
}

}  // namespace
}  // namespace quarvelo
