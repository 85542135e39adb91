/*
 * Reads the typed arguments of a command from its JSON payload and turns each mismatch into a
 * refusal text. A public getter picks a reader for its type and passes it to richiesto or
 * opzionale; these fetch the value through valore, run the reader and wrap its error with the key
 * and the command name. Readers know only the JSON value, which lets the same ones serve single
 * values and list items. Errors are returned as values, and the first one ends the reading of that
 * argument.
 */
#include "bridge/argomenti.hpp"

#include <array>

#include <fmt/format.h>

namespace quarvelo {
namespace {

using nlohmann::json;

// The JSON value as the mismatch text shows it.
std::string trovato(const json& v) {
  // Strings and fractions are shown through dump(), so a string appears in quotes with its special
  // characters escaped. Lists and objects are only named, which keeps their contents out of the
  // message.
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
    case json::value_t::number_integer: return fmt::format("integer `{}`", v.get<std::int64_t>());
    case json::value_t::number_unsigned: return fmt::format("integer `{}`", v.get<std::uint64_t>());
    case json::value_t::number_float: return fmt::format("floating point `{}`", v.dump());
    case json::value_t::string: return fmt::format("string {}", v.dump());
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

// For the number 5 where text is wanted this gives: invalid type: integer `5`, expected a string.
std::string tipo_errato(const json& v, std::string_view atteso) {
  return fmt::format("invalid type: {}, expected {}", trovato(v), atteso);
}

std::expected<std::string, std::string> leggi_testo(const json& v) {
  if (!v.is_string()) return std::unexpected(tipo_errato(v, "a string"));
  return v.get<std::string>();
}

std::expected<bool, std::string> leggi_booleano(const json& v) {
  if (!v.is_boolean()) return std::unexpected(tipo_errato(v, "a boolean"));
  return v.get<bool>();
}

// All or nothing: the first bad item discards those already read, and its error is passed on
// without the item's position. An empty array gives an empty list.
template <typename T, typename Leggi>
std::expected<std::vector<T>, std::string> leggi_lista(const json& v, Leggi leggi) {
  if (!v.is_array()) return std::unexpected(tipo_errato(v, "a sequence"));
  std::vector<T> out;
  out.reserve(v.size());
  for (const auto& item : v) {
    auto letto = leggi(item);
    if (!letto) return std::unexpected(letto.error());
    out.push_back(std::move(*letto));
  }
  return out;
}

// Whole numbers are accepted as well and converted to double. A field that is present but null is
// a type mismatch, not a missing field.
std::expected<double, std::string> leggi_coordinata(const json& v, std::string_view campo) {
  const auto membro = v.find(campo);
  if (membro == v.end()) return std::unexpected(fmt::format("missing field `{}`", campo));
  if (!membro->is_number()) return std::unexpected(tipo_errato(*membro, "f64"));
  return membro->get<double>();
}

}  // namespace

// Accepts 0 to 4294967295 and refuses the rest instead of wrapping: 4294967296 and -1 are invalid
// values, while 3.0 is an invalid type because JSON holds it as a floating point number.
std::expected<std::uint32_t, std::string> leggi_u32(const json& v) {
  constexpr std::uint64_t MASSIMO = 4294967295u;
  // This test must come first, because is_number_integer is also true for unsigned values, and a
  // very large one read as int64 would turn negative.
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > MASSIMO) return std::unexpected(fmt::format("invalid value: integer `{}`, expected u32", n));
    return static_cast<std::uint32_t>(n);
  }
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    if (n < 0 || static_cast<std::uint64_t>(n) > MASSIMO) {
      return std::unexpected(fmt::format("invalid value: integer `{}`, expected u32", n));
    }
    return static_cast<std::uint32_t>(n);
  }
  return std::unexpected(tipo_errato(v, "u32"));
}

// The text is borrowed from the JSON value rather than copied; on failure the message quotes it in
// its JSON form.
std::expected<Uuid, std::string> leggi_uuid(const json& v) {
  if (!v.is_string()) return std::unexpected(tipo_errato(v, "UUID parsable string"));
  const auto& testo = v.get_ref<const std::string&>();
  if (auto id = Uuid::parse(testo)) return *id;
  return std::unexpected(fmt::format("UUID parsing failed: invalid UUID {}", v.dump()));
}

namespace {

// The array form of a rectangle: exactly four numbers, x0, y0, x1, y1.
std::expected<RectDto, std::string> rettangolo_da_lista(const json& v) {
  // The length is settled before any element is read, since indexing a constant JSON array past
  // its end is undefined.
  if (v.size() < 4)
    return std::unexpected(fmt::format("invalid length {}, expected struct RectDto with 4 elements", v.size()));
  if (v.size() > 4)
    return std::unexpected(fmt::format("invalid length {}, expected fewer elements in array", v.size()));
  std::array<double, 4> c{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!v[i].is_number()) return std::unexpected(tipo_errato(v[i], "f64"));
    c[i] = v[i].get<double>();
  }
  return RectDto{c[0], c[1], c[2], c[3]};
}

}  // namespace

// Takes either an array of four numbers or an object with the four named fields. The object form
// ignores extra fields, whereas the array form refuses extra elements. The corners are not
// compared, so x0 may be greater than x1.
std::expected<RectDto, std::string> leggi_rettangolo(const json& v) {
  if (v.is_array()) return rettangolo_da_lista(v);
  if (!v.is_object()) return std::unexpected(tipo_errato(v, "struct RectDto"));
  RectDto r;
  // Pairs each field name with the member it fills, in the order x0, y0, x1, y1; when several
  // fields are missing, the error names the first of them.
  for (auto [campo, destinazione] :
       {std::pair<std::string_view, double*>{"x0", &r.x0}, {"y0", &r.y0}, {"x1", &r.x1}, {"y1", &r.y1}}) {
    auto letto = leggi_coordinata(v, campo);
    if (!letto) return std::unexpected(letto.error());
    *destinazione = *letto;
  }
  return r;
}

// The outer text shared by all refusals; `interno` carries the actual cause.
RifiutoArgomenti Argomenti::rifiuto(std::string_view key, std::string_view interno) const {
  return RifiutoArgomenti{fmt::format("invalid args `{}` for command `{}`: {}", key, comando_, interno)};
}

// Has three outcomes: an error when the payload is raw bytes, a null pointer when the key is
// absent, otherwise a pointer to the value. That pointer leads into the stored payload, so it is
// valid only as long as this object is.
std::expected<const json*, std::string> Argomenti::valore(std::string_view key) const {
  const auto* oggetto = std::get_if<json>(&carico_);
  if (oggetto == nullptr) {
    return std::unexpected(
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", comando_, key));
  }
  // A JSON payload that is not an object has no keys, so every key counts as absent.
  if (!oggetto->is_object()) return nullptr;
  const auto it = oggetto->find(key);
  return it == oggetto->end() ? nullptr : &*it;
}

// Only an absent key is reported as missing. An explicit null goes to the reader, which refuses it
// as a wrong type: "invalid type: null".
template <typename T, typename Leggi>
std::expected<T, Rifiuto> Argomenti::richiesto(std::string_view key, Leggi leggi) const {
  const auto v = valore(key);
  if (!v) return std::unexpected(rifiuto(key, v.error()));
  if (*v == nullptr)
    return std::unexpected(rifiuto(key, fmt::format("command {} missing required key {}", comando_, key)));
  auto letto = leggi(**v);
  if (!letto) return std::unexpected(rifiuto(key, letto.error()));
  return std::move(*letto);
}

// An absent key and an explicit null both give an empty optional. A value of the wrong type is
// still refused, not treated as absent.
template <typename T, typename Leggi>
std::expected<std::optional<T>, Rifiuto> Argomenti::opzionale(std::string_view key, Leggi leggi) const {
  const auto v = valore(key);
  if (!v) return std::unexpected(rifiuto(key, v.error()));
  // The pointer is tested before it is followed, as the key may be absent.
  if (*v == nullptr || (*v)->is_null()) return std::optional<T>{};
  auto letto = leggi(**v);
  if (!letto) return std::unexpected(rifiuto(key, letto.error()));
  return std::optional<T>(std::move(*letto));
}

std::expected<std::string, Rifiuto> Argomenti::testo(std::string_view key) const {
  return richiesto<std::string>(key, leggi_testo);
}
std::expected<std::optional<std::string>, Rifiuto> Argomenti::testo_opzionale(std::string_view key) const {
  return opzionale<std::string>(key, leggi_testo);
}
std::expected<Uuid, Rifiuto> Argomenti::uuid(std::string_view key) const { return richiesto<Uuid>(key, leggi_uuid); }
std::expected<std::uint32_t, Rifiuto> Argomenti::u32(std::string_view key) const {
  return richiesto<std::uint32_t>(key, leggi_u32);
}
std::expected<bool, Rifiuto> Argomenti::booleano(std::string_view key) const {
  return richiesto<bool>(key, leggi_booleano);
}
std::expected<std::optional<bool>, Rifiuto> Argomenti::booleano_opzionale(std::string_view key) const {
  return opzionale<bool>(key, leggi_booleano);
}
// The lambda fixes the item reader, so that the whole list can be handed to richiesto as one
// value.
std::expected<std::vector<std::string>, Rifiuto> Argomenti::lista_testo(std::string_view key) const {
  return richiesto<std::vector<std::string>>(key,
                                             [](const json& v) { return leggi_lista<std::string>(v, leggi_testo); });
}
// Keeps "not given" apart from "given but empty": null yields no list, [] yields a list without
// items.
std::expected<std::optional<std::vector<std::string>>, Rifiuto> Argomenti::lista_testo_opzionale(
    std::string_view key) const {
  return opzionale<std::vector<std::string>>(key,
                                             [](const json& v) { return leggi_lista<std::string>(v, leggi_testo); });
}
// One item out of range refuses the whole argument: [1, -2] gives the error for -2 and no list.
std::expected<std::vector<std::uint32_t>, Rifiuto> Argomenti::lista_u32(std::string_view key) const {
  return richiesto<std::vector<std::uint32_t>>(key,
                                               [](const json& v) { return leggi_lista<std::uint32_t>(v, leggi_u32); });
}
std::expected<std::optional<std::vector<std::uint32_t>>, Rifiuto> Argomenti::lista_u32_opzionale(
    std::string_view key) const {
  return opzionale<std::vector<std::uint32_t>>(key,
                                               [](const json& v) { return leggi_lista<std::uint32_t>(v, leggi_u32); });
}
std::expected<RectDto, Rifiuto> Argomenti::rettangolo(std::string_view key) const {
  return richiesto<RectDto>(key, leggi_rettangolo);
}
// Each item is read on its own, so one list may mix the array and the object form.
std::expected<std::vector<RectDto>, Rifiuto> Argomenti::lista_rettangoli(std::string_view key) const {
  return richiesto<std::vector<RectDto>>(key, [](const json& v) { return leggi_lista<RectDto>(v, leggi_rettangolo); });
}

}  // namespace quarvelo
