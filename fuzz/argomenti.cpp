// The readers of a command's arguments, over what the page may send: any command name and any body,
// read as JSON the way the window reads a command request (or kept as bytes when it is no JSON), then
// every reader on every key the body has and on the keys commands use.
// Input: form-feed separated, the command name, then the body.

#include <cstdlib>

#include "bridge/argomenti.hpp"
#include "fuzz_input.hpp"

using namespace quarvelo;

namespace {

// A rejection of the command layer names the key and the command before its own text.
template <class T>
void check(const std::expected<T, Rifiuto>& read, const Argomenti& args, std::string_view key) {
  if (read) return;
  if (const auto* rejected = std::get_if<RifiutoArgomenti>(&read.error())) {
    if (!rejected->testo.starts_with(args.rifiuto(key, "").testo)) std::abort();
  }
}

void read_every_way(const Argomenti& args, std::string_view key) {
  check(args.testo(key), args, key), check(args.testo_opzionale(key), args, key);
  check(args.uuid(key), args, key), check(args.u32(key), args, key);
  check(args.booleano(key), args, key), check(args.booleano_opzionale(key), args, key);
  check(args.lista_testo(key), args, key), check(args.lista_testo_opzionale(key), args, key);
  check(args.lista_u32(key), args, key), check(args.lista_u32_opzionale(key), args, key);
  check(args.rettangolo(key), args, key), check(args.lista_rettangoli(key), args, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::sections({reinterpret_cast<const char*>(data), size});
  const std::string command(parts[0]);
  const std::string_view body = parts.size() > 1 ? parts[1] : std::string_view();
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  const CaricoChiamata payload = parsed.is_discarded()
                                     ? CaricoChiamata(std::vector<std::uint8_t>(body.begin(), body.end()))
                                     : CaricoChiamata(std::move(parsed));
  const Argomenti args(command, payload);
  static constexpr std::string_view keys[] = {"documentId", "page", "pages", "dpi",     "rect",
                                              "rects",      "text", "codes", "enabled", ""};
  for (const std::string_view key : keys) read_every_way(args, key);
  if (const auto* json = std::get_if<nlohmann::json>(&payload); json && json->is_object()) {
    for (const auto& [key, value] : json->items()) read_every_way(args, key);
  }
  return 0;
}

#ifdef QUARVELO_FUZZ_SEEDS
// Calls as the page makes them: a document and page with a resolution, rectangles, texts and codes,
// an optional value left null, and a call whose body is bytes.
std::vector<std::string> quarvelo::fuzz::seeds() {
  using nlohmann::json;
  const std::string id = random_uuid_v4().to_string();
  const json rect = {{"x0", 72.5}, {"y0", 100}, {"x1", 300}, {"y1", 112.25}};
  return {
      "render_page\f" + json{{"documentId", id}, {"page", 0}, {"dpi", 150}}.dump(),
      "add_redactions\f" + json{{"documentId", id}, {"page", 3}, {"rects", json::array({rect, rect})}}.dump(),
      "set_search_terms\f" + json{{"text", "Hans Muster"}, {"codes", {"email", "iban"}}, {"enabled", true}}.dump(),
      "export\f" + json{{"documentId", id}, {"pages", {0, 1, 4294967295u}}, {"text", nullptr}}.dump(),
      "open_document\f%PDF-1.7\n\x01\x02",
  };
}
#endif
