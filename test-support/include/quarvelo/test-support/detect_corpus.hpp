#pragma once

// A labelled corpus for measuring detection quality: realistic Swiss documents in German, French and
// Italian (letters, court rulings, invoices with a payment slip, salary statements, insurance
// letters, registration forms, land-register extracts), written as PDFs in code from one seed, each
// with the truth about it: every personal datum (its kind, page, boxes and text) and the look-alikes
// that must stay unmarked (streets named after people, companies, authorities, dates that are no
// birth dates, amounts, years). People and accounts are invented; every identifier carries valid
// check digits; postcodes and localities are real ones from the official directory.
//
// The boxes are where the ink of the text lies on the page, in page space (PDF points, origin at the
// top-left corner, y downward), computed from the fonts' glyph metrics at the positions the
// documents are written at.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvelo::testing::corpus {

enum class Language : std::uint8_t { De, Fr, It };
enum class DocumentType : std::uint8_t {
  Letter,
  Ruling,
  Invoice,
  Salary,
  Insurance,
  Registration,
  LandRegister,
  PartiesRuling,
  PeopleTable,
  AddressBlocks,
  Claim,
  Objection,
  Easements,
};

inline constexpr Language LANGUAGES[] = {Language::De, Language::Fr, Language::It};
// One type a line, so that types added side by side merge without conflict.
// clang-format off
inline constexpr DocumentType DOCUMENT_TYPES[] = {
    DocumentType::Letter,
    DocumentType::Ruling,
    DocumentType::Invoice,
    DocumentType::Salary,
    DocumentType::Insurance,
    DocumentType::Registration,
    DocumentType::LandRegister,
    DocumentType::PartiesRuling,
    DocumentType::PeopleTable,
    DocumentType::AddressBlocks,
    DocumentType::Claim,
    DocumentType::Objection,
    DocumentType::Easements,
};
// clang-format on

std::string_view language_code(Language language);  // de, fr, it
std::string_view type_code(DocumentType type);      // lettera, sentenza, fattura, ...

// How the text objects of a document are cut: each line as one run, as many PDF producers write
// them, or each blank-separated word (hence each digit group of "756 1234 5678 97") as its own text
// object at the place it has in the line, as word processors write them. The glyphs, hence the truth
// boxes, lie at the same places in both.
enum class RunStyle : std::uint8_t { Line, Word };

// The renderings of a corpus document: its text drawn as lines, as words, and a scan of its pages
// (rendered, slightly rotated and noisy, wrapped as an image-only PDF without a text layer). The code
// ends the file name and is the truth's "rendering".
enum class Rendering : std::uint8_t { Righe, Parole, Scan };
inline constexpr Rendering RENDERINGS[] = {Rendering::Righe, Rendering::Parole, Rendering::Scan};
inline constexpr Rendering TEXT_RENDERINGS[] = {Rendering::Righe, Rendering::Parole};

std::string_view rendering_code(Rendering rendering);  // righe, parole, scan
std::optional<Rendering> rendering_from_code(std::string_view code);

struct TruthBox {
  std::uint32_t page = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const TruthBox&, const TruthBox&) = default;
};

// A personal datum: its kind by the detection kinds' codes (nome_persona, indirizzo, iban_ch, ...),
// its text as written (pieces on several lines joined by blanks) and one box per piece.
struct Datum {
  std::string kind;
  std::string text;
  std::vector<TruthBox> boxes;
};

// A text that looks like personal data but is none: no finding of a forbidden kind may cover it.
// An empty list of forbidden kinds forbids every kind.
struct LookAlike {
  std::string what;
  std::string text;
  std::vector<std::string> forbidden;
  std::vector<TruthBox> boxes;
};

struct CorpusDocument {
  std::string name;  // file stem, unique within a corpus
  std::string pdf;   // the file's bytes
  std::uint32_t pages = 0;
  Rendering rendering = Rendering::Righe;
  // A scan's rotation in degrees: a point p of the source page lies at C + R(rotation) (p - C) on the
  // scan, C the page's centre, in page space (y downward, so a positive angle turns clockwise as seen).
  // Each truth box of a scan is the axis-aligned hull of its source box so turned.
  double rotation = 0;
  std::vector<Datum> data;
  std::vector<LookAlike> look_alikes;
};

// One document of the type in the language; the seed decides people, places, numbers and wording.
CorpusDocument make_document(DocumentType type, Language language, std::uint64_t seed, RunStyle style = RunStyle::Line);
// Every type in every language, `variants` times each, the variants drawn from `seed`, in each of the
// text renderings asked for (named <type>-<language>-<variant>-<rendering>). Scans are made from
// the righe documents by scan_document (detect_corpus_scan.hpp), which needs the PDF engine.
std::vector<CorpusDocument> make_corpus(std::uint64_t seed, int variants,
                                        std::span<const Rendering> renderings = TEXT_RENDERINGS);
// One file of at least `pages` pages: documents of every type and language one after another, each
// starting on a new page.
CorpusDocument make_long_document(std::uint64_t seed, std::uint32_t pages);

// A point of page space (points, y downward).
struct PagePoint {
  double x = 0, y = 0;
};
// Where a point of the source page lies on its scan turned by `degrees` about the centre of a page
// of the size (the convention of CorpusDocument::rotation).
PagePoint turned_point(PagePoint p, double degrees, double page_width, double page_height);
// The axis-aligned hull of the box so turned: a scan's truth box.
TruthBox turned_hull(const TruthBox& box, double degrees, double page_width, double page_height);

// A source box as it lies on a scan: its centre on the scan, its own width and height, its angle.
struct TurnedBox {
  double cx = 0, cy = 0, width = 0, height = 0, degrees = 0;
  // The point at (u, v) points from the box's centre along its own axes.
  PagePoint at(double u, double v) const;
};
// The box a scan's truth box is the hull of, given the scan's rotation (within ±45°). A hull too
// small for the angle gives a box of zero width or height.
TurnedBox box_of_hull(const TruthBox& hull, double degrees);

// The truth as JSON: {"document", "pages", "rendering", "rotation", "data": [{"kind", "text", "boxes":
// [{"page", "x0", "y0", "x1", "y1"}]}], "look_alikes": [{"what", "text", "forbidden", "boxes"}]}.
// A truth without "rendering" reads as righe, without "rotation" as 0.
std::string truth_json(const CorpusDocument& document);
// The check digits the corpus gives its identifiers, computed as their issuers do: the IBAN check
// (ISO 13616), the recursive modulo 10 of QR references, the EAN-13 digit of AVS numbers, the
// modulo-11 digit of UID numbers (10: no number has these eight digits) and the Luhn digit of cards.
int iban_check(std::string_view country, std::string_view bban);
int mod10_recursive(std::string_view digits);
int ean13_check(std::string_view twelve_digits);
int uid_check(std::string_view eight_digits);
int luhn_check(std::string_view digits_without_check);

// Writes <name>.pdf and, into `truth_folder`, <name>.json.
void write_document(const CorpusDocument& document, const std::filesystem::path& pdf_folder,
                    const std::filesystem::path& truth_folder);

}  // namespace quarvelo::testing::corpus
