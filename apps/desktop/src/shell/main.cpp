#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/avvio.hpp"
#include "platform/traccia.hpp"
#include "quarvelo/ner-model/ner_model.hpp"
#include "self_check/verifica_installazione.hpp"
#include "shell/applicazione_gtk.hpp"
#include "shell/comandi_programma.hpp"
#include "shell/programma.hpp"
#include "shell/versioni.hpp"

namespace {

// The licence notices, decompressed once, at the first request.
std::string_view licenze() {
  static const std::string testo = [] {
    const auto voci = quarvelo::risorse_licenze();
    auto t = voci.empty() ? std::expected<std::string, std::string>() : quarvelo::decomprimi(voci.front());
    return t ? *t : std::string();
  }();
  return testo;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarvelo;
  vieta_copie_della_memoria();
  // While this is the only thread: the environment is changed here, and nowhere once others run.
  disable_runtime_telemetry();
  set_runtime_log_sink([](std::string_view riga) { traccia(riga); });
  if (chiede_verifica_installazione(std::span<const char* const>(argv, static_cast<std::size_t>(argc)))) {
    // Without a window: nothing of the window system is touched. Every line is out already and the
    // temporary folders are gone; the process ends as the libraries left it, like the window's.
    const int codice = verifica::verify_installation();
    std::fflush(nullptr);
    std::_Exit(codice);
  }
  ApplicazioneGtk applicazione(ConfigurazioneApp{
      .risorse = risorse_pagina(),
      .info = InfoApp{std::string(VERSIONE), std::string(VERSIONE_PDFIUM), licenze},
      .al_rilascio = rilascio_al_lavoro(applicazione),
  });
  if (auto pronta = applicazione.prepara(); !pronta) {
    const std::string riga = riga_avvio_fallito(pronta.error());
    std::fwrite(riga.data(), 1, riga.size(), stderr);
    return 1;
  }
  registra_comandi_programma(applicazione.dispatcher());
  const int codice = applicazione.esegui(argc, argv);
  // The process ends here, as the window system left it: the work folder keeps only its lock, which
  // goes with the process; a later start removes what is left.
  std::fflush(nullptr);
  std::_Exit(codice);
}
