/*
 * Unpacks a ZIP archive, from a file or from memory, into the job's accepted and refused items.
 * Both entry points record a Punto, test the nesting and go through leggi_archivio, which needs
 * the raw directory to match libzip's entries before a LettoreArchivio walks them. Entries are
 * judged by content: photos are gathered in memory, while PDFs and nested archives go to temporary
 * files, the latter recursing through apri_archivio. A crossed cap on bytes or entry count undoes
 * the archive back to its Punto, whereas a damaged entry is refused alone. The totals live in the
 * context and span the whole job.
 */
#include "input/archivio_zip.hpp"

#include <fcntl.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/annusa_tipo.hpp"
#include "input/decodifica_foto.hpp"
#include "input/file_sistema.hpp"
#include "input/importa_foto.hpp"
#include "input/indice_zip.hpp"

namespace quarvelo::ingresso {
namespace {

using Tipo = TipoContenuto::Tipo;

// Entries are read and copied in blocks of this size, and the stop flag is tested before each.
constexpr std::size_t BLOCCO = 65536;
constexpr std::string_view SEPARATORE_ARCHIVIO = " \u203A ";
// Bounds the read of the "mimetype" entry, of which only the beginning is compared.
constexpr std::size_t MAX_MIMETYPE = 128;

struct ChiudiZip {
  // zip_discard closes without writing and reports nothing, which suits a deleter; zip_close can
  // fail and leave the archive open.
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ChiudiZip>;

struct ChiudiVoce {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using VoceZip = std::unique_ptr<zip_file_t, ChiudiVoce>;

// Opens an archive over `sorgente`, which the archive owns from then on (or which is freed).
Zip apri_zip(zip_source_t* sorgente) {
  // A source that could not be created becomes an empty archive, which leggi_archivio refuses as
  // damaged.
  if (sorgente == nullptr) return nullptr;
  zip_error_t errore;
  zip_error_init(&errore);
  zip_t* archivio = zip_open_from_source(sorgente, ZIP_RDONLY, &errore);
  zip_error_fini(&errore);
  // libzip takes the source over only when the open succeeds, so after a failure it is still ours
  // to free.
  if (archivio == nullptr) zip_source_free(sorgente);
  return Zip(archivio);
}

// An archive opened by libzip, and its bytes for the reader of the raw directory; a file stays open as
// long as libzip holds it.
struct ArchivioAperto {
  Zip zip;
  ByteArchivio byte;
};

ArchivioAperto apri_zip(UniqueFd file) {
  // Built while `file` still holds the descriptor, which is given up below.
  const ByteArchivio byte(file.get());
  FILE* flusso = ::fdopen(file.get(), "rb");
  if (flusso == nullptr) return {nullptr, byte};
  // The stream closes the descriptor from now on; without the release it would be closed twice.
  // Until here a failure leaves it to `file`.
  file.release();
  zip_source_t* sorgente = zip_source_filep_create(flusso, 0, -1, nullptr);
  if (sorgente == nullptr) {
    // The stream has not passed to libzip when the source cannot be created.
    std::fclose(flusso);
    return {nullptr, byte};
  }
  return {apri_zip(sorgente), byte};
}

ArchivioAperto apri_zip(std::span<const std::uint8_t> dati) {
  // The third argument, 0, tells libzip not to free the buffer. It reads from it without copying,
  // so `dati` must outlive the archive.
  return {apri_zip(zip_source_buffer_create(dati.data(), dati.size(), 0, nullptr)), ByteArchivio(dati)};
}

// The raw directory describes libzip's entries when it holds as many records, each with the sizes and
// the CRC libzip has for the entry of its index.
bool stessa_directory(zip_t* z, const std::vector<VoceCentrale>& voci) {
  if (zip_get_num_entries(z, 0) != static_cast<zip_int64_t>(voci.size())) return false;
  constexpr zip_uint64_t VALIDI = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
  for (std::size_t i = 0; i < voci.size(); ++i) {
    zip_stat_t st;
    // ZIP_FL_UNCHANGED asks for the values as they stand in the archive. A field libzip does not
    // mark as valid cannot be compared and counts as a disagreement.
    if (zip_stat_index(z, i, ZIP_FL_UNCHANGED, &st) != 0 || (st.valid & VALIDI) != VALIDI) return false;
    if (st.size != voci[i].espansi || st.comp_size != voci[i].compressi || st.crc != voci[i].crc) return false;
  }
  return true;
}

// ---- entries ----------------------------------------------------------------------------------------

// The Unix mode of an entry, from its external attributes and the system that made it.
std::optional<std::uint32_t> modo_voce(std::uint8_t sistema, std::uint32_t attributi) {
  // Attributes of zero say nothing about the kind of entry: no mode is given, and neither e_link
  // nor e_speciale holds.
  if (attributi == 0) return std::nullopt;
  // High bits that are set are taken as a Unix mode whatever system is declared: 0xA1FF0000 gives
  // octal 120777, a symbolic link.
  if ((attributi >> 16) != 0) return attributi >> 16;
  if (sistema == ZIP_OPSYS_DOS) {
    // DOS attributes are translated: 0x10 makes a directory, and 0x01 clears the write bits, so a
    // read-only file goes from 0100664 to 0100444.
    std::uint32_t modo = (attributi & 0x10) != 0 ? 040775 : 0100664;
    if ((attributi & 0x01) != 0) modo &= 0140555;
    return modo;
  }
  if (sistema == ZIP_OPSYS_UNIX) return 0;
  return std::nullopt;
}

// Both bits of 0120000 must be set; a regular file, 0100000, has only one of them.
bool e_link(std::optional<std::uint32_t> modo) { return modo && (*modo & 0120000) == 0120000; }

bool e_speciale(std::optional<std::uint32_t> modo) {
  if (!modo) return false;
  const std::uint32_t tipo = *modo & 0170000;
  // Type bits of zero pass as ordinary. Devices, pipes and sockets remain: 0010644, a pipe, leaves
  // 0010000 and is special.
  return tipo != 0 && tipo != 040000 && tipo != 0100000 && tipo != 0120000;
}

std::vector<std::string_view> parti_nome(std::string_view nome) {
  std::vector<std::string_view> parti;
  std::size_t inizio = 0;
  // Going on to k == size() makes the end act as a separator, so there is at least one part and
  // callers may use back(). "a/b\c" gives three parts, "a//b" gives "a", an empty part and "b".
  // The parts are views into `nome`.
  for (std::size_t k = 0; k <= nome.size(); ++k) {
    if (k == nome.size() || nome[k] == '/' || nome[k] == '\\') {
      parti.push_back(nome.substr(inizio, k - inizio));
      inizio = k + 1;
    }
  }
  return parti;
}

std::string testo_voce(std::string_view origine_archivio, std::string_view nome) {
  std::string testo(origine_archivio);
  testo += SEPARATORE_ARCHIVIO;
  // Both separators are shown as a slash. The archive's origin is the prefix, so names chain
  // through nested archives: "a.zip › b.zip › c.pdf".
  for (char c : nome) testo.push_back(c == '\\' ? '/' : c);
  return testo;
}

// Only stored and deflated entries are decompressed: the reader would take other methods too, and
// each one is more code reading hostile bytes.
bool metodo_ammesso(const zip_stat_t& st) {
  return (st.valid & ZIP_STAT_COMP_METHOD) != 0 && (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE);
}

bool cifrata(const zip_stat_t& st) {
  return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE;
}

bool cifratura_aes(const zip_stat_t& st) {
  // Does not look at the valid bit itself; leggi_voce asks only after cifrata has tested it.
  return st.encryption_method == ZIP_EM_AES_128 || st.encryption_method == ZIP_EM_AES_192 ||
         st.encryption_method == ZIP_EM_AES_256;
}

// ---- the archive as a whole -------------------------------------------------------------------------

// What the job held when an archive was opened, to undo the archive as a whole.
struct Punto {
  std::size_t accettati, scartati, impronte;
  std::uint64_t ignorati;
};

Punto punto_di(const ContestoIngresso& c) {
  return {c.accettati.size(), c.scartati.size(), c.impronte.size(), c.ignorati};
}

bool nella_cartella_lavoro(const ContestoIngresso& c, const std::filesystem::path& percorso) {
  return percorso.parent_path() == c.cartella_lavoro;
}

// Everything taken or refused since `p` goes; what was read still counts against the job's totals.
void annulla(ContestoIngresso& c, const Punto& p) {
  // Files are deleted before the list is cut, since their paths are read from the entries being
  // dropped. An item lying outside the work folder leaves the list but stays on disk.
  for (std::size_t k = p.accettati; k < c.accettati.size(); ++k) {
    if (nella_cartella_lavoro(c, c.accettati[k].percorso)) rimuovi_percorso(c.accettati[k].percorso);
  }
  c.accettati.resize(p.accettati);
  c.scartati.resize(p.scartati);
  // Lets the same content be accepted from another place later, instead of being refused as a
  // duplicate of an item that is gone.
  ritira_impronte(c, p.impronte);
  c.ignorati = p.ignorati;
}

std::optional<std::string_view> nome_indice(zip_t* z, zip_uint64_t i) {
  // With ZIP_FL_ENC_STRICT a name is taken as CP437 unless marked as UTF-8, and converted. The
  // view points into libzip's memory and ends with the archive.
  const char* nome = zip_get_name(z, i, ZIP_FL_ENC_STRICT);
  if (nome == nullptr) return std::nullopt;
  return std::string_view(nome);
}

// Opens entry `i` for reading when it is neither encrypted nor packed by a method other than stored or
// deflate.
VoceZip apri_voce_semplice(zip_t* z, zip_uint64_t i) {
  zip_stat_t st;
  if (zip_stat_index(z, i, 0, &st) != 0 || cifrata(st) || !metodo_ammesso(st)) return nullptr;
  return VoceZip(zip_fopen_index(z, i, 0));
}

// An archive that is really an office document or an e-book, by the names of its entries.
std::optional<std::string_view> riconosci_office(zip_t* z) {
  const zip_int64_t n = zip_get_num_entries(z, 0);
  std::vector<std::string_view> nomi;
  for (zip_int64_t i = 0; i < n; ++i) {
    if (auto nome = nome_indice(z, static_cast<zip_uint64_t>(i))) nomi.push_back(*nome);
  }
  const auto qualche = [&](auto prova) { return std::any_of(nomi.begin(), nomi.end(), prova); };
  // This entry marks an Office package and the folder beside it tells which one; without a known
  // folder the general label is given.
  if (qualche([](std::string_view s) { return s == "[Content_Types].xml"; })) {
    if (qualche([](std::string_view s) { return s.starts_with("word/"); })) return "Word";
    if (qualche([](std::string_view s) { return s.starts_with("xl/"); })) return "Excel";
    if (qualche([](std::string_view s) { return s.starts_with("ppt/"); })) return "PowerPoint";
    return "Office";
  }
  // OpenDocument and EPUB files state their type in this entry. When it is absent or cannot be
  // opened, the archive is walked as an ordinary ZIP.
  const zip_int64_t mimetype = zip_name_locate(z, "mimetype", ZIP_FL_ENC_STRICT);
  if (mimetype < 0) return std::nullopt;
  VoceZip voce = apri_voce_semplice(z, static_cast<zip_uint64_t>(mimetype));
  if (!voce) return std::nullopt;
  std::string testo;
  std::array<char, MAX_MIMETYPE> buffer{};
  // zip_fread may give less than asked, so reading goes on until 128 bytes are gathered, the entry
  // ends or an error occurs. These bytes do not go through conta.
  while (testo.size() < MAX_MIMETYPE) {
    const zip_int64_t letti = zip_fread(voce.get(), buffer.data(), MAX_MIMETYPE - testo.size());
    if (letti <= 0) break;
    testo.append(buffer.data(), static_cast<std::size_t>(letti));
  }
  if (testo.starts_with("application/vnd.oasis.opendocument")) return "OpenDocument";
  if (testo.starts_with("application/epub")) return "EPUB";
  return std::nullopt;
}

// ---- one entry --------------------------------------------------------------------------------------

struct EsitoCopia {
  enum class Tipo : std::uint8_t { Completa, Interrotta, Tetto, Fallita };
  Tipo tipo;
  // The reason for Fallita; empty for the other kinds.
  std::string testo;
};

// Walks the entries of one opened archive. It owns the libzip handle but only refers to the
// context and the origin text, which must outlive it. A nested archive gets a reader of its own,
// one level deeper, over the same context and therefore the same totals.
class LettoreArchivio {
 public:
  LettoreArchivio(ContestoIngresso& c, ArchivioAperto archivio, std::vector<VoceCentrale> indice,
                  std::string_view origine, std::uint32_t livello)
      : c_(c),
        z_(std::move(archivio.zip)),
        byte_(archivio.byte),
        indice_(std::move(indice)),
        origine_(origine),
        livello_(livello) {}

  EsitoCammino leggi(const Punto& punto);

 private:
  EsitoCammino leggi_voce(zip_uint64_t i, bool& password, bool& aes);
  std::uint64_t tetto_voce(std::uint64_t compressi) const;
  // `dichiarati`: the entry's size as the directory gives it, which only sets aside room for a photo.
  EsitoCammino estrai_voce(zip_file_t* voce, const std::string& testo, std::string_view nome, std::uint64_t tetto,
                           std::uint64_t dichiarati);
  EsitoCammino estrai_foto(zip_file_t* voce, std::vector<std::uint8_t> foto, const std::string& testo,
                           std::string_view nome, std::uint64_t tetto, std::uint64_t dichiarati);
  EsitoCammino estrai_file(zip_file_t* voce, std::span<const std::uint8_t> inizio, bool pdf, const std::string& testo,
                           std::string_view nome, std::uint64_t tetto);
  EsitoCopia copia_voce(zip_file_t* voce, int destinazione, Sha256& hash, std::uint64_t& letti, std::uint64_t tetto);
  // Counts a block read from an entry; true while the entry and the job stay within their caps.
  bool conta(std::uint64_t blocco, std::uint64_t& letti, std::uint64_t tetto) {
    // Both counters rise before the test, so the block that crosses a cap is counted as well.
    // Reaching a cap exactly is still allowed.
    c_.byte_estratti += blocco;
    letti += blocco;
    return c_.byte_estratti <= c_.limiti.tetto_byte_totali && letti <= tetto;
  }

  ContestoIngresso& c_;
  Zip z_;
  // For an archive file, reading through it depends on the stream that z_ keeps open, so it must
  // not be used after z_ is reset.
  ByteArchivio byte_;
  // The central directory's records as written, in libzip's order.
  std::vector<VoceCentrale> indice_;
  // Names the archive in refusals and prefixes the names of its entries.
  std::string_view origine_;
  std::uint32_t livello_;
};

EsitoCammino LettoreArchivio::leggi(const Punto& punto) {
  // Comes before the count, so an office document adds nothing to voci_archivi.
  if (auto etichetta = riconosci_office(z_.get())) {
    scarta(c_, origine_, MotivoScarto::tipo_non_supportato, std::string(*etichetta));
    return EsitoCammino::continua();
  }
  const zip_int64_t voci = zip_get_num_entries(z_.get(), 0);
  // The floor at zero keeps a negative count from becoming a huge unsigned one. The sum runs over
  // the job's archives: with a cap of 100, one of 60 entries passes and a second of 60 is refused.
  c_.voci_archivi += static_cast<std::uint64_t>(std::max<zip_int64_t>(voci, 0));
  if (c_.voci_archivi > c_.limiti.max_voci_archivi) {
    z_.reset();
    annulla(c_, punto);
    scarta(c_, origine_, MotivoScarto::archivio_troppo_grande);
    return EsitoCammino::continua();
  }
  // Encrypted entries are gathered in these two flags, so the archive is refused once at the end
  // for each reason and not once per entry.
  bool password = false;
  bool aes = false;
  for (zip_int64_t i = 0; i < voci; ++i) {
    if (c_.fermato()) return EsitoCammino::interrotto();
    EsitoCammino esito = leggi_voce(static_cast<zip_uint64_t>(i), password, aes);
    // The caller gets continua, so an outer archive goes on after a nested one is undone. The byte
    // total is not wound back: if it was the cap crossed, the next conta of the outer archive
    // fails too and that one is undone as well.
    if (esito.tipo == EsitoCammino::Tipo::Tetto) {
      z_.reset();
      annulla(c_, punto);
      scarta(c_, origine_, MotivoScarto::archivio_troppo_grande);
      return EsitoCammino::continua();
    }
    // A stop or an I/O error leaves without annulla, so what was taken so far stays in the
    // context.
    if (!esito.prosegue()) return esito;
  }
  if (password) scarta(c_, origine_, MotivoScarto::archivio_con_password);
  if (aes) scarta(c_, origine_, MotivoScarto::cifratura_non_supportata);
  return EsitoCammino::continua();
}

EsitoCammino LettoreArchivio::leggi_voce(zip_uint64_t i, bool& password, bool& aes) {
  // The index fits both lists because stessa_directory compared their length and order before this
  // reader was built.
  const VoceCentrale& grezza = indice_[i];
  // Tested before libzip is asked about the entry. No name has been read yet, so the refusal bears
  // the archive's origin.
  if (!intestazione_locale_valida(byte_, grezza.offset_locale)) {
    scarta(c_, origine_, MotivoScarto::archivio_danneggiato);
    return EsitoCammino::continua();
  }
  std::uint8_t sistema = 0;
  std::uint32_t attributi = 0;
  const auto nome_voce = nome_indice(z_.get(), i);
  zip_stat_t st;
  if (!nome_voce || zip_file_get_external_attributes(z_.get(), i, 0, &sistema, &attributi) != 0 ||
      zip_stat_index(z_.get(), i, 0, &st) != 0) {
    scarta(c_, origine_, MotivoScarto::archivio_danneggiato);
    return EsitoCammino::continua();
  }
  const std::optional<std::uint32_t> modo = modo_voce(sistema, attributi);
  const std::string_view nome_completo = *nome_voce;
  // A folder entry has no content to take: it is passed over without being counted as ignored or
  // refused.
  if (nome_completo.ends_with('/') || nome_completo.ends_with('\\')) return EsitoCammino::continua();
  const std::string testo = testo_voce(origine_, nome_completo);
  const std::vector<std::string_view> parti = parti_nome(nome_completo);
  const std::string_view nome = parti.back();
  // Each part of the path is tested, so a file inside an ignored folder is ignored with it. It is
  // counted and not listed.
  if (std::any_of(parti.begin(), parti.end(), nome_da_ignorare)) {
    ++c_.ignorati;
    return EsitoCammino::continua();
  }
  if (e_link(modo)) {
    scarta(c_, testo, MotivoScarto::link_simbolico);
    return EsitoCammino::continua();
  }
  // libzip shows a NUL of the name as a blank: the name as written is tested too.
  if (e_speciale(modo) || nome_voce_pericoloso(nome_completo) || nome_voce_pericoloso(grezza.nome)) {
    scarta(c_, testo, MotivoScarto::voce_pericolosa);
    return EsitoCammino::continua();
  }
  // Only a flag is left for leggi to report; the entries that can be read are still taken.
  if (cifrata(st)) {
    (cifratura_aes(st) ? aes : password) = true;
    return EsitoCammino::continua();
  }
  // An unknown compressed size counts as zero, which leaves the minimum per entry as the cap, if
  // the job still has that much.
  const std::uint64_t tetto = tetto_voce((st.valid & ZIP_STAT_COMP_SIZE) != 0 ? st.comp_size : 0);
  if (!metodo_ammesso(st)) {
    scarta(c_, testo, MotivoScarto::archivio_danneggiato);
    return EsitoCammino::continua();
  }
  VoceZip voce(zip_fopen_index(z_.get(), i, 0));
  if (!voce) {
    // A password that libzip asks for only on opening is reported like the encryption found above;
    // another failure is damage to this entry alone.
    const int codice = zip_error_code_zip(zip_get_error(z_.get()));
    if (codice == ZIP_ER_NOPASSWD || codice == ZIP_ER_WRONGPASSWD) {
      password = true;
    } else {
      scarta(c_, testo, MotivoScarto::archivio_danneggiato);
    }
    return EsitoCammino::continua();
  }
  return estrai_voce(voce.get(), testo, nome, tetto, (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0);
}

// An entry may grow to rapporto_espansione times its compressed size, to minimo_per_voce if that
// is more, but not beyond what is left of the job's total. With a ratio of 100, a minimum of 1000
// and 50000 bytes left, 5 compressed bytes allow 1000, 200 allow 20000 and 900 allow 50000.
std::uint64_t LettoreArchivio::tetto_voce(std::uint64_t compressi) const {
  const LimitiIngresso& l = c_.limiti;
  // byte_estratti can stand above the total, since conta adds before it tests; a plain subtraction
  // would then wrap round to a huge remainder.
  const std::uint64_t resto = c_.byte_estratti >= l.tetto_byte_totali ? 0 : l.tetto_byte_totali - c_.byte_estratti;
  constexpr std::uint64_t MASSIMO = std::numeric_limits<std::uint64_t>::max();
  // The limit is divided beforehand so that the product cannot overflow; a size beyond it gets the
  // maximum. A ratio of zero skips the division and gives zero.
  const std::uint64_t espansi = l.rapporto_espansione != 0 && compressi > MASSIMO / l.rapporto_espansione
                                    ? MASSIMO
                                    : compressi * l.rapporto_espansione;
  return std::min(resto, std::max(l.minimo_per_voce, espansi));
}

EsitoCammino LettoreArchivio::estrai_voce(zip_file_t* voce, const std::string& testo, std::string_view nome,
                                          std::uint64_t tetto, std::uint64_t dichiarati) {
  std::vector<std::uint8_t> inizio(BYTE_ANNUSATI);
  std::size_t pieni = 0;
  // A read may come back short, so the buffer is filled in a loop until it is full or the entry
  // ends.
  while (pieni < inizio.size()) {
    const zip_int64_t n = zip_fread(voce, inizio.data() + pieni, inizio.size() - pieni);
    if (n < 0) {
      scarta(c_, testo, MotivoScarto::archivio_danneggiato);
      return EsitoCammino::continua();
    }
    if (n == 0) break;
    pieni += static_cast<std::size_t>(n);
  }
  // Cut to what was read, or the padding zeros would be taken for content, hashed and stored.
  inizio.resize(pieni);
  std::uint64_t letti = 0;
  // The first bytes count against the caps even when the entry is then refused for its type.
  if (!conta(pieni, letti, tetto)) return EsitoCammino::tetto();
  const TipoContenuto tipo = annusa_tipo(inizio);
  // The bytes already read are passed on to the extraction, because reading continues from where
  // it stopped and does not return to the start.
  switch (tipo.tipo) {
    case Tipo::NonSupportato:
      scarta(c_, testo, MotivoScarto::tipo_non_supportato, std::string(tipo.etichetta));
      return EsitoCammino::continua();
    case Tipo::Sconosciuto: scarta(c_, testo, MotivoScarto::tipo_non_riconosciuto); return EsitoCammino::continua();
    case Tipo::Jpeg:
    case Tipo::Png: return estrai_foto(voce, std::move(inizio), testo, nome, tetto, dichiarati);
    case Tipo::Pdf: return estrai_file(voce, inizio, true, testo, nome, tetto);
    case Tipo::Zip: return estrai_file(voce, inizio, false, testo, nome, tetto);
  }
  return EsitoCammino::continua();
}

EsitoCammino LettoreArchivio::estrai_foto(zip_file_t* voce, std::vector<std::uint8_t> foto, const std::string& testo,
                                          std::string_view nome, std::uint64_t tetto, std::uint64_t dichiarati) {
  // Starts from the bytes estrai_voce already passed to conta; counting them again would charge
  // the job twice.
  std::uint64_t letti = foto.size();
  // The lower of the two caps also bounds the room set aside: a declared size of 100000 under it
  // reserves 165536 bytes, the size plus one block.
  const std::uint64_t massimo = std::min<std::uint64_t>(tetto, MAX_BYTE_FOTO);
  // Room for the size the directory gives (within the caps) and the block whose read finds the end, so
  // that an entry of that size is held once; the caps still bound what a false size can set aside.
  foto.reserve(static_cast<std::size_t>(std::max<std::uint64_t>(std::min(dichiarati, massimo), letti) + BLOCCO));
  for (;;) {
    if (c_.fermato()) return EsitoCammino::interrotto();
    const std::size_t prima = foto.size();
    // Widened by a whole block for the read and then cut back to what arrived, so at the end of
    // the entry the vector holds exactly its content.
    foto.resize(prima + BLOCCO);
    const zip_int64_t n = zip_fread(voce, foto.data() + prima, BLOCCO);
    if (n < 0) {
      scarta(c_, testo, MotivoScarto::archivio_danneggiato);
      return EsitoCammino::continua();
    }
    foto.resize(prima + static_cast<std::size_t>(n));
    if (n == 0) break;
    // The entry and the job caps undo the archive; a photo within them that is merely too large for
    // a photo is refused alone.
    if (!conta(static_cast<std::uint64_t>(n), letti, tetto)) return EsitoCammino::tetto();
    // Reached only when the photo limit is the lower cap, since conta has already stopped anything
    // above `tetto`.
    if (letti > massimo) {
      scarta(c_, testo, MotivoScarto::foto_troppo_grande);
      return EsitoCammino::continua();
    }
  }
  return importa_foto(c_, std::move(foto), testo, nome, c_.archivio_corrente);
}

EsitoCammino LettoreArchivio::estrai_file(zip_file_t* voce, std::span<const std::uint8_t> inizio, bool pdf,
                                          const std::string& testo, std::string_view nome, std::uint64_t tetto) {
  // copia_voce sees only the rest of the entry, so the first bytes are handed over here and fed to
  // the hash separately.
  auto temporaneo = crea_temporaneo(c_, pdf ? "pdf" : "zip", inizio);
  if (!temporaneo) return EsitoCammino::errore_io(temporaneo.error());
  const std::filesystem::path percorso = temporaneo->percorso;
  Sha256 hash;
  hash.aggiungi(inizio);
  std::uint64_t letti = inizio.size();
  const EsitoCopia copia = copia_voce(voce, temporaneo->file.get(), hash, letti, tetto);
  // Closed before the file is deleted, opened again or accepted.
  temporaneo->file.reset();
  // Each failed copy removes the temporary file here: it is not among the accepted items yet, so
  // annulla would not find it.
  switch (copia.tipo) {
    case EsitoCopia::Tipo::Completa: break;
    case EsitoCopia::Tipo::Interrotta: rimuovi_percorso(percorso); return EsitoCammino::interrotto();
    case EsitoCopia::Tipo::Tetto: rimuovi_percorso(percorso); return EsitoCammino::tetto();
    case EsitoCopia::Tipo::Fallita:
      rimuovi_percorso(percorso);
      scarta(c_, testo, MotivoScarto::archivio_danneggiato);
      return EsitoCammino::continua();
  }
  if (!pdf) {
    // Opened afresh to read from the start; O_NOFOLLOW makes the open fail if the path has become
    // a link.
    UniqueFd annidato(::open(percorso.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!annidato) {
      // Saved at once, because removing the file may change errno.
      const int errore = errno;
      rimuovi_percorso(percorso);
      return EsitoCammino::errore_io(testo_errore_io(errore));
    }
    // The nested archive's file is needed only during this call and is removed whatever the
    // outcome. Its entries take `testo` as their prefix.
    EsitoCammino esito = apri_archivio(c_, std::move(annidato), testo, livello_ + 1);
    rimuovi_percorso(percorso);
    return esito;
  }
  std::string impronta = std::move(hash).esadecimale();
  // The digest covers the whole entry, first bytes included. A duplicate loses its new copy, and
  // the refusal carries the origin of the item that came first.
  if (auto primo = registra_impronta(c_, impronta, testo)) {
    rimuovi_percorso(percorso);
    scarta(c_, testo, MotivoScarto::doppione, std::move(primo));
    return EsitoCammino::continua();
  }
  // The file now belongs to the accepted item; if a cap is crossed later in the archive, annulla
  // deletes it.
  accetta(c_, {.percorso = percorso,
               .origine = testo,
               .nome = std::string(nome),
               .impronta = std::move(impronta),
               .sorgente = c_.archivio_corrente,
               .da_foto = false,
               .temporaneo = true});
  return EsitoCammino::continua();
}

EsitoCopia LettoreArchivio::copia_voce(zip_file_t* voce, int destinazione, Sha256& hash, std::uint64_t& letti,
                                       std::uint64_t tetto) {
  std::vector<std::uint8_t> blocco(BLOCCO);
  for (;;) {
    if (c_.fermato()) return {EsitoCopia::Tipo::Interrotta, {}};
    const zip_int64_t n = zip_fread(voce, blocco.data(), blocco.size());
    if (n < 0) return {EsitoCopia::Tipo::Fallita, zip_file_strerror(voce)};
    if (n == 0) return {EsitoCopia::Tipo::Completa, {}};
    // Counted before writing, so the block that crosses a cap does not reach the disk.
    if (!conta(static_cast<std::uint64_t>(n), letti, tetto)) return {EsitoCopia::Tipo::Tetto, {}};
    const std::span<const std::uint8_t> dati(blocco.data(), static_cast<std::size_t>(n));
    hash.aggiungi(dati);
    if (auto scritto = scrivi_tutto(destinazione, dati); !scritto) {
      return {EsitoCopia::Tipo::Fallita, testo_errore_io(scritto.error())};
    }
  }
}

EsitoCammino leggi_archivio(ContestoIngresso& contesto, ArchivioAperto archivio, std::string_view origine,
                            std::uint32_t livello, const Punto& punto) {
  std::optional<std::vector<VoceCentrale>> indice;
  // An archive libzip could not open leaves `indice` empty and meets the same refusal as one
  // without a matching directory.
  if (archivio.zip) {
    zip_t* z = archivio.zip.get();
    // The raw pointer stays valid here because `archivio` is moved from only after the index is
    // settled.
    indice = leggi_indice_zip(archivio.byte, [z](const auto& voci) { return stessa_directory(z, voci); });
  }
  if (!indice) {
    scarta(contesto, origine, MotivoScarto::archivio_danneggiato);
    return EsitoCammino::continua();
  }
  return LettoreArchivio(contesto, std::move(archivio), std::move(*indice), origine, livello).leggi(punto);
}

// The nesting test comes before the archive is opened at all.
bool troppo_annidato(ContestoIngresso& contesto, std::string_view origine, std::uint32_t livello) {
  // The maximum itself is still read: with a limit of 2, an archive at level 2 is opened and one
  // at level 3 is refused.
  if (livello <= contesto.limiti.max_annidamento) return false;
  scarta(contesto, origine, MotivoScarto::archivio_troppo_grande);
  return true;
}

}  // namespace

EsitoCammino apri_archivio(ContestoIngresso& contesto, UniqueFd archivio, std::string_view origine,
                           std::uint32_t livello) {
  // Taken before the archive can change the context, so that annulla returns to the state without
  // it.
  const Punto punto = punto_di(contesto);
  if (troppo_annidato(contesto, origine, livello)) return EsitoCammino::continua();
  return leggi_archivio(contesto, apri_zip(std::move(archivio)), origine, livello, punto);
}

EsitoCammino apri_archivio_in_memoria(ContestoIngresso& contesto, std::span<const std::uint8_t> archivio,
                                      std::string_view origine, std::uint32_t livello) {
  const Punto punto = punto_di(contesto);
  if (troppo_annidato(contesto, origine, livello)) return EsitoCammino::continua();
  return leggi_archivio(contesto, apri_zip(archivio), origine, livello, punto);
}

bool nome_voce_pericoloso(std::string_view nome) {
  // A NUL would cut the name short in C functions, and a colon can mark a drive or an alternate
  // stream on Windows.
  if (nome.find('\0') != std::string_view::npos || nome.find(':') != std::string_view::npos) return true;
  if (nome.starts_with('/') || nome.starts_with('\\')) return true;
  const auto parti = parti_nome(nome);
  // Only a whole part equal to ".." counts: "a/../b" is dangerous, "a..b/c" is not. With
  // parti_nome splitting at both separators, "a\..\b" is caught too.
  return std::any_of(parti.begin(), parti.end(), [](std::string_view p) { return p == ".."; });
}

}  // namespace quarvelo::ingresso
