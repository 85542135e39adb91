#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/argomenti.hpp"
#include "bridge/eventi.hpp"
#include "bridge/finestra.hpp"
#include "bridge/pool.hpp"
#include "bridge/stati_gestiti.hpp"

namespace quarvelo {

// The answer channel of one call: it takes exactly one answer. A method that throws has not answered
// (it fails while it builds what it would send), so another answer may follow.
class CanaleRisposta {
 public:
  virtual ~CanaleRisposta() = default;
  // A success: JSON text, or raw bytes.
  virtual void risolvi(std::string json) = 0;
  virtual void risolvi_byte(std::vector<std::uint8_t> byte) = 0;
  // A rejection: JSON text of the value the call is rejected with (an envelope object or a string).
  virtual void rifiuta(std::string json) = 0;
};

// One call of the page as the window delivers it.
struct Invocazione {
  std::string comando;
  CaricoChiamata argomenti;
  std::unique_ptr<CanaleRisposta> canale;
  // The window the call came from.
  std::shared_ptr<Finestra> finestra;
};

// The application handle: the managed states, the events to the page, the main window and the pool for
// blocking jobs.
class Applicazione {
 public:
  Applicazione(std::shared_ptr<Emettitore> eventi, std::size_t thread_bloccanti = 8)
      : eventi_(std::move(eventi)), bloccante_("quarvelo-blocco", thread_bloccanti) {}

  StatiGestiti& stati() { return stati_; }
  Emettitore& eventi() { return *eventi_; }
  // Long jobs (the input job, the batch preparation and export) run here so that they never occupy the
  // command workers.
  Pool& bloccante() { return bloccante_; }

  std::shared_ptr<Finestra> finestra_principale() const;
  void imposta_finestra_principale(std::shared_ptr<Finestra> finestra);

 private:
  StatiGestiti stati_;
  std::shared_ptr<Emettitore> eventi_;
  Pool bloccante_;
  mutable std::mutex mutex_;
  std::shared_ptr<Finestra> finestra_;
};

using Risposta = std::variant<nlohmann::ordered_json, std::vector<std::uint8_t>>;
using EsitoComando = std::expected<Risposta, Rifiuto>;

// What a command body receives: its arguments, the application and the calling window.
class Chiamata {
 public:
  Chiamata(std::string_view comando, const Argomenti& argomenti, Applicazione& app, Finestra* finestra)
      : comando(comando), argomenti(argomenti), app(app), finestra(finestra) {}

  // A managed state by its type; the key names it only in the error text.
  template <typename T>
  std::expected<std::shared_ptr<T>, Rifiuto> stato(std::string_view key) const {
    if (auto valore = app.stati().trova<T>()) return valore;
    return std::unexpected(stato_non_gestito(key));
  }

  std::string_view comando;
  const Argomenti& argomenti;
  Applicazione& app;
  Finestra* finestra;

 private:
  RifiutoArgomenti stato_non_gestito(std::string_view key) const;
};

using Corpo = std::function<EsitoComando(Chiamata&)>;

// Inside a command body: takes a managed state or an argument into `nome`, or answers its refusal.
#define QUARVELO_PRENDI(nome, espressione) \
  auto nome = (espressione);               \
  if (!nome) return std::unexpected(std::move(nome.error()))

// Every command the page can call, whether or not its body is built yet.
std::span<const std::string_view> insieme_comandi();
bool comando_noto(std::string_view nome);

// Receives every call of the page, finds the command by its exact name and runs its body as a task on
// the command workers. A command is answerable only once its body has been registered; any other name
// is rejected as not found.
class Dispatcher {
 public:
  Dispatcher(Applicazione& app, std::size_t thread_comandi);

  // Registers a body that runs as a task. The name must be of the command set and not yet registered.
  void registra(std::string_view nome, Corpo corpo);
  // Registers a body answered at once on the thread that delivers the call.
  void registra_immediato(std::string_view nome, Corpo corpo);
  bool registrato(std::string_view nome) const;

  // Never blocks: matches the name, moves the call into a task and returns.
  void invoca(Invocazione invocazione);

  Applicazione& app() { return app_; }
  std::size_t thread_comandi() const { return lavoro_.thread(); }

 private:
  struct Voce {
    Corpo corpo;
    bool immediato = false;
  };
  void aggiungi(std::string_view nome, Corpo corpo, bool immediato);
  void esegui(const Corpo& corpo, Invocazione& invocazione);

  Applicazione& app_;
  std::map<std::string, Voce, std::less<>> comandi_;
  Pool lavoro_;
};

// The answer of a body that answers nothing: JSON null.
inline EsitoComando risposta_nulla() { return Risposta(nlohmann::ordered_json(nullptr)); }

}  // namespace quarvelo
