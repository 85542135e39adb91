/*
 * Turns a seed into synthetic documents, each paired with a record of what it contains, and works
 * out where boxes land when a page is turned. A seed derived from the corpus seed, type, language
 * and variant feeds an Rng; Templates ties that Rng to a CorpusWriter, and the template for the
 * type fills the writer until finish yields the document. The record is then serialised to JSON
 * and stored under the same base name as the PDF. The geometry functions share one rotation
 * convention, and box_of_hull undoes turned_hull.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "corpus/corpus_templates.hpp"

namespace quarvelo::testing::corpus {
namespace {

// Appends one document to a writer that may already hold others, as in make_long_document, so
// begin_document has to run before the template does. The Rng is local, so no random state carries
// over from the documents written earlier.
void write_into(CorpusWriter& writer, DocumentType type, Language language, std::uint64_t seed) {
  Rng rng(seed);
  Templates templates{writer, rng, language};
  writer.begin_document();
  switch (type) {
    case DocumentType::Letter: return write_letter(templates);
    case DocumentType::Ruling: return write_ruling(templates);
    case DocumentType::Invoice: return write_invoice(templates);
    case DocumentType::Salary: return write_salary(templates);
    case DocumentType::Insurance: return write_insurance(templates);
    case DocumentType::Registration: return write_registration(templates);
    case DocumentType::LandRegister: return write_land_register(templates);
    case DocumentType::PartiesRuling: return write_parties_ruling(templates);
    case DocumentType::PeopleTable: return write_people_table(templates);
    case DocumentType::AddressBlocks: return write_address_blocks(templates);
    case DocumentType::Claim: return write_claim(templates);
    case DocumentType::Objection: return write_objection(templates);
    case DocumentType::Easements: return write_easements(templates);
  }
}

// The seed of one document, spread from the corpus seed so that neighbouring documents differ.
std::uint64_t document_seed(std::uint64_t seed, DocumentType type, Language language, int variant) {
  // The type starts at bit 40, the language at bit 32 and the variant fills the low 32 bits, so
  // they cannot overlap while the variant is not negative and the language value stays below 256.
  // Type value 2, language value 1 and variant 3 XOR the seed with 0x20100000003.
  Rng rng(seed ^ (static_cast<std::uint64_t>(type) << 40) ^ (static_cast<std::uint64_t>(language) << 32) ^
          static_cast<std::uint64_t>(variant));
  return rng.next();
}

nlohmann::json boxes_json(const std::vector<TruthBox>& boxes) {
  // Starting from an explicit array makes an empty box list come out as [] and not as null, which
  // a default-constructed json would give.
  nlohmann::json out = nlohmann::json::array();
  for (const TruthBox& b : boxes) {
    out.push_back({{"page", b.page}, {"x0", b.x0}, {"y0", b.y0}, {"x1", b.x1}, {"y1", b.y1}});
  }
  return out;
}

}  // namespace

std::string_view language_code(Language language) {
  switch (language) {
    case Language::De: return "de";
    case Language::Fr: return "fr";
    case Language::It: return "it";
  }
  return "";
}

std::string_view rendering_code(Rendering rendering) {
  switch (rendering) {
    case Rendering::Righe: return "righe";
    case Rendering::Parole: return "parole";
    case Rendering::Scan: return "scan";
  }
  return "";
}

// Inverts rendering_code by searching RENDERINGS, so a rendering is found only if it is listed
// there. The match is exact, letter case included.
std::optional<Rendering> rendering_from_code(std::string_view code) {
  for (Rendering r : RENDERINGS)
    if (rendering_code(r) == code) return r;
  return std::nullopt;
}

// These codes become part of file names, hence plain ASCII such as "servitu" without its accent.
// Some contain hyphens themselves, so a document name cannot be taken apart by splitting at every
// hyphen.
std::string_view type_code(DocumentType type) {
  switch (type) {
    case DocumentType::Letter: return "lettera";
    case DocumentType::Ruling: return "sentenza";
    case DocumentType::Invoice: return "fattura";
    case DocumentType::Salary: return "salario";
    case DocumentType::Insurance: return "assicurazione";
    case DocumentType::Registration: return "modulo";
    case DocumentType::LandRegister: return "registro-fondiario";
    case DocumentType::PartiesRuling: return "sentenza-parti";
    case DocumentType::PeopleTable: return "tabella-persone";
    case DocumentType::AddressBlocks: return "blocchi-indirizzo";
    case DocumentType::Claim: return "sinistro";
    case DocumentType::Objection: return "opposizione";
    case DocumentType::Easements: return "servitu";
  }
  return "";
}

// The name set here carries neither variant nor rendering, and the rendering field is not set;
// make_corpus fills in both afterwards.
CorpusDocument make_document(DocumentType type, Language language, std::uint64_t seed, RunStyle style) {
  CorpusWriter writer(style);
  write_into(writer, type, language, seed);
  return writer.finish(fmt::format("{}-{}", type_code(type), language_code(language)));
}

std::vector<CorpusDocument> make_corpus(std::uint64_t seed, int variants, std::span<const Rendering> renderings) {
  std::vector<CorpusDocument> corpus;
  for (int variant = 1; variant <= variants; ++variant) {
    for (DocumentType type : DOCUMENT_TYPES) {
      for (Language language : LANGUAGES) {
        for (Rendering rendering : renderings) {
          // Scan gets no document here, so asking for it adds nothing to the result.
          if (rendering == Rendering::Scan) continue;
          const RunStyle style = rendering == Rendering::Parole ? RunStyle::Word : RunStyle::Line;
          // The rendering is not part of the seed: the line and word versions of one variant start
          // from the same random state and differ in the run style passed along.
          CorpusDocument document = make_document(type, language, document_seed(seed, type, language, variant), style);
          // Variant 1 of a German letter in lines becomes "lettera-de-01-righe"; the two-digit
          // padding keeps names in order up to variant 99.
          document.name = fmt::format("{}-{}-{:02}-{}", type_code(type), language_code(language), variant,
                                      rendering_code(rendering));
          document.rendering = rendering;
          corpus.push_back(std::move(document));
        }
      }
    }
  }
  return corpus;
}

CorpusDocument make_long_document(std::uint64_t seed, std::uint32_t pages) {
  CorpusWriter writer;
  for (int variant = 1; writer.page_count() < pages; ++variant) {
    for (DocumentType type : DOCUMENT_TYPES) {
      for (Language language : LANGUAGES) {
        // The count is checked before each document and a document is never cut short, so the
        // result can exceed `pages`. The break leaves only the language loop; the remaining types
        // then break at once and the outer condition ends the search.
        if (writer.page_count() >= pages) break;
        write_into(writer, type, language, document_seed(seed, type, language, variant));
      }
    }
  }
  return writer.finish(fmt::format("fascicolo-{}-pagine", writer.page_count()));
}

// Rotates about the page centre and keeps the page size. On a 600 x 800 page, (400, 400) turned by
// 90 degrees has dx = 100 and dy = 0 and lands on (300, 500).
PagePoint turned_point(PagePoint p, double degrees, double page_width, double page_height) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double dx = p.x - page_width / 2, dy = p.y - page_height / 2;
  return {page_width / 2 + c * dx - s * dy, page_height / 2 + s * dx + c * dy};
}

// All four corners are turned because which of them is outermost depends on the angle. A 100 x 20
// box turned by 30 degrees gets a hull of about 96.6 x 67.3.
TruthBox turned_hull(const TruthBox& box, double degrees, double page_width, double page_height) {
  TruthBox hull{.page = box.page, .x0 = 1e300, .y0 = 1e300, .x1 = -1e300, .y1 = -1e300};
  for (const PagePoint corner :
       {PagePoint{box.x0, box.y0}, PagePoint{box.x1, box.y0}, PagePoint{box.x0, box.y1}, PagePoint{box.x1, box.y1}}) {
    const PagePoint p = turned_point(corner, degrees, page_width, page_height);
    hull.x0 = std::min(hull.x0, p.x);
    hull.y0 = std::min(hull.y0, p.y);
    hull.x1 = std::max(hull.x1, p.x);
    hull.y1 = std::max(hull.y1, p.y);
  }
  return hull;
}

// Takes u and v as offsets from the box's centre along its own unturned axes, so (-width / 2,
// -height / 2) is a corner. The sign of the turn matches turned_point.
PagePoint TurnedBox::at(double u, double v) const {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  return {cx + c * u - s * v, cy + s * u + c * v};
}

TurnedBox box_of_hull(const TruthBox& hull, double degrees) {
  // A w x h box turned by a hulls W = w c + h s by H = w s + h c (c, s the absolute cosine and sine);
  // the turn keeps the centre.
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
  // det equals cos(2 * degrees) and is zero at 45 degrees, where the hull no longer determines the
  // sides, so the angle must stay clear of that. The 96.6 x 67.3 hull at 30 degrees has det 0.5
  // and gives back 100 x 20.
  const double W = hull.x1 - hull.x0, H = hull.y1 - hull.y0, det = c * c - s * s;
  return {.cx = (hull.x0 + hull.x1) / 2,
          .cy = (hull.y0 + hull.y1) / 2,
          .width = std::max(0.0, (W * c - H * s) / det),
          .height = std::max(0.0, (H * c - W * s) / det),
          .degrees = degrees};
}

std::string truth_json(const CorpusDocument& document) {
  nlohmann::json data = nlohmann::json::array();
  for (const Datum& d : document.data) {
    data.push_back({{"kind", d.kind}, {"text", d.text}, {"boxes", boxes_json(d.boxes)}});
  }
  nlohmann::json look_alikes = nlohmann::json::array();
  for (const LookAlike& l : document.look_alikes) {
    look_alikes.push_back(
        {{"what", l.what}, {"text", l.text}, {"forbidden", l.forbidden}, {"boxes", boxes_json(l.boxes)}});
  }
  const nlohmann::json truth{{"document", document.name},
                             {"pages", document.pages},
                             {"rendering", rendering_code(document.rendering)},
                             {"rotation", document.rotation},
                             {"data", data},
                             {"look_alikes", look_alikes}};
  // Indents by one space. The json object sorts its keys, so the output order does not follow the
  // order written above, and dump throws if a text is not valid UTF-8.
  return truth.dump(1);
}

// Both folders must exist already, since opening a file does not create them. The PDF goes first,
// so it stays behind if writing the truth throws.
void write_document(const CorpusDocument& document, const std::filesystem::path& pdf_folder,
                    const std::filesystem::path& truth_folder) {
  const auto write = [](const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers opening as
    // well as writing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
  };
  write(pdf_folder / (document.name + ".pdf"), document.pdf);
  write(truth_folder / (document.name + ".json"), truth_json(document));
}

}  // namespace quarvelo::testing::corpus
