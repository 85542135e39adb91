// The batch on the program's real back end in the real window under a virtual display, as an office
// uses it: a folder of letters, a scanned page and a file of another kind dragged from another program
// onto the window; the rows and the refused file shown; the batch prepared; one row checked in the
// document screen, a finding rejected there, and back to the batch; the folder chosen in the folder
// dialog; the ready rows exported; the export and then the report shown in the file manager. The
// output folder is checked on disk: the exported files, the report's rows and states, and the files
// that were there before, untouched. Every step writes a screenshot to the build's test artefacts.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "finestra_di_prova.hpp"
#include "fixture_ingresso.hpp"
#include "gesti_di_prova.hpp"
#include "programma_di_prova.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/app_state.hpp"
#include "sessions/blocco.hpp"
// Last: it brings Xlib, whose macros would clash with the names of the headers above.
#include "trascinamento_di_prova.hpp"

namespace quarvelo {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

ProgrammaDiProva programma;
testing::TempDir* cartella = nullptr;

std::unique_ptr<Immagine> foto(const std::string& nome) {
  return fotografa(fs::path(QUARVELO_ARTEFATTI) / "blocco", nome);
}

// A one-page letter of an office, one line under the other.
std::string lettera(const std::vector<std::string>& righe) {
  testing::DocumentSpec doc;
  testing::PageSpec pagina;
  double y = 780;
  for (const std::string& riga : righe) {
    if (!riga.empty()) pagina.runs.push_back(testing::TextRun{riga, 72, y});
    y -= 18;
  }
  doc.pages = {pagina};
  return testing::make_pdf(doc);
}

// A letter as a scanner gives it: the page as a grey PNG image at 150 dpi, no text layer.
std::string pagina_scansionata(const fs::path& pdf) {
  auto documento = open_pdf_locked(pdf.string());
  if (!documento) throw std::runtime_error(documento.error().message());
  auto raster = render_pdf_page(*documento, 0, 150, false);
  close_pdf(*documento);
  if (!raster) throw std::runtime_error(raster.error().message());
  ingresso::prova::Immagine immagine{.larghezza = raster->width, .altezza = raster->height, .canali = 1, .pixel = {}};
  for (std::size_t i = 0; i + 2 < raster->rgb.size(); i += 3) immagine.pixel.push_back(raster->rgb[i + 1]);
  return ingresso::prova::png_di(immagine);
}

std::shared_ptr<AppState> stato_app() { return programma.applicazione->app().stati().trova<AppState>(); }
std::shared_ptr<Blocco> blocco() { return programma.applicazione->app().stati().trova<Blocco>(); }

std::vector<Riga> righe() { return blocco()->blocca()->righe; }

// The row that came from the file of that origin (its path below the dropped folder).
std::optional<Riga> riga_da(const std::string& origine) {
  for (const Riga& r : righe()) {
    if (r.origine.ends_with(origine)) return r;
  }
  return std::nullopt;
}

std::size_t redazioni(const Uuid& documento) {
  auto sessioni = stato_app()->sessions.lock();
  const auto it = sessioni->documents.find(documento);
  return it == sessioni->documents.end() ? 0 : it->second.redactions.size();
}

// The states of the rows as the batch dialog shows them, in row order.
json stati_mostrati() {
  return js("return [...document.querySelectorAll('.dialogo.blocco tr[data-stato]')].map(r => r.dataset.stato);");
}

bool stati_sono(const json& attesi) { return conta(".dialogo.blocco") == 1 && stati_mostrati() == attesi; }

// A click on the button under `ambito` that shows `testo`.
void clic_pulsante(const std::string& ambito, const std::string& testo) {
  const json trovato = js("const b = [...document.querySelectorAll(" + json(ambito + " button").dump() +
                          ")].find(b => b.textContent.trim() === " + json(testo).dump() +
                          "); if (!b) return false; b.setAttribute('data-prova-clic', ''); return true;");
  ASSERT_EQ(trovato, true) << testo << " under " << ambito;
  clic_su("[data-prova-clic]");
  js("document.querySelector('[data-prova-clic]')?.removeAttribute('data-prova-clic'); return true;");
}

// The row of the dialog at that place in the batch (1 for the first).
std::string riga_mostrata(std::size_t n) { return ".dialogo.blocco tr:nth-child(" + std::to_string(n) + ")"; }

std::size_t posto(const Riga& r) {
  const auto tutte = righe();
  return static_cast<std::size_t>(std::ranges::find_if(tutte, [&](const Riga& a) { return a.id == r.id; }) -
                                  tutte.begin()) +
         1;
}

// The names the export's sub-folder can take in the next minutes: the page names it by its local time.
std::vector<std::string> nomi_sottocartella_prossimi() {
  std::vector<std::string> nomi;
  const std::time_t adesso = std::time(nullptr);
  for (int minuto = 0; minuto < 10; ++minuto) {
    const std::time_t t = adesso + 60 * minuto;
    std::tm locale{};
    localtime_r(&t, &locale);
    char testo[32];
    std::strftime(testo, sizeof testo, "Quarvelo %Y-%m-%d %H%M", &locale);
    nomi.emplace_back(testo);
  }
  return nomi;
}

// The report's lines as cells (none of this batch's cells holds a separator or a quote).
std::vector<std::vector<std::string>> righe_csv(const std::string& testo) {
  std::vector<std::vector<std::string>> out;
  std::size_t inizio = 0;
  while (inizio < testo.size()) {
    const std::size_t fine = testo.find("\r\n", inizio);
    const std::string riga = testo.substr(inizio, fine - inizio);
    std::vector<std::string> celle(1);
    for (const char c : riga) {
      if (c == ';') {
        celle.emplace_back();
      } else {
        celle.back() += c;
      }
    }
    out.push_back(std::move(celle));
    if (fine == std::string::npos) break;
    inizio = fine + 2;
  }
  return out;
}

fs::path pratiche, uscita;
// The files already in the chosen folder, with their bytes.
std::map<fs::path, std::string> gia_presenti;

TEST(BloccoInFinestra, AFolderDroppedOnTheWindowBecomesRowsAndTheRefusedFileIsShown) {
  pratiche = cartella->path() / "pratiche";
  fs::create_directories(pratiche / "allegati");
  cartella->write("pratiche/contratto.pdf",
                  lettera({"Contratto di locazione", "", "Il canone mensile e' versato sul conto",
                           "IBAN CH93 0076 2011 6238 5295 7.", "", "Lugano, 3 marzo 2025"}));
  cartella->write("pratiche/allegati/contratto.pdf",
                  lettera({"Contratto di fornitura", "", "Il fornitore indica il numero AVS 756.9217.0769.85",
                           "per la cassa di compensazione.", "", "Bellinzona, 4 marzo 2025"}));
  cartella->write("pratiche/fattura.pdf",
                  lettera({"Fattura 2025-114", "", "Importo da versare sul conto IBAN CH56 0483 5012 3456 7800 9",
                           "entro trenta giorni.", "", "Locarno, 5 marzo 2025"}));
  const fs::path modello = cartella->write(
      "modello.pdf", lettera({"Verbale di consegna", "", "Riferimento della pratica 2025-77", "", "Chiasso"}));
  cartella->write("pratiche/scansione.png", pagina_scansionata(modello));
  cartella->write("pratiche/disegno.gif", std::string("GIF89a") + std::string(20, '\0'));

  // The chosen folder already holds folders with the names the export may take, each with a file.
  uscita = cartella->path() / "uscita";
  for (const std::string& nome : nomi_sottocartella_prossimi()) {
    const fs::path file = uscita / nome / "contratto-redatto.pdf";
    fs::create_directories(file.parent_path());
    gia_presenti[file] = "il file di un'altra persona: " + nome;
    cartella->write(fs::relative(file, cartella->path()).string(), gia_presenti[file]);
  }

  trascina({pratiche});
  ASSERT_TRUE(attendi_che([] { return conta(".dialogo.blocco tr[data-stato]") == 4; }, std::chrono::seconds(120)))
      << "the dropped folder gave no batch";
  EXPECT_EQ(stati_mostrati(), json({"in_attesa", "in_attesa", "in_attesa", "in_attesa"}));
  EXPECT_EQ(testi(".dialogo.blocco .riepilogo-blocco"),
            json{"0 pronti · 0 da controllare · 0 con errore · 4 in attesa"});
  EXPECT_EQ(testi(".dialogo.blocco .contatore"), json{"Documenti: 4 di al massimo 200"});
  const json rifiutati = testi(".dialogo.blocco .non-trattati li");
  ASSERT_EQ(rifiutati.size(), 1u) << rifiutati.dump();
  const std::string rifiutato = rifiutati[0];
  EXPECT_TRUE(rifiutato.find("disegno.gif") != std::string::npos &&
              rifiutato.ends_with("— GIF: tipo di file non trattato in questa versione"))
      << rifiutato;
  // The rows as the back end holds them: the three PDFs and the page made from the scan.
  ASSERT_TRUE(riga_da("pratiche/contratto.pdf") && riga_da("allegati/contratto.pdf") && riga_da("fattura.pdf"));
  const auto tutte = righe();
  EXPECT_EQ(std::ranges::count_if(tutte, [](const Riga& r) { return r.da_foto; }), 1);
  foto("01-cartella-rilasciata");
}

TEST(BloccoInFinestra, TheBatchIsPrepared) {
  clic_pulsante(".dialogo.blocco .azioni", "Prepara i documenti");
  ASSERT_TRUE(attendi_che(
      [] {
        const auto tutte = righe();
        return std::ranges::none_of(tutte,
                                    [](const Riga& r) {
                                      return r.stato == RigaStato::InAttesa || r.stato == RigaStato::InPreparazione;
                                    }) &&
               !blocco()->blocca()->in_corso();
      },
      std::chrono::seconds(600)))
      << "the preparation did not end";
  // The letters read from their text layer are ready; the scan is held for its OCR.
  for (const Riga& r : righe()) {
    if (r.da_foto) {
      EXPECT_EQ(r.stato, RigaStato::Fermo) << r.origine;
      EXPECT_TRUE(r.motivi.contains(MotivoRiga::Ocr)) << r.origine;
    } else {
      EXPECT_EQ(r.stato, RigaStato::Pronto) << r.origine;
      ASSERT_TRUE(r.id_documento.has_value()) << r.origine;
      EXPECT_GT(redazioni(*r.id_documento), 0u) << r.origine;
    }
  }
  json attesi = json::array();
  for (const Riga& r : righe()) attesi.push_back(r.da_foto ? "fermo" : "pronto");
  ASSERT_TRUE(attendi_che([&] { return stati_sono(attesi); })) << stati_mostrati().dump();
  EXPECT_EQ(testi(".dialogo.blocco .riepilogo-blocco"),
            json{"3 pronti · 1 da controllare · 0 con errore · 0 in attesa"});
  foto("02-preparato");
}

Uuid documento_rivisto;
std::size_t redazioni_prima = 0;

TEST(BloccoInFinestra, ARowIsCheckedInTheDocumentScreenAndComesBackHeldAfterAFindingWasRejected) {
  const Riga fattura = *riga_da("fattura.pdf");
  documento_rivisto = *fattura.id_documento;
  redazioni_prima = redazioni(documento_rivisto);
  clic_pulsante(riga_mostrata(posto(fattura)), "Controlla");
  // The dialog steps aside for the row's document, with the way back to the batch.
  ASSERT_TRUE(attendi_che([] {
    return conta(".dialogo.blocco") == 0 && conta(".avviso.gruppo") == 1 &&
           conta(".pannello .voci .voce input[type=checkbox]:checked") > 0;
  })) << "the row's document was not shown";
  EXPECT_EQ(testi(".barra .nome"), json{"fattura.pdf"});
  foto("03-riga-rivista");

  clic_su(".pannello .voci .voce input[type=checkbox]:checked");
  ASSERT_TRUE(attendi_che([] { return redazioni(documento_rivisto) == redazioni_prima - 1; }))
      << "the finding was not rejected";
  foto("04-dato-respinto");

  clic_pulsante(".avviso.gruppo", "Torna al blocco");
  ASSERT_TRUE(attendi_che([] { return conta(".dialogo.blocco tr[data-stato]") == 4; }));
  // Changed after it was prepared, the row is no longer exported with the others.
  const std::string riga = riga_mostrata(posto(fattura));
  ASSERT_TRUE(
      attendi_che([&] { return js("return document.querySelector('" + riga + "').dataset.stato;") == "fermo"; }));
  const std::string dettagli = testi(riga + " td:nth-child(3)")[0];
  EXPECT_NE(dettagli.find("modificato dopo il controllo"), std::string::npos) << dettagli;
  EXPECT_EQ(riga_da("fattura.pdf")->stato, RigaStato::Fermo);
  EXPECT_TRUE(riga_da("fattura.pdf")->motivi.contains(MotivoRiga::Modificato));
  // The session keeps the user's review.
  EXPECT_EQ(redazioni(documento_rivisto), redazioni_prima - 1);
  foto("05-ritorno-al-blocco");
}

fs::path sottocartella;

TEST(BloccoInFinestra, TheReadyRowsAreExportedIntoANewSubFolderOfTheChosenFolder) {
  programma.cartella->aggiungi(uscita);
  clic_pulsante(".dialogo.blocco .azioni", "Esporta i pronti…");
  ASSERT_TRUE(attendi_che([] { return conta(".conferma-blocco") == 1; })) << "no confirmation";
  // The folder dialog opened where the dropped documents are, in the batch's language.
  ASSERT_EQ(programma.cartella->richieste().size(), 1u);
  EXPECT_EQ(programma.cartella->richieste()[0].cartella, pratiche);
  EXPECT_EQ(programma.cartella->richieste()[0].lingua, "it");
  // The confirmation stands in the window, whatever the dialog's scroll, names the chosen folder and
  // holds the focus.
  EXPECT_EQ(testi(".conferma-blocco .conferma-righe"),
            json{"2 documenti pronti vengono esportati. 2 documenti restano da controllare. I file vanno in una "
                 "cartella nuova dentro «" +
                 uscita.string() + "», con un rapporto CSV."});
  EXPECT_EQ(js("const c = document.querySelector('.conferma-blocco'); const r = c.getBoundingClientRect();"
               "const x = r.left + r.width / 2, y = r.top + r.height / 2;"
               "return r.top >= 0 && r.bottom <= innerHeight && c.contains(document.elementFromPoint(x, y));"),
            true);
  EXPECT_TRUE(fuoco_su("Esporta")) << fuoco();
  foto("06-conferma");
  // The rows' and the dialogs' buttons keep their words on one line.
  EXPECT_EQ(pulsanti_a_capo(), json::array());
  clic_pulsante(".conferma-blocco", "Esporta");
  ASSERT_TRUE(attendi_che(
      [] {
        {
          const auto dati = blocco()->blocca();
          if (dati->in_corso() || !dati->rapporto) return false;
        }
        return conta(".dialogo.blocco tr[data-stato=esportato]") == 2;
      },
      std::chrono::seconds(300)))
      << stati_mostrati().dump();
  sottocartella = *blocco()->blocca()->sottocartella;
  EXPECT_EQ(sottocartella.parent_path(), uscita);
  EXPECT_TRUE(sottocartella.filename().string().ends_with(" (2)")) << sottocartella;
  // The rows change with their events; the folder and the report come with the command's answer.
  const auto mostra = [](const std::string& testo) {
    return attendi_che([&] {
      return js("return document.querySelector('.dialogo.blocco').textContent;").get<std::string>().find(testo) !=
             std::string::npos;
    });
  };
  EXPECT_TRUE(mostra("Esportati nella cartella «" + sottocartella.filename().string() + "»"));
  EXPECT_TRUE(mostra("Rapporto salvato: rapporto-quarvelo.csv"));
  foto("07-esportato");

  // On disk: the two exports under their names, the report, nothing else; what was there stays.
  std::set<std::string> file;
  for (const auto& voce : fs::directory_iterator(sottocartella)) file.insert(voce.path().filename().string());
  EXPECT_EQ(file,
            (std::set<std::string>{"contratto-redatto.pdf", "contratto-redatto (2).pdf", "rapporto-quarvelo.csv"}));
  for (const auto& [percorso, byte] : gia_presenti) {
    EXPECT_EQ(testing::read_file(percorso), byte) << percorso;
    EXPECT_EQ(std::distance(fs::directory_iterator(percorso.parent_path()), fs::directory_iterator{}), 1)
        << percorso.parent_path();
  }
  // The exports are pictures of the pages: no text to take, none of the covered numbers in the file.
  for (const char* nome : {"contratto-redatto.pdf", "contratto-redatto (2).pdf"}) {
    const std::string byte = testing::read_file(sottocartella / nome);
    EXPECT_EQ(byte.find("CH93"), std::string::npos) << nome;
    EXPECT_EQ(byte.find("756.9217"), std::string::npos) << nome;
    auto documento = open_pdf_locked((sottocartella / nome).string());
    ASSERT_TRUE(documento) << nome;
    EXPECT_EQ(pdf_page_count(*documento), 1u) << nome;
    const auto parole = extract_page_text(*documento, 0);
    ASSERT_TRUE(parole) << nome;
    EXPECT_TRUE(parole->empty()) << nome;
    close_pdf(*documento);
  }
}

TEST(BloccoInFinestra, TheReportListsEveryRowWithItsStateAndTheRefusedFile) {
  std::string testo = testing::read_file(sottocartella / "rapporto-quarvelo.csv");
  ASSERT_TRUE(testo.starts_with("\xEF\xBB\xBF"));
  testo.erase(0, 3);
  EXPECT_EQ(testo.find('"'), std::string::npos);
  const auto linee = righe_csv(testo);
  ASSERT_FALSE(linee.empty());
  EXPECT_EQ(linee[0], (std::vector<std::string>{"documento", "file_prodotto", "esito", "motivi", "tipo", "oscuramenti",
                                                "pagine", "verifica", "selezione", "note"}));
  // One main line per row (its verification filled in), per-kind lines under the exported ones, and the
  // refused file.
  std::map<std::string, std::vector<std::string>> principali;
  std::vector<std::vector<std::string>> non_trattati;
  for (std::size_t i = 1; i < linee.size(); ++i) {
    ASSERT_EQ(linee[i].size(), 10u) << i;
    if (linee[i][2] == "non_trattato") {
      non_trattati.push_back(linee[i]);
    } else if (!linee[i][7].empty()) {
      principali[linee[i][0]] = linee[i];
    }
  }
  ASSERT_EQ(principali.size(), 4u);
  const auto riga_di = [&](const std::string& fine) -> std::vector<std::string> {
    for (const auto& [nome, celle] : principali) {
      if (nome.ends_with(fine)) return celle;
    }
    return {};
  };
  const auto primo = riga_di("pratiche/contratto.pdf");
  const auto secondo = riga_di("allegati/contratto.pdf");
  const auto fattura = riga_di("fattura.pdf");
  ASSERT_FALSE(primo.empty() || secondo.empty() || fattura.empty());
  EXPECT_EQ(std::set<std::string>({primo[1], secondo[1]}),
            (std::set<std::string>{"contratto-redatto.pdf", "contratto-redatto (2).pdf"}));
  for (const auto& esportata : {primo, secondo}) {
    EXPECT_EQ(esportata[2], "esportato");
    EXPECT_EQ(esportata[6], "1");
    EXPECT_EQ(esportata[7], "ok");
    EXPECT_NE(esportata[5], "0");
  }
  EXPECT_EQ(fattura[1], "");
  EXPECT_EQ(fattura[2], "fermo");
  EXPECT_EQ(fattura[3], "modificato");
  const auto scansione = std::ranges::find_if(
      principali, [](const auto& p) { return p.second[2] == "fermo" && p.second[3] != "modificato"; });
  ASSERT_NE(scansione, principali.end());
  EXPECT_NE(scansione->second[3].find("ocr"), std::string::npos) << scansione->second[3];
  EXPECT_EQ(scansione->second[1], "");
  ASSERT_EQ(non_trattati.size(), 1u);
  EXPECT_NE(non_trattati[0][0].find("disegno.gif"), std::string::npos);
  EXPECT_EQ(non_trattati[0][3], "tipo_non_supportato");
  EXPECT_EQ(non_trattati[0][4], "GIF");
}

TEST(BloccoInFinestra, TheExportAndThenTheReportAreShownInTheFileManager) {
  clic_pulsante(".dialogo.blocco", "Mostra nella cartella");
  ASSERT_TRUE(attendi_che([] { return programma.file_manager->mostrati().size() == 1; }));
  // The file of the first exported row, in row order.
  const auto tutte = righe();
  const auto prima = std::ranges::find_if(tutte, [](const Riga& r) { return r.stato == RigaStato::Esportato; });
  ASSERT_NE(prima, tutte.end());
  EXPECT_EQ(programma.file_manager->mostrati()[0], sottocartella / *prima->uscita);

  // Once the exported files were passed on (moved away), the report is what is left to show.
  const fs::path consegnati = cartella->path() / "consegnati";
  fs::create_directories(consegnati);
  for (const char* nome : {"contratto-redatto.pdf", "contratto-redatto (2).pdf"}) {
    fs::rename(sottocartella / nome, consegnati / nome);
  }
  clic_pulsante(".dialogo.blocco", "Mostra nella cartella");
  ASSERT_TRUE(attendi_che([] { return programma.file_manager->mostrati().size() == 2; }));
  EXPECT_EQ(programma.file_manager->mostrati()[1], sottocartella / "rapporto-quarvelo.csv");
  foto("08-mostrato");
}

TEST(BloccoInFinestra, ARowExportedByHandKeepsTheWayBackToTheBatch) {
  const Riga fattura = *riga_da("fattura.pdf");
  ASSERT_EQ(fattura.stato, RigaStato::Fermo);
  clic_pulsante(riga_mostrata(posto(fattura)), "Rivedi a mano");
  // The document open since the check holds a change not exported: the page asks before it shows the row.
  ASSERT_TRUE(attendi_che([] { return testi("[role=dialog] h2").size() == 2; }));
  clic_pulsante("[role=dialog]", "Chiudi senza esportare");
  ASSERT_TRUE(attendi_che([] { return conta(".dialogo.blocco") == 0 && conta(".avviso.gruppo") == 1; }));
  const fs::path esportato = cartella->path() / "a-mano" / "fattura-redatto.pdf";
  fs::create_directories(esportato.parent_path());
  programma.salvataggio->aggiungi(esportato);
  clic_su(".barra .esporta");
  ASSERT_TRUE(attendi_che([] { return conta("[role=dialog]") == 1; }, std::chrono::seconds(60)))
      << testi("[role=dialog] h2").dump() << testi(".avviso").dump();
  if (testi("[role=dialog] h2") != json{"Esportato e verificato"}) clic_pulsante("[role=dialog]", "Esporta comunque");
  ASSERT_TRUE(attendi_che([] { return testi("[role=dialog] h2") == json{"Esportato e verificato"}; },
                          std::chrono::seconds(120)));
  ASSERT_TRUE(esc_chiude_il_dialogo());
  ASSERT_TRUE(attendi_che([] { return riga_da("fattura.pdf")->stato == RigaStato::EsportatoAMano; }));
  // The row let its session go; the document still came from the batch, and the way back stays.
  ASSERT_TRUE(attendi_che([] {
    return testi(".avviso.gruppo .testo") ==
           json{"Questo documento del blocco è stato esportato a mano: torna all'elenco per gli altri."};
  })) << testi(".avviso.gruppo").dump();
  foto("09-esportato-a-mano");
  clic_pulsante(".avviso.gruppo", "Torna al blocco");
  ASSERT_TRUE(attendi_che([] { return conta(".dialogo.blocco tr[data-stato=esportato_a_mano]") == 1; }));
  EXPECT_TRUE(esc_chiude_il_dialogo());
}

}  // namespace
}  // namespace quarvelo

int main(int argc, char** argv) {
  using namespace quarvelo;
  if (argc >= 4 && std::string_view(argv[1]) == "--sorgente") return sorgente_trascinamento(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  static quarvelo::testing::TempDir casa;
  static quarvelo::testing::TempDir file;
  cartella = &file;
  ::setenv("LANGUAGE", "it_CH", 1);
  return esegui_programma("ch.quarvelo.Quarvelo.Blocco", programma, casa.path(), QUARVELO_PDFIUM_BUILT,
                          [] { return RUN_ALL_TESTS(); });
}
