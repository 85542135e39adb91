#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/dispatcher.hpp"

namespace quarvelo {

// What the information dialog shows: the version, the PDFium build the program ships with, and the
// licence notices of every outside component.
struct InfoApp {
  std::string version;
  std::string pdfium;
  std::function<std::string_view()> licenze;
};

// The answer of `info_app`: version, pdfium and licenze, in this order.
nlohmann::ordered_json serializza_info_app(const InfoApp& info);

// Registers the commands of the shell: the hand-over question, closing the window, the information,
// the page's trace lines, and the screen and stop of the input job.
void registra_comandi_shell(Dispatcher& dispatcher, InfoApp info);

}  // namespace quarvelo
