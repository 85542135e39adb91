#pragma once

#include <string_view>

namespace quarvelo {

// The words of the desktop's file dialogs in the user's language: their titles, the name of the input
// filter and the labels of their buttons (with GTK's mnemonic underscore).
struct TestiDialoghi {
  std::string_view titolo_pdf;
  std::string_view titolo_ingresso;
  std::string_view filtro_ingresso;
  std::string_view titolo_salvataggio;
  std::string_view titolo_cartella;
  std::string_view apri;
  std::string_view salva;
  std::string_view scegli;
  std::string_view annulla;
};

// "it", "de" and "fr" have their own words; any other code (none given included) the English ones.
const TestiDialoghi& testi_dialoghi(std::string_view lingua);

}  // namespace quarvelo
