#pragma once
// What a person does in the window, for the window tests: keys and pointer events of the keyboard and
// mouse devices handed to GTK, clicks on the page's elements, the element that holds the focus, and
// snapshots of the window written as test artefacts. Plain page script only, so the helpers serve the
// test page and the application's own page alike.
#include <cairo.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "finestra_di_prova.hpp"

namespace quarvelo {

inline GdkWindow* finestra_gdk() { return gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(vista))); }

// A key event of the keyboard device, handed to GTK as the display would hand it over: the page sees a
// trusted key press whose default action (moving the focus, submitting) takes place. (XTest key events
// reach no window here: without a window manager nothing gives the window the X input focus.)
inline void evento_tasto(GdkEventType tipo, guint keyval, GdkModifierType modificatori) {
  GdkDisplay* display = gdk_display_get_default();
  GdkEvent* e = gdk_event_new(tipo);
  e->key.window = GDK_WINDOW(g_object_ref(finestra_gdk()));
  e->key.send_event = FALSE;
  e->key.time = GDK_CURRENT_TIME;
  e->key.state = modificatori;
  e->key.keyval = keyval;
  GdkKeymapKey* chiavi = nullptr;
  gint n = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &chiavi, &n) && n > 0) {
    e->key.hardware_keycode = static_cast<guint16>(chiavi[0].keycode);
    e->key.group = static_cast<guint8>(chiavi[0].group);
  }
  g_free(chiavi);
  gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_main_do_event(e);
  gdk_event_free(e);
}

inline void tasto(guint keyval, GdkModifierType modificatori = GdkModifierType(0)) {
  evento_tasto(GDK_KEY_PRESS, keyval, modificatori);
  evento_tasto(GDK_KEY_RELEASE, keyval, modificatori);
  attendi(std::chrono::milliseconds(60));
}

inline void scrivi(const std::string& testo) {
  for (const char c : testo) tasto(gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(c))));
}

// Whether the primary button is held, for the state of the moves in between.
inline bool premuto = false;

// Pointer events of the mouse device, handed to GTK the same way: a move to the point, then the press
// or release of the primary button there.
inline void evento_puntatore(GdkEventType tipo, int x, int y) {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* mouse = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  GdkEvent* e = gdk_event_new(tipo);
  // The web view's own window, which fills the window.
  GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(vista));
  int ox = 0, oy = 0;
  gdk_window_get_origin(w, &ox, &oy);
  if (tipo == GDK_MOTION_NOTIFY) {
    e->motion.window = GDK_WINDOW(g_object_ref(w));
    e->motion.time = GDK_CURRENT_TIME;
    e->motion.x = x;
    e->motion.y = y;
    e->motion.x_root = ox + x;
    e->motion.y_root = oy + y;
    e->motion.state = premuto ? GDK_BUTTON1_MASK : 0;
  } else {
    e->button.window = GDK_WINDOW(g_object_ref(w));
    e->button.time = GDK_CURRENT_TIME;
    e->button.x = x;
    e->button.y = y;
    e->button.x_root = ox + x;
    e->button.y_root = oy + y;
    e->button.button = 1;
    e->button.state = tipo == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
  }
  gdk_event_set_device(e, mouse);
  gtk_main_do_event(e);
  gdk_event_free(e);
  attendi(std::chrono::milliseconds(30));
}

inline void premi(int x, int y) {
  evento_puntatore(GDK_MOTION_NOTIFY, x, y);
  premuto = true;
  evento_puntatore(GDK_BUTTON_PRESS, x, y);
}

inline void rilascia(int x, int y) {
  evento_puntatore(GDK_MOTION_NOTIFY, x, y);
  premuto = false;
  evento_puntatore(GDK_BUTTON_RELEASE, x, y);
}

inline void sposta(int x, int y) { evento_puntatore(GDK_MOTION_NOTIFY, x, y); }

inline void clic(int x, int y) {
  premi(x, y);
  rilascia(x, y);
  attendi(std::chrono::milliseconds(120));
}

// The texts of every element that matches, and how many match.
inline nlohmann::json testi(const std::string& selettore) {
  return js("return [...document.querySelectorAll(" + nlohmann::json(selettore).dump() +
            ")].map(e => e.textContent ?? '');");
}
inline int conta(const std::string& selettore) {
  return js("return document.querySelectorAll(" + nlohmann::json(selettore).dump() + ").length;").get<int>();
}

// The visible buttons whose words the window breaks over more than one line; the review panel's
// findings, whose whole row is a button to their page, may take several.
inline nlohmann::json pulsanti_a_capo() {
  return js(
      "const a_capo = (b) => { const w = document.createTreeWalker(b, NodeFilter.SHOW_TEXT); const cime = [];"
      "  for (let t = w.nextNode(); t !== null; t = w.nextNode()) {"
      "    const r = document.createRange(); r.selectNodeContents(t);"
      "    for (const q of r.getClientRects()) if (q.width > 0) cime.push(q.top); }"
      "  return cime.length > 0 && Math.max(...cime) - Math.min(...cime) > 8; };"
      "return [...document.querySelectorAll('button:not(.vai-pagina)')]"
      "  .filter(b => b.getClientRects().length > 0 && a_capo(b)).map(b => b.textContent.trim());");
}

// The rectangle of the first element that matches, in the window's pixels; null when nothing matches.
inline nlohmann::json rettangolo(const std::string& selettore) {
  return js("const r = document.querySelector(" + nlohmann::json(selettore).dump() +
            ")?.getBoundingClientRect();"
            "return r === undefined ? null : {x: r.left, y: r.top, w: r.width, h: r.height};");
}

// Whether a click in the middle of the first element that matches reaches it, with nothing over it
// there (a dialog still closing, its backdrop).
inline bool raggiungibile(const std::string& selettore) {
  return js("const e = document.querySelector(" + nlohmann::json(selettore).dump() +
            "); if (!e) return false; const r = e.getBoundingClientRect();"
            "const sopra = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
            "return sopra !== null && e.contains(sopra);") == true;
}

// A click in the middle of the first element that matches, scrolled into view first. A real pointer
// press lands on whatever lies on top, so the click waits a moment for what still covers the element.
inline void clic_su(const std::string& selettore) {
  js("document.querySelector(" + nlohmann::json(selettore).dump() +
     ")?.scrollIntoView({block: 'center'}); return true;");
  attendi(std::chrono::milliseconds(50));
  attendi_che([&] { return raggiungibile(selettore); }, std::chrono::seconds(5));
  const nlohmann::json r = rettangolo(selettore);
  ASSERT_FALSE(r.is_null()) << selettore;
  clic(static_cast<int>(r["x"].get<double>() + r["w"].get<double>() / 2),
       static_cast<int>(r["y"].get<double>() + r["h"].get<double>() / 2));
}

// The focused element: its tag, its accessible name or text, and whether it is inside a dialog.
inline nlohmann::json elemento_a_fuoco() {
  return js(
      "const a = document.activeElement; if (!(a instanceof HTMLElement)) return null;"
      "return {tag: a.tagName, nome: a.getAttribute('aria-label') ?? a.textContent?.trim() ?? '',"
      " dialogo: a.closest('[role=\"dialog\"]') !== null};");
}

// The focused element's accessible name or text.
inline std::string fuoco() {
  const nlohmann::json f = elemento_a_fuoco();
  return f.is_null() ? "" : f["nome"].get<std::string>();
}

// Waits until the element named `nome` holds the focus: the page moves it in a task of its own, which
// may come a while after the key or the click on a loaded machine.
inline bool fuoco_su(const std::string& nome, std::chrono::seconds massimo = std::chrono::seconds(10)) {
  return attendi_che([&] { return fuoco() == nome; }, massimo);
}

// Escape on the dialog on top, pressed once the dialog holds the focus (it listens to the keys from
// then on, a moment after it is shown), and whether the dialog then closed.
inline bool esc_chiude_il_dialogo() {
  const int aperti = conta("[role=dialog]");
  attendi_che([] {
    const nlohmann::json f = elemento_a_fuoco();
    return f.is_object() && f["dialogo"] == true;
  });
  tasto(GDK_KEY_Escape);
  return attendi_che([&] { return conta("[role=dialog]") < aperti; });
}

// Presses Tab until the element named `nome` holds the focus, at most `volte` times.
inline bool tab_fino_a(const std::string& nome, int volte) {
  for (int i = 0; i < volte; ++i) {
    if (fuoco_su(nome, std::chrono::seconds(1))) return true;
    tasto(GDK_KEY_Tab);
  }
  return fuoco_su(nome);
}

// Scrolls the viewer so that the height y (in points) of its A4 page is in the middle of the view;
// gives the page area's rectangle in the window.
inline nlohmann::json area_con_punto(double y) {
  js("const s = document.querySelector('.scorrimento'); const a = document.querySelector('.area-pagina');"
     "const k = a.getBoundingClientRect().width / 595; const v = s.getBoundingClientRect();"
     "s.scrollTop += a.getBoundingClientRect().top + " +
     std::to_string(y) + " * k - (v.top + v.height / 2); return true;");
  return rettangolo(".area-pagina");
}

// A snapshot of the window.
struct Immagine {
  cairo_surface_t* s = nullptr;
  Immagine() = default;
  Immagine(const Immagine&) = delete;
  Immagine& operator=(const Immagine&) = delete;
  ~Immagine() {
    if (s != nullptr) cairo_surface_destroy(s);
  }
  // The grey level of a pixel, 0 to 255.
  int grigio(int x, int y) const {
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto* p = d + y * stride + x * 4;
    return (p[0] + p[1] + p[2]) / 3;
  }
};

// Takes a snapshot of the visible window and writes it as `cartella`/`nome`.png.
inline std::unique_ptr<Immagine> fotografa(const std::filesystem::path& cartella, const std::string& nome) {
  attendi(std::chrono::milliseconds(150));
  auto img = std::make_unique<Immagine>();
  bool fatto = false;
  std::pair<bool*, cairo_surface_t**> esito{&fatto, &img->s};
  webkit_web_view_get_snapshot(
      vista, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* o, GAsyncResult* r, gpointer d) {
        auto* e = static_cast<std::pair<bool*, cairo_surface_t**>*>(d);
        *e->second = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(o), r, nullptr);
        *e->first = true;
      },
      &esito);
  attendi_che([&] { return fatto; });
  if (img->s == nullptr) throw std::runtime_error("no snapshot");
  std::filesystem::create_directories(cartella);
  cairo_surface_write_to_png(img->s, (cartella / (nome + ".png")).c_str());
  return img;
}

// What a cover drawn over the rectangle x0..x1, y0..y1 (window pixels) changed between two snapshots.
// Inside it (away from its border and the remove button on its top right corner) every light pixel
// must have become darker (the cover is a translucent grey, so the ink under it may turn lighter);
// around it (beyond the border and the button) nothing may have changed.
struct EsitoCopertura {
  int chiari_dentro = 0;
  int scuriti = 0;
  int fuori = 0;
  int cambiati_fuori = 0;
};

inline EsitoCopertura confronta_copertura(const Immagine& prima, const Immagine& dopo, int x0, int y0, int x1, int y1) {
  EsitoCopertura e;
  for (int y = y0 - 25; y <= y1 + 25; ++y) {
    for (int x = x0 - 40; x <= x1 + 40; ++x) {
      // The remove button sits on the cover's top right corner, its "×" white.
      const bool pulsante = x >= x1 - 12 && y <= y0 + 12;
      const bool interno = x >= x0 + 2 && x <= x1 - 2 && y >= y0 + 2 && y <= y1 - 2 && !pulsante;
      const bool bordo = x >= x0 - 3 && x <= x1 + 14 && y >= y0 - 14 && y <= y1 + 3;
      const int a = prima.grigio(x, y), b = dopo.grigio(x, y);
      if (interno) {
        if (a <= 128) continue;
        ++e.chiari_dentro;
        if (b + 40 < a) ++e.scuriti;
      } else if (!bordo) {
        ++e.fuori;
        if (std::abs(b - a) > 8) ++e.cambiati_fuori;
      }
    }
  }
  return e;
}

}  // namespace quarvelo
