#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/codici_errore.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/eventi.hpp"

namespace quarvelo {

// Collects the answers of calls and lets a test wait for a number of them.
class Risposte {
 public:
  struct Voce {
    bool risolta = false;
    std::string json;
    std::vector<std::uint8_t> byte;
    std::thread::id thread;
  };

  void aggiungi(Voce v) {
    {
      std::lock_guard lock(mutex_);
      voci_.push_back(std::move(v));
    }
    cv_.notify_all();
  }

  std::vector<Voce> attendi(std::size_t n) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(20), [&] { return voci_.size() >= n; });
    return voci_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Voce> voci_;
};

class CanaleDiProva : public CanaleRisposta {
 public:
  explicit CanaleDiProva(Risposte& r) : r_(r) {}
  void risolvi(std::string json) override { r_.aggiungi({true, std::move(json), {}, std::this_thread::get_id()}); }
  void risolvi_byte(std::vector<std::uint8_t> byte) override {
    r_.aggiungi({true, {}, std::move(byte), std::this_thread::get_id()});
  }
  void rifiuta(std::string json) override { r_.aggiungi({false, std::move(json), {}, std::this_thread::get_id()}); }

 private:
  Risposte& r_;
};

// Keeps every event in the order it was handed over.
class EventiRegistrati : public Emettitore {
 public:
  void consegna(std::string nome, std::string payload) override {
    std::lock_guard lock(mutex_);
    eventi.emplace_back(std::move(nome), std::move(payload));
  }
  std::vector<std::pair<std::string, std::string>> copia() {
    std::lock_guard lock(mutex_);
    return eventi;
  }
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> eventi;
};

inline Invocazione invocazione(std::string comando, CaricoChiamata argomenti, Risposte& r) {
  return Invocazione{std::move(comando), std::move(argomenti), std::make_unique<CanaleDiProva>(r), nullptr};
}

// Test bodies for two commands whose real bodies belong to the document sessions, for a dispatcher
// that has not registered them: `close_document` rejects every well-formed id with the envelope of an
// unknown document, `render_page` answers the raw bytes of a 2 x 1 page (a red and a blue pixel).
inline void registra_corpi_di_prova(Dispatcher& d) {
  d.registra("close_document", [](Chiamata& c) -> EsitoComando {
    auto id = c.argomenti.uuid("documentId");
    if (!id) return std::unexpected(id.error());
    return std::unexpected(Rifiuto(errore_documento_sconosciuto()));
  });
  if (d.registrato("render_page")) return;
  d.registra("render_page", [](Chiamata& c) -> EsitoComando {
    auto dpi = c.argomenti.u32("dpi");
    if (!dpi) return std::unexpected(dpi.error());
    return Risposta(std::vector<std::uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 255, 0, 0, 0, 0, 255});
  });
}

}  // namespace quarvelo
