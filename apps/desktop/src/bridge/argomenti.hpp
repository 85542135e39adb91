#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/errore_ipc.hpp"
#include "quarvelo/detection-core/uuid.hpp"

namespace quarvelo {

// A call rejected before its body ran (an argument missing or of the wrong type): answered as a plain
// JSON string, never as an envelope.
struct RifiutoArgomenti {
  std::string testo;
  friend bool operator==(const RifiutoArgomenti&, const RifiutoArgomenti&) = default;
};

// How a call fails: an envelope from the body, or a plain text from the command layer.
using Rifiuto = std::variant<ErroreIpc, RifiutoArgomenti>;

// The rectangle form that commands accept, in PDF points.
struct RectDto {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const RectDto&, const RectDto&) = default;
};

// What a call carries as its arguments: a JSON object of arguments by key, or raw bytes.
using CaricoChiamata = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// Reads a call's arguments by key. Every reader fails with the rejection text naming the key and the
// command; optional readers take an absent key and null as "not given".
class Argomenti {
 public:
  Argomenti(std::string_view comando, const CaricoChiamata& carico) : comando_(comando), carico_(carico) {}

  std::expected<std::string, Rifiuto> testo(std::string_view key) const;
  std::expected<std::optional<std::string>, Rifiuto> testo_opzionale(std::string_view key) const;
  std::expected<Uuid, Rifiuto> uuid(std::string_view key) const;
  std::expected<std::uint32_t, Rifiuto> u32(std::string_view key) const;
  std::expected<bool, Rifiuto> booleano(std::string_view key) const;
  std::expected<std::optional<bool>, Rifiuto> booleano_opzionale(std::string_view key) const;
  std::expected<std::vector<std::string>, Rifiuto> lista_testo(std::string_view key) const;
  std::expected<std::optional<std::vector<std::string>>, Rifiuto> lista_testo_opzionale(std::string_view key) const;
  std::expected<std::vector<std::uint32_t>, Rifiuto> lista_u32(std::string_view key) const;
  std::expected<std::optional<std::vector<std::uint32_t>>, Rifiuto> lista_u32_opzionale(std::string_view key) const;
  std::expected<RectDto, Rifiuto> rettangolo(std::string_view key) const;
  std::expected<std::vector<RectDto>, Rifiuto> lista_rettangoli(std::string_view key) const;

  // The full rejection text for an argument: "invalid args `key` for command `name`: " + inner.
  RifiutoArgomenti rifiuto(std::string_view key, std::string_view interno) const;

 private:
  template <typename T, typename Leggi>
  std::expected<T, Rifiuto> richiesto(std::string_view key, Leggi leggi) const;
  template <typename T, typename Leggi>
  std::expected<std::optional<T>, Rifiuto> opzionale(std::string_view key, Leggi leggi) const;
  // The value under the key; nullptr when absent (or the arguments are not an object); an inner
  // error text when the call carried bytes.
  std::expected<const nlohmann::json*, std::string> valore(std::string_view key) const;

  std::string_view comando_;
  const CaricoChiamata& carico_;
};

// The converters behind the readers, with the inner error text on failure.
std::expected<std::uint32_t, std::string> leggi_u32(const nlohmann::json& v);
std::expected<Uuid, std::string> leggi_uuid(const nlohmann::json& v);
std::expected<RectDto, std::string> leggi_rettangolo(const nlohmann::json& v);

}  // namespace quarvelo
