/*
 * Builds batch rows by hand, passes them through the functions that describe, reset, find or
 * finish them, and compares the outcome with exact JSON text or field by field. The exact dumps
 * fix key order, spelling and the choice between null and an empty list. Tests of the running flag
 * and of the state reply go through a Blocco, whose blocca() gives access to the batch data; the
 * others use plain rows or a DatiBlocco. A run begins with avvia_lavoro, which hands out a token,
 * and ends when that same token is given to termina_lavoro or concludi_lavoro_blocco.
 */
#include "sessions/blocco.hpp"

#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo {
namespace {

using C = CategoriaEtichetta;

// The index is cast to the enum, so the arrays fix the numeric order of the enumerators as well as
// their words: value 3 of RigaStato must read "fermo". An enumerator inserted in the middle shifts
// those after it and fails here. One appended at the end goes unnoticed until the loop bound and
// the array grow with it.
TEST(Codici, StatesReasonsAndWordsInTheirOrder) {
  const char* stati[] = {"in_attesa",     "in_preparazione", "pronto",    "fermo",           "errore",
                         "non_elaborato", "in_esportazione", "esportato", "esportato_a_mano"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(codice(static_cast<RigaStato>(i)), stati[i]);
  const char* motivi[] = {"rilevazione",    "densita",  "senza_testo", "ocr",
                          "ocr_incompleta", "modulo",   "disegnata",   "disegnata_non_letta",
                          "prevolo",        "troncato", "password",    "modificato"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(codice(static_cast<MotivoRiga>(i)), motivi[i]);
  EXPECT_EQ(codice(Verifica::NonEseguita), "non_eseguita");
  EXPECT_EQ(codice(Verifica::Fallita), "fallita");
  EXPECT_EQ(codice(StatoRapporto::Tipo::DaRisalvare), "da_risalvare");
}

TEST(VistaBlocco, NewBatch) {
  const DatiBlocco dati;
  // Every key is present before any file is added: unset values come out as null and empty lists
  // as [].
  EXPECT_EQ(vista_blocco(dati).dump(),
            R"({"righe":[],"in_corso":false,"selezione_congelata":null,"rapporto":null,"nome_rapporto":null,)"
            R"("sottocartella":null,"max_file":200,"non_trattati":[],"residui":0,"nomi_cambiati":0})");
}

TEST(RigaDaDocumento, IdentityFromTheItemEverythingElseEmpty) {
  const ingresso::ElementoIngresso elemento{.percorso = "/tmp/g00001/f.pdf",
                                            .origine = "a.zip \u203A f.pdf",
                                            .nome = "f.pdf",
                                            .impronta = std::string(64, 'a'),
                                            .sorgente = "/home/u/a.zip",
                                            .da_foto = true,
                                            .temporaneo = true};
  const Riga riga = riga_da_documento(elemento, 7);
  EXPECT_EQ(riga.id, 7u);
  EXPECT_EQ(riga.percorso, elemento.percorso);
  EXPECT_EQ(riga.origine, elemento.origine);
  EXPECT_EQ(riga.impronta, elemento.impronta);
  EXPECT_EQ(riga.sorgente, elemento.sorgente);
  EXPECT_TRUE(riga.da_foto && riga.temporaneo);
  // The row compared against leaves out impronta, sorgente and temporaneo. Equal views therefore
  // show that these three stay out of the JSON, and that the remaining visible fields still have
  // their defaults.
  EXPECT_EQ(
      vista_riga(riga),
      vista_riga(
          Riga{.id = 7, .percorso = elemento.percorso, .nome = "f.pdf", .origine = elemento.origine, .da_foto = true}));
}

TEST(NonTrattati, ShownAnonymisedWithTheBatchsValuesInTheView) {
  DatiBlocco dati;
  // The value to hide comes from a row of the batch, not from the refused items, which carry no
  // personal data of their own.
  dati.righe = {Riga{.id = 0, .dati_nomi_file = {{C::Nome, "Rossi"}}}};
  dati.lingua = "it";
  dati.non_trattati = {{"Lettera Rossi.docx", ingresso::MotivoScarto::tipo_non_supportato, "docx"},
                       {"copia.pdf", ingresso::MotivoScarto::doppione, "cartella/Rossi.pdf"},
                       {"Rossi.pdf", ingresso::MotivoScarto::link_simbolico, std::nullopt},
                       {"rotto.zip", ingresso::MotivoScarto::archivio_danneggiato, "ignorato"}};
  const auto vista = vista_blocco(dati);
  // In "Lettera Rossi.docx" only the name is replaced, while "Rossi.pdf" has nothing else in its
  // stem and becomes "Documento 000". The detail of a duplicate is a path, so "cartella/Rossi.pdf"
  // loses its folder and is then treated the same way. For the damaged archive the detail is
  // dropped and shown as null.
  EXPECT_EQ(vista["non_trattati"].dump(),
            R"([{"origine":"Lettera [Nome].docx","motivo":"tipo_non_supportato","dettaglio":"docx"},)"
            R"({"origine":"copia.pdf","motivo":"doppione","dettaglio":"Documento 000"},)"
            R"({"origine":"Documento 000","motivo":"link_simbolico","dettaglio":null},)"
            R"({"origine":"rotto.zip","motivo":"archivio_danneggiato","dettaglio":null}])");
  // With file names left alone, so are the items.
  dati.selezione_congelata = Selezione{{"nomi_file"}, false};
  // The view is worked out afresh on each call, so changing the frozen selection is enough to
  // bring the plain name back.
  EXPECT_EQ(vista_blocco(dati)["non_trattati"][0]["origine"], "Lettera Rossi.docx");
}

TEST(VistaRiga, FreshRowAndEveryField) {
  Riga riga{.id = 4, .percorso = "/tmp/a.pdf", .nome = "a.pdf", .origine = "x.zip \u203A a.pdf"};
  EXPECT_EQ(vista_riga(riga).dump(),
            R"({"id":4,"nome":"a.pdf","stato":"in_attesa","motivi":[],"errore":null,"errore_parametri":{},)"
            R"("id_documento":null,)"
            R"("firmato":false,"pagine":0,"uscita":null,"verifica":"non_eseguita","origine":"x.zip › a.pdf",)"
            R"("da_foto":false,"nome_cambiato":false,"con_avviso":false})");

  riga.stato = RigaStato::Errore;
  // Inserted with Troncato first, yet the view lists densita first: the order of insertion does
  // not reach the JSON.
  riga.motivi = {MotivoRiga::Troncato, MotivoRiga::Densita};
  riga.errore = "export_motore_pagina";
  riga.errore_parametri = {{"page", "2"}};
  // Parsed from upper-case digits and printed in lower case, so the view has one spelling for each
  // identifier.
  riga.id_documento = *Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
  riga.firmato = true;
  riga.pagine = 3;
  riga.uscita = "a-redatto.pdf";
  riga.verifica = Verifica::Fallita;
  riga.da_foto = riga.nome_cambiato = riga.con_avviso = true;
  EXPECT_EQ(vista_riga(riga).dump(),
            R"({"id":4,"nome":"a.pdf","stato":"errore","motivi":["densita","troncato"],)"
            R"("errore":"export_motore_pagina","errore_parametri":{"page":"2"},)"
            R"("id_documento":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
            R"("firmato":true,"pagine":3,"uscita":"a-redatto.pdf","verifica":"fallita","origine":"x.zip › a.pdf",)"
            R"("da_foto":true,"nome_cambiato":true,"con_avviso":true})");
}

TEST(VistaBlocco, ReportSelectionSubFolderAndCounts) {
  DatiBlocco dati;
  // The view counts the renamed rows itself: rows 0 and 2 carry the mark, row 1 keeps the default,
  // which gives nomi_cambiati 2.
  dati.righe = {Riga{.id = 0, .nome_cambiato = true}, Riga{.id = 1}, Riga{.id = 2, .nome_cambiato = true}};
  dati.selezione_congelata = Selezione{{"nomi_file"}, true};
  dati.rapporto = StatoRapporto{StatoRapporto::Tipo::Salvato, "rapporto-quarvelo (2).csv"};
  dati.sottocartella = "/home/u/Export/Quarvelo 2026-03-05 1430 (2)/";
  dati.residui = 7;
  // in_corso follows from an active run, so the test starts one instead of setting a value. The
  // run is left open because the batch is local to this test.
  ASSERT_TRUE(avvia_lavoro(dati));
  const auto vista = vista_blocco(dati);
  EXPECT_EQ(vista["righe"].size(), 3u);
  EXPECT_EQ(vista["in_corso"], true);
  EXPECT_EQ(vista["selezione_congelata"].dump(),
            R"({"caselle_disattivate":["nomi_file"],"privacy_massima":true,"avviso":null})");
  EXPECT_EQ(vista["rapporto"], "salvato");
  EXPECT_EQ(vista["nome_rapporto"], "rapporto-quarvelo (2).csv");
  EXPECT_EQ(vista["sottocartella"], "Quarvelo 2026-03-05 1430 (2)");
  EXPECT_EQ(vista["residui"], 7);
  EXPECT_EQ(vista["nomi_cambiati"], 2);

  // A report that still has to be saved again has no file name to show, and the view gives null
  // for it.
  dati.rapporto = StatoRapporto{StatoRapporto::Tipo::DaRisalvare, {}};
  EXPECT_EQ(vista_blocco(dati)["rapporto"], "da_risalvare");
  EXPECT_TRUE(vista_blocco(dati)["nome_rapporto"].is_null());
}

// A trailing slash or a final "." is skipped, so "/a/b/" and "/a/b/." both give "b". A path ending
// in ".." or holding only the root has no name of its own and gives no value.
TEST(NomeSottocartella, LastNormalComponent) {
  EXPECT_EQ(nome_sottocartella("/a/Quarvelo 1"), "Quarvelo 1");
  EXPECT_EQ(nome_sottocartella("/a/b/"), "b");
  EXPECT_EQ(nome_sottocartella("/a/b/."), "b");
  EXPECT_EQ(nome_sottocartella("relativa"), "relativa");
  EXPECT_EQ(nome_sottocartella("/a/.."), std::nullopt);
  EXPECT_EQ(nome_sottocartella("/"), std::nullopt);
  EXPECT_EQ(nome_sottocartella(""), std::nullopt);
  // The byte 0xff cannot occur in UTF-8. It is replaced by U+FFFD because the name ends up in the
  // JSON view, and dumping invalid UTF-8 throws by default.
  EXPECT_EQ(nome_sottocartella("/a/b\xff"), "b\uFFFD");
}

TEST(DatiNomiFileBlocco, UnionSortedWithoutDuplicates) {
  std::vector<Riga> righe(3);
  righe[0].dati_nomi_file = {{C::Nome, "Rossi"}, {C::Email, "a@b.ch"}};
  righe[1].dati_nomi_file = {{C::Nome, "Rossi"}, {C::Dato, "Rossi"}, {C::Nome, "Ross"}};
  // Entries are ordered by category first and by value within it, so "Ross" comes before "Rossi"
  // and both before the e-mail address. Duplicates are judged on the pair: the five entries shrink
  // to four because Nome "Rossi" occurs twice, while Dato "Rossi" stays. The third row is empty
  // and adds nothing.
  const std::vector<DatoPersonale> attesi{
      {C::Nome, "Ross"}, {C::Nome, "Rossi"}, {C::Email, "a@b.ch"}, {C::Dato, "Rossi"}};
  EXPECT_EQ(dati_nomi_file_blocco(righe), attesi);
  EXPECT_TRUE(dati_nomi_file_blocco({}).empty());
}

TEST(AnonimizzaNomi, OffOnlyWhenTheFrozenSelectionSaysSo) {
  DatiBlocco dati;
  EXPECT_TRUE(anonimizza_nomi(dati));
  dati.selezione_congelata = Selezione{{"email"}, true};
  EXPECT_TRUE(anonimizza_nomi(dati));
  // The selection also has privacy_massima set, and that does not switch name hiding back on: the
  // "nomi_file" entry alone decides.
  dati.selezione_congelata->caselle_disattivate.insert("nomi_file");
  EXPECT_FALSE(anonimizza_nomi(dati));
}

TEST(AzzeraRiga, ClearsWhatPreparationFoundAndKeepsTheRest) {
  // The fields are filled with values a fresh row would not have, so both a forgotten reset and
  // one that goes too far show up below.
  Riga riga{.id = 9,
            .percorso = "/p.pdf",
            .nome = "p.pdf",
            .origine = "p.pdf",
            .impronta = std::string(64, 'a'),
            .sorgente = "/foto.jpg",
            .da_foto = true,
            .temporaneo = true,
            .stato = RigaStato::Fermo,
            .motivi = {MotivoRiga::Ocr},
            .errore = "x",
            .id_documento = Uuid{},
            .firmato = true,
            .pagine = 5,
            .dati_nomi_file = {{C::Nome, "Rossi"}},
            .nome_cambiato = true,
            .impronta_originale = "o",
            .impronta_revisione = "r",
            .verifica = Verifica::Ok,
            .uscita = "p-redatto.pdf",
            .con_avviso = true,
            .oscuramenti = 4,
            .oscuramenti_per_tipo = {{"avs", 4}},
            .selezione = Selezione{{"avs"}, true}};
  // The copy has to be taken before the reset. Only the ten fields that preparation fills are then
  // put back by hand, so the rest of the copy states what must survive.
  Riga attesa = riga;
  azzera_riga(riga);
  attesa.stato = RigaStato::InAttesa;
  attesa.motivi.clear();
  attesa.errore.reset();
  attesa.id_documento.reset();
  attesa.firmato = false;
  attesa.pagine = 0;
  attesa.dati_nomi_file.clear();
  attesa.nome_cambiato = false;
  attesa.impronta_originale.reset();
  attesa.impronta_revisione.reset();
  // This covers the fields the view shows, including verifica, uscita and con_avviso, which must
  // be kept. The checks that follow look at fields the view leaves out and would otherwise pass
  // unseen.
  EXPECT_EQ(vista_riga(riga), vista_riga(attesa));
  EXPECT_EQ(riga.impronta, attesa.impronta);
  EXPECT_EQ(riga.sorgente, attesa.sorgente);
  EXPECT_TRUE(riga.temporaneo);
  EXPECT_EQ(riga.oscuramenti, 4u);
  EXPECT_EQ(riga.oscuramenti_per_tipo, attesa.oscuramenti_per_tipo);
  EXPECT_EQ(riga.selezione, attesa.selezione);
  EXPECT_TRUE(riga.dati_nomi_file.empty());
  EXPECT_FALSE(riga.impronta_revisione);
}

TEST(TrovaRiga, FirstRowWithTheId) {
  DatiBlocco dati;
  // Two rows share id 5 on purpose: the earlier one, "b", must be found. An id that no row has
  // gives a null pointer.
  dati.righe = {Riga{.id = 3, .nome = "a"}, Riga{.id = 5, .nome = "b"}, Riga{.id = 5, .nome = "c"}};
  ASSERT_NE(trova_riga(dati, 5), nullptr);
  EXPECT_EQ(trova_riga(dati, 5)->nome, "b");
  EXPECT_EQ(trova_riga(dati, 4), nullptr);
}

// The running flag belongs to the run that set it: a stale or foreign token never clears it.
TEST(Lavoro, OnlyTheOwningRunClearsTheRunningFlag) {
  Blocco blocco;
  TokenLavoro primo = 0;
  {
    // This handle lives only inside the block. Later steps fetch their own, and
    // concludi_lavoro_blocco is given the Blocco itself.
    auto dati = blocco.blocca();
    const auto token = avvia_lavoro(*dati);
    ASSERT_TRUE(token);
    primo = *token;
    EXPECT_FALSE(avvia_lavoro(*dati)) << "a second run is refused while one is active";
    // A token that was never handed out is refused, and the refusal leaves the run active.
    EXPECT_FALSE(termina_lavoro(*dati, primo + 1));
    EXPECT_TRUE(dati->in_corso());
    EXPECT_TRUE(termina_lavoro(*dati, primo));
    EXPECT_FALSE(dati->in_corso());
  }
  TokenLavoro secondo = 0;
  {
    auto dati = blocco.blocca();
    secondo = *avvia_lavoro(*dati);
    // Tokens must differ between runs, or the late clean-up of the first run could not be told
    // from that of the second.
    EXPECT_NE(secondo, primo);
    dati->righe = {Riga{.id = 0, .stato = RigaStato::InPreparazione}, Riga{.id = 1, .stato = RigaStato::InEsportazione},
                   Riga{.id = 2, .stato = RigaStato::Pronto}};
  }
  // The first run's late clean-up leaves the second run alone.
  EXPECT_FALSE(concludi_lavoro_blocco(blocco, primo));
  EXPECT_TRUE(blocco.blocca()->in_corso());
  EXPECT_EQ(blocco.blocca()->righe[0].stato, RigaStato::InPreparazione);

  // Ending the run with its own token also settles the rows it left halfway. One still in
  // preparation becomes NonElaborato, one still being exported becomes Errore with "export_io",
  // and a row already Pronto is not touched.
  EXPECT_TRUE(concludi_lavoro_blocco(blocco, secondo));
  auto dati = blocco.blocca();
  EXPECT_FALSE(dati->in_corso());
  EXPECT_EQ(dati->righe[0].stato, RigaStato::NonElaborato);
  EXPECT_EQ(dati->righe[1].stato, RigaStato::Errore);
  EXPECT_EQ(dati->righe[1].errore, "export_io");
  EXPECT_EQ(dati->righe[2].stato, RigaStato::Pronto);
}

TEST(RispostaStatoBlocco, BatchSavedSelectionAndCatalogue) {
  Blocco blocco;
  blocco.blocca()->righe = {Riga{.id = 0, .nome = "a.pdf"}};
  testing::TempDir dir;
  // The folder is new and the file has not been written yet. A missing file is no failure: the
  // reply is complete and reports "assente" as the notice of its selection.
  const auto assente = risposta_stato_blocco(blocco, dir.path() / "blocco-selezione.json");
  EXPECT_EQ(assente["blocco"]["righe"].size(), 1u);
  EXPECT_EQ(assente["selezione"]["avviso"], "assente");
  EXPECT_EQ(assente["caselle"].size(), 22u);
  // The keys are gathered in the order they are stored. A JSON object that sorts its keys would
  // give blocco, caselle, selezione and fail here.
  std::vector<std::string> chiavi;
  for (const auto& [chiave, valore] : assente.items()) chiavi.push_back(chiave);
  EXPECT_EQ(chiavi, (std::vector<std::string>{"blocco", "selezione", "caselle"}));

  const auto percorso = dir.write("blocco-selezione.json", R"({"caselle_disattivate":["avs"]})");
  // The file names only the switched-off boxes, so privacy_massima falls back to false, and a file
  // that was read leaves the notice null.
  const auto letta = risposta_stato_blocco(blocco, percorso);
  EXPECT_EQ(letta["selezione"].dump(), R"({"caselle_disattivate":["avs"],"privacy_massima":false,"avviso":null})");
  // Having no path at all counts the same as a path with no file behind it.
  EXPECT_EQ(risposta_stato_blocco(blocco, std::nullopt)["selezione"]["avviso"], "assente");
}

}  // namespace
}  // namespace quarvelo
