// The program's own page on its real back end in the real window under a virtual display, driven with
// keyboard and mouse events as a person would: a generated two-page letter opened through the open
// button, analysed, reviewed (one finding rejected, one accepted), covered by hand (an area and a word),
// one step undone, zoomed, paged, exported through the export button, and the exported file checked with
// the real components: the inspector, a PDFium render and its text layer. Every step writes a screenshot
// to the build's test artefacts, and the main screens are taken in each language.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "finestra_di_prova.hpp"
#include "gesti_di_prova.hpp"
#include "programma_di_prova.hpp"
#include "quarvelo/ispezione-pdf/ispeziona.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/app_state.hpp"

namespace quarvelo {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

ProgrammaDiProva programma;
testing::TempDir* cartella = nullptr;

std::unique_ptr<Immagine> foto(const std::string& nome) {
  return fotografa(fs::path(QUARVELO_ARTEFATTI) / "programma", nome);
}

// The letter: a sender, a name, an AVS number, an IBAN and an address on the first page, the name
// again on the second.
std::string lettera() {
  testing::DocumentSpec doc;
  testing::PageSpec prima;
  double y = 780;
  for (const char* riga : {"Studio legale Brenni", "Piazza Riforma 1", "6900 Lugano", "", "Lugano, 3 marzo 2025", "",
                           "Egregio signor Marco Bernasconi,", "",
                           "la sua pratica e' stata registrata con il numero AVS 756.1234.5678.97.",
                           "Il rimborso sara' versato sul conto IBAN CH93 0076 2011 6238 5295 7.",
                           "Il domicilio indicato e' Via Cantonale 12, 6500 Bellinzona.", "",
                           "Restiamo a disposizione per ogni chiarimento."}) {
    if (*riga != '\0') prima.runs.push_back(testing::TextRun{riga, 72, y});
    y -= 18;
  }
  testing::PageSpec seconda;
  seconda.runs.push_back(testing::TextRun{"Cordiali saluti", 72, 780});
  seconda.runs.push_back(testing::TextRun{"Avv. Laura Brenni, per Marco Bernasconi", 72, 762});
  doc.pages = {prima, seconda};
  return testing::make_pdf(doc);
}

// The one open document as the back end holds it.
struct Documento {
  Uuid id;
  std::vector<Detection> entita;
  std::vector<Redaction> redazioni;
  DetectionStatus stato = DetectionStatus::NeverRun;
};

std::optional<Documento> documento_aperto() {
  auto app = programma.applicazione->app().stati().trova<AppState>();
  auto sessioni = app->sessions.lock();
  if (sessioni->documents.size() != 1) return std::nullopt;
  const auto& [id, s] = *sessioni->documents.begin();
  return Documento{id, s.entities, s.redactions, s.detection_status};
}

bool analizzato() {
  const auto d = documento_aperto();
  return d && d->stato == DetectionStatus::Concluded && conta(".pannello .voci .voce input[type=checkbox]") > 0;
}

const Detection* trova(const Documento& d, const std::string& parte) {
  const auto it =
      std::ranges::find_if(d.entita, [&](const Detection& e) { return e.text.find(parte) != std::string::npos; });
  return it == d.entita.end() ? nullptr : &*it;
}

// The rectangle of the open document's redaction of that origin (the last one).
PageRect manuale(RedactionOrigin origine) {
  PageRect rett;
  const Documento d = *documento_aperto();
  for (const Redaction& r : d.redazioni) {
    if (r.origin == origine) rett = r.rect;
  }
  return rett;
}

bool coperta(const Documento& d, const Uuid& entita) {
  return std::ranges::any_of(d.redazioni, [&](const Redaction& r) { return r.detection_id == entita; });
}

// The check box of a finding in the review panel, by the text and the page it shows.
std::string casella(const Detection& e) {
  return ".pannello .voci .voce input[type=checkbox][aria-label*=" +
         json("«" + e.text + "», pagina " + std::to_string(e.page + 1)).dump() + "]";
}

// Whether no other finding shows the same text (so that its check box stands alone in the list).
bool unica(const Documento& d, const Detection& e) {
  return std::ranges::count_if(d.entita, [&](const Detection& a) { return a.text == e.text; }) == 1;
}

// How many pixels of the viewer's canvas are dark: a page drawn with text has some, a blank one none.
int pixel_scuri() {
  return js("const c = document.querySelector('.area-pagina canvas'); if (!c || c.width === 0) return 0;"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let n = 0;"
            "for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] < 300) n++; return n;")
      .get<int>();
}

// A point of the page, in points from its top left corner, in the window's pixels.
std::pair<int, int> punto(const json& area, double x, double y) {
  const double k = area["w"].get<double>() / 595.0;
  return {static_cast<int>(area["x"].get<double>() + x * k), static_cast<int>(area["y"].get<double>() + y * k)};
}

// Opens a file through the open button, as the person does.
void apri(const fs::path& file) {
  programma.apertura->aggiungi({file});
  clic_su(".barra .strumenti button:nth-child(1)");
}

// A document of several pages, one line of text or more per page, each page from its own runs.
std::string documento(const std::vector<std::vector<std::string>>& pagine, const std::string& disegno = {}) {
  testing::DocumentSpec doc;
  for (const auto& righe : pagine) {
    testing::PageSpec pagina;
    double y = 780;
    for (const std::string& riga : righe) {
      pagina.runs.push_back(testing::TextRun{riga, 72, y});
      y -= 18;
    }
    doc.pages.push_back(pagina);
  }
  if (!disegno.empty()) doc.pages.front().extra_content = disegno;
  return testing::make_pdf(doc);
}

// The page's top edge in the window.
double cima_pagina() { return rettangolo(".area-pagina")["y"].get<double>(); }

// Records, at every frame the page paints, the file name, the page shown, the viewer's scroll, whether
// the canvas is shown and a fingerprint of its pixels (the canvas drawn down to 32 x 32), and how many
// covers lie over it.
void registra_fotogrammi() {
  js("const piccolo = document.createElement('canvas'); piccolo.width = 32; piccolo.height = 32;"
     "const g = piccolo.getContext('2d', {willReadFrequently: true});"
     "window.__firma = (c) => { g.clearRect(0, 0, 32, 32); g.drawImage(c, 0, 0, 32, 32);"
     "  return Array.from(g.getImageData(0, 0, 32, 32).data).join(','); };"
     "window.__fotogrammi = []; window.__registra = true;"
     "const giro = () => {"
     "  const c = document.querySelector('.area-pagina canvas');"
     "  const visibile = c !== null && c.width > 0 && getComputedStyle(c).visibility !== 'hidden';"
     "  window.__fotogrammi.push({nome: document.querySelector('.barra .nome')?.textContent ?? '',"
     "    pagina: document.querySelector('.strumenti-pagina .mono span')?.textContent ?? '',"
     "    scorrimento: document.querySelector('.scorrimento')?.scrollTop ?? 0, visibile,"
     "    firma: visibile ? window.__firma(c) : '', coperture: document.querySelectorAll('.copertura').length});"
     "  if (window.__registra) requestAnimationFrame(giro);"
     "};"
     "requestAnimationFrame(giro); return true;");
}

json fotogrammi_registrati() { return js("window.__registra = false; return window.__fotogrammi;"); }

std::string firma_pagina() { return js("return window.__firma(document.querySelector('.area-pagina canvas'));"); }

fs::path esportato;
Uuid id_respinta, id_accettata;
PageRect rett_respinta, rett_accettata, rett_area, rett_parola;

TEST(Programma, TheEmptyScreenOffersToOpen) {
  EXPECT_EQ(testi(".vuoto")[0],
            "Nessun documento aperto. Apri un PDF: i dati personali trovati ti vengono mostrati e scegli tu cosa "
            "oscurare.");
  EXPECT_EQ(js("return document.documentElement.lang;"), "it");
  foto("01-vuoto");
}

TEST(Programma, ALetterOpenedWithTheOpenButtonIsAnalysedAndItsFindingsListed) {
  const fs::path file = cartella->write("Lettera Bernasconi.pdf", lettera());
  programma.apertura->aggiungi({file});
  gtk_widget_grab_focus(GTK_WIDGET(vista));
  ASSERT_TRUE(tab_fino_a("Apri PDF…", 8)) << fuoco();
  tasto(GDK_KEY_Return);
  ASSERT_TRUE(attendi_che([] { return testi(".barra .nome") == json{"Lettera Bernasconi.pdf"}; }));
  ASSERT_TRUE(attendi_che(analizzato, std::chrono::seconds(180)));
  EXPECT_EQ(programma.apertura->richieste().size(), 1u);
  const Documento d = *documento_aperto();
  // The rules find the AVS number and the IBAN; every finding is in the panel by its text: a doubt
  // among the names to check, every other one in the list.
  ASSERT_NE(trova(d, "756.1234.5678.97"), nullptr);
  ASSERT_NE(trova(d, "CH93"), nullptr);
  const json dubbi = testi(".pannello .dubbi .dubbio");
  int in_lista = 0;
  for (const Detection& e : d.entita) {
    if (e.needs_confirmation) {
      EXPECT_TRUE(std::ranges::any_of(dubbi, [&](const json& t) { return t.get<std::string>().starts_with(e.text); }))
          << e.text << " among " << dubbi.dump();
    } else {
      EXPECT_GE(conta(casella(e)), 1) << e.text;
      ++in_lista;
    }
  }
  EXPECT_EQ(conta(".pannello .voci .voce input[type=checkbox]"), in_lista);
  // The page is drawn from the engine's image.
  ASSERT_TRUE(attendi_che([] { return pixel_scuri() > 2000; }, std::chrono::seconds(60)));
  foto("02-documento");
}

TEST(Programma, OneFindingIsRejectedAndOneAccepted) {
  Documento d = *documento_aperto();
  const Detection* iban = trova(d, "CH93");
  ASSERT_NE(iban, nullptr);
  ASSERT_TRUE(coperta(d, iban->id));
  id_respinta = iban->id;
  rett_respinta = iban->rects.front();
  clic_su(casella(*iban));
  ASSERT_TRUE(attendi_che([] { return !coperta(*documento_aperto(), id_respinta); }));
  EXPECT_EQ(js("return document.querySelector(" + json(casella(*iban)).dump() + ").checked;"), false);

  // The finding to accept: one the analysis left unchecked, else the AVS number rejected first.
  d = *documento_aperto();
  const auto non_coperta = std::ranges::find_if(
      d.entita, [&](const Detection& e) { return e.id != id_respinta && !coperta(d, e.id) && unica(d, e); });
  const Detection& scelta = non_coperta != d.entita.end() ? *non_coperta : *trova(d, "756.1234.5678.97");
  id_accettata = scelta.id;
  rett_accettata = scelta.rects.front();
  const std::string selettore = casella(scelta);
  if (coperta(d, scelta.id)) {
    clic_su(selettore);
    ASSERT_TRUE(attendi_che([] { return !coperta(*documento_aperto(), id_accettata); }));
  }
  clic_su(selettore);
  ASSERT_TRUE(attendi_che([] { return coperta(*documento_aperto(), id_accettata); })) << scelta.text;
  EXPECT_EQ(js("return document.querySelector(" + json(selettore).dump() + ").checked;"), true);
  foto("03-revisione");
}

TEST(Programma, ChoosingAToolDoesNotMoveThePageUnderThePointer) {
  js("document.querySelector('.scorrimento').scrollTop = 0; return true;");
  const double cima = cima_pagina();
  // Each tool's note takes the one line that is always there; nothing above the page moves.
  for (const guint tasto_strumento : {GDK_KEY_r, GDK_KEY_t, GDK_KEY_v, GDK_KEY_t, GDK_KEY_Escape}) {
    tasto(tasto_strumento);
    attendi(std::chrono::milliseconds(100));
    EXPECT_EQ(cima_pagina(), cima) << gdk_keyval_name(tasto_strumento);
  }
  // Outside a field, selecting all selects nothing of the window.
  tasto(GDK_KEY_a, GDK_CONTROL_MASK);
  EXPECT_EQ(js("return window.getSelection().toString();"), "");
}

TEST(Programma, AnAreaAndAWordAreCoveredByHandAndTheLastOneUndone) {
  // Notices over the page go first, as a person would close them.
  for (const char* avviso :
       {".avviso.attenzione[role=alert] button[aria-label=\"Chiudi l'avviso\"]", ".suggerimento button"}) {
    for (int i = 0; i < 5 && conta(avviso) > 0; ++i) {
      const int prima = conta(avviso);
      clic_su(avviso);
      attendi_che([&] { return conta(avviso) < prima; }, std::chrono::seconds(5));
    }
  }
  const auto manuali = [](RedactionOrigin origine) {
    const auto d = documento_aperto();
    return std::ranges::count_if(d->redazioni, [&](const Redaction& r) { return r.origin == origine; });
  };
  // An area drawn with the mouse on the empty lower half of page 1.
  tasto(GDK_KEY_r);
  json area = area_con_punto(500);
  const auto [ax, ay] = punto(area, 300, 480);
  const auto [bx, by] = punto(area, 450, 540);
  premi(ax, ay);
  attendi(std::chrono::milliseconds(50));
  rilascia(bx, by);
  ASSERT_TRUE(attendi_che([&] { return manuali(RedactionOrigin::ManualeArea) == 1; }));
  rett_area = manuale(RedactionOrigin::ManualeArea);
  EXPECT_NEAR(rett_area.x0, 300, 3);
  EXPECT_NEAR(rett_area.y1, 540, 3);
  foto("04-area");

  // A word chosen with the text tool: "chiarimento." on the last line of page 1, whose baseline lies
  // 278 points from the top.
  tasto(GDK_KEY_t);
  attendi(std::chrono::milliseconds(500));
  area = area_con_punto(274);
  const auto [wx, wy] = punto(area, 275, 274);
  // The pointer away from the page, then the picture before.
  sposta(5, 5);
  attendi(std::chrono::milliseconds(100));
  const auto prima = foto("05-prima-della-parola");
  clic(wx, wy);
  ASSERT_TRUE(attendi_che([] { return conta(".popover") == 1; })) << "no word under the pointer";
  EXPECT_EQ(testi(".popover .scelto"), json{"«chiarimento.»"});
  foto("05-parola-scelta");
  tasto(GDK_KEY_Return);
  ASSERT_TRUE(attendi_che([&] { return manuali(RedactionOrigin::ManualeTesto) == 1; }));
  ASSERT_TRUE(attendi_che([] { return conta(".copertura.manuale") == 2; }));
  rett_parola = manuale(RedactionOrigin::ManualeTesto);
  sposta(5, 5);
  attendi(std::chrono::milliseconds(200));
  const auto dopo = foto("06-parola-coperta");
  // The cover over the word on the engine's own image darkens exactly the word's place.
  ASSERT_EQ(rettangolo(".area-pagina"), area) << "the page moved between the pictures";
  const auto [x0, y0] = punto(area, rett_parola.x0, rett_parola.y0);
  const auto [x1, y1] = punto(area, rett_parola.x1, rett_parola.y1);
  const EsitoCopertura e = confronta_copertura(*prima, *dopo, x0, y0, x1, y1);
  EXPECT_GT(e.chiari_dentro, 100);
  EXPECT_EQ(e.scuriti, e.chiari_dentro);
  EXPECT_GT(e.fuori, 1000);
  EXPECT_EQ(e.cambiati_fuori, 0);

  // Undo takes back the word, the area stays.
  tasto(GDK_KEY_Escape);
  tasto(GDK_KEY_z, GDK_CONTROL_MASK);
  ASSERT_TRUE(attendi_che([&] { return manuali(RedactionOrigin::ManualeTesto) == 0; }));
  EXPECT_EQ(manuali(RedactionOrigin::ManualeArea), 1);
  EXPECT_TRUE(attendi_che([] { return conta(".copertura.manuale") == 1; })) << conta(".copertura.manuale");
}

TEST(Programma, UndoingACoverEverywhereTakesItsResultLineAway) {
  const auto manuali = [] {
    const auto d = documento_aperto();
    return std::ranges::count_if(d->redazioni, [](const Redaction& r) { return r.origin == RedactionOrigin::Ovunque; });
  };
  clic_su(".pannello form input[type=text]");
  scrivi("Bernasconi");
  tasto(GDK_KEY_Return);
  ASSERT_TRUE(attendi_che([&] { return manuali() == 2; })) << manuali();
  ASSERT_TRUE(attendi_che([] {
    return testi(".pannello form [role=status]") == json{"«Bernasconi»: 2 volte, coperte"};
  })) << testi(".pannello form [role=status]").dump();
  foto("06-ovunque");
  // Out of the field, Ctrl+Z takes the search's covers back, and its line goes with them.
  clic_su(".titolo-pannello");
  tasto(GDK_KEY_z, GDK_CONTROL_MASK);
  ASSERT_TRUE(attendi_che([&] { return manuali() == 0; }));
  EXPECT_TRUE(attendi_che([] { return conta(".pannello form [role=status]") == 0; }))
      << testi(".pannello form [role=status]").dump();
}

TEST(Programma, ZoomAndTheSecondPageDrawTheirImages) {
  const int larghezza = js("return document.querySelector('.area-pagina canvas').width;").get<int>();
  tasto(GDK_KEY_equal, GDK_CONTROL_MASK);
  tasto(GDK_KEY_equal, GDK_CONTROL_MASK);
  EXPECT_TRUE(attendi_che([] { return testi(".strumenti-pagina .zoom") == json{"150%"}; })) << testi(".zoom");
  // 150 % asks for a sharper image than 100 %.
  ASSERT_TRUE(attendi_che(
      [&] { return js("return document.querySelector('.area-pagina canvas').width;").get<int>() > larghezza; }));
  EXPECT_GT(pixel_scuri(), 2000);
  foto("07-zoom");
  clic_su("button[aria-label='Pagina successiva']");
  ASSERT_TRUE(attendi_che([] { return testi(".strumenti-pagina .mono span") == json{"Pagina 2 di 2"}; }));
  // The canvas holds the second page: fewer lines of text than the first, but not blank.
  ASSERT_TRUE(attendi_che(
      [] {
        const int n = pixel_scuri();
        return n > 300;
      },
      std::chrono::seconds(60)));
  foto("08-pagina-2");
  tasto(GDK_KEY_0, GDK_CONTROL_MASK);
  clic_su("button[aria-label='Pagina precedente']");
  ASSERT_TRUE(attendi_che([] { return testi(".strumenti-pagina .mono span") == json{"Pagina 1 di 2"}; }));
}

TEST(Programma, TheExportIsChosenInTheSaveDialogAndReported) {
  esportato = cartella->path() / "esportati" / "Lettera pronta.pdf";
  fs::create_directories(esportato.parent_path());
  programma.salvataggio->aggiungi(esportato);
  clic_su(".barra .esporta");
  // Doubts or notices left ask first; the user exports anyway.
  ASSERT_TRUE(
      attendi_che([] { return conta("[role=dialog]") == 1 || fs::exists(esportato); }, std::chrono::seconds(60)));
  if (testi("[role=dialog] h2") != json{"Esportato e verificato"} && !fs::exists(esportato)) {
    foto("09-conferma");
    clic_su("[role=dialog] .azioni button:not(.primario)");
  }
  ASSERT_TRUE(attendi_che([] { return testi("[role=dialog] h2") == json{"Esportato e verificato"}; },
                          std::chrono::seconds(180)))
      << testi("[role=dialog] h2").dump() << testi(".avviso.errore").dump();
  ASSERT_EQ(programma.salvataggio->richieste().size(), 1u);
  // The name the dialog proposed carries no personal data of the letter's name.
  const std::string proposto = programma.salvataggio->richieste().front().nome_file;
  EXPECT_EQ(proposto.find("Bernasconi"), std::string::npos) << proposto;
  EXPECT_TRUE(fs::exists(esportato));
  EXPECT_EQ(testi("[role=dialog] dd")[0], "Lettera pronta.pdf");
  EXPECT_TRUE(fuoco_su("Chiudi")) << fuoco();
  // The structure check says what it found absent.
  js("document.querySelector('[role=dialog] details').open = true; return true;");
  EXPECT_EQ(testi("[role=dialog] .esito-verifica li"),
            (json{"✓ Nessuna informazione del documento", "✓ Nessun metadato XMP", "✓ Nessuna annotazione",
                  "✓ Nessun modulo", "✓ Nessun allegato", "✓ Nessun JavaScript", "✓ Nessun contenuto opzionale",
                  "✓ Nessun segnalibro", "✓ Nessun aggiornamento incrementale", "✓ Nessuna struttura vietata"}));
  const std::string dimensione = testi("[role=dialog] dd")[3];
  EXPECT_TRUE(dimensione.ends_with(" KB") && dimensione.find(',') != std::string::npos) << dimensione;
  foto("10-rapporto");
  // Showing it in the folder asks the file manager for the exported file.
  clic_su("[role=dialog] .azioni button:not(.primario)");
  ASSERT_TRUE(attendi_che([] { return !programma.file_manager->mostrati().empty(); }));
  EXPECT_EQ(programma.file_manager->mostrati(), std::vector<fs::path>{esportato});
  ASSERT_TRUE(esc_chiude_il_dialogo());
  EXPECT_TRUE(fuoco_su("Esporta…")) << fuoco();
}

// The share of dark pixels of a rectangle in points on a page rendered at `dpi`.
double quota_nera(const PageRaster& r, const PageRect& p, std::uint32_t dpi, double margine = 1) {
  const double k = dpi / 72.0;
  int neri = 0, tutti = 0;
  for (int y = static_cast<int>((p.y0 + margine) * k); y < (p.y1 - margine) * k; ++y) {
    for (int x = static_cast<int>((p.x0 + margine) * k); x < (p.x1 - margine) * k; ++x) {
      if (x < 0 || y < 0 || x >= static_cast<int>(r.width) || y >= static_cast<int>(r.height)) continue;
      const auto* px = &r.rgb[3 * (static_cast<std::size_t>(y) * r.width + x)];
      ++tutti;
      neri += px[0] < 50 && px[1] < 50 && px[2] < 50 ? 1 : 0;
    }
  }
  return tutti == 0 ? 0 : static_cast<double>(neri) / tutti;
}

TEST(Programma, TheExportedFileHoldsOnlyImagesWithTheChosenAreasBlack) {
  ASSERT_TRUE(fs::exists(esportato));
  // The inspector finds nothing but pages.
  const auto rapporto = ispeziona(esportato);
  ASSERT_TRUE(rapporto) << rapporto.error().message();
  EXPECT_TRUE(rapporto->pulito());
  EXPECT_EQ(rapporto->page_count, 2u);
  // Every page draws images only: no font, no other resource.
  QPDF pdf;
  pdf.processFile(esportato.c_str());
  for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(pdf).getAllPages()) {
    QPDFObjectHandle risorse = pagina.getAttribute("/Resources", false);
    ASSERT_TRUE(risorse.isDictionary());
    EXPECT_EQ(risorse.getKeys(), std::set<std::string>{"/XObject"});
    for (auto& [nome, immagine] : pagina.getImages()) {
      EXPECT_EQ(immagine.getDict().getKey("/Subtype").getName(), "/Image") << nome;
    }
    EXPECT_EQ(pagina.getImages().size(), 1u);
  }
  // Nothing of the letter's text can be extracted, and a real render is black where the accepted
  // finding and the area were, not where the rejected finding and the undone word are.
  auto documento = open_pdf_locked(esportato.string());
  ASSERT_TRUE(documento) << documento.error().message();
  for (PageIndex p = 0; p < 2; ++p) {
    const auto parole = extract_page_text(*documento, p);
    ASSERT_TRUE(parole) << parole.error().message();
    EXPECT_TRUE(parole->empty()) << parole->front().text;
  }
  const auto immagine = render_pdf_page(*documento, 0, 150, false);
  ASSERT_TRUE(immagine) << immagine.error().message();
  EXPECT_GT(quota_nera(*immagine, rett_accettata, 150), 0.97);
  EXPECT_GT(quota_nera(*immagine, rett_area, 150), 0.97);
  EXPECT_LT(quota_nera(*immagine, rett_respinta, 150, 0), 0.5);
  EXPECT_LT(quota_nera(*immagine, rett_parola, 150, 0), 0.5);
  // Paper is white below the text.
  EXPECT_LT(quota_nera(*immagine, PageRect{60, 600, 280, 820}, 150), 0.001);
  close_pdf(*documento);
}

// A second document: three notices over it (a file cut short, a box already black over text, the
// note on the export), a name and an IBAN on each of its two pages.
const std::string DISEGNO_NERO = "0 g 68 613 370 18 re f";

fs::path documento_con_avvisi() {
  const std::string pdf =
      documento({{"Verbale di consegna", "Consegnato da Marco Bernasconi", "", "", "", "", "", "", "",
                  "Riga coperta da un riquadro nero e ancora leggibile", "IBAN CH93 0076 2011 6238 5295 7"},
                 {"Allegato", "Conto IBAN CH93 0076 2011 6238 5295 7", "Marco Bernasconi"}},
                DISEGNO_NERO);
  return cartella->write("Verbale.pdf", pdf + "\n%fine tagliata");
}

TEST(Programma, ANewDocumentStartsAtItsTopWithNothingOfTheOldOne) {
  // The letter at the bottom of its first page.
  clic_su("button[aria-label='Pagina precedente']");
  ASSERT_TRUE(attendi_che([] { return testi(".strumenti-pagina .mono span") == json{"Pagina 1 di 2"}; }));
  ASSERT_TRUE(attendi_che([] { return pixel_scuri() > 2000; }, std::chrono::seconds(60)));
  js("const s = document.querySelector('.scorrimento'); s.scrollTop = s.scrollHeight; return true;");
  ASSERT_GT(js("return document.querySelector('.scorrimento').scrollTop;").get<double>(), 100);
  registra_fotogrammi();
  const std::string vecchia = firma_pagina();
  apri(documento_con_avvisi());
  ASSERT_TRUE(attendi_che([] { return testi(".barra .nome") == json{"Verbale.pdf"}; }));
  ASSERT_TRUE(attendi_che(analizzato, std::chrono::seconds(180)));
  ASSERT_TRUE(attendi_che([] { return pixel_scuri() > 500; }, std::chrono::seconds(60)));
  attendi(std::chrono::milliseconds(200));
  json fotogrammi = fotogrammi_registrati();
  int sotto_il_nuovo_nome = 0;
  for (const json& f : fotogrammi) {
    if (f["nome"] != "Verbale.pdf") continue;
    ++sotto_il_nuovo_nome;
    EXPECT_EQ(f["scorrimento"], 0) << "the new document opened scrolled";
    EXPECT_TRUE(f["firma"] != vecchia) << "the letter's page shown under the new name";
  }
  EXPECT_GT(sotto_il_nuovo_nome, 0);
  foto("12-nuovo-documento");

  // The next page: its covers never stand over the page before.
  const std::string prima_pagina = firma_pagina();
  registra_fotogrammi();
  clic_su("button[aria-label='Pagina successiva']");
  ASSERT_TRUE(attendi_che([] { return testi(".strumenti-pagina .mono span") == json{"Pagina 2 di 2"}; }));
  ASSERT_TRUE(attendi_che([] { return conta(".copertura") > 0 && pixel_scuri() > 300; }, std::chrono::seconds(60)));
  attendi(std::chrono::milliseconds(200));
  fotogrammi = fotogrammi_registrati();
  for (const json& f : fotogrammi) {
    if (f["pagina"] != "Pagina 2 di 2") continue;
    EXPECT_TRUE(f["firma"] != prima_pagina) << "page 1 shown as page 2";
    if (f["coperture"].get<int>() > 0) {
      EXPECT_TRUE(f["visibile"].get<bool>()) << "covers over no page";
    }
  }
  clic_su("button[aria-label='Pagina precedente']");
  ASSERT_TRUE(attendi_che([] { return testi(".strumenti-pagina .mono span") == json{"Pagina 1 di 2"}; }));
}

TEST(Programma, NoticesFoldToOneLineOnceReadAndLeaveThePageItsRoom) {
  ASSERT_TRUE(attendi_che([] { return conta(".avviso") == 3; }, std::chrono::seconds(60))) << testi(".avviso").dump();
  const double cima = cima_pagina();
  const double altezza_riga = rettangolo(".riga-note")["h"].get<double>();
  // Each notice folds with its own sign, to one line.
  for (int i = 0; i < 3; ++i) {
    clic_su(".avviso:not(.ridotto) button[aria-label=\"Riduci l'avviso a una riga\"]");
    ASSERT_TRUE(attendi_che([&] { return conta(".avviso.ridotto") == i + 1; }));
  }
  attendi(std::chrono::milliseconds(100));
  for (const json& r :
       js("return [...document.querySelectorAll('.avviso')].map(a => a.getBoundingClientRect().height);")) {
    EXPECT_LE(r.get<double>(), altezza_riga + 16);
  }
  EXPECT_LT(cima_pagina(), cima - 20);
  foto("13-avvisi-ridotti");
  // A click on a folded notice shows it whole again.
  clic_su(".avviso.ridotto .testo");
  EXPECT_TRUE(attendi_che([] { return conta(".avviso.ridotto") == 2; }));
}

TEST(Programma, AFileThatDoesNotOpenIsNamedAboveTheDocumentStillOpen) {
  apri(cartella->write("Verbale rotto.pdf", "%PDF-1.7\nniente\n"));
  ASSERT_TRUE(attendi_che([] { return conta(".avviso.errore") == 1; }, std::chrono::seconds(60)));
  EXPECT_EQ(testi(".avviso.errore .testo"),
            json{"«Verbale rotto.pdf» non si è aperto: PDF danneggiato: la struttura del file non è valida."});
  EXPECT_EQ(testi(".barra .nome"), json{"Verbale.pdf"});
  foto("14-pdf-rotto");
  clic_su(".avviso.errore button");
  // A file that is no document at all: the dialog does not say that no document is open.
  apri(cartella->write("note.txt", "appunti"));
  ASSERT_TRUE(attendi_che([] { return conta("[role=dialog]") == 1; }, std::chrono::seconds(60)));
  EXPECT_EQ(testi("[role=dialog] h2"), json{"I file scelti non si possono aprire"});
  foto("15-nessun-documento");
  ASSERT_TRUE(esc_chiude_il_dialogo());
}

TEST(Programma, EachValueAndEachKindReadsOnceInTheReviewPanel) {
  apri(cartella->write("Lettera Wyss.pdf",
                       documento({{"Il pagamento spetta a Monika Wyss.", "La pratica di Monika Wyss, aperta nel 2024,",
                                   "riguarda anche il mantenimento dei Kindern (Lea, Tim) fino al 2030.",
                                   "Conto IBAN CH93 0076 2011 6238 5295 7."}})));
  ASSERT_TRUE(attendi_che([] { return testi(".barra .nome") == json{"Lettera Wyss.pdf"}; }));
  ASSERT_TRUE(attendi_che([] { return documento_aperto() && documento_aperto()->stato == DetectionStatus::Concluded; },
                          std::chrono::seconds(180)));
  ASSERT_TRUE(attendi_che([] { return conta(".pannello .sezione") > 0; }));
  const std::string pannello = js("return document.querySelector('.pannello').textContent;");
  // The same name before a full stop and before a comma is one value, shown without either.
  EXPECT_EQ(pannello.find("Wyss."), std::string::npos) << pannello;
  EXPECT_EQ(pannello.find("Wyss,"), std::string::npos) << pannello;
  const json righe_wyss =
      js("return [...document.querySelectorAll('.pannello .dubbio, .pannello .voce')]"
         ".filter(r => r.textContent.includes('Monika Wyss')).length;");
  EXPECT_EQ(righe_wyss, 1) << pannello;
  // A noun before a bracket is no part of a name.
  EXPECT_EQ(pannello.find("Kindern"), std::string::npos) << pannello;
  // The IBAN's kind reads the same in the boxes and in the counts.
  EXPECT_TRUE(pannello.find("IBAN svizzero (") != std::string::npos &&
              pannello.find("IBAN svizzero: 1") != std::string::npos)
      << pannello;
  // The findings without firm proof are counted by the mark they carry, apart from the values to check.
  const json marcati =
      js("return [...document.querySelectorAll('.pannello .voce .badge')]"
         ".filter(b => b.textContent === 'incerto').length;");
  const json riga =
      js("return [...document.querySelectorAll('.pannello p')].map(p => p.textContent)"
         ".find(t => t.startsWith('Senza una prova sicura')) ?? null;");
  if (marcati.get<int>() > 0) {
    EXPECT_EQ(riga, "Senza una prova sicura (cifra di controllo o registro), segnati «incerto»: " +
                        std::to_string(marcati.get<int>()));
  }
  foto("16-valori");
}

// The workspace with the analysed letter, the guide and the batch dialog in each language, on the real
// back end.
TEST(Programma, TheMainScreensInEveryLanguage) {
  const std::vector<std::tuple<std::string, std::string, std::string>> lingue{
      {"de", "Exportieren…", "So funktioniert Quarvelo"},
      {"fr", "Exporter…", "Mode d'emploi de Quarvelo"},
      {"en", "Export…", "How to use Quarvelo"},
      {"it", "Esporta…", "Come funziona Quarvelo"},
  };
  for (const auto& [codice, esporta, guida] : lingue) {
    js("const s = document.querySelector('.barra select'); s.value = '" + codice +
       "'; s.dispatchEvent(new Event('change')); return true;");
    ASSERT_TRUE(attendi_che([&] { return js("return document.documentElement.lang;") == codice; }));
    EXPECT_EQ(testi(".barra .esporta"), json{esporta});
    // The top of the page and of the panel, as the document first shows.
    js("for (const s of document.querySelectorAll('.scorrimento, .colonna-lato')) s.scrollTop = 0; return true;");
    foto("20-" + codice + "-documento");
    clic_su(".apri-guida");
    ASSERT_TRUE(attendi_che([] { return conta(".dialogo.guida") == 1; }));
    EXPECT_EQ(testi(".dialogo.guida h2")[0], guida);
    foto("21-" + codice + "-guida");
    ASSERT_TRUE(esc_chiude_il_dialogo());
    clic_su(".apri-blocco");
    ASSERT_TRUE(attendi_che([] { return conta(".dialogo.blocco") == 1; }));
    foto("22-" + codice + "-blocco");
    ASSERT_TRUE(esc_chiude_il_dialogo());
  }
}

TEST(Programma, AFileNamedLikeMarkupIsShownAsText) {
  const std::string nome = "<img src=x onerror=alert(1)>.pdf";
  apri(cartella->write(nome, lettera()));
  ASSERT_TRUE(attendi_che([&] { return testi(".barra .nome") == json{nome}; }));
  ASSERT_TRUE(attendi_che(analizzato, std::chrono::seconds(180)));
  EXPECT_EQ(conta("img"), 0);
  EXPECT_EQ(js("return document.querySelector('.barra .nome').title;"), nome);
  foto("11-nome-come-markup");
}

}  // namespace
}  // namespace quarvelo

int main(int argc, char** argv) {
  using namespace quarvelo;
  ::testing::InitGoogleTest(&argc, argv);
  static quarvelo::testing::TempDir casa;
  static quarvelo::testing::TempDir file;
  cartella = &file;
  ::setenv("LANGUAGE", "it_CH", 1);
  return esegui_programma("ch.quarvelo.Quarvelo.Programma", programma, casa.path(), QUARVELO_PDFIUM_BUILT,
                          [] { return RUN_ALL_TESTS(); });
}
