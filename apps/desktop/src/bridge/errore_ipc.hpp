#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quarvelo {

// The one record a command answers with when it fails for a reason the back end understands, and the
// payload of the event "ingresso-errore". Category and code come only from the fixed code tables
// (static texts); the parameters are text even when they hold numbers.
struct ErroreIpc {
  std::string_view category;
  std::string_view code;
  // Iterates in ascending byte order of the keys; one entry per key.
  std::map<std::string_view, std::string> params;
  std::string message;

  friend bool operator==(const ErroreIpc&, const ErroreIpc&) = default;
};

// Builder-style parameter setters: a key already present is replaced.
ErroreIpc con_parametro_numero(ErroreIpc e, std::string_view key, std::uint64_t value);
ErroreIpc parametro_numero(ErroreIpc e, std::string_view key, std::uint32_t value);
ErroreIpc parametro_reason(ErroreIpc e, std::string reason);
ErroreIpc con_parametro(ErroreIpc e, std::string_view key, std::string value);

// The JSON value a command's call is rejected with. Its object keeps members sorted by key.
nlohmann::json errore_in_json(ErroreIpc e);

// The envelope as the event "ingresso-errore" carries it: category, code, params (only when not
// empty), message, in that order.
nlohmann::ordered_json errore_in_json_ordinato(const ErroreIpc& e);

// True when the value is an envelope as the page recognises one: an object with the string members
// "category" and "message".
bool is_errore_ipc(const nlohmann::json& value);

}  // namespace quarvelo
