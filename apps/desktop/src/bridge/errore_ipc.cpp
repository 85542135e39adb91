/*
 * Builds the failure envelope and turns it into JSON. The setters take the record by value and
 * return the changed copy, so calls can be nested, and they all end in con_parametro. Both JSON
 * forms come from one template, so they differ only in how the JSON type orders the members.
 */
#include "bridge/errore_ipc.hpp"

namespace quarvelo {
namespace {

template <typename Json>
Json envelope_json(const ErroreIpc& e) {
  Json out = Json::object();
  out["category"] = e.category;
  out["code"] = e.code;
  if (!e.params.empty()) {
    Json params = Json::object();
    for (const auto& [key, value] : e.params) params[std::string(key)] = value;
    out["params"] = std::move(params);
  }
  out["message"] = e.message;
  return out;
}

}  // namespace

ErroreIpc con_parametro(ErroreIpc e, std::string_view key, std::string value) {
  // The map keeps only a view of the key, so its text must outlive the record; a literal such as
  // "reason" does.
  e.params.insert_or_assign(key, std::move(value));
  return e;
}

ErroreIpc con_parametro_numero(ErroreIpc e, std::string_view key, std::uint64_t value) {
  return con_parametro(std::move(e), key, std::to_string(value));
}

ErroreIpc parametro_numero(ErroreIpc e, std::string_view key, std::uint32_t value) {
  return con_parametro_numero(std::move(e), key, value);
}

ErroreIpc parametro_reason(ErroreIpc e, std::string reason) {
  return con_parametro(std::move(e), "reason", std::move(reason));
}

nlohmann::json errore_in_json(ErroreIpc e) { return envelope_json<nlohmann::json>(e); }

nlohmann::ordered_json errore_in_json_ordinato(const ErroreIpc& e) { return envelope_json<nlohmann::ordered_json>(e); }

bool is_errore_ipc(const nlohmann::json& value) {
  // Each contains comes before its lookup, because operator[] on a const object must not be given
  // a missing key.
  return value.is_object() && value.contains("category") && value["category"].is_string() &&
         value.contains("message") && value["message"].is_string();
}

}  // namespace quarvelo
