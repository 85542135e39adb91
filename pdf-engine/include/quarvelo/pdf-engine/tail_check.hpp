#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quarvelo {

// Two facts about a PDF file that the user is told when it is opened: it carries digital signatures
// (which the exported copy will not), and its end is not a complete PDF trailer (cut short or
// damaged).
struct SignatureAndTail {
  bool is_signed = false;
  bool truncated = false;
  friend bool operator==(const SignatureAndTail&, const SignatureAndTail&) = default;
};

// `bytes` is the whole file. Never fails: a file PDFium cannot read is not signed, any irregular end
// is truncated. Takes PDFIUM_LOCK for the signature count only.
SignatureAndTail check_signature_and_tail(std::span<const std::uint8_t> bytes);

// The signature part alone: PDFium counts at least one signature field with a value.
bool pdf_has_signatures(std::span<const std::uint8_t> bytes);

// The tail part alone, a scan of the last bytes that needs no lock: false only when the file ends
// with %%EOF (and white space), preceded by startxref and an offset that points inside the file at a
// cross-reference table ("xref") or a cross-reference stream object ("N G obj").
bool pdf_tail_truncated(std::span<const std::uint8_t> bytes);
// The same check on a file on disk, reading only the blocks it looks at (its end, the place its last
// startxref points to); nothing when the file cannot be read.
std::optional<bool> pdf_file_tail_truncated(const std::string& path);

class EngineDocument;
// The signature part on a document already open: PDFium counts at least one signature field with a
// value. Takes PDFIUM_LOCK; false for a closed document.
bool document_has_signatures(const EngineDocument& document);

}  // namespace quarvelo
