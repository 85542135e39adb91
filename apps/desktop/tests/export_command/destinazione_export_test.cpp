/*
 * Checks the file name and folder offered for an export. A test creates an analysed document,
 * adjusts its session, and asks propose_export_destination through proponi. The name depends on
 * the findings, the analysis status, the switched-off boxes and the language; the folder depends
 * on where the document came from. Further tests cover the save dialog request, the codes of
 * disabled boxes and the path comparison sotto_cartella.
 */
#include "export_command/destinazione_export.hpp"

#include <cstdlib>

#include "export_command/export_command_fixture.hpp"
#include "platform/cartella_istanza.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::testing {
namespace {

namespace fs = std::filesystem;

class DestinazioneTest : public ExportCommandTest {
 protected:
  // Asks for a proposal with the fixed suffix "-redatto". A refusal becomes an exception carrying
  // its message, so the calling test fails with the reason instead of reading an empty result.
  ProposedDestination proponi(const Uuid& id, std::string_view lingua = "it",
                              std::vector<DatoPersonale> valori_blocco = {}) {
    auto proposta = propose_export_destination(app_, id, "-redatto", lingua, valori_blocco);
    if (!proposta) throw std::runtime_error(proposta.error().message);
    return *proposta;
  }
};

TEST_F(DestinazioneTest, NameFoundInTheDocumentIsTakenOutOfTheProposal) {
  const Uuid id = analysed("Lettera Mario Rossi.pdf", DetectionStatus::Concluded,
                           {trovato(EntityKindValue::NomePersona, "Mario Rossi")});
  // The found value is replaced by the label of its kind and the rest of the stem stays: "Lettera
  // Mario Rossi" becomes "Lettera [Nome]", then suffix and extension follow. nome_ripulito reports
  // that something was taken out.
  const ProposedDestination proposta = proponi(id);
  EXPECT_EQ(proposta.file_name, "Lettera [Nome]-redatto.pdf");
  EXPECT_TRUE(proposta.nome_ripulito);
  EXPECT_EQ(proposta.directory, dir_.path());

  // "Nomi dei file" switched off: the document's own stem, cleaned.
  with_session(id, [](DocumentSession& s) { s.disabled_type_boxes.insert("Nomi dei file"); });
  const ProposedDestination propria = proponi(id);
  EXPECT_EQ(propria.file_name, "Lettera Mario Rossi-redatto.pdf");
  EXPECT_FALSE(propria.nome_ripulito);
}

TEST_F(DestinazioneTest, KindSwitchedOffKeepsItsValuesInTheName) {
  const Uuid id =
      analysed("Mario Rossi.pdf", DetectionStatus::Concluded, {trovato(EntityKindValue::NomePersona, "Mario Rossi")});
  with_session(id, [](DocumentSession& s) {
    // Boxes are stored by label, so the label is taken from the kind itself. With the box off, the
    // finding still exists but no longer changes the name.
    s.disabled_type_boxes.insert(std::string(EntityKind(EntityKindValue::NomePersona).label()));
  });
  EXPECT_EQ(proponi(id).file_name, "Mario Rossi-redatto.pdf");
}

TEST_F(DestinazioneTest, FailedAnalysisGetsTheNeutralNameOfTheLanguage) {
  struct Caso {
    std::string_view lingua;
    std::string atteso;
  };
  // Only "it" and "de" change the word; anything else, including an empty language and the
  // upper-case "IT", gets "Document". The match is therefore exact, case included.
  const Caso casi[] = {
      {"it", "Documento 001-redatto.pdf"}, {"de", "Dokument 001-redatto.pdf"}, {"fr", "Document 001-redatto.pdf"},
      {"", "Document 001-redatto.pdf"},    {"en", "Document 001-redatto.pdf"}, {"IT", "Document 001-redatto.pdf"},
  };
  // The analysis did not finish, so findings cannot tell whether the stem holds a name. The whole
  // stem is replaced, not just parts of it.
  const Uuid id = analysed("Perizia Rossi.pdf", DetectionStatus::Interrupted);
  for (const Caso& caso : casi) {
    const ProposedDestination proposta = proponi(id, caso.lingua);
    EXPECT_EQ(proposta.file_name, caso.atteso) << caso.lingua;
    EXPECT_TRUE(proposta.nome_ripulito);
  }
  with_session(id, [](DocumentSession& s) { s.disabled_type_boxes.insert("Nomi dei file"); });
  // With the file name box off, the document's own stem comes back even though the analysis was
  // interrupted, and the language no longer matters.
  const ProposedDestination propria = proponi(id, "de");
  EXPECT_EQ(propria.file_name, "Perizia Rossi-redatto.pdf");
  EXPECT_FALSE(propria.nome_ripulito);
}

TEST_F(DestinazioneTest, ValueOfAnotherBatchRowIsTakenOutToo) {
  const Uuid id = analysed("Fattura Bernasconi.pdf");
  // The document has no finding of its own for this word, so without batch values the stem is left
  // alone.
  EXPECT_EQ(proponi(id).file_name, "Fattura Bernasconi-redatto.pdf");
  // The value comes from the batch and the placeholder follows the language: "[Name]" in German,
  // where Italian gives "[Nome]".
  const ProposedDestination proposta = proponi(id, "de", {{CategoriaEtichetta::Nome, "Bernasconi"}});
  EXPECT_EQ(proposta.file_name, "Fattura [Name]-redatto.pdf");
  EXPECT_TRUE(proposta.nome_ripulito);
}

TEST_F(DestinazioneTest, StemWithNothingLeftAfterCleaningIsDocumento) {
  const Uuid id = analysed("doc.pdf");
  // Taking ".pdf" off leaves a space and two dots, and cleaning leaves nothing of those. The
  // fallback has no number, unlike the neutral name of a failed analysis.
  with_session(id, [](DocumentSession& s) { s.display_name = " ...pdf"; });
  EXPECT_EQ(proponi(id).file_name, "documento-redatto.pdf");
}

TEST_F(DestinazioneTest, FolderOfferedByWhereTheDocumentCameFrom) {
  // XDG_CACHE_HOME is set before radice_istanze is called and unset at the end, because the
  // environment is shared by the whole process and would carry over to later tests.
  const fs::path cache = dir_.path() / "cache";
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const fs::path radice = *radice_istanze();
  fs::create_directories(radice / "i-0123" / "estratti");
  fs::create_directories(dir_.path() / "lavoro");

  // From a folder of the user: that folder.
  const Uuid proprio = analysed("proprio.pdf");
  EXPECT_EQ(proponi(proprio).directory, dir_.path());

  // Extracted from an archive by the input job: the archive's folder, never the work folder.
  const Uuid estratto = analysed("estratto.pdf");
  // This test does not create the folder "archivi", yet it is proposed: whether a folder exists is
  // checked later, by richiesta_salvataggio.
  const fs::path archivio = dir_.path() / "archivi";
  with_session(estratto, [&](DocumentSession& s) { s.path = radice / "i-0123" / "estratti" / "estratto.pdf"; });
  // The recorded origin is the archive file, and the proposal offers its parent. Without this call
  // the same kind of path gives no folder, as the next case shows.
  set_session_origin_detail(app_, estratto, archivio / "posta.zip");
  EXPECT_EQ(proponi(estratto).directory, archivio);

  // In the work folders of any instance without an origin: no folder at all.
  const Uuid orfano = analysed("orfano.pdf");
  with_session(orfano, [&](DocumentSession& s) { s.path = radice / "i-0123" / "estratti" / "orfano.pdf"; });
  EXPECT_EQ(proponi(orfano).directory, std::nullopt);

  // Under a temporary root of the application: no folder either.
  const Uuid temporaneo = analysed("temporaneo.pdf");
  with_session(temporaneo, [&](DocumentSession& s) { s.path = dir_.path() / "lavoro" / "x" / "temporaneo.pdf"; });
  // Joining with an empty part adds a trailing separator, so the root is also recognised in that
  // form.
  app_.sessions.lock()->temporary_roots.push_back(dir_.path() / "lavoro" / "");
  EXPECT_EQ(proponi(temporaneo).directory, std::nullopt);
  ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(DestinazioneTest, DialogStartsOnlyInAFolderThatExists) {
  fs::create_directory(dir_.path() / "c");
  fs::create_symlink(dir_.path() / "c", dir_.path() / "link-cartella");
  fs::create_symlink(dir_.path() / "doc.pdf", dir_.path() / "link-file");
  struct Caso {
    std::optional<fs::path> cartella;
    bool passata;
  };
  // Links are followed: one to a folder is accepted, one to a file is not. "cancellata" is never
  // created and stands for a folder that has gone.
  const Caso casi[] = {
      {dir_.path() / "c", true},          {dir_.path() / "link-cartella", true}, {dir_.path() / "cancellata", false},
      {dir_.path() / "link-file", false}, {dir_.path() / "doc.pdf", false},      {std::nullopt, false},
  };
  // The target of link-file is written only now, before the loop, so the link leads to a real file
  // and is refused for not being a folder, not for being broken.
  dir_.write("doc.pdf", "x");
  for (const Caso& caso : casi) {
    const RichiestaSalvataggio r = richiesta_salvataggio({"a.pdf", caso.cartella, false});
    // A folder that cannot be used is left out of the request, while name and filter stay the
    // same, so the dialog can still open.
    EXPECT_EQ(r.cartella.has_value(), caso.passata) << (caso.cartella ? caso.cartella->string() : "none");
    EXPECT_EQ(r.nome_file, "a.pdf");
    EXPECT_EQ(r.nome_filtro, "PDF");
    EXPECT_EQ(r.estensione, "pdf");
  }
}

TEST_F(DestinazioneTest, CjkStemIsCutToFitTheFolderNameLimit) {
  std::string cjk;
  // Each character takes three bytes, so the stem has 360 and cannot fit. "-redatto.pdf" takes 12
  // of the 255 allowed, which leaves 243 bytes, or 81 whole characters.
  for (int i = 0; i < 120; ++i) cjk += "\u6587";
  const Uuid id = analysed("doc.pdf");
  with_session(id, [&](DocumentSession& s) { s.display_name = cjk + ".pdf"; });
  const ProposedDestination proposta = proponi(id);
  EXPECT_LE(proposta.file_name.size(), 255u);
  EXPECT_TRUE(proposta.file_name.ends_with("-redatto.pdf"));
  EXPECT_EQ(valid_utf8(proposta.file_name), proposta.file_name);
  const std::string stem = proposta.file_name.substr(0, proposta.file_name.size() - std::string("-redatto.pdf").size());
  EXPECT_TRUE(cjk.starts_with(stem));
  // A length divisible by three means that the cut fell between characters. The lower bound of 200
  // rules out a cut much shorter than needed.
  EXPECT_EQ(stem.size() % 3, 0u);
  EXPECT_GT(stem.size(), 200u);

  // The proposed name is one the folder takes.
  auto esito = esporta_in(id, dir_.path() / proposta.file_name);
  // Exports under the proposed name, so the file system itself confirms the length.
  ASSERT_TRUE(esito) << esito.error().message;
  EXPECT_TRUE(fs::exists(dir_.path() / proposta.file_name));
}

TEST_F(DestinazioneTest, DisabledLabelsOfTheSessionGiveTheirCodes) {
  struct Caso {
    std::set<std::string> etichette;
    std::set<std::string> codici;
  };
  const std::string iban(EntityKind(EntityKindValue::Iban).label());
  const std::string nome(EntityKind(EntityKindValue::NomePersona).label());
  // A label that matches no box, such as "Nessuna casella", is dropped without an error, and the
  // file name box has a code of its own beside those of the kinds.
  const Caso casi[] = {
      {{}, {}},
      {{iban}, {"iban"}},
      {{nome, "Nomi dei file"}, {"nome_persona", "nomi_file"}},
      {{"Nessuna casella", nome}, {"nome_persona"}},
  };
  const Uuid id = analysed();
  for (const Caso& caso : casi) {
    const Selezione selezione = with_session(id, [&](DocumentSession& s) {
      s.disabled_type_boxes = caso.etichette;
      // Set only in the rows with exactly one code, so both values occur and the check below shows
      // that the flag is copied from the session.
      s.privacy_massima = caso.codici.size() == 1;
      return disabled_box_codes(s);
    });
    EXPECT_EQ(selezione.caselle_disattivate, caso.codici);
    EXPECT_EQ(selezione.privacy_massima, caso.codici.size() == 1);
  }
}

TEST(SottoCartella, ComparesWholeComponents) {
  struct Caso {
    fs::path percorso, radice;
    bool sotto;
  };
  // Comparing plain text would put "/a/bc" under "/a/b"; comparing components does not. A trailing
  // slash and a "." part make no difference, a folder counts as under itself, and an empty root
  // contains nothing.
  const Caso casi[] = {
      {"/a/b/c.pdf", "/a/b", true},
      {"/a/b/c.pdf", "/a/b/", true},
      {"/a/bc/d.pdf", "/a/b", false},
      {"/a/b", "/a/b", true},
      {"/a", "/a/b", false},
      {"/a/./b/x", "/a/b", true},
      {"relativo/x", "/relativo", false},
      {"/a/b/x", "", false},
  };
  for (const Caso& caso : casi)
    EXPECT_EQ(sotto_cartella(caso.percorso, caso.radice), caso.sotto) << caso.percorso << " " << caso.radice;
}

}  // namespace
}  // namespace quarvelo::testing
