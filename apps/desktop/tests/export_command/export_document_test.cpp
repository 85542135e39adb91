/*
 * Drives a PDF export from the request, through the save dialog, to the recorded result, and
 * checks what is refused, written and left behind on the way. The tests open sessions through the
 * fixture, set the fake dialog's answer, export, and then look at the returned value, the folder,
 * the map of exported files, the batch rows and the events. ConclusioneTest enters later, at
 * concludi_export, with a made-up writer result; ComandoExportTest enters earlier, through the
 * dispatcher, and reads the JSON answer. Sessions, batch state and PDFium have separate locks, and
 * the tests drop their hold on the batch state before they export.
 */
#include "export_command/export_document.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "analysis/analysis_run.hpp"
#include "export_command/comandi_export.hpp"
#include "export_command/export_command_fixture.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::testing {
namespace {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

// Names are sorted because directory_iterator gives no fixed order, so two listings can be
// compared with ==. It does not descend: a subfolder shows up as its own name.
std::vector<std::string> file_in(const fs::path& cartella) {
  std::vector<std::string> out;
  for (const auto& voce : fs::directory_iterator(cartella)) out.push_back(voce.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The ASSERT returns from this helper only, so it keeps error() from being read on a success but
// does not stop the calling test.
void atteso_errore(const EsitoExport& esito, std::string_view category, std::string_view code) {
  ASSERT_FALSE(esito) << "an export that should have failed with " << code;
  EXPECT_EQ(esito.error().category, category);
  EXPECT_EQ(esito.error().code, code) << esito.error().message;
}

// ---- The checks before the dialog ----

TEST_F(ExportCommandTest, ChecksComeInTheirOrderBeforeAnyDialog) {
  const Uuid concluso = analysed("concluso.pdf");
  const Uuid in_corso = analysed("in_corso.pdf", DetectionStatus::Running);
  const Uuid mai = analysed("mai.pdf", DetectionStatus::NeverRun);
  struct Caso {
    Uuid id;
    std::uint32_t dpi;
    std::optional<std::string> suffisso;
    std::string_view category, code, message;
  };
  // The early rows break several rules at once, so the error that comes back shows which check
  // runs first: unknown document, then unfinished analysis, then suffix, then dpi. For example,
  // the finished document with 5000 dpi and "-a b" must report the suffix. The later rows break
  // one rule each, just past its edge: 33 characters, 71 dpi and 1201 dpi.
  const Caso casi[] = {
      {random_uuid_v4(), 5000, "-a b", "sessione", "documento_sconosciuto", "documento non aperto"},
      {in_corso, 5000, "-a b", "rilevazione", "rilevazione_non_conclusa",
       "rilevazione non ancora conclusa: l'export aspetta"},
      {mai, 150, std::nullopt, "rilevazione", "rilevazione_non_conclusa",
       "rilevazione non ancora conclusa: l'export aspetta"},
      {concluso, 5000, "-a b", "parametro", "suffisso_non_valido", "suffisso del nome file non valido"},
      {concluso, 150, "", "parametro", "suffisso_non_valido", "suffisso del nome file non valido"},
      {concluso, 150, "-a.b", "parametro", "suffisso_non_valido", "suffisso del nome file non valido"},
      {concluso, 150, std::string(33, 'a'), "parametro", "suffisso_non_valido", "suffisso del nome file non valido"},
      {concluso, 71, "_v2", "parametro", "dpi_non_valido", "risoluzione non valida: 71 dpi (ammesso 72-1200)"},
      {concluso, 1201, "-geschw\u00e4rzt", "parametro", "dpi_non_valido",
       "risoluzione non valida: 1201 dpi (ammesso 72-1200)"},
  };
  // Listed after the sources are written, so a difference later can only come from the refused
  // exports.
  const auto prima = file_in(dir_.path());
  for (const Caso& caso : casi) {
    const auto esito = esporta(caso.id, caso.dpi, caso.suffisso);
    ASSERT_FALSE(esito) << caso.code;
    EXPECT_EQ(esito.error(), (ErroreIpc{caso.category, caso.code, {}, std::string(caso.message)}));
  }
  // No recorded request means that the refusals came before the user was asked for anything.
  EXPECT_TRUE(dialogo_.richieste.empty());
  EXPECT_EQ(file_in(dir_.path()), prima);
}

TEST_F(ExportCommandTest, LimitsOfResolutionAndSuffixAreAccepted) {
  const Uuid id = analysed();
  // The accepted side of the same edges: 72 and 1200 dpi, and a suffix of exactly 32 characters.
  // The last row shows that a letter outside ASCII is allowed too.
  const std::pair<std::uint32_t, std::optional<std::string>> casi[] = {
      {72, std::nullopt}, {1200, std::string(32, 'a')}, {150, "_v2"}, {150, "-geschw\u00e4rzt"}};
  for (const auto& [dpi, suffisso] : casi) {
    // A cancelled dialog: everything before it passed.
    const auto esito = esporta(id, dpi, suffisso);
    ASSERT_TRUE(esito) << dpi << " " << esito.error().message;
    EXPECT_FALSE(*esito);
  }
  ASSERT_EQ(dialogo_.richieste.size(), 4u);
  // With no suffix given, "-redatto" is used; a given one replaces it, between the stem "doc" and
  // ".pdf".
  EXPECT_EQ(dialogo_.richieste[0].nome_file, "doc-redatto.pdf");
  EXPECT_EQ(dialogo_.richieste[1].nome_file, "doc" + std::string(32, 'a') + ".pdf");
  EXPECT_EQ(dialogo_.richieste[3].nome_file, "doc-geschw\u00e4rzt.pdf");
}

// ---- The dialog ----

TEST_F(ExportCommandTest, CancelWritesAndRecordsNothing) {
  const Uuid id = analysed();
  {
    // The row is tied to the document and ready, so an export that went on after the cancel would
    // change it. The braces end the hold on the batch state before the export, which works on that
    // same state.
    auto dati = blocco_.blocca();
    dati->righe.push_back(Riga{.id = 1, .percorso = dir_.path() / "doc.pdf", .stato = RigaStato::Pronto});
    dati->righe.back().id_documento = id;
  }
  const auto prima = file_in(dir_.path());
  const auto esito = esporta(id);
  ASSERT_TRUE(esito);
  // Cancelling is a success holding an empty optional, so callers must test both levels to tell it
  // from a failure and from a finished export.
  EXPECT_FALSE(*esito);
  EXPECT_EQ(file_in(dir_.path()), prima);
  EXPECT_FALSE(esportato(id));
  EXPECT_EQ(blocco_.blocca()->righe[0].stato, RigaStato::Pronto);
  EXPECT_TRUE(eventi_.copia().empty());
}

TEST_F(ExportCommandTest, DialogFailureIsTheDialogEnvelope) {
  const Uuid id = analysed();
  // The unexpected string stands for a dialog that failed, not one that was cancelled; its text
  // must reach the error message unchanged.
  dialogo_.risposta = std::unexpected(std::string("la posizione scelta non e' un percorso locale: sftp://h/x.pdf"));
  EXPECT_EQ(esporta(id).error(),
            (ErroreIpc{"dialogo", "dialogo", {}, "la posizione scelta non e' un percorso locale: sftp://h/x.pdf"}));
}

TEST_F(ExportCommandTest, WhatHappensWhileTheDialogIsOpenIsCheckedAgain) {
  const fs::path destinazione = dir_.path() / "out.pdf";
  const Uuid chiuso = analysed("chiuso.pdf");
  // The hook runs inside salva, after the first round of checks has passed, so this refusal can
  // only come from a check made once the dialog has answered.
  dialogo_.mentre_aperto = [&] { remove_session(app_, chiuso); };
  atteso_errore(esporta_in(chiuso, destinazione), "sessione", "documento_sconosciuto");

  const Uuid rianalizzato = analysed("rianalizzato.pdf");
  // Replaces the first hook before the second export. Here the document stays open but its
  // analysis starts again, which must stop the export just as it would before the dialog.
  dialogo_.mentre_aperto = [&] {
    with_session(rianalizzato, [](DocumentSession& s) { s.detection_status = DetectionStatus::Running; });
  };
  atteso_errore(esporta_in(rianalizzato, destinazione), "rilevazione", "rilevazione_non_conclusa");
  EXPECT_FALSE(fs::exists(destinazione));
}

// ---- Sources are never destinations ----

TEST_F(ExportCommandTest, SourceIsRefusedUnderEveryName) {
  const Uuid id = analysed("originale.pdf");
  const fs::path sorgente = dir_.path() / "originale.pdf";
  const std::string byte = read_file(sorgente);
  // Each alias defeats a different comparison: the symlink has to be followed, the hard link has a
  // path of its own and shares only the file's identity, and the last name has to be resolved
  // through "..".
  fs::create_symlink(sorgente, dir_.path() / "collegamento.pdf");
  fs::create_hard_link(sorgente, dir_.path() / "stesso.pdf");
  // The folder has to exist, or "sub/.." could not be resolved by the file system.
  fs::create_directory(dir_.path() / "sub");
  const fs::path nomi[] = {sorgente, dir_.path() / "collegamento.pdf", dir_.path() / "stesso.pdf",
                           dir_.path() / "sub" / ".." / "originale.pdf"};
  for (const fs::path& nome : nomi) {
    atteso_errore(esporta_in(id, nome), "export", "destinazione_uguale_originale");
    EXPECT_EQ(read_file(sorgente), byte);
  }
  // Besides the source bytes, the listing shows that the refused attempts left no partial file
  // behind.
  EXPECT_EQ(file_in(dir_.path()), (std::vector<std::string>{"collegamento.pdf", "originale.pdf", "stesso.pdf", "sub"}));
  EXPECT_FALSE(esportato(id));
}

TEST_F(ExportCommandTest, AnotherOpenDocumentOrBatchFileIsNeverWrittenOver) {
  const Uuid id = analysed("a.pdf");
  // This document is known only as an open session, while riga.pdf below is known only through a
  // waiting batch row without a document id. Both routes must protect a file.
  analysed("b.pdf");
  const fs::path altro = dir_.path() / "b.pdf";
  fs::create_hard_link(altro, dir_.path() / "b-link.pdf");
  const fs::path della_riga = dir_.write("riga.pdf", make_simple_pdf(1));
  blocco_.blocca()->righe.push_back(Riga{.id = 7, .percorso = della_riga, .stato = RigaStato::InAttesa});
  const std::string byte_altro = read_file(altro), byte_riga = read_file(della_riga);

  // Refused as open documents: the original's refusal would send the user looking in the wrong place.
  for (const fs::path& nome : {altro, dir_.path() / "b-link.pdf", della_riga}) {
    atteso_errore(esporta_in(id, nome), "export", "destinazione_aperta");
  }
  EXPECT_EQ(read_file(altro), byte_altro);
  EXPECT_EQ(read_file(della_riga), byte_riga);
  // Any other existing file is replaced: the user accepted that in the dialog.
  const fs::path vecchio = dir_.write("vecchio.pdf", "vecchio");
  // This alone would also accept a cancelled export; the changed content on the next line proves
  // that the file was written.
  ASSERT_TRUE(esporta_in(id, vecchio));
  EXPECT_NE(read_file(vecchio), "vecchio");
}

// ---- Destination folders ----

TEST_F(ExportCommandTest, FolderThatCannotTakeTheFileIsNamedInTheFailure) {
  const Uuid id = analysed();
  dir_.write("file.txt", "x");
  struct Caso {
    fs::path destinazione;
    fs::path nominato;
    const char* ragione;
  };
  // The failure names the folder that could not be used, not the chosen file. With "manca/out.pdf"
  // the parent does not exist; with "file.txt/out.pdf" it exists but is a regular file, so the
  // system reason differs.
  const Caso casi[] = {
      {dir_.path() / "manca" / "out.pdf", dir_.path() / "manca", "No such file or directory"},
      {dir_.path() / "file.txt" / "out.pdf", dir_.path() / "file.txt", "Not a directory"},
  };
  for (const Caso& caso : casi) {
    const auto esito = esporta_in(id, caso.destinazione);
    atteso_errore(esito, "export", "export_io");
    EXPECT_EQ(esito.error().message, "errore di I/O su " + caso.nominato.string() + ": " + caso.ragione);
    EXPECT_EQ(esito.error().params.at("file"), caso.nominato.string());
    EXPECT_EQ(esito.error().params.at("reason"), caso.ragione);
  }
  // Root is not held back by permission bits, so this part would fail there for a reason unrelated
  // to the export.
  if (::geteuid() != 0) {
    fs::create_directory(dir_.path() / "sola-lettura");
    // Read and execute without write: the folder can be entered and examined, but no file can be
    // created in it.
    fs::permissions(dir_.path() / "sola-lettura", fs::perms::owner_read | fs::perms::owner_exec);
    const auto esito = esporta_in(id, dir_.path() / "sola-lettura" / "out.pdf");
    atteso_errore(esito, "export", "export_io");
    EXPECT_EQ(esito.error().message,
              "errore di I/O su " + (dir_.path() / "sola-lettura").string() + ": Permission denied");
  }
}

TEST_F(ExportCommandTest, FolderNameThatIsNoUtf8IsReportedWithReplacement) {
  const Uuid id = analysed();
  // The bytes 0xff and 0xfe never occur in valid UTF-8, yet Linux accepts them in a name. Each one
  // becomes its own U+FFFD in the report, hence two of them below.
  const fs::path cartella = dir_.path() / "cartella-\xff\xfe";
  fs::create_directory(cartella);
  const auto esito = esporta_in(id, cartella / "out.pdf");
  ASSERT_TRUE(esito && *esito) << (esito ? "cancelled" : esito.error().message);
  EXPECT_EQ((*esito)->directory, (dir_.path() / "cartella-\uFFFD\uFFFD").string());
  EXPECT_EQ((*esito)->file_name, "out.pdf");
  EXPECT_TRUE(fs::exists(cartella / "out.pdf"));
  // The map must keep the raw bytes: a path rebuilt from the report's replaced text would name a
  // folder that does not exist.
  EXPECT_EQ(esportato(id), cartella / "out.pdf");
  // The answer is text the page can read.
  EXPECT_NO_THROW(serializza_rapporto_export(**esito).dump());
}

// ---- Report, map of exported files and batch rows ----

TEST_F(ExportCommandTest, ReportOfACleanExportAndTheFileMapNamesTheLastExport) {
  // The finding "Mario" does not occur in "rapporto.pdf", so the name needs no cleaning and
  // nome_ripulito must stay false. It also brings no redaction of its own: the one counted below
  // is the manual one added by analysed().
  const Uuid id =
      analysed("rapporto.pdf", DetectionStatus::Concluded, {trovato(EntityKindValue::NomePersona, "Mario")});
  const fs::path prima = dir_.path() / "prima.pdf", seconda = dir_.path() / "seconda.pdf";
  const auto esito = esporta_in(id, prima);
  ASSERT_TRUE(esito && *esito);
  const ExportReportDto& r = **esito;
  EXPECT_EQ(r.file_name, "prima.pdf");
  EXPECT_EQ(r.directory, dir_.path().string());
  EXPECT_EQ(r.pages, 1u);
  EXPECT_EQ(r.redactions_requested, 1u);
  EXPECT_EQ(r.redactions_painted, 1u);
  EXPECT_EQ(r.dpi, 72u);
  EXPECT_EQ(r.bytes, fs::file_size(prima));
  // Only the page count is given, so the structure flags are expected at their defaults, and the
  // trailing false is the one for forbidden structure.
  EXPECT_EQ(r.verification, (VerificationDto{{.page_count = 1}, false}));
  EXPECT_FALSE(r.nome_ripulito);
  EXPECT_EQ(esportato(id), prima);

  const std::uint64_t byte_prima = fs::file_size(prima);
  // Exporting again over its own earlier output is allowed, and the same document at the same dpi
  // gives a file of the same size.
  ASSERT_TRUE(esporta_in(id, prima));
  EXPECT_EQ(fs::file_size(prima), byte_prima);
  ASSERT_TRUE(esporta_in(id, seconda));
  // The map holds one path per document, so the second destination takes the place of the first.
  EXPECT_EQ(esportato(id), seconda);
  EXPECT_EQ(file_in(dir_.path()), (std::vector<std::string>{"prima.pdf", "rapporto.pdf", "seconda.pdf"}));
  // There is no batch row for this document, so there is nothing to announce.
  EXPECT_TRUE(eventi_.copia().empty());
}

TEST_F(ExportCommandTest, MatchingBatchRowBecomesExportedByHand) {
  const Uuid id = analysed("riga.pdf", DetectionStatus::Concluded, {trovato(EntityKindValue::NomePersona, "Mario")});
  // Sets up the values the row must take over later: a disabled box "IBAN", which comes back as
  // "iban", maximum privacy, and an automatic redaction linked to the finding. With the manual one
  // from analysed() that makes two redactions, tallied as one "manuale" and one "nome_persona".
  with_session(id, [](DocumentSession& s) {
    s.disabled_type_boxes.insert("IBAN");
    s.privacy_massima = true;
    s.redactions.push_back(
        Redaction{random_uuid_v4(), 0, {72, 110, 200, 124}, RedactionOrigin::Automatica, s.entities[0].id});
  });
  const fs::path sorgente = dir_.path() / "riga.pdf";
  fs::create_directory(dir_.path() / "altrove");
  fs::create_symlink(sorgente, dir_.path() / "altrove" / "via-link.pdf");
  struct Caso {
    RigaStato stato;
    bool collegata;
    fs::path percorso;
    bool presa;
  };
  // A row is taken either by its document id or, without one, by being the same file on disk: the
  // fourth path goes through ".." and a symlink and still reaches riga.pdf. A row in error is left
  // alone even when it matches, and so is a row for another file.
  const Caso casi[] = {
      {RigaStato::Pronto, true, sorgente, true},
      {RigaStato::Fermo, true, sorgente, true},
      {RigaStato::Errore, true, sorgente, false},
      {RigaStato::Fermo, false, dir_.path() / "altrove" / ".." / "altrove" / "via-link.pdf", true},
      {RigaStato::Errore, false, sorgente, false},
      {RigaStato::Fermo, false, dir_.write("diverso.pdf", "x"), false},
  };
  for (const Caso& caso : casi) {
    {
      auto dati = blocco_.blocca();
      // Each case starts from fresh rows, since a row taken earlier would already be marked as
      // exported.
      dati->righe.clear();
      // A row of another document comes first and is passed over.
      dati->righe.push_back(Riga{.id = 1, .percorso = dir_.path() / "diverso.pdf", .stato = RigaStato::Pronto});
      dati->righe.back().id_documento = random_uuid_v4();
      dati->righe.push_back(Riga{.id = 2, .percorso = caso.percorso, .stato = caso.stato});
      if (caso.collegata) dati->righe.back().id_documento = id;
      // Starts as saved, so that the change to "to be saved again" can be seen when a row is
      // taken, and its absence when none is.
      dati->rapporto = StatoRapporto{StatoRapporto::Tipo::Salvato, "rapporto-quarvelo.csv"};
    }
    // Events pile up across the cases, so each one is measured against the count before its own
    // export.
    const std::size_t eventi_prima = eventi_.copia().size();
    ASSERT_TRUE(esporta_in(id, dir_.path() / "uscita.pdf"));
    auto dati = blocco_.blocca();
    const Riga& riga = dati->righe[1];
    EXPECT_EQ(dati->righe[0].stato, RigaStato::Pronto);
    if (!caso.presa) {
      EXPECT_EQ(riga.stato, caso.stato);
      EXPECT_EQ(dati->rapporto->tipo, StatoRapporto::Tipo::Salvato);
      EXPECT_EQ(eventi_.copia().size(), eventi_prima);
      continue;
    }
    EXPECT_EQ(riga.stato, RigaStato::EsportatoAMano);
    // The link to the document is dropped once the row has its result.
    EXPECT_FALSE(riga.id_documento);
    EXPECT_EQ(riga.uscita, "uscita.pdf");
    EXPECT_EQ(riga.verifica, Verifica::Ok);
    EXPECT_EQ(riga.oscuramenti, 2u);
    EXPECT_EQ(riga.pagine, 1u);
    EXPECT_EQ(riga.oscuramenti_per_tipo, (KindTally{{"manuale", 1}, {"nome_persona", 1}}));
    EXPECT_EQ(riga.selezione, (Selezione{{"iban"}, true}));
    EXPECT_EQ(dati->rapporto->tipo, StatoRapporto::Tipo::DaRisalvare);
    const auto eventi = eventi_.copia();
    ASSERT_EQ(eventi.size(), eventi_prima + 1);
    EXPECT_EQ(eventi.back().first, "blocco-riga");
    // The event must carry the row as it is now stored, so that the page and the batch state
    // agree.
    EXPECT_EQ(eventi.back().second, vista_riga(riga).dump());
  }
}

// ---- The second inspection ----

class ConclusioneTest : public ExportCommandTest {
 protected:
  // A row waiting for the document's export, and what the writer reports for `pubblicato`.
  std::pair<Uuid, EsitoRaster> preparato(const fs::path& pubblicato) {
    // The made-up writer result lets concludi_export be called directly, with a published file
    // that is missing or has been built by the test. The batch state is released on return, before
    // the caller goes on to the conclusion.
    const Uuid id = analysed();
    auto dati = blocco_.blocca();
    dati->righe.push_back(Riga{.id = 3, .percorso = dir_.path() / "doc.pdf", .stato = RigaStato::Pronto});
    dati->righe.back().id_documento = id;
    return {id, EsitoRaster{pubblicato, 1, 1, 1, 72, 1000}};
  }

  // A failed second inspection still moves the row on: it counts as exported by hand, but with a
  // failed verification, and exactly one event says so. Expects the row made by preparato to be
  // the first.
  void riga_fallita() {
    auto dati = blocco_.blocca();
    EXPECT_EQ(dati->righe[0].stato, RigaStato::EsportatoAMano);
    EXPECT_EQ(dati->righe[0].verifica, Verifica::Fallita);
    EXPECT_EQ(eventi_.copia().size(), 1u);
  }
};

TEST_F(ConclusioneTest, FileGoneBeforeTheSecondInspectionFailsAndIsNotRecorded) {
  // Nothing creates this file, so the inspection finds it missing, as if it had been removed just
  // after publication.
  const auto [id, esito] = preparato(dir_.path() / "sparito.pdf");
  const auto fine = concludi_export(app_, blocco_, eventi_, id, esito, {dir_.path() / "doc.pdf", {}, {}}, false);
  ASSERT_FALSE(fine);
  EXPECT_EQ(fine.error().category, "verifica");
  EXPECT_EQ(fine.error().code, "verifica_lettura");
  // Only the start of the message is compared, because what follows is the reason given by the
  // reader.
  EXPECT_TRUE(fine.error().message.starts_with("impossibile leggere il PDF " + (dir_.path() / "sparito.pdf").string()));
  EXPECT_FALSE(esportato(id));
  riga_fallita();
}

TEST_F(ConclusioneTest, ForbiddenStructureInThePublishedFileIsAFailure) {
  // The objects refer to each other by fixed numbers: the page names its parent as 2 and the page
  // tree names its child as 1. The order of the add calls therefore matters, and the two ASSERTs
  // below guard it.
  PdfBuilder pdf;
  const int page = pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  const int pages = pdf.add("<< /Type /Pages /Kids [1 0 R] /Count 1 >>");
  const int outlines = pdf.add("<< /Type /Outlines /Count 0 >>");
  // The outlines entry is the one thing out of place in an otherwise plain one-page file, so the
  // failure can be put down to it.
  const int catalog = pdf.add("<< /Type /Catalog /Pages 2 0 R /Outlines " + std::to_string(outlines) + " 0 R >>");
  ASSERT_EQ(page, 1);
  ASSERT_EQ(pages, 2);
  const fs::path pubblicato = dir_.write("con-sommario.pdf", pdf.build(catalog));
  const auto [id, esito] = preparato(pubblicato);
  const auto fine = concludi_export(app_, blocco_, eventi_, id, esito, {dir_.path() / "doc.pdf", {}, {}}, false);
  ASSERT_FALSE(fine);
  EXPECT_EQ(
      fine.error(),
      (ErroreIpc{
          "export", "export_verifica_fallita", {}, "l'artefatto prodotto non ha superato la verifica strutturale"}));
  // The file does exist this time, but a file that failed verification must not be offered as the
  // document's export.
  EXPECT_FALSE(esportato(id));
  riga_fallita();
}

// ---- Locks ----

// Holds PDFIUM_LOCK on a thread of its own until told to let go.
class MotoreOccupato {
 public:
  // Returns only once the thread reports that it has the lock, so whoever builds this object can
  // rely on the engine being busy from then on. The guard is released when the lambda ends, after
  // lascia().
  MotoreOccupato()
      : thread_([this] {
          PdfiumGuard guard;
          preso_.set_value();
          lascia_.get_future().wait();
        }) {
    preso_.get_future().wait();
  }
  // Lets go before joining; the other way round, the join would wait for a thread that is itself
  // waiting for lascia_.
  ~MotoreOccupato() {
    lascia();
    thread_.join();
  }
  // May be called by the test and again by the destructor: setting a promise twice throws, so the
  // flag allows it once. The flag has no lock and relies on the calls not overlapping.
  void lascia() {
    if (!lasciato_) lascia_.set_value();
    lasciato_ = true;
  }

 private:
  std::promise<void> preso_, lascia_;
  bool lasciato_ = false;
  // Declared last so that the promises and the flag exist before the thread starts using them.
  std::thread thread_;
};

TEST_F(ExportCommandTest, SessionsStayFreeWhileTheExportWaitsForTheEngine) {
  const Uuid id = analysed();
  const fs::path destinazione = dir_.path() / "out.pdf";
  std::optional<MotoreOccupato> motore;
  dialogo_.risposta = std::optional(destinazione);
  // The engine is taken only once the dialog is open, so preparing the document and the first
  // checks are not held up. It is held by a separate thread, so the export really has to wait for
  // it.
  dialogo_.mentre_aperto = [&] { motore.emplace(); };
  auto esportazione = std::async(std::launch::async, [&] { return esporta(id); });

  // The export has copied what it needs once it shares the session's document; by then it must have
  // let the sessions lock go, or this look stays stuck behind it while it waits for the engine.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Looks from a thread of its own, because with_session may block on the sessions lock; the test
  // itself can then give up after a time limit.
  auto copiato = std::async(std::launch::async, [&] {
    // The session's own reference and the one handed out by share() for this look make two, so a
    // count of three means that the export has its own.
    while (with_session(id, [](DocumentSession& s) { return s.document.share().use_count(); }) < 3) {
      if (std::chrono::steady_clock::now() > limite) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  });
  // One second more than the loop allows itself: a loop that merely runs out of time returns false
  // and is told apart from one stuck on the lock.
  if (copiato.wait_until(limite + std::chrono::seconds(1)) != std::future_status::ready) {
    // Futures from std::async wait in their destructors, so leaving the test with the engine still
    // held would hang on the export.
    motore->lascia();
    FAIL() << "the export held the sessions lock while it waited for the engine";
  }
  ASSERT_TRUE(copiato.get());
  // The export now waits for the engine; closing the document must not wait for the export.
  auto chiusura = std::async(std::launch::async, [&] { return remove_session(app_, id); });
  // Kept in a variable rather than asserted at once, so that the engine is released whatever the
  // outcome.
  const bool chiuso_subito = chiusura.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  motore->lascia();
  EXPECT_TRUE(chiuso_subito) << "closing a document waited for an export";
  EXPECT_TRUE(chiusura.get());
  const auto esito = esportazione.get();
  // The document was closed in the meantime, yet the export finishes on the reference it shares,
  // and its destination is still recorded under the closed id.
  ASSERT_TRUE(esito && *esito) << (esito ? "cancelled" : esito.error().message);
  EXPECT_EQ((*esito)->pages, 1u);
  EXPECT_EQ(esportato(id), destinazione);
}

// ---- Through the command ----

class ComandoExportTest : public ExportCommandTest {
 protected:
  ComandoExportTest() : applicazione_(std::make_shared<Inoltro>(eventi_)), dispatcher_(applicazione_, 2) {
    // The shared pointers have deleters that do nothing, because the objects are members of the
    // fixture and must not be freed by the application. They live in the base class and so outlast
    // applicazione_ and dispatcher_.
    applicazione_.stati().gestisci(std::shared_ptr<AppState>(&app_, [](AppState*) {}));
    applicazione_.stati().gestisci(std::shared_ptr<Blocco>(&blocco_, [](Blocco*) {}));
    registra_comandi_export(dispatcher_, {std::shared_ptr<Dialoghi>(&dialogo_, [](Dialoghi*) {}), nullptr});
  }

  // The answer as "ok <json>", "no <json>" or "bytes".
  std::string chiama(const std::string& comando, nlohmann::json argomenti) {
    Risposte risposte;
    dispatcher_.invoca(invocazione(comando, std::move(argomenti), risposte));
    // The answer is delivered through risposte, so it has to be awaited before it can be read.
    const auto voci = risposte.attendi(1);
    if (voci.empty()) return "no answer";
    const Risposte::Voce& voce = voci.front();
    if (!voce.byte.empty()) return "bytes";
    return (voce.risolta ? "ok " : "no ") + voce.json;
  }

  // Passes events on to the fixture's recorder: the application wants a shared emitter, while the
  // recorder is a plain member. It keeps a reference, so the recorder must outlive it.
  class Inoltro : public Emettitore {
   public:
    explicit Inoltro(Emettitore& a) : a_(a) {}
    void consegna(std::string nome, std::string payload) override { a_.consegna(std::move(nome), std::move(payload)); }

   private:
    Emettitore& a_;
  };

  Applicazione applicazione_;
  // Built on applicazione_, so it must be declared after it and is destroyed first.
  Dispatcher dispatcher_;
};

TEST_F(ComandoExportTest, AnalysedDocumentIsExportedThroughTheCommand) {
  // A real analysis: the name the user asked to redact everywhere is found, painted over, and taken
  // out of the file name.
  const Uuid id = open_layout(
      DocumentLayout{
          .pages = {PageLayout{.texts = {PlacedText{.text = "Egregio signor Mario Rossi,", .y = 720},
                                         PlacedText{.text = "la pratica di Mario Rossi e' chiusa.", .y = 700}}}}},
      "Lettera Mario Rossi.pdf");
  // Must be set before the analysis runs, since the term is what the analysis is asked to look
  // for.
  with_session(id, [](DocumentSession& s) { s.search_terms = {"Mario Rossi"}; });
  ASSERT_TRUE(run_document_analysis(app_, id, false));
  const std::size_t trovati = with_session(id, [](DocumentSession& s) {
    return std::ranges::count_if(s.entities, [](const Detection& d) { return d.text == "Mario Rossi"; });
  });
  // The search term and the name rules may each keep a finding of it.
  ASSERT_GE(trovati, 1u);
  // Redactions over both places the name stands.
  const std::uint64_t redazioni = with_session(id, [](DocumentSession& s) { return s.redactions.size(); });
  ASSERT_GE(redazioni, 2u);

  const fs::path destinazione = dir_.path() / "esportato.pdf";
  dialogo_.risposta = std::optional(destinazione);
  const std::string risposta =
      chiama("export_document", {{"documentId", id.to_string()}, {"dpi", 100}, {"lingua", "it"}});
  ASSERT_TRUE(risposta.starts_with("ok ")) << risposta;
  // The first three characters are the "ok " added by chiama. The ordered JSON type keeps the keys
  // as they were sent; the plain one would sort them and hide a change of order.
  const ojson report = ojson::parse(risposta.substr(3));
  const std::vector<std::string> chiavi{"file_name",          "directory", "pages", "redactions_requested",
                                        "redactions_painted", "dpi",       "bytes", "verification",
                                        "nome_ripulito"};
  std::vector<std::string> trovate;
  for (const auto& [k, v] : report.items()) trovate.push_back(k);
  EXPECT_EQ(trovate, chiavi);
  EXPECT_EQ(report["file_name"], "esportato.pdf");
  EXPECT_EQ(report["pages"], 1);
  EXPECT_EQ(report["redactions_requested"], redazioni);
  EXPECT_EQ(report["redactions_painted"], redazioni);
  EXPECT_EQ(report["dpi"], 100);
  EXPECT_EQ(report["bytes"], fs::file_size(destinazione));
  // This tells of the proposed name, not the chosen one: "Lettera Mario Rossi.pdf" had to be
  // cleaned, while "esportato.pdf" never held the name.
  EXPECT_EQ(report["nome_ripulito"], true);
  EXPECT_EQ(report["verification"].dump(),
            R"({"page_count":1,"has_document_info":false,"has_xmp_metadata":false,"has_annotations":false,)"
            R"("has_forms":false,"has_attachments":false,"has_javascript":false,"has_optional_content":false,)"
            R"("has_outlines":false,"has_incremental_update":false,"has_forbidden_structure":false})");
  ASSERT_EQ(dialogo_.richieste.size(), 1u);
  const std::string& proposto = dialogo_.richieste[0].nome_file;
  // The name rules know it as a person name, so its tag says so.
  EXPECT_EQ(proposto, "Lettera [Nome]-redatto.pdf");
  // The dialog opens in the source's own folder.
  EXPECT_EQ(dialogo_.richieste[0].cartella, dir_.path());

  // An image-only file: no text of the source survives, and a second reader finds it sound.
  EXPECT_EQ(run_command("pdftotext '" + destinazione.string() + "' - | tr -d '[:space:]'"), "");
  // pdfimages prints two header lines before its list, so counting starts at the third; "0" would
  // mean a file without text and without images either.
  EXPECT_NE(run_command("pdfimages -list '" + destinazione.string() + "' | tail -n +3 | wc -l"), "0\n");
  // Starts at -1 so that a status never filled in cannot pass for success. qpdf returns 0 only
  // when it has neither errors nor warnings.
  int stato = -1;
  run_command("qpdf --check '" + destinazione.string() + "' >/dev/null 2>&1", &stato);
  EXPECT_EQ(stato, 0);
}

TEST_F(ComandoExportTest, ArgumentsAreReadInTheirOrder) {
  EXPECT_EQ(chiama("export_document", {{"dpi", 100}}),
            R"(no "invalid args `documentId` for command `export_document`: command export_document missing )"
            R"(required key documentId")");
  // Both arguments have the wrong type and only the first is reported. The prefix of 60 characters
  // ends at the colon, leaving out the parser's own wording.
  EXPECT_EQ(chiama("export_document", {{"documentId", 5}, {"dpi", "x"}}).substr(0, 60),
            R"(no "invalid args `documentId` for command `export_document`:)");
  // The id belongs to no open document, yet the missing dpi is what gets reported: the arguments
  // are read before the session is looked up.
  const std::string senza_dpi = chiama("export_document", {{"documentId", random_uuid_v4().to_string()}});
  EXPECT_TRUE(senza_dpi.starts_with(R"(no "invalid args `dpi` for command `export_document`)")) << senza_dpi;
  // Absent and null suffix and language are "not given".
  const Uuid id = analysed();
  // The fake dialog cancels by default, so reaching "ok null" shows that the nulls passed the
  // argument checks and the export got as far as the dialog.
  EXPECT_EQ(chiama("export_document",
                   {{"documentId", id.to_string()}, {"dpi", 72}, {"suffisso", nullptr}, {"lingua", nullptr}}),
            "ok null");
  EXPECT_EQ(dialogo_.richieste.back().nome_file, "doc-redatto.pdf");
}

}  // namespace
}  // namespace quarvelo::testing
