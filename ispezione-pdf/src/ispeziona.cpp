#include "quarvelo/ispezione-pdf/ispeziona.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace quarvelo {
namespace {

using Failure = std::unexpected<ErroreIspezione>;

Failure non_ispezionabile(std::string ragione) {
  return Failure(ErroreIspezione{ErroreIspezione::NonIspezionabile{std::move(ragione)}});
}

Failure lettura(const std::filesystem::path& path, std::string causa) {
  return Failure(ErroreIspezione{ErroreIspezione::Lettura{path, std::move(causa)}});
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The whole file in one buffer of exactly its size, or the system's error text.
std::expected<std::vector<char>, std::string> read_whole(const std::filesystem::path& path) {
  // Non-blocking: a named pipe at the path must not make the inspector wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(std::string(std::strerror(errno)));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(std::string(std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) return std::unexpected(std::string(std::strerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL)));
  std::vector<char> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(std::strerror(ENOMEM)));
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(std::string(std::strerror(errno)));
    if (got == 0) return std::unexpected(std::string("il file si e' accorciato durante la lettura"));
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

// Keys as they stand in the dictionary: a key whose value is null, or a reference to an object that
// does not exist, is still present.
bool has(const std::map<std::string, QPDFObjectHandle>& dict, const char* key) { return dict.contains(key); }

// The value of `key` is, directly, the name `name`: a reference is not followed.
bool name_is(const std::map<std::string, QPDFObjectHandle>& dict, const char* key, const char* name) {
  auto it = dict.find(key);
  if (it == dict.end()) return false;
  QPDFObjectHandle value = it->second;
  return !value.isIndirect() && value.isName() && value.getName() == name;
}

void segna_strutture(QPDFObjectHandle dictionary, RapportoIspezione& report) {
  const std::map<std::string, QPDFObjectHandle> dict = dictionary.getDictAsMap();
  const auto type_is = [&dict](const char* name) { return name_is(dict, "/Type", name); };
  report.has_xmp_metadata |= type_is("/Metadata") || has(dict, "/Metadata");
  report.has_annotations |= has(dict, "/Annots") || type_is("/Annot");
  report.has_forms |= has(dict, "/AcroForm");
  // A filespec dictionary needs no /Type to carry an embedded file: its EF entry is the file.
  report.has_attachments |=
      has(dict, "/EmbeddedFiles") || type_is("/EmbeddedFile") || type_is("/Filespec") || has(dict, "/EF");
  report.has_javascript |= has(dict, "/JavaScript") || has(dict, "/JS") || name_is(dict, "/S", "/JavaScript");
  report.has_optional_content |= has(dict, "/OCProperties") || type_is("/OCG");
  report.has_outlines |= has(dict, "/Outlines") || type_is("/Outlines");
}

// Marks what `object` and every dictionary written directly inside it show (through arrays and
// dictionary values, never through a reference: what a reference names is examined as an object of
// its own). A reader acts on an action or a name tree written into the catalog as much as on one
// written as an object of its own. Iterative: a hostile file may nest deeply.
void segna_oggetto(QPDFObjectHandle object, RapportoIspezione& report) {
  std::vector<QPDFObjectHandle> pending{object.isStream() ? object.getDict() : object};
  while (!pending.empty()) {
    QPDFObjectHandle current = pending.back();
    pending.pop_back();
    if (current.isDictionary()) {
      segna_strutture(current, report);
      for (const auto& [key, value] : current.getDictAsMap()) {
        if (!value.isIndirect()) pending.push_back(value);
      }
    } else if (current.isArray()) {
      for (const QPDFObjectHandle& item : current.getArrayAsVector()) {
        if (!item.isIndirect()) pending.push_back(item);
      }
    }
  }
}

// The reader's own text, without the description of the buffer it read.
std::string reader_text(const std::exception& e) {
  const auto* qpdf = dynamic_cast<const QPDFExc*>(&e);
  if (!qpdf) return e.what();
  if (qpdf->getFilePosition() > 0)
    return fmt::format("{} (offset {})", qpdf->getMessageDetail(), qpdf->getFilePosition());
  return qpdf->getMessageDetail();
}

bool trailer_has(QPDF& pdf, const char* key) {
  QPDFObjectHandle trailer = pdf.getTrailer();
  return trailer.isDictionary() && has(trailer.getDictAsMap(), key);
}

// The object numbers that the header of object stream `number` lists: N pairs of integers (object
// number, offset) before its First byte. Empty when the header cannot be read that way.
std::set<long long> listed_in_object_stream(QPDF& pdf, int number) {
  QPDFObjectHandle stream = pdf.getObjectByID(number, 0);
  if (!stream.isStream()) return {};
  QPDFObjectHandle count = stream.getDict().getKey("/N");
  QPDFObjectHandle first = stream.getDict().getKey("/First");
  if (!count.isInteger() || !first.isInteger() || count.getIntValue() < 0 || first.getIntValue() < 0) return {};
  const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
  const auto* begin = reinterpret_cast<const char*>(data->getBuffer());
  const std::string_view header(begin, std::min<std::size_t>(data->getSize(), first.getUIntValue()));
  std::set<long long> numbers;
  std::size_t at = 0;
  for (long long pair = 0; pair < count.getIntValue(); ++pair) {
    long long values[2] = {0, 0};
    for (long long& value : values) {
      at = header.find_first_not_of(std::string_view(" \t\r\n\f\0", 6), at);
      if (at == std::string_view::npos) return numbers;
      const auto [end, error] = std::from_chars(header.data() + at, header.data() + header.size(), value);
      if (error != std::errc{}) return numbers;
      at = static_cast<std::size_t>(end - header.data());
    }
    numbers.insert(values[0]);
  }
  return numbers;
}

// Resolves every object the cross-reference table declares in use. A failed load shows as a
// warning of the reader (it then stands in a null object, which the file may also hold honestly),
// except for an object that an object stream is said to hold and does not: the reader quietly
// takes it for null, so the stream's own list decides.
std::expected<std::vector<QPDFObjectHandle>, ErroreIspezione> load_declared_objects(QPDF& pdf) {
  std::vector<QPDFObjectHandle> loaded;
  std::map<int, std::set<long long>> object_streams;
  const auto held_by_its_stream = [&](QPDFObjGen og, const QPDFXRefEntry& entry) {
    const int stream = entry.getObjStreamNumber();
    auto listed = object_streams.find(stream);
    if (listed == object_streams.end()) {
      listed = object_streams.emplace(stream, listed_in_object_stream(pdf, stream)).first;
    }
    return listed->second.contains(og.getObj());
  };
  for (const auto& [og, entry] : pdf.getXRefTable()) {
    if (entry.getType() != 1 && entry.getType() != 2) continue;
    const std::size_t warnings = pdf.numWarnings();
    QPDFObjectHandle object = pdf.getObject(og);
    object.getTypeCode();
    const bool phantom = entry.getType() == 2 && object.isNull() && !held_by_its_stream(og, entry);
    if (pdf.numWarnings() != warnings || !object.isInitialized() || phantom) {
      return non_ispezionabile(
          fmt::format("l'oggetto {} {}, dichiarato nella xref non e' stato caricato", og.getObj(), og.getGen()));
    }
    loaded.push_back(object);
  }
  return loaded;
}

// Pages as the reader lists them, when the trailer's Root and the catalog's Pages are references.
std::size_t listed_pages(QPDF& pdf) {
  QPDFObjectHandle trailer = pdf.getTrailer();
  auto root = trailer.getDictAsMap();
  auto catalog = root.find("/Root");
  if (catalog == root.end() || !catalog->second.isIndirect() || !catalog->second.isDictionary()) return 0;
  auto entries = catalog->second.getDictAsMap();
  auto pages = entries.find("/Pages");
  if (pages == entries.end() || !pages->second.isIndirect()) return 0;
  return pdf.getAllPages().size();
}

std::expected<RapportoIspezione, ErroreIspezione> inspect_loaded(QPDF& pdf) {
  if (trailer_has(pdf, "/Encrypt") || pdf.isEncrypted()) return non_ispezionabile(RAGIONE_DOCUMENTO_CIFRATO);
  auto objects = load_declared_objects(pdf);
  if (!objects) return std::unexpected(objects.error());

  RapportoIspezione report;
  const std::size_t pages = listed_pages(pdf);
  if (pages > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(ErroreIspezione{ErroreIspezione::TroppePagine{}});
  }
  report.page_count = static_cast<std::uint32_t>(pages);
  report.has_document_info = trailer_has(pdf, "/Info");
  report.has_incremental_update = trailer_has(pdf, "/Prev");

  segna_oggetto(pdf.getTrailer(), report);
  for (QPDFObjectHandle& object : *objects) segna_oggetto(object, report);
  return report;
}

}  // namespace

bool RapportoIspezione::pulito() const {
  return !(has_document_info || has_xmp_metadata || has_annotations || has_forms || has_attachments || has_javascript ||
           has_optional_content || has_outlines || has_incremental_update);
}

std::string ErroreIspezione::message() const {
  struct Text {
    std::string operator()(const TroppePagine&) const {
      return "il PDF contiene troppe pagine per essere rappresentate";
    }
    std::string operator()(const NonIspezionabile& e) const {
      return fmt::format("il PDF non e' interamente ispezionabile: {}", e.ragione);
    }
    std::string operator()(const Lettura& e) const {
      return fmt::format("impossibile leggere il PDF {}: {}", e.percorso.string(), e.causa);
    }
  };
  return std::visit(Text{}, variante);
}

std::expected<RapportoIspezione, ErroreIspezione> ispeziona(const std::filesystem::path& path) {
  auto bytes = read_whole(path);
  if (!bytes) return lettura(path, std::move(bytes.error()));

  QPDF pdf;
  // A damaged file is a failure here, never something to repair: what would be inspected after a
  // repair is not the file that gets published.
  pdf.setAttemptRecovery(false);
  pdf.setSuppressWarnings(true);
  try {
    pdf.processMemoryFile("PDF", bytes->data(), bytes->size());
  } catch (const std::exception& e) {
    // Reading stops at the encryption check when the file needs a password; the trailer that names
    // the encryption has been read by then.
    try {
      if (trailer_has(pdf, "/Encrypt")) return non_ispezionabile(RAGIONE_DOCUMENTO_CIFRATO);
    } catch (const std::exception&) {
    }
    return lettura(path, reader_text(e));
  }
  try {
    return inspect_loaded(pdf);
  } catch (const std::exception& e) {
    return lettura(path, reader_text(e));
  }
}

}  // namespace quarvelo
