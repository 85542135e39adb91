#pragma once

// What the batch command tests share: sessions and PDFs written by the tests, a batch filled from
// files on disk, the saved selection in the test's own data folder, and the events the batch sends
// (with a hook that acts while a run is under way, as the user or another program would).

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_fixture.hpp"
#include "batch/comandi_blocco.hpp"
#include "batch/esportazione.hpp"
#include "batch/preparazione.hpp"
#include "batch/riconciliazione.hpp"
#include "input/annusa_tipo.hpp"
#include "sessions/session_fixture.hpp"

namespace quarvelo::testing {

class EventiBlocco : public Emettitore {
 public:
  void consegna(std::string nome, std::string payload_json) override {
    const auto payload = nlohmann::json::parse(payload_json);
    std::function<void(const std::string&, const nlohmann::json&)> hook;
    {
      std::lock_guard lock(mutex_);
      eventi_.emplace_back(nome, payload);
      hook = hook_;
    }
    if (hook) hook(nome, payload);
  }
  std::vector<std::pair<std::string, nlohmann::json>> eventi() const {
    std::lock_guard lock(mutex_);
    return eventi_;
  }
  // The states announced for a row, in order.
  std::vector<std::string> stati(std::uint32_t id) const {
    std::vector<std::string> out;
    for (const auto& [nome, payload] : eventi()) {
      if (nome == "blocco-riga" && payload["id"] == id) out.push_back(payload["stato"]);
    }
    return out;
  }
  void al_evento(std::function<void(const std::string&, const nlohmann::json&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }
  void svuota() {
    std::lock_guard lock(mutex_);
    eventi_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, nlohmann::json>> eventi_;
  std::function<void(const std::string&, const nlohmann::json&)> hook_;
};

// A page of plain business text: read from its text layer, nothing to hold it.
inline std::string lettera(const std::string& riga = "Fattura numero 12 per la fornitura di carta") {
  PageLayout pagina;
  for (int i = 0; i < 12; ++i) {
    pagina.texts.push_back(PlacedText{.text = riga, .x = 72, .y = 760.0 - 20 * i, .size = 11});
  }
  DocumentLayout layout;
  layout.pages.push_back(pagina);
  return make_layout_pdf(layout);
}

class BloccoTest : public SessionTest {
 protected:
  void SetUp() override {
    app_.analysis_workers = 1;
    xdg_.emplace("XDG_DATA_HOME", (dir_.path() / "dati").string());
  }
  void TearDown() override {
    // The reporter left in the slot refers to this test's batch and events.
    app_.batch_progress.install({});
    xdg_.reset();
  }

  // A row for the file written under `nome` (relative to the test's folder).
  std::uint32_t aggiungi(const std::string& nome, const std::string& byte) {
    const auto percorso = dir_.write(nome, byte);
    return aggiungi_percorso(percorso);
  }
  std::uint32_t aggiungi_percorso(const std::filesystem::path& percorso) {
    auto dati = blocco_.blocca();
    const auto id = static_cast<std::uint32_t>(dati->righe.size());
    ingresso::ElementoIngresso elemento{.percorso = percorso,
                                        .origine = percorso.filename().string(),
                                        .nome = percorso.filename().string(),
                                        .impronta = impronta_file(percorso).value_or(""),
                                        .sorgente = std::nullopt,
                                        .da_foto = false,
                                        .temporaneo = false};
    dati->righe.push_back(riga_da_documento(elemento, id));
    return id;
  }

  std::expected<nlohmann::ordered_json, TipoErroreBlocco> prepara(const Selezione& selezione = {}) {
    std::optional<TokenLavoro> token;
    return lavoro_preparazione(app_, blocco_, eventi_, selezione, token);
  }

  std::expected<nlohmann::ordered_json, TipoErroreBlocco> esporta(std::vector<std::uint32_t> ids,
                                                                  std::vector<std::uint32_t> ids_avviso = {},
                                                                  std::string ora = "2026-03-05 1430",
                                                                  const Selezione& salvata = {}) {
    std::optional<TokenLavoro> token;
    const ArgomentiEsportazione argomenti{.ids = std::move(ids),
                                          .ids_avviso = std::move(ids_avviso),
                                          .suffisso = "-redatto",
                                          .lingua = "it",
                                          .ora_locale = std::move(ora),
                                          .dpi = 72};
    return lavoro_esportazione(app_, blocco_, eventi_, argomenti, salvata, token);
  }

  // The chosen folder for the export, made in the test's folder.
  std::filesystem::path scegli_cartella(const std::string& nome = "uscita") {
    const auto cartella = dir_.path() / nome;
    std::filesystem::create_directories(cartella);
    blocco_.blocca()->cartella = cartella;
    return cartella;
  }

  Riga riga(std::uint32_t id) { return *trova_riga(*blocco_.blocca(), id); }

  Blocco blocco_;
  EventiBlocco eventi_;
  std::optional<ScopedEnvironment> xdg_;
};

}  // namespace quarvelo::testing
