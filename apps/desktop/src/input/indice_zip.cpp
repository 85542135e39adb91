#include "input/indice_zip.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace quarvelo::ingresso {
namespace {

constexpr std::uint32_t FIRMA_LOCALE = 0x04034b50;
constexpr std::uint32_t FIRMA_CENTRALE = 0x02014b50;
constexpr std::uint32_t FIRMA_FINE = 0x06054b50;
constexpr std::uint32_t FIRMA_LOCALIZZATORE_64 = 0x07064b50;
constexpr std::uint32_t FIRMA_FINE_64 = 0x06064b50;
constexpr std::uint16_t CAMPO_ZIP64 = 0x0001;

constexpr std::size_t LUNGHEZZA_LOCALE = 30;
constexpr std::size_t LUNGHEZZA_CENTRALE = 46;
constexpr std::size_t LUNGHEZZA_FINE = 22;
constexpr std::size_t LUNGHEZZA_LOCALIZZATORE_64 = 20;
constexpr std::size_t LUNGHEZZA_FINE_64 = 56;
// The end record and the longest comment it can announce.
constexpr std::uint64_t CODA_MASSIMA = LUNGHEZZA_FINE + 0xFFFF;

constexpr std::uint32_t SEGNAPOSTO_32 = 0xFFFFFFFF;

// Little-endian fields at a position inside a block whose length the caller has checked.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
std::uint64_t u64(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint64_t>(u32(b, at)) | static_cast<std::uint64_t>(u32(b, at + 4)) << 32;
}

// Where the central directory lies and how many records it holds, as an end record gives it.
struct Directory {
  std::uint64_t voci;
  std::uint64_t dimensione;
  std::uint64_t offset;
  // The directory must end before this offset: the end record, or the ZIP64 end record before it.
  std::uint64_t limite;
};

// The ZIP64 end record that a locator right before the end record at `fine` names, when there is one.
std::optional<std::optional<Directory>> directory_zip64(const ByteArchivio& a, std::uint64_t fine) {
  std::array<std::uint8_t, LUNGHEZZA_LOCALIZZATORE_64> localizzatore{};
  if (fine < localizzatore.size() || !a.leggi(fine - localizzatore.size(), localizzatore) ||
      u32(localizzatore, 0) != FIRMA_LOCALIZZATORE_64) {
    return std::nullopt;
  }
  const std::uint64_t offset = u64(localizzatore, 8);
  std::array<std::uint8_t, LUNGHEZZA_FINE_64> record{};
  if (offset > fine - localizzatore.size() || fine - localizzatore.size() - offset < record.size() ||
      !a.leggi(offset, record) || u32(record, 0) != FIRMA_FINE_64) {
    return std::optional<Directory>{};
  }
  return std::optional<Directory>{Directory{u64(record, 32), u64(record, 40), u64(record, 48), offset}};
}

std::optional<Directory> directory_di(const ByteArchivio& a, std::uint64_t fine) {
  std::array<std::uint8_t, LUNGHEZZA_FINE> record{};
  if (!a.leggi(fine, record) || u32(record, 0) != FIRMA_FINE) return std::nullopt;
  if (auto zip64 = directory_zip64(a, fine)) return *zip64;
  return Directory{u16(record, 10), u32(record, 12), u32(record, 16), fine};
}

// The ZIP64 extra field of a record holds, in this order, each of these values whose 32-bit field is
// the place holder 0xFFFFFFFF.
bool applica_zip64(std::span<const std::uint8_t> extra, VoceCentrale& v) {
  std::size_t at = 0;
  while (extra.size() - at >= 4) {
    const std::uint16_t id = u16(extra, at);
    const std::size_t lunghezza = u16(extra, at + 2);
    at += 4;
    if (extra.size() - at < lunghezza) return false;
    if (id == CAMPO_ZIP64) {
      const std::span<const std::uint8_t> campo = extra.subspan(at, lunghezza);
      std::size_t letto = 0;
      for (std::uint64_t* valore : {&v.espansi, &v.compressi, &v.offset_locale}) {
        if (*valore != SEGNAPOSTO_32) continue;
        if (campo.size() - letto < 8) return false;
        *valore = u64(campo, letto);
        letto += 8;
      }
      return true;
    }
    at += lunghezza;
  }
  return true;
}

// Reads the record at `offset`, which must end at or before `limite`; the offset after it.
std::optional<std::uint64_t> leggi_record(const ByteArchivio& a, std::uint64_t offset, std::uint64_t limite,
                                          VoceCentrale& v) {
  std::array<std::uint8_t, LUNGHEZZA_CENTRALE> fisso{};
  if (limite - offset < fisso.size() || !a.leggi(offset, fisso) || u32(fisso, 0) != FIRMA_CENTRALE) {
    return std::nullopt;
  }
  const std::size_t nome = u16(fisso, 28);
  const std::size_t extra = u16(fisso, 30);
  const std::size_t commento = u16(fisso, 32);
  const std::uint64_t fine = offset + fisso.size() + nome + extra + commento;
  if (fine > limite) return std::nullopt;
  std::vector<std::uint8_t> variabile(nome + extra);
  if (!a.leggi(offset + fisso.size(), variabile)) return std::nullopt;
  v.nome.assign(variabile.begin(), variabile.begin() + static_cast<std::ptrdiff_t>(nome));
  v.metodo = u16(fisso, 10);
  v.crc = u32(fisso, 16);
  v.compressi = u32(fisso, 20);
  v.espansi = u32(fisso, 24);
  v.offset_locale = u32(fisso, 42);
  if (!applica_zip64(std::span<const std::uint8_t>(variabile).subspan(nome), v)) return std::nullopt;
  return fine;
}

std::optional<std::vector<VoceCentrale>> leggi_directory(const ByteArchivio& a, const Directory& d) {
  if (d.offset > d.limite || d.limite - d.offset < d.dimensione) return std::nullopt;
  // Every record takes at least its fixed part, so the count can never ask for more than the
  // directory's bytes hold.
  if (d.voci > d.dimensione / LUNGHEZZA_CENTRALE) return std::nullopt;
  std::vector<VoceCentrale> voci;
  // Records are kept as they are read, so a count that the bytes do not bear out costs nothing.
  voci.reserve(std::min<std::uint64_t>(d.voci, 4096));
  std::uint64_t offset = d.offset;
  const std::uint64_t fine = d.offset + d.dimensione;
  while (voci.size() < d.voci) {
    const auto dopo = leggi_record(a, offset, fine, voci.emplace_back());
    if (!dopo) return std::nullopt;
    offset = *dopo;
  }
  return voci;
}

}  // namespace

ByteArchivio::ByteArchivio(std::span<const std::uint8_t> dati) : memoria_(dati), dimensione_(dati.size()) {}

ByteArchivio::ByteArchivio(int file) : file_(file) {
  struct stat st {};
  if (::fstat(file_, &st) == 0 && st.st_size > 0) dimensione_ = static_cast<std::uint64_t>(st.st_size);
}

bool ByteArchivio::leggi(std::uint64_t offset, std::span<std::uint8_t> destinazione) const {
  if (offset > dimensione_ || dimensione_ - offset < destinazione.size()) return false;
  if (destinazione.empty()) return true;
  if (file_ < 0) {
    std::memcpy(destinazione.data(), memoria_.data() + offset, destinazione.size());
    return true;
  }
  std::size_t letti = 0;
  while (letti < destinazione.size()) {
    const ssize_t n =
        ::pread(file_, destinazione.data() + letti, destinazione.size() - letti, static_cast<off_t>(offset + letti));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    letti += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::vector<VoceCentrale>> leggi_indice_zip(
    const ByteArchivio& archivio, const std::function<bool(const std::vector<VoceCentrale>&)>& accetta) {
  const std::uint64_t dimensione = archivio.dimensione();
  if (dimensione < LUNGHEZZA_FINE) return std::nullopt;
  const std::uint64_t inizio_coda = dimensione - std::min(dimensione, CODA_MASSIMA);
  std::vector<std::uint8_t> coda(dimensione - inizio_coda);
  if (!archivio.leggi(inizio_coda, coda)) return std::nullopt;
  for (std::size_t k = 0; k + LUNGHEZZA_FINE <= coda.size(); ++k) {
    if (u32(coda, k) != FIRMA_FINE) continue;
    const auto directory = directory_di(archivio, inizio_coda + k);
    if (!directory) continue;
    auto voci = leggi_directory(archivio, *directory);
    if (voci && accetta(*voci)) return voci;
  }
  return std::nullopt;
}

bool intestazione_locale_valida(const ByteArchivio& archivio, std::uint64_t offset) {
  std::array<std::uint8_t, LUNGHEZZA_LOCALE> intestazione{};
  return archivio.leggi(offset, intestazione) && u32(intestazione, 0) == FIRMA_LOCALE;
}

}  // namespace quarvelo::ingresso
