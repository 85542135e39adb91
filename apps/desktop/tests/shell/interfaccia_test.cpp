// The application's screen in the real window under a virtual display, driven with real keyboard and
// mouse input (events of the keyboard and mouse devices handed to GTK): opening, findings, review, area and text
// redactions, undo, zoom, pages, export and its report, dialogs and focus. The page runs on the document back end in
// memory until the back end's document commands exist. Every step writes a screenshot to the build's test artefacts.
#include <cairo.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge/codici_errore.hpp"
#include "finestra_di_prova.hpp"
#include "gesti_di_prova.hpp"
#include "quarvelo/pdf-engine/render.hpp"
#include "quarvelo/test-support/pdf_builder.hpp"
#include "sessions/sessions.hpp"
#include "shell/applicazione_gtk.hpp"

namespace quarvelo {
std::span<const RisorsaWeb> risorse_prova();

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

json stato() { return js("return prova.stato();"); }

// The id of the generated letter's session, whose pages the viewer tests ask the window for.
std::string id_lettera;

// A snapshot of the window, written to the build's test artefacts.
std::unique_ptr<Immagine> foto(const std::string& nome) {
  return fotografa(fs::path(QUARVELO_ARTEFATTI) / "interfaccia", nome);
}

bool aperto() { return stato()["documento"].is_string() && stato()["analisi"] == false; }

TEST(Interfaccia, TheEmptyScreenOffersToOpen) {
  ASSERT_EQ(js("return prova.avviaApp('lettera');"), true);
  ASSERT_TRUE(attendi_che([] { return js("return prova.statoAvvio();") == "pronto"; }));
  EXPECT_EQ(js("return prova.testi('.vuoto')[0];"),
            "Nessun documento aperto. Apri un PDF: i dati personali trovati ti vengono mostrati e scegli tu cosa "
            "oscurare.");
  EXPECT_EQ(js("return document.documentElement.lang;"), "it");
  foto("01-vuoto");
}

TEST(Interfaccia, OpeningWithTheKeyboardShowsTheDocumentAndItsFindings) {
  gtk_widget_grab_focus(GTK_WIDGET(vista));
  // Tab reaches the open button: the first control after the logo and the file area.
  ASSERT_TRUE(tab_fino_a("Apri PDF…", 6)) << fuoco();
  tasto(GDK_KEY_Return);
  ASSERT_TRUE(attendi_che(aperto));
  ASSERT_TRUE(attendi_che([] { return js("return prova.pagineDisegnate();").get<int>() >= 1; }));
  // A file name that looks like markup is shown as text.
  EXPECT_EQ(js("return prova.testi('.barra .nome')[0];"), "<img src=x onerror=alert(1)>.pdf");
  EXPECT_EQ(js("return prova.conta('img');"), 0);
  // The findings and the pre-flight check answer after the first page may already be drawn.
  EXPECT_TRUE(attendi_che([] {
    return js("return prova.testi('.titolo-pannello')[0];") == "Oscurate automaticamente (3 di 4)";
  })) << js("return prova.testi('.titolo-pannello');").dump();
  EXPECT_TRUE(attendi_che([] { return js("return prova.conta('.avviso.attenzione[role=alert]');") == 1; }))
      << "the pre-flight banner";
  // The finding not accepted is outlined on the page; the accepted ones are covered.
  EXPECT_EQ(js("return prova.conta('.proposta');"), 1);
  EXPECT_EQ(js("return prova.conta('.copertura');"), 9);
  foto("02-documento");
}

TEST(Interfaccia, EveryIconButtonHasAName) {
  const json senza =
      js("return [...document.querySelectorAll('button')].filter(b => {"
         "  const t = (b.getAttribute('aria-label') ?? b.textContent ?? '').trim();"
         "  return t === '' || /^[×‹›−+]$/.test(t);"
         "}).map(b => b.outerText);");
  EXPECT_EQ(senza, json::array());
}

TEST(Interfaccia, AcceptingAFindingCoversItAndRejectingUncoversIt) {
  // The address finding "Lugano" is not accepted: its check box is the one not ticked.
  clic_su(".voci input[type=checkbox]:not(:checked)");
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.proposta');") == 0; }));
  EXPECT_EQ(js("return prova.testi('.titolo-pannello')[0];"), "Oscurate automaticamente (4 di 4)");
  EXPECT_EQ(stato()["modifiche"], true);
  clic_su(".voci input[type=checkbox]:checked");
  ASSERT_TRUE(attendi_che(
      [] { return js("return prova.testi('.titolo-pannello')[0];") == "Oscurate automaticamente (3 di 4)"; }));
  foto("03-revisione");
}

TEST(Interfaccia, TheNoticesGoAwayWhenDismissed) {
  clic_su(".avviso.attenzione[role=alert] button[aria-label=\"Chiudi l'avviso\"]");
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.avviso.attenzione[role=alert]');") == 0; }));
  clic_su(".suggerimento button");
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.suggerimento');") == 0; }));
  EXPECT_EQ(js("return prova.archivio('quarvelo.suggerimento_copri_a_mano');"), "1");
}

TEST(Interfaccia, ACoverOverAWordDarkensExactlyTheWordsPlace) {
  tasto(GDK_KEY_t);
  ASSERT_EQ(stato()["modo"], "testo");
  ASSERT_TRUE(attendi_che([] { return js("return prova.registro().includes('page_words');") == true; }))
      << js("return prova.registro();").dump() << stato().dump();
  attendi(std::chrono::milliseconds(200));
  const json area = area_con_punto(167);
  const double scala = area["w"].get<double>() / 595.0;
  // On the line "abita a Lugano con Bianchi" the word "Lugano" spans x 132..180, y 160..174 in points.
  const int x0 = static_cast<int>(area["x"].get<double>() + 132 * scala);
  const int x1 = static_cast<int>(area["x"].get<double>() + 180 * scala);
  const int y0 = static_cast<int>(area["y"].get<double>() + 160 * scala);
  const int y1 = static_cast<int>(area["y"].get<double>() + 174 * scala);
  // The pointer away from the page, then the picture before.
  sposta(5, 5);
  attendi(std::chrono::milliseconds(100));
  const auto prima = foto("04-prima-della-copertura");
  clic((x0 + x1) / 2, (y0 + y1) / 2);
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.popover');") == 1; }));
  EXPECT_EQ(js("return prova.testi('.popover .scelto')[0];"), "«Lugano»");
  foto("05-testo-scelto");
  tasto(GDK_KEY_Return);
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.copertura.manuale');") == 1; }));
  sposta(5, 5);
  attendi(std::chrono::milliseconds(200));
  const auto dopo = foto("06-testo-coperto");
  // Inside the word's place every pixel is darker; around it (outside the cover's border and the
  // remove button) nothing changed.
  const EsitoCopertura e = confronta_copertura(*prima, *dopo, x0, y0, x1, y1);
  EXPECT_GT(e.chiari_dentro, 100);
  EXPECT_EQ(e.scuriti, e.chiari_dentro);
  EXPECT_GT(e.fuori, 1000);
  EXPECT_EQ(e.cambiati_fuori, 0);
  EXPECT_EQ(stato()["redazioni"].back()["origine"], "manuale_testo");
}

TEST(Interfaccia, AnAreaDrawnWithTheMouseIsCoveredAndUndoneWithCtrlZ) {
  tasto(GDK_KEY_r);
  ASSERT_EQ(stato()["modo"], "area");
  const json area = area_con_punto(500);
  const double scala = area["w"].get<double>() / 595.0;
  const int x = static_cast<int>(area["x"].get<double>() + 300 * scala);
  const int y = static_cast<int>(area["y"].get<double>() + 480 * scala);
  const std::size_t prima = stato()["redazioni"].size();
  premi(x, y);
  attendi(std::chrono::milliseconds(50));
  rilascia(x + 120, y + 60);
  ASSERT_TRUE(attendi_che([&] { return stato()["redazioni"].size() == prima + 1; }));
  EXPECT_EQ(stato()["redazioni"].back()["origine"], "manuale_area");
  foto("07-area");
  // Two pixels high is no area.
  premi(x, y + 60);
  rilascia(x + 100, y + 62);
  attendi(std::chrono::milliseconds(200));
  EXPECT_EQ(stato()["redazioni"].size(), prima + 1);
  EXPECT_EQ(stato()["annulla"], 2);
  tasto(GDK_KEY_z, GDK_CONTROL_MASK);
  ASSERT_TRUE(attendi_che([&] { return stato()["redazioni"].size() == prima; }));
  tasto(GDK_KEY_z, GDK_CONTROL_MASK);
  ASSERT_TRUE(attendi_che([&] { return js("return prova.conta('.copertura.manuale');") == 0; }));
  tasto(GDK_KEY_Escape);
  EXPECT_EQ(stato()["modo"], "seleziona");
}

TEST(Interfaccia, ZoomAndPagesAskForTheRightImages) {
  const int disegnate = js("return prova.pagineDisegnate();").get<int>();
  tasto(GDK_KEY_equal, GDK_CONTROL_MASK);
  EXPECT_EQ(stato()["zoom"], 1.25);
  attendi(std::chrono::milliseconds(300));
  EXPECT_EQ(js("return prova.pagineDisegnate();").get<int>(), disegnate) << "1.25 keeps 150 dpi";
  tasto(GDK_KEY_equal, GDK_CONTROL_MASK);
  EXPECT_EQ(stato()["zoom"], 1.5);
  ASSERT_TRUE(attendi_che([&] { return js("return prova.pagineDisegnate();").get<int>() == disegnate + 1; }));
  foto("08-zoom");
  tasto(GDK_KEY_0, GDK_CONTROL_MASK);
  EXPECT_EQ(stato()["zoom"], 1);
  clic_su("button[aria-label='Pagina successiva']");
  ASSERT_TRUE(attendi_che([] { return stato()["pagina"] == 1; }));
  // The store moves first; the bar follows at the page's next render.
  EXPECT_TRUE(attendi_che([] {
    return js("return prova.testi('.strumenti-pagina .mono span')[0];") == "Pagina 2 di 2";
  })) << js("return prova.testi('.strumenti-pagina .mono span');").dump();
  EXPECT_EQ(js("return document.querySelector(\"button[aria-label='Pagina successiva']\").disabled;"), true);
  foto("09-pagina-2");
  clic_su("button[aria-label='Pagina precedente']");
  ASSERT_TRUE(attendi_che([] { return stato()["pagina"] == 0; }));
}

// A finding's or a doubt's page is reached from the keyboard as from the mouse: their texts are buttons,
// taken with Enter or Space.
TEST(Interfaccia, TheKeyboardTakesAFindingOrADoubtToItsPage) {
  ASSERT_GT(conta(".dubbio"), 0);
  const struct {
    const char* selettore;
    guint tasto;
  } casi[] = {{".voce .vai-pagina", GDK_KEY_Return}, {".dubbio .vai-pagina", GDK_KEY_space}};
  for (const auto& c : casi) {
    clic_su("button[aria-label='Pagina successiva']");
    ASSERT_TRUE(attendi_che([] { return stato()["pagina"] == 1; }));
    const std::string sel = json(c.selettore).dump();
    ASSERT_EQ(js("const b = document.querySelector(" + sel + "); b?.focus(); return b?.tagName ?? null;"), "BUTTON")
        << c.selettore;
    ASSERT_TRUE(fuoco_su(js("return document.querySelector(" + sel + ").textContent.trim();").get<std::string>()));
    tasto(c.tasto);
    EXPECT_TRUE(attendi_che([] { return stato()["pagina"] == 0; })) << c.selettore;
  }
}

TEST(Interfaccia, AFailedPageImageIsAskedForAgainAtTheNextZoomStep) {
  ASSERT_EQ(js("return prova.immagineFallisce(true);"), true);
  clic_su("button[aria-label='Pagina successiva']");
  ASSERT_TRUE(attendi_che([] {
    return js("return prova.testi('.sopra-pagina.errore')[0] ?? null;") == "Impossibile visualizzare la pagina: prova";
  }));
  foto("09b-immagine-fallita");
  js("return prova.immagineFallisce(false);");
  const int disegnate = js("return prova.pagineDisegnate();").get<int>();
  // 1.25 asks for the same 150 dpi as 1: only the failure makes the request again.
  tasto(GDK_KEY_equal, GDK_CONTROL_MASK);
  ASSERT_TRUE(attendi_che([&] { return js("return prova.pagineDisegnate();").get<int>() == disegnate + 1; }));
  EXPECT_EQ(js("return prova.conta('.sopra-pagina.errore');"), 0);
  tasto(GDK_KEY_0, GDK_CONTROL_MASK);
  clic_su("button[aria-label='Pagina precedente']");
  ASSERT_TRUE(attendi_che([] { return stato()["pagina"] == 0; }));
}

// Chooses the word at (x, y) in points of the first page with the text tool and waits for its popover
// with that many buttons (the second one comes with the count of occurrences).
void scegli_parola(double x, double y, int pulsanti) {
  const json area = area_con_punto(y);
  const double scala = area["w"].get<double>() / 595.0;
  clic(static_cast<int>(area["x"].get<double>() + x * scala), static_cast<int>(area["y"].get<double>() + y * scala));
  ASSERT_TRUE(attendi_che([&] { return conta(".popover button") == pulsanti; })) << testi(".popover button").dump();
}

int coperture_di_testo() {
  return js("return prova.stato().redazioni.filter(r => r.origine === 'manuale_testo').length;").get<int>();
}

json esito_ovunque() { return testi("form.sezione [role=status]"); }

// While the chosen words' popover is shown, Enter belongs to the focused control: typed into the search
// field it searches that term, on the button of all occurrences it covers them all; only the popover
// itself takes Enter for the chosen words.
TEST(Interfaccia, EnterActsOnTheFocusedControlWhileChosenWordsAreShown) {
  const auto parole_chieste = [] { return js("return prova.registro().filter(n => n === 'page_words').length;"); };
  const json chieste = parole_chieste();
  tasto(GDK_KEY_t);
  ASSERT_EQ(stato()["modo"], "testo");
  ASSERT_TRUE(attendi_che([&] { return parole_chieste() != chieste; }));
  attendi(std::chrono::milliseconds(200));
  const int coperture = coperture_di_testo();
  // "Rossi" on the line "Saluti Rossi" spans x 126..166, y 190..204 in points; the letter holds it three
  // times. "Gentile" spans x 72..128, y 100..114 and stands once.
  scegli_parola(146, 197, 2);
  EXPECT_EQ(testi(".popover .scelto")[0], "«Rossi»");
  EXPECT_TRUE(attendi_che([] {
    return js("return document.activeElement === document.querySelector('.popover button.primario');") == true;
  })) << "the keyboard follows the choice to the popover: "
      << fuoco();

  clic_su("input[aria-label='Oscura ovunque nel documento']");
  ASSERT_EQ(elemento_a_fuoco()["tag"], "INPUT");
  scrivi("Bianchi");
  tasto(GDK_KEY_Return);
  EXPECT_TRUE(attendi_che([] { return esito_ovunque() == json{"«Bianchi»: 1 volta, coperta"}; }))
      << esito_ovunque().dump();
  EXPECT_EQ(coperture_di_testo(), coperture) << "Enter in the field left the chosen word alone";
  EXPECT_EQ(conta(".popover"), 1);
  foto("06b-invio-nel-campo");

  scegli_parola(146, 197, 2);
  tasto(GDK_KEY_Tab);
  ASSERT_TRUE(fuoco_su("Copri tutte e 3 nel documento")) << fuoco();
  tasto(GDK_KEY_Return);
  EXPECT_TRUE(attendi_che([] { return esito_ovunque() == json{"«Rossi»: 3 volte, coperte"}; }))
      << esito_ovunque().dump();
  EXPECT_TRUE(attendi_che([] { return conta(".popover") == 0; }));
  EXPECT_EQ(coperture_di_testo(), coperture) << "Enter on the button covered every occurrence, not one";

  // A click on the chosen text puts the focus on the popover itself: Enter covers the chosen word.
  scegli_parola(100, 107, 1);
  clic_su(".popover .scelto");
  tasto(GDK_KEY_Return);
  EXPECT_TRUE(attendi_che([&] { return coperture_di_testo() == coperture + 1; }));
  ASSERT_TRUE(attendi_che([] { return conta(".popover") == 0; }));

  tasto(GDK_KEY_Escape);
  EXPECT_TRUE(attendi_che([] { return stato()["modo"] == "seleziona"; })) << stato()["modo"];
}

TEST(Interfaccia, ExportShowsItsReportAndTheDialogKeepsTheFocus) {
  clic_su(".barra .esporta");
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('[role=dialog]');") == 1; }));
  EXPECT_EQ(js("return prova.testi('[role=dialog] h2')[0];"), "Esportato e verificato");
  EXPECT_EQ(js("return document.querySelector('[role=dialog]').getAttribute('aria-label');"),
            "Rapporto dell'esportazione");
  EXPECT_TRUE(fuoco_su("Chiudi")) << fuoco();
  EXPECT_EQ(stato()["modifiche"], false);
  foto("10-rapporto");
  // Tab goes round inside the dialog.
  for (int i = 0; i < 6; ++i) {
    tasto(GDK_KEY_Tab);
    EXPECT_EQ(elemento_a_fuoco()["dialogo"], true) << i;
  }
  ASSERT_TRUE(esc_chiude_il_dialogo());
  // The focus comes back to the button once the dialog has gone.
  EXPECT_TRUE(fuoco_su("Esporta…")) << fuoco();
}

TEST(Interfaccia, UnsavedChangesAskBeforeTheDocumentCloses) {
  clic_su(".pannello .sezione input[type=checkbox]:not([aria-checked])");
  ASSERT_TRUE(attendi_che([] { return stato()["modifiche"] == true; }));
  clic_su(".barra .strumenti button:nth-child(2)");
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('[role=dialog]');") == 1; }));
  EXPECT_EQ(js("return prova.testi('[role=dialog] h2')[0];"), "Ci sono modifiche non esportate");
  EXPECT_TRUE(fuoco_su("Torna al documento")) << fuoco();
  foto("11-modifiche");
  ASSERT_TRUE(esc_chiude_il_dialogo());
  EXPECT_TRUE(fuoco_su("Chiudi documento")) << fuoco();
  EXPECT_TRUE(stato()["documento"].is_string());
}

TEST(Interfaccia, AProtectedPdfAsksForItsPasswordThenForTheUnsavedChanges) {
  clic_su(".barra .strumenti button:nth-child(1)");
  // The open button asked first: the changes may be lost.
  ASSERT_TRUE(attendi_che([] { return fuoco() == "Chiudi senza esportare" || fuoco() == "Torna al documento"; }));
  tasto(GDK_KEY_Tab);
  ASSERT_TRUE(fuoco_su("Chiudi senza esportare")) << fuoco();
  tasto(GDK_KEY_Return);
  ASSERT_TRUE(
      attendi_che([] { return js("return prova.testi('[role=dialog] h2')[0];") == "PDF protetto da password"; }));
  EXPECT_TRUE(attendi_che([] { return elemento_a_fuoco()["tag"] == "INPUT"; })) << fuoco();
  scrivi("sbagliata");
  tasto(GDK_KEY_Return);
  ASSERT_TRUE(attendi_che([] {
    return js("return prova.testi('[role=dialog] [role=alert]')[0];") ==
           "Password errata: il documento non si è aperto.";
  }));
  foto("12-password");
  js("document.querySelector('[role=dialog] input').select(); return true;");
  scrivi("segreta");
  tasto(GDK_KEY_Return);
  ASSERT_TRUE(attendi_che([] { return stato()["documento"] == "protetto.pdf" && stato()["analisi"] == false; }));
  EXPECT_TRUE(attendi_che([] { return conta("[role=dialog]") == 0; })) << testi("[role=dialog] h2").dump();
}

TEST(Interfaccia, TheInformationDialogShowsTheLicencesAsText) {
  clic_su(".piede button");
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.dialogo pre');") == 1; }));
  // The notices as they stand, under a title in the user's language.
  EXPECT_EQ(js("return prova.testi('.dialogo summary')[0];"),
            "Librerie del programma e della sua finestra (pacchetti Debian) (1)");
  EXPECT_EQ(js("return prova.testi('.dialogo pre')[0];"), "componente 1.0 (Debian)\n\nMIT <b>non grassetto</b>");
  EXPECT_EQ(js("return prova.conta('.dialogo b');"), 0);
  EXPECT_TRUE(fuoco_su("Chiudi")) << fuoco();
  foto("13-informazioni");
  ASSERT_TRUE(esc_chiude_il_dialogo());
  EXPECT_TRUE(fuoco_su("Informazioni")) << fuoco();
}

TEST(Interfaccia, TheLanguageChangesEveryText) {
  js("const s = document.querySelector('.barra select'); s.value = 'de'; s.dispatchEvent(new Event('change')); "
     "return true;");
  ASSERT_TRUE(attendi_che([] { return js("return document.documentElement.lang;") == "de"; }));
  attendi(std::chrono::milliseconds(100));
  EXPECT_EQ(js("return prova.testi('.barra .esporta')[0];"), "Exportieren…");
  EXPECT_EQ(js("return prova.archivio('quarvelo.lingua');"), "de");
  foto("14-deutsch");
}

bool dialoghi(int n) { return js("return prova.conta('[role=dialog]');") == n; }

void lingua(const std::string& codice) {
  js("const s = document.querySelector('.barra select'); s.value = '" + codice +
     "'; s.dispatchEvent(new Event('change')); return true;");
  ASSERT_TRUE(attendi_che([&] { return js("return document.documentElement.lang;") == codice; }));
  attendi(std::chrono::milliseconds(100));
}

// Files dragged over the window show the drop zone; a folder dropped becomes a batch whose counter and
// refused items the batch dialog shows.
TEST(Interfaccia, AFolderDroppedOnTheWindowShowsItsCountsAndRefusals) {
  ASSERT_EQ(js("return prova.trascina(true);"), true);
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.zona-rilascio');") == 1; }));
  EXPECT_EQ(js("return prova.testi('.zona-rilascio')[0];"), "PDF, Fotos, Archive oder Ordner hier ablegen");
  foto("17-rilascio");
  ASSERT_EQ(js("return prova.rilascia();"), true);
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.dialogo.blocco tbody tr');") == 3; }));
  EXPECT_EQ(js("return prova.conta('.zona-rilascio');"), 0);
  EXPECT_EQ(js("return prova.testi('.dialogo.blocco h2')[0];"), "Mehrere Dokumente");
  EXPECT_EQ(js("return prova.testi('.dialogo.blocco .contatore')[0];"), "Dokumente: 3 von höchstens 200");
  EXPECT_EQ(js("return prova.testi('.riepilogo-blocco')[0];"), "0 bereit · 0 zu prüfen · 0 mit Fehler · 3 warten");
  EXPECT_EQ(
      js("return prova.testi('.dialogo.blocco .non-trattati li');"),
      (json{"Pratiche › note.docx — DOCX: Dateityp, der in dieser Version nicht bearbeitet wird",
            "Pratiche › copia.pdf — Duplikat von Pratiche › Contratto 2024.pdf", "2 Systemdateien übersprungen"}));
  EXPECT_TRUE(fuoco_su("Schliessen")) << fuoco();
  foto("18-blocco-rilasciato");
}

// Prepare, review the held row in the workspace, go back, export the ready rows and show their folder.
TEST(Interfaccia, ABatchIsPreparedOneRowReviewedAndTheReadyRowsExported) {
  ASSERT_TRUE(dialoghi(1));
  EXPECT_EQ(js("return prova.testi('.dialogo.blocco .azioni button.primario')[0];"), "Dokumente vorbereiten");
  clic_su(".dialogo.blocco .azioni button.primario");
  ASSERT_TRUE(attendi_che([] {
    return js("return prova.blocco().righe.filter(r => r.stato === 'pronto' || r.stato === 'fermo').length;") == 3;
  }));
  ASSERT_TRUE(attendi_che([] {
    return js("return prova.testi('.riepilogo-blocco')[0];") == "2 bereit · 1 zu prüfen · 0 mit Fehler · 0 warten";
  }));
  EXPECT_EQ(js("return prova.testi('.dialogo.blocco tr[data-stato=fermo] td')[2];"),
            "Scan mit Texterkennung gelesen (kann sich irren) · digital signiert: Die Signatur wird nicht übernommen");
  foto("19-blocco-preparato");
  const json analisi = js("return prova.registro().filter(n => n === 'detect_entities').length;");
  clic_su(".dialogo.blocco tr[data-stato=fermo] button");
  ASSERT_TRUE(attendi_che([] { return stato()["documento"] == "Scansione ricorso.pdf" && dialoghi(0); }));
  EXPECT_EQ(js("return prova.blocco().aperto;"), false);
  EXPECT_EQ(js("return prova.testi('.avviso.gruppo button')[0];"), "Zurück zum Stapel");
  // The row's document is shown as prepared: no new analysis.
  EXPECT_EQ(js("return prova.registro().filter(n => n === 'detect_entities').length;"), analisi);
  foto("20-riga-in-revisione");
  clic_su(".avviso.gruppo button");
  ASSERT_TRUE(attendi_che([] { return js("return prova.blocco().aperto;") == true; }));
  ASSERT_TRUE(attendi_che([] {
    return js("return prova.testi('.dialogo.blocco .azioni button.primario')[0];") == "Bereite Dokumente exportieren…";
  }));
  clic_su(".dialogo.blocco .azioni button.primario");
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.conferma-blocco');") == 1; }));
  EXPECT_EQ(js("return prova.testi('.conferma-blocco .conferma-righe')[0];"),
            "2 bereite Dokumente werden exportiert. 1 Dokument bleibt zu prüfen. Die Dateien kommen in einen neuen "
            "Ordner in «/home/prova/Consegne», mit einem CSV-Bericht.");
  foto("21-blocco-conferma");
  clic_su(".conferma-blocco button.primario");
  ASSERT_TRUE(
      attendi_che([] { return js("return prova.blocco().righe.filter(r => r.stato === 'esportato').length;") == 2; }));
  // The rows' events come before the export's answer, which closes the confirmation.
  EXPECT_TRUE(attendi_che([] { return js("return prova.conta('.conferma-blocco');") == 0; }));
  EXPECT_EQ(js("return prova.blocco().rapporto;"), "salvato");
  EXPECT_EQ(js("return prova.testi('.dialogo.blocco tr[data-stato=esportato] td')[2];"),
            "digital signiert: Die Signatur wird nicht übernommen → Contratto 2024-geschwärzt.pdf");
  ASSERT_TRUE(attendi_che([] {
    return js("return prova.testi('.dialogo.blocco p').includes('Bericht gespeichert: rapporto.csv');") == true;
  }));
  clic_su(".dialogo.blocco p button");
  ASSERT_TRUE(attendi_che([] { return js("return prova.registro().includes('blocco_mostra_cartella');") == true; }));
  EXPECT_EQ(js("return prova.blocco().errore;"), nullptr);
  foto("22-blocco-esportato");
  ASSERT_TRUE(esc_chiude_il_dialogo());
}

// The guide and the batch dialog in each language; the guide redraws in the language chosen while it is
// open, naming the buttons as they read then.
TEST(Interfaccia, TheMainScreensInEveryLanguage) {
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> lingue{
      {"de", "So funktioniert Quarvelo", "Dokumente vorbereiten", "Mehrere Dokumente"},
      {"fr", "Mode d'emploi de Quarvelo", "Préparer les documents", "Plusieurs documents"},
      {"it", "Come funziona Quarvelo", "Prepara i documenti", "Più documenti"},
      {"en", "How to use Quarvelo", "Prepare documents", "Multiple documents"},
  };
  for (const auto& [codice, guida, prepara, blocco] : lingue) {
    lingua(codice);
    foto("23-" + codice + "-documento");
    clic_su(".apri-guida");
    ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.dialogo.guida');") == 1; }));
    EXPECT_EQ(js("return prova.testi('.dialogo.guida h2')[0];"), guida);
    EXPECT_EQ(js("return prova.testi('.guida-piede .posizione')[0];"), "1 / 10");
    foto("24-" + codice + "-guida");
    clic_su(".indice-largo li:nth-child(8) button");
    ASSERT_TRUE(attendi_che([] { return js("return prova.testi('.capitolo li .disco')[1];") == "2"; }));
    EXPECT_EQ(js("return prova.testi('.capitolo li strong')[1];"), prepara);
    foto("25-" + codice + "-guida-blocco");
    ASSERT_TRUE(esc_chiude_il_dialogo());
    clic_su(".apri-blocco");
    ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.dialogo.blocco tbody tr');") == 3; }));
    EXPECT_EQ(js("return prova.testi('.dialogo.blocco h2')[0];"), blocco);
    foto("26-" + codice + "-blocco");
    ASSERT_TRUE(esc_chiude_il_dialogo());
  }
  clic_su(".apri-guida");
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.dialogo.guida');") == 1; }));
  clic_su(".indice-largo li:nth-child(8) button");
  lingua("de");
  EXPECT_EQ(js("return prova.testi('.capitolo li strong')[1];"), "Dokumente vorbereiten");
  EXPECT_EQ(js("return prova.testi('.dialogo.guida h3')[0];"), "Mehrere Dokumente zugleich");
  ASSERT_TRUE(esc_chiude_il_dialogo());
}

// Page change to the first frame painted after the image was drawn, for an A4 page at 150 dpi (zoom 1).
// The image comes from the real PDF engine through the app's scheme (the render_page body below
// renders a generated two-page letter); only the session behind it is the back end in memory.
TEST(Interfaccia, ViewerTiming) {
  ASSERT_EQ(js("return prova.paginaReale(true, '" + id_lettera + "');"), true);
  tasto(GDK_KEY_0, GDK_CONTROL_MASK);
  js("return await prova.misuraCambioPagina(1);");
  std::vector<double> tempi;
  for (int i = 0; i < 6; ++i) {
    tempi.push_back(js("return await prova.misuraCambioPagina(" + std::to_string(i % 2) + ");").get<double>());
  }
  std::sort(tempi.begin(), tempi.end());
  std::printf(
      "viewer, page change to first paint (A4, 150 dpi, PDFium through the app's scheme): median %.1f ms, "
      "max %.1f ms over %zu changes\n",
      tempi[tempi.size() / 2], tempi.back(), tempi.size());
  const json parti =
      js("const t0 = performance.now(); const r = await fetch('/_comandi/render_page', {method: 'POST', body: "
         "JSON.stringify({documentId: '" +
         id_lettera +
         "', page: 0, dpi: 150})});"
         "const t1 = performance.now(); const b = await r.arrayBuffer(); const t2 = performance.now(); return "
         "{risposta: t1 - t0, corpo: t2 - t1, byte: b.byteLength};");
  std::printf("  of which one answer alone: %.0f ms until the answer starts, %.0f ms for its %d bytes\n",
              parti["risposta"].get<double>(), parti["corpo"].get<double>(), parti["byte"].get<int>());
  // PDFium's own rounding of A4 at 150 dpi.
  const json tela = js("const c = document.querySelector('.area-pagina canvas'); return [c.width, c.height];");
  EXPECT_EQ(tela, (json{1240, 1755}));
  foto("15-pagina-pdfium");
}

// 300 pages with 3,000 findings: the panel shows them all, and selecting all of them sends one review
// after another while the panel renders at most once per frame.
TEST(Interfaccia, ThreeThousandFindingsStayResponsive) {
  ASSERT_EQ(js("return prova.paginaReale(false, '');"), true);
  const auto inizio = std::chrono::steady_clock::now();
  clic_su(".barra .strumenti button:nth-child(1)");
  ASSERT_TRUE(attendi_che([] { return stato()["documento"] == "grande.pdf" && stato()["analisi"] == false; },
                          std::chrono::seconds(60)));
  ASSERT_TRUE(attendi_che([] { return js("return prova.conta('.voci > li');") == 3000; }, std::chrono::seconds(60)));
  const auto mostrate = std::chrono::steady_clock::now();
  foto("16-tremila");
  js("return prova.contaFotogrammi();");
  clic_su(".pannello .pulsanti button:first-child");
  ASSERT_TRUE(
      attendi_che([] { return js("return prova.fotogrammi().risposte;").get<int>() >= 5; }, std::chrono::seconds(120)));
  const json f = js("return prova.fotogrammi();");
  std::printf(
      "3,000 findings: opened and listed in %lld ms; select all: %d reviews answered in %.0f ms (%.1f ms "
      "each, all 3,000 about %.0f s); %d panel renders in %d frames\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(mostrate - inizio).count()),
      f["risposte"].get<int>(), f["ms"].get<double>(), f["ms"].get<double>() / std::max(f["risposte"].get<int>(), 1),
      3000 * f["ms"].get<double>() / std::max(f["risposte"].get<int>(), 1) / 1000, f["render"].get<int>(),
      f["fotogrammi"].get<int>());
  EXPECT_LE(f["render"].get<int>(), f["fotogrammi"].get<int>() + 1);
}

// The generated letter opened as a real session of the window's application state, so that the
// page images come from the window's own render_page. Its id is what the page asks for.
std::string sessione_lettera(ApplicazioneGtk& app, const fs::path& pdf) {
  auto stato = app.app().stati().trova<AppState>();
  if (!stato) throw std::runtime_error("the window has no application state");
  auto aperto = open_pdf_locked(pdf.string());
  if (!aperto) throw std::runtime_error("the letter did not open: " + aperto.error().message());
  auto id = insert_session(*stato, std::move(*aperto), pdf);
  if (!id) throw std::runtime_error("the letter is no session: " + id.error().message());
  return id->to_string();
}

}  // namespace
}  // namespace quarvelo

int main(int argc, char** argv) {
  using namespace quarvelo;
  using namespace quarvelo::testing;
  ::testing::InitGoogleTest(&argc, argv);
  static quarvelo::testing::TempDir casa;
  usa_casa(casa.path());
  ::setenv("LANGUAGE", "it_CH", 1);
  Passi passi{[] { return RUN_ALL_TESTS(); }};
  ApplicazioneGtk app(ConfigurazioneApp{
      .id_applicazione = "ch.quarvelo.Quarvelo.Interfaccia",
      .risorse = risorse_prova(),
      .info = InfoApp{"0.1.0", "prova", [] { return std::string_view(); }},
      .alla_finestra = alla_finestra(passi),
  });
  if (!preparata(app)) return 1;
  DocumentSpec lettera;
  for (const char* riga : {"Gentile Maria Rossi,", "Firmato Rossi"}) {
    PageSpec pagina;
    for (int i = 0; i < 40; ++i) pagina.runs.push_back(TextRun{riga, 72, 770.0 - i * 17});
    lettera.pages.push_back(pagina);
  }
  id_lettera = sessione_lettera(app, casa.write("lettera.pdf", make_pdf(lettera)));
  return esegui_passi(app, passi);
}
