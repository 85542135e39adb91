#pragma once

// The three test documents of the installation self-check, written byte for byte: one A4 page each,
// PDF 1.4, classic cross-reference table. What they hold is known in advance, so that the self-check
// can tell what the analysis, the export and OCR must find in them.

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace quarvelo::verifica {

// "verifica.pdf": the title line and the AVS line in Helvetica, as a text layer.
std::string pdf_verifica();
// "scansione.pdf": the same kind of lines as a 1240 x 1754 grey image and no text at all.
std::string pdf_scansione();
// "nomi.pdf": the name line in Helvetica with WinAnsi encoding.
std::string pdf_nomi();

// The compressed grey samples of the scanned page (a zlib stream).
std::span<const unsigned char> immagine_scansione();

// Writes `contenuto` as a new file (never over an existing one, never through a link), readable and
// writable by its owner only. The failure is the system's text.
std::expected<void, std::string> scrivi_documento(const std::filesystem::path& percorso, std::string_view contenuto);

}  // namespace quarvelo::verifica
