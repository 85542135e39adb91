/*
 * Classifies content by its leading bytes and keeps the SHA-256 fingerprints that reveal
 * duplicates. annusa_tipo tries the signatures in a fixed order and returns at the first match,
 * adding a label only for formats it reports as unsupported. Digests are kept twice in the
 * context, in the map doppioni for look-up and in the list impronte for their order;
 * registra_impronta and ritira_impronte change both together, so that the newest can be taken
 * back.
 */
#include "input/annusa_tipo.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <new>

namespace quarvelo::ingresso {
namespace {

using Tipo = TipoContenuto::Tipo;

// The PDF marker is looked for only this far into the content.
constexpr std::size_t PORTATA_MARCA_PDF = 1024;

bool inizia_con(std::span<const std::uint8_t> b, std::size_t at, std::string_view atteso) {
  // Content too short for the signature simply does not match, so callers need no length test of
  // their own.
  if (b.size() < at + atteso.size()) return false;
  // Compared as unsigned bytes: where char is signed, a signature byte such as 0xFF would
  // otherwise be negative and not match.
  return std::equal(atteso.begin(), atteso.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t c) { return static_cast<std::uint8_t>(a) == c; });
}

bool ha_marca_pdf(std::span<const std::uint8_t> b) {
  constexpr std::string_view MARCA = "%PDF-";
  const std::size_t fine = std::min(b.size(), PORTATA_MARCA_PDF);
  // The whole marker must lie within the range: with 1024 bytes or more, the last start tried is
  // 1019.
  for (std::size_t k = 0; k + MARCA.size() <= fine; ++k)
    if (inizia_con(b, k, MARCA)) return true;
  return false;
}

// The label of an ISO media file by its major brand.
std::string_view etichetta_iso(std::span<const std::uint8_t> b) {
  // Twelve bytes reach the end of the major brand, which occupies bytes 8 to 11.
  if (b.size() < 12) return "Video";
  if (inizia_con(b, 8, "avif")) return "AVIF";
  static constexpr std::array<std::string_view, 8> HEIC = {"mif1", "msf1", "heic", "heim",
                                                           "heis", "heix", "hevc", "hevx"};
  for (std::string_view marca : HEIC)
    if (inizia_con(b, 8, marca)) return "HEIC";
  return "Video";
}

TipoContenuto non_supportato(std::string_view etichetta) { return {Tipo::NonSupportato, etichetta}; }

}  // namespace

TipoContenuto annusa_tipo(std::span<const std::uint8_t> inizio) {
  const auto b = inizio.first(std::min(inizio.size(), BYTE_ANNUSATI));
  // Tested before the PDF marker, which is searched for beyond the start: a PDF stored
  // uncompressed in an archive could otherwise make the archive pass for a PDF.
  if (inizia_con(b, 0, "PK\x03\x04") || inizia_con(b, 0, "PK\x05\x06")) return {Tipo::Zip, {}};
  if (ha_marca_pdf(b)) return {Tipo::Pdf, {}};
  if (inizia_con(b, 0, "\xFF\xD8\xFF")) return {Tipo::Jpeg, {}};
  if (inizia_con(b, 0, "\x89PNG\r\n\x1A\n")) return {Tipo::Png, {}};
  if (inizia_con(b, 4, "ftyp")) return non_supportato(etichetta_iso(b));
  // The explicit length keeps the NUL, where a view built from the plain literal would stop.
  if (inizia_con(b, 0, std::string_view("II*\0", 4)) || inizia_con(b, 0, std::string_view("MM\0*", 4)))
    return non_supportato("TIFF");
  if (inizia_con(b, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return non_supportato("Office (formato vecchio)");
  if (inizia_con(b, 0, "GIF8")) return non_supportato("GIF");
  // RIFF is shared by other formats, so the form name at byte 8 is needed as well.
  if (inizia_con(b, 0, "RIFF") && inizia_con(b, 8, "WEBP")) return non_supportato("WebP");
  if (inizia_con(b, 0, "Rar!\x1A\x07")) return non_supportato("RAR");
  if (inizia_con(b, 0, "7z\xBC\xAF\x27\x1C")) return non_supportato("7-Zip");
  if (inizia_con(b, 0, "\x1F\x8B")) return non_supportato("gzip");
  if (inizia_con(b, 0, "{\\rtf")) return non_supportato("RTF");
  return {Tipo::Sconosciuto, {}};
}

struct Sha256::Stato {
  struct Libera {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  std::unique_ptr<EVP_MD_CTX, Libera> ctx;
};

Sha256::Sha256() : stato_(std::make_unique<Stato>()) {
  stato_->ctx.reset(EVP_MD_CTX_new());
  // A failed initialisation is thrown like a failed allocation, so a constructed object has a
  // context ready to be fed.
  if (!stato_->ctx || EVP_DigestInit_ex(stato_->ctx.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::aggiungi(std::span<const std::uint8_t> dati) {
  // SHA-256 over memory cannot fail once initialised.
  EVP_DigestUpdate(stato_->ctx.get(), dati.data(), dati.size());
}

std::string Sha256::esadecimale() && {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int lunghezza = 0;
  EVP_DigestFinal_ex(stato_->ctx.get(), digest.data(), &lunghezza);
  static constexpr char CIFRE[] = "0123456789abcdef";
  std::string testo;
  testo.reserve(2 * lunghezza);
  for (unsigned int k = 0; k < lunghezza; ++k) {
    // The high half of the byte comes first: 0x3F gives "3" and then "f".
    testo.push_back(CIFRE[digest[k] >> 4]);
    testo.push_back(CIFRE[digest[k] & 0xF]);
  }
  return testo;
}

std::string impronta_di(std::span<const std::uint8_t> dati) {
  Sha256 hash;
  hash.aggiungi(dati);
  return std::move(hash).esadecimale();
}

std::optional<std::string> registra_impronta(ContestoIngresso& contesto, const std::string& impronta,
                                             std::string_view origine) {
  // try_emplace leaves an existing entry untouched, so posto->second is the origin that came
  // first.
  const auto [posto, nuovo] = contesto.doppioni.try_emplace(impronta, origine);
  if (!nuovo) return posto->second;
  contesto.impronte.push_back(impronta);
  return std::nullopt;
}

void ritira_impronte(ContestoIngresso& contesto, std::size_t quante) {
  // Removes the newest first: with five digests and `quante` 3, the fifth and then the fourth go,
  // and their contents count as new again.
  while (contesto.impronte.size() > quante) {
    contesto.doppioni.erase(contesto.impronte.back());
    contesto.impronte.pop_back();
  }
}

}  // namespace quarvelo::ingresso
