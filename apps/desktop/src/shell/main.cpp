#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "shell/applicazione_gtk.hpp"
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
  if (chiede_verifica_installazione(std::span<const char* const>(argv, static_cast<std::size_t>(argc)))) {
    // The installation self-check is not part of this build yet.
    std::fputs("Quarvelo: la verifica dell'installazione non e' disponibile in questa versione\n", stderr);
    return 1;
  }
  ApplicazioneGtk applicazione(ConfigurazioneApp{
      .risorse = risorse_pagina(),
      .info = InfoApp{std::string(VERSIONE), std::string(VERSIONE_PDFIUM), licenze},
  });
  if (auto pronta = applicazione.prepara(); !pronta) {
    const std::string riga = riga_avvio_fallito(pronta.error());
    std::fwrite(riga.data(), 1, riga.size(), stderr);
    return 1;
  }
  const int codice = applicazione.esegui(argc, argv);
  // The process ends here, as the window system left it: the work folder keeps only its lock, which
  // goes with the process; a later start removes what is left.
  std::fflush(nullptr);
  std::_Exit(codice);
}
