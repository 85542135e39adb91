#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "corpus/corpus_templates.hpp"

namespace quarvelo::testing::corpus {
namespace {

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
    case DocumentType::Claim: return write_claim(templates);
    case DocumentType::Objection: return write_objection(templates);
    case DocumentType::Easements: return write_easements(templates);
  }
}

// The seed of one document, spread from the corpus seed so that neighbouring documents differ.
std::uint64_t document_seed(std::uint64_t seed, DocumentType type, Language language, int variant) {
  Rng rng(seed ^ (static_cast<std::uint64_t>(type) << 40) ^ (static_cast<std::uint64_t>(language) << 32) ^
          static_cast<std::uint64_t>(variant));
  return rng.next();
}

nlohmann::json boxes_json(const std::vector<TruthBox>& boxes) {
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

std::string_view type_code(DocumentType type) {
  switch (type) {
    case DocumentType::Letter: return "lettera";
    case DocumentType::Ruling: return "sentenza";
    case DocumentType::Invoice: return "fattura";
    case DocumentType::Salary: return "salario";
    case DocumentType::Insurance: return "assicurazione";
    case DocumentType::Registration: return "modulo";
    case DocumentType::LandRegister: return "registro-fondiario";
    case DocumentType::Claim: return "sinistro";
    case DocumentType::Objection: return "opposizione";
    case DocumentType::Easements: return "servitu";
  }
  return "";
}

CorpusDocument make_document(DocumentType type, Language language, std::uint64_t seed) {
  CorpusWriter writer;
  write_into(writer, type, language, seed);
  return writer.finish(fmt::format("{}-{}", type_code(type), language_code(language)));
}

std::vector<CorpusDocument> make_corpus(std::uint64_t seed, int variants) {
  std::vector<CorpusDocument> corpus;
  for (int variant = 1; variant <= variants; ++variant) {
    for (DocumentType type : DOCUMENT_TYPES) {
      for (Language language : LANGUAGES) {
        CorpusDocument document = make_document(type, language, document_seed(seed, type, language, variant));
        document.name = fmt::format("{}-{}-{:02}", type_code(type), language_code(language), variant);
        corpus.push_back(std::move(document));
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
        if (writer.page_count() >= pages) break;
        write_into(writer, type, language, document_seed(seed, type, language, variant));
      }
    }
  }
  return writer.finish(fmt::format("fascicolo-{}-pagine", writer.page_count()));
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
  const nlohmann::json truth{
      {"document", document.name}, {"pages", document.pages}, {"data", data}, {"look_alikes", look_alikes}};
  return truth.dump(1);
}

void write_document(const CorpusDocument& document, const std::filesystem::path& pdf_folder,
                    const std::filesystem::path& truth_folder) {
  const auto write = [](const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
  };
  write(pdf_folder / (document.name + ".pdf"), document.pdf);
  write(truth_folder / (document.name + ".json"), truth_json(document));
}

}  // namespace quarvelo::testing::corpus
