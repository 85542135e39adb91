/*
 * Keeps the batch selection valid between the screen, memory and its file. The catalogue is built
 * once from the entity kinds, and each selection made or read here is filtered against it. Loading
 * goes through a bounded file read, a pass that looks for repeated keys, the real parse, a check
 * of the shape and the filter, and a failure at any step yields the default selection with a
 * status. Saving writes a temporary file and renames it into place. The saved text and the front
 * end's view come from the same JSON builder, so their members cannot drift apart.
 */
#include "sessions/selezione.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/uuid.hpp"
#include "quarvelo/export/pubblicazione.hpp"
#include "quarvelo/pdf-engine/unique_fd.hpp"

namespace quarvelo {
namespace {

using json = nlohmann::json;

std::vector<Casella> costruisci_catalogo() {
  std::vector<Casella> caselle;
  for (int i = 0; i < ENTITY_KIND_COUNT; ++i) {
    const EntityKind kind(static_cast<EntityKindValue>(i));
    // The user's own search terms are switched per search, not per batch.
    if (kind.value() == EntityKindValue::RegolaUtente) continue;
    // Both IBAN kinds share one box.
    const bool iban = kind.value() == EntityKindValue::IbanCh;
    // The box holds views only, so the text behind code() and label() must outlive the temporary
    // EntityKind objects made here.
    const Casella casella{iban ? EntityKind(EntityKindValue::Iban).code() : kind.code(),
                          iban ? EntityKind(EntityKindValue::Iban).label() : kind.label()};
    // The IBAN kind met second finds the code "iban" already present and is skipped, so the box
    // stands where the first of the two comes in the enumeration.
    const bool presente = std::any_of(caselle.begin(), caselle.end(),
                                      [&casella](const Casella& c) { return c.codice == casella.codice; });
    if (!presente) caselle.push_back(casella);
  }
  caselle.push_back({CASELLA_NOMI_FILE, "Nomi dei file"});
  return caselle;
}

// Finds a key that occurs twice in one object, anywhere in the document: the ordinary reader would
// silently keep one of them.
class ChiaviDoppie : public nlohmann::json_sax<json> {
 public:
  // In this parser interface, true means carry on and false stops the parse. Plain values cannot
  // repeat a key, so they all carry on.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // One set of keys per open object, innermost last. {"a":{"a":1}} passes because the two keys
  // land in different sets, while {"a":1,"a":2} stops at the second "a".
  bool start_object(std::size_t) override {
    oggetti_.emplace_back();
    return true;
  }
  // insert reports false for a key already in the set, and that result ends the parse.
  bool key(string_t& chiave) override { return oggetti_.back().insert(chiave).second; }
  bool end_object() override {
    oggetti_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // Malformed text, or text after the value, ends in the same false result as a repeated key.
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

 private:
  std::vector<std::set<std::string>> oggetti_;
};

// A single element that is not a string rejects the whole array. An empty array is valid and gives
// an empty set, which differs from nullopt.
std::optional<std::set<std::string>> codici(const json& valore) {
  if (!valore.is_array()) return std::nullopt;
  std::set<std::string> out;
  for (const json& elemento : valore) {
    if (!elemento.is_string()) return std::nullopt;
    out.insert(elemento.get<std::string>());
  }
  return out;
}

// Accepts two shapes: an array of exactly two elements, such as [["iban"], true], or an object
// with named members. In an object a missing member keeps its default and an unknown one is
// ignored, so {} reads as the default selection; a known member of the wrong type rejects
// everything.
std::optional<Selezione> da_json(const json& valore) {
  Selezione selezione;
  if (valore.is_array()) {
    if (valore.size() != 2) return std::nullopt;
    auto caselle = codici(valore[0]);
    if (!caselle || !valore[1].is_boolean()) return std::nullopt;
    selezione.caselle_disattivate = std::move(*caselle);
    selezione.privacy_massima = valore[1].get<bool>();
    return selezione;
  }
  if (!valore.is_object()) return std::nullopt;
  if (const auto it = valore.find("caselle_disattivate"); it != valore.end()) {
    auto caselle = codici(*it);
    if (!caselle) return std::nullopt;
    selezione.caselle_disattivate = std::move(*caselle);
  }
  if (const auto it = valore.find("privacy_massima"); it != valore.end()) {
    if (!it->is_boolean()) return std::nullopt;
    selezione.privacy_massima = it->get<bool>();
  }
  return selezione;
}

void solo_catalogo(std::set<std::string>& codici) {
  std::erase_if(codici, [](const std::string& codice) { return !in_catalogo(codice); });
}

// The two members of a selection, in the order of the file and of the view.
nlohmann::ordered_json json_selezione(const Selezione& selezione) {
  nlohmann::ordered_json out;
  // Created before the loop so that an empty set is written as [] and the member is never missing.
  out["caselle_disattivate"] = nlohmann::ordered_json::array();
  for (const std::string& codice : selezione.caselle_disattivate) out["caselle_disattivate"].push_back(codice);
  out["privacy_massima"] = selezione.privacy_massima;
  return out;
}

// Call it straight after the failed system call, since any later call may overwrite errno.
std::error_code ultimo_errore() { return {errno, std::generic_category()}; }

// The bytes of a regular file of at most SELEZIONE_MAX_BYTE; ENOENT when there is none.
std::expected<std::string, std::error_code> leggi_file_piccolo(const std::filesystem::path& percorso) {
  // Not blocking: a named pipe put at the path must not hold the caller.
  UniqueFd fd(::open(percorso.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd) return std::unexpected(ultimo_errore());
  struct stat st {};
  // Asked of the open descriptor and not of the path, so the checks concern the very file that is
  // read below, even if the path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(ultimo_errore());
  if (!S_ISREG(st.st_mode)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  if (static_cast<std::uint64_t>(st.st_size) > SELEZIONE_MAX_BYTE) {
    return std::unexpected(std::make_error_code(std::errc::file_too_large));
  }
  // One byte of room beyond the limit makes growth visible: a file of 65,536 bytes fills all but
  // the last byte and passes, while 65,537 bytes read means too large.
  std::string bytes(SELEZIONE_MAX_BYTE + 1, '\0');
  std::size_t letti = 0;
  while (letti < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + letti, bytes.size() - letti);
    // A signal interrupted the read before any data came; trying again loses nothing.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(ultimo_errore());
    if (n == 0) break;
    letti += static_cast<std::size_t>(n);
  }
  // The file grew while it was read.
  if (letti > SELEZIONE_MAX_BYTE) return std::unexpected(std::make_error_code(std::errc::file_too_large));
  bytes.resize(letti);
  return bytes;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned span stays valid for
// callers.
std::span<const Casella> catalogo_caselle() {
  static const std::vector<Casella> CATALOGO = costruisci_catalogo();
  return CATALOGO;
}

bool in_catalogo(std::string_view codice) {
  const auto caselle = catalogo_caselle();
  return std::any_of(caselle.begin(), caselle.end(), [codice](const Casella& c) { return c.codice == codice; });
}

// Walks the catalogue and not the given codes, so an unknown code adds no label. The final sort is
// by bytes and gives up the screen order.
std::vector<std::string> etichette_disattivate(const std::set<std::string>& codici) {
  std::vector<std::string> etichette;
  for (const Casella& casella : catalogo_caselle())
    if (codici.contains(std::string(casella.codice))) etichette.emplace_back(casella.etichetta);
  std::sort(etichette.begin(), etichette.end());
  return etichette;
}

bool selezioni_uguali(const std::set<std::string>& a, const std::set<std::string>& b) { return a == b; }

Selezione nuova_selezione(std::span<const std::string> codici, bool privacy_massima) {
  Selezione selezione{{codici.begin(), codici.end()}, privacy_massima};
  solo_catalogo(selezione.caselle_disattivate);
  return selezione;
}

std::optional<Selezione> leggi_selezione(std::string_view bytes) {
  // The ordinary reader skips a byte-order mark; the file is written without one, so a file that
  // has one was not written by us.
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  // Two passes over the same bytes: this one only judges keys and syntax, the next one builds the
  // value. Without it a repeated key would go unnoticed.
  ChiaviDoppie controllo;
  if (!json::sax_parse(bytes.begin(), bytes.end(), &controllo)) return std::nullopt;
  const json valore = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (valore.is_discarded()) return std::nullopt;
  auto selezione = da_json(valore);
  // An unknown code is dropped here and does not make the file invalid, so a selection survives a
  // change of the catalogue.
  if (selezione) solo_catalogo(selezione->caselle_disattivate);
  return selezione;
}

SelezioneCaricata carica_selezione(const std::optional<std::filesystem::path>& percorso) {
  if (!percorso) return {{}, StatoCaricamento::Assente};
  const auto bytes = leggi_file_piccolo(*percorso);
  if (!bytes) {
    // ENOENT alone counts as absent, which includes a missing folder. A refused permission or an
    // empty file, whose text fails to parse, gives Illeggibile.
    const bool assente = bytes.error() == std::errc::no_such_file_or_directory;
    return {{}, assente ? StatoCaricamento::Assente : StatoCaricamento::Illeggibile};
  }
  auto selezione = leggi_selezione(*bytes);
  if (!selezione) return {{}, StatoCaricamento::Illeggibile};
  return {std::move(*selezione), StatoCaricamento::Letta};
}

std::string testo_selezione(const Selezione& selezione) { return json_selezione(selezione).dump(2); }

std::expected<void, std::error_code> salva_selezione_su_file(const std::filesystem::path& percorso,
                                                             const Selezione& selezione) {
  const std::filesystem::path cartella = percorso.parent_path();
  std::error_code errore;
  // A bare file name has no parent folder; nothing is created then and the error stays clear.
  if (!cartella.empty()) std::filesystem::create_directories(cartella, errore);
  if (errore) return std::unexpected(errore);

  // Beside the file, so that the rename stays on one volume; two saves at once never share it.
  std::filesystem::path temporaneo = percorso;
  // blocco-selezione.json becomes blocco-selezione.<uuid>.part, in the same folder.
  temporaneo.replace_extension(random_uuid_v4().to_string() + ".part");
  if (auto scritto = scrivi_file_nuovo(temporaneo, testo_selezione(selezione)); !scritto) return scritto;
  // rename replaces an existing target in one step, so a reader finds either the old file or the
  // new one.
  if (::rename(temporaneo.c_str(), percorso.c_str()) != 0) {
    // Kept before unlink, which may change errno and hide the real cause.
    const std::error_code rinomina = ultimo_errore();
    ::unlink(temporaneo.c_str());
    return std::unexpected(rinomina);
  }
  sincronizza_cartella(cartella);
  return {};
}

// `avviso` is present in every case. An empty status equals neither enumerator, so it ends in the
// null branch together with Letta.
nlohmann::ordered_json vista_selezione(const Selezione& selezione, std::optional<StatoCaricamento> stato) {
  nlohmann::ordered_json out = json_selezione(selezione);
  if (stato == StatoCaricamento::Assente) {
    out["avviso"] = "assente";
  } else if (stato == StatoCaricamento::Illeggibile) {
    out["avviso"] = "illeggibile";
  } else {
    out["avviso"] = nullptr;
  }
  return out;
}

nlohmann::ordered_json vista_caselle() {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Casella& casella : catalogo_caselle()) {
    // Both inner lists are pairs that begin with a string, so the JSON library builds an object
    // from them and not an array of arrays.
    out.push_back({{"codice", casella.codice}, {"etichetta", casella.etichetta}});
  }
  return out;
}

}  // namespace quarvelo
