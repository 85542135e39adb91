#pragma once

// What the export command tests share: sessions on documents written by the tests, a batch state, the
// events the export sends, and a save dialog that answers what the test tells it (the one platform
// operation that needs a user; the real dialog is tested under a virtual display).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/canale_di_prova.hpp"
#include "export_command/export_document.hpp"
#include "sessions/session_fixture.hpp"

namespace quarvelo::testing {

// Answers every request with `risposta`, after running `mentre_aperto` (what happens elsewhere while
// the user looks at the dialog).
class DialogoFinto : public Dialoghi {
 public:
  RispostaSalvataggio salva(const RichiestaSalvataggio& richiesta) override {
    richieste.push_back(richiesta);
    if (mentre_aperto) mentre_aperto();
    return risposta;
  }

  RispostaSalvataggio risposta = std::optional<std::filesystem::path>();
  std::function<void()> mentre_aperto;
  std::vector<RichiestaSalvataggio> richieste;
};

// One page with a line of text and a redaction over its first words.
inline std::string documento_una_pagina(const std::string& testo = "Egregio signor Mario Rossi") {
  DocumentLayout layout;
  layout.pages.push_back(PageLayout{.texts = {PlacedText{.text = testo, .x = 72, .y = 720, .size = 14}}});
  return make_layout_pdf(layout);
}

class ExportCommandTest : public SessionTest {
 protected:
  // A session whose analysis ended with `status`, with these findings and one manual redaction.
  Uuid analysed(const std::string& name = "doc.pdf", DetectionStatus status = DetectionStatus::Concluded,
                std::vector<Detection> entities = {}) {
    const Uuid id = open_session(documento_una_pagina(), name);
    with_session(id, [&](DocumentSession& s) {
      s.detection_status = status;
      s.entities = std::move(entities);
      s.redactions.push_back(Redaction{random_uuid_v4(), 0, {70, 100, 200, 130}, RedactionOrigin::ManualeArea, {}});
    });
    return id;
  }

  EsitoExport esporta(const Uuid& id, std::uint32_t dpi = 72, std::optional<std::string> suffisso = std::nullopt,
                      std::optional<std::string> lingua = std::string("it")) {
    return export_document(app_, blocco_, eventi_, dialogo_, {id, dpi, std::move(suffisso), std::move(lingua)});
  }

  // Chooses `destination` in the dialog and exports.
  EsitoExport esporta_in(const Uuid& id, const std::filesystem::path& destination) {
    dialogo_.risposta = std::optional(destination);
    return esporta(id);
  }

  std::optional<std::filesystem::path> esportato(const Uuid& id) {
    auto sessions = app_.sessions.lock();
    const auto it = sessions->exported_files.find(id);
    return it == sessions->exported_files.end() ? std::nullopt : std::optional(it->second);
  }

  Blocco blocco_;
  EventiRegistrati eventi_;
  DialogoFinto dialogo_;
};

inline Detection trovato(EntityKind kind, const std::string& text) {
  return new_detection(kind, 0, {{72, 110, 200, 124}}, text, text, 0.99f, "prova", "prova", true);
}

}  // namespace quarvelo::testing
