/*
 * Builds one-page PDFs in memory and writes given bytes to a new file. Each builder prepares a
 * content stream and the entries of object 5; the shared assembler writes the objects, notes where
 * each one starts and derives the cross-reference table from those offsets. The builders do no
 * file access: a finished string reaches the disk only through the writer.
 */
#include "self_check/documenti.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "input/file_sistema.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "self_check/campioni.hpp"

namespace quarvelo::verifica {
namespace {

// Static storage keeps the span handed out over these bytes, and the view pdf_scansione makes of
// it, valid for the whole run.
constexpr unsigned char IMMAGINE[] = {
#include "self_check/dati/scansione.inc"
};

// Object 5 of a document: a plain dictionary, or an image stream with its dictionary entries.
struct Oggetto5 {
  // Carries its own << >> for a plain dictionary, but not for a stream, where flusso adds them
  // together with /Length.
  std::string dizionario;
  // Only a view, so the bytes must outlive the call to documento. Empty selects the plain
  // dictionary form.
  std::string_view dati;
};

// The whole file: objects 1 to 5 in order, then the cross-reference table and the trailer, with the
// offsets of the bytes actually written.
std::string documento(std::string_view risorse, std::string_view contenuto, const Oggetto5& oggetto5) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> posizioni;
  const auto oggetto = [&](int numero, std::string_view dizionario) {
    // Taken before the object's header is written. The table relies on the order of these entries,
    // not on the numbers, so objects must be written as 1 to 5.
    posizioni.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", numero, dizionario);
  };
  const auto flusso = [&](int numero, std::string_view voci, std::string_view dati) {
    posizioni.push_back(out.size());
    // /Length counts the data alone; the line feed before endstream lies outside it.
    out += fmt::format("{} 0 obj\n<< {}/Length {} >>\nstream\n", numero, voci, dati.size());
    out += dati;
    out += "\nendstream\nendobj\n";
  };
  oggetto(1, "<< /Type /Catalog /Pages 2 0 R >>");
  oggetto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  oggetto(
      3, fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources {} /Contents 4 0 R >>", risorse));
  flusso(4, "", contenuto);
  if (oggetto5.dati.empty()) {
    oggetto(5, oggetto5.dizionario);
  } else {
    flusso(5, oggetto5.dizionario, oggetto5.dati);
  }
  const std::size_t xref = out.size();
  // Six entries: the free entry 0 and the five objects. One more object would change this count
  // and /Size.
  out += "xref\n0 6\n0000000000 65535 f \n";
  // An entry must be exactly 20 bytes, hence the blank before the line feed. Object 1 follows the
  // 9-byte header line, so its entry starts with 0000000009.
  for (std::size_t p : posizioni) out += fmt::format("{:010} 00000 n \n", p);
  out += fmt::format("trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", xref);
  return out;
}

// "(...)": the text in single-byte WinAnsi (the Latin-1 range; anything else becomes "?"), with the
// characters a literal string must escape escaped.
std::string stringa_pdf(std::string_view utf8) {
  std::string out = "(";
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t c = next_char(utf8, pos);
    // 0x80 to 0x9F is left out because WinAnsi and Latin-1 differ there. U+00E9 becomes the byte
    // 0xE9, U+20AC a question mark.
    const bool latino = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
    const char byte = latino ? static_cast<char>(static_cast<unsigned char>(c)) : '?';
    if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
    out += byte;
  }
  out += ')';
  return out;
}

constexpr std::string_view RISORSE_TESTO = "<< /Font << /F1 5 0 R >> >>";

}  // namespace

std::string pdf_verifica() {
  // The first baseline is 760 points above the bottom edge, so 82 below the top; T* moves down by
  // the leading of 20, to 740.
  const std::string contenuto =
      fmt::format("BT\n/F1 14 Tf\n72 760 Td\n20 TL\n{} Tj\nT* {} Tj\nET", stringa_pdf(RIGA_TITOLO),
                  stringa_pdf(std::string(RIGA_AVS_ETICHETTA) + std::string(AVS_CAMPIONE)));
  return documento(RISORSE_TESTO, contenuto, {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", {}});
}

std::string pdf_scansione() {
  const auto immagine = immagine_scansione();
  // An image fills the unit square, so cm stretches it to 595 x 842 points; 1240 pixels across
  // that width are about 150 dpi.
  return documento("<< /XObject << /Im0 5 0 R >> >>", "q 595 0 0 842 0 0 cm /Im0 Do Q",
                   {fmt::format("/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceGray "
                                "/BitsPerComponent 8 /Filter /FlateDecode ",
                                LARGHEZZA_SCANSIONE, ALTEZZA_SCANSIONE),
                    std::string_view(reinterpret_cast<const char*>(immagine.data()), immagine.size())});
}

std::string pdf_nomi() {
  const std::string contenuto = fmt::format("BT\n/F1 14 Tf\n72 760 Td\n20 TL\n{} Tj\nET", stringa_pdf(RIGA_NOMI));
  return documento(RISORSE_TESTO, contenuto,
                   {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", {}});
}

std::span<const unsigned char> immagine_scansione() { return IMMAGINE; }

std::expected<void, std::string> scrivi_documento(const std::filesystem::path& percorso, std::string_view contenuto) {
  auto fd = ingresso::crea_file_nuovo(percorso);
  if (!fd) return std::unexpected(std::generic_category().message(fd.error()));
  const std::span byte(reinterpret_cast<const std::uint8_t*>(contenuto.data()), contenuto.size());
  if (auto scritto = ingresso::scrivi_tutto(fd->get(), byte); !scritto) {
    return std::unexpected(std::generic_category().message(scritto.error()));
  }
  // Closed by hand, with the descriptor released from its owner first, so that an error reported
  // only at closing still counts as a failure.
  if (::close(fd->release()) != 0) return std::unexpected(std::generic_category().message(errno));
  return {};
}

}  // namespace quarvelo::verifica
