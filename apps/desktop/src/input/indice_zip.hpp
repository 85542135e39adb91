#pragma once

// The central directory and the local headers of a ZIP archive as its bytes hold them. libzip reads and
// checks the entries' data, but it hands names over with a NUL turned into a blank and never tests the
// signature of an entry's local header; this small reader gives both, beside it. Every offset and length
// it takes from the archive is checked against the archive's size before it is used.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarvelo::ingresso {

// The bytes of an archive, read at any offset: a file or a block in memory, both borrowed for the
// reader's lifetime. A file is read with pread, so that libzip, reading the same open file, keeps its
// position.
class ByteArchivio {
 public:
  explicit ByteArchivio(std::span<const std::uint8_t> dati);
  // An archive whose size cannot be known reads as empty.
  explicit ByteArchivio(int file);

  std::uint64_t dimensione() const { return dimensione_; }
  // Fills `destinazione` with the bytes from `offset`; false when they are not all there.
  bool leggi(std::uint64_t offset, std::span<std::uint8_t> destinazione) const;

 private:
  std::span<const std::uint8_t> memoria_;
  int file_ = -1;
  std::uint64_t dimensione_ = 0;
};

// One record of the central directory, with the ZIP64 values in place of the 32-bit ones they stand for.
struct VoceCentrale {
  std::string nome;  // the name's bytes as written, NULs included
  std::uint16_t metodo = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressi = 0;
  std::uint64_t espansi = 0;
  std::uint64_t offset_locale = 0;
};

// The central directory that an end record of the archive names, read in full. An archive may hold
// several byte runs that look like an end record (in its comment, or in a stored entry near its end);
// they are tried from the nearest to the start of the archive's last 65,557 bytes onwards, and the first
// whose directory reads in full and that `accetta` takes is returned. None when no end record gives one.
std::optional<std::vector<VoceCentrale>> leggi_indice_zip(
    const ByteArchivio& archivio, const std::function<bool(const std::vector<VoceCentrale>&)>& accetta);

// True when a whole local header lies at `offset` and starts with its signature "PK\3\4".
bool intestazione_locale_valida(const ByteArchivio& archivio, std::uint64_t offset);

}  // namespace quarvelo::ingresso
