#include "input/percorri.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "input/annusa_tipo.hpp"
#include "input/archivio_zip.hpp"
#include "input/decodifica_foto.hpp"
#include "input/file_sistema.hpp"
#include "input/importa_foto.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo::ingresso {
namespace {

using Tipo = TipoContenuto::Tipo;

// A PDF is hashed in reads of this size, never held in memory.
constexpr std::size_t BLOCCO_IMPRONTA = 262144;
// What a photo's read takes beyond the size the file had when it was measured.
constexpr std::size_t BLOCCO_FOTO = 65536;

struct ChiudiCartella {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The refusal for a file that could not be opened as a regular file.
EsitoCammino rifiuta_apertura(ContestoIngresso& c, std::string_view origine, const AperturaFallita& fallita) {
  switch (fallita.tipo) {
    case AperturaFallita::Tipo::Link: scarta(c, origine, MotivoScarto::link_simbolico); break;
    // A pipe, a socket or a device holds no document, and reading one could wait forever.
    case AperturaFallita::Tipo::NonRegolare: scarta(c, origine, MotivoScarto::tipo_non_riconosciuto); break;
    case AperturaFallita::Tipo::Illeggibile: scarta(c, origine, MotivoScarto::cartella_illeggibile); break;
  }
  return EsitoCammino::continua();
}

// A file that fails while being read is refused alone: one bad disk sector must not cost the user the
// other documents of the job.
EsitoCammino rifiuta_lettura(ContestoIngresso& c, std::string_view origine) {
  scarta(c, origine, MotivoScarto::cartella_illeggibile);
  return EsitoCammino::continua();
}

EsitoCammino prendi_pdf(ContestoIngresso& c, int fd, std::span<const std::uint8_t> inizio,
                        const std::filesystem::path& percorso, std::string_view origine, std::string_view nome) {
  Sha256 hash;
  hash.aggiungi(inizio);
  std::vector<std::uint8_t> blocco(BLOCCO_IMPRONTA);
  for (;;) {
    if (c.fermato()) return EsitoCammino::interrotto();
    const auto letti = leggi_fino_a(fd, blocco);
    if (!letti) return rifiuta_lettura(c, origine);
    if (*letti == 0) break;
    hash.aggiungi({blocco.data(), *letti});
  }
  std::string impronta = std::move(hash).esadecimale();
  if (auto primo = registra_impronta(c, impronta, origine)) {
    scarta(c, origine, MotivoScarto::doppione, std::move(primo));
    return EsitoCammino::continua();
  }
  accetta(c, {.percorso = percorso,
              .origine = std::string(origine),
              .nome = std::string(nome),
              .impronta = std::move(impronta),
              .sorgente = std::nullopt,
              .da_foto = false,
              .temporaneo = false});
  return EsitoCammino::continua();
}

// Appends the rest of the file to `dati`, up to `massimo` bytes in all: in place up to the room set
// aside, then in small blocks (the read that finds the end of the file, or what a file that has grown
// since added), so the buffer grows only for bytes that came.
std::expected<void, int> leggi_resto(int fd, std::vector<std::uint8_t>& dati, std::size_t massimo) {
  const std::size_t pieni = dati.size();
  const std::size_t in_posto = std::min(dati.capacity(), massimo) - pieni;
  dati.resize(pieni + in_posto);
  const auto letti = leggi_fino_a(fd, std::span(dati).subspan(pieni));
  if (!letti) return std::unexpected(letti.error());
  dati.resize(pieni + *letti);
  if (*letti < in_posto) return {};
  std::vector<std::uint8_t> blocco(BLOCCO_FOTO);
  while (dati.size() < massimo) {
    const std::size_t chiesti = std::min(blocco.size(), massimo - dati.size());
    const auto altri = leggi_fino_a(fd, std::span(blocco).first(chiesti));
    if (!altri) return std::unexpected(altri.error());
    dati.insert(dati.end(), blocco.begin(), blocco.begin() + static_cast<std::ptrdiff_t>(*altri));
    if (*altri < chiesti) break;
  }
  return {};
}

EsitoCammino prendi_foto(ContestoIngresso& c, UniqueFd fd, std::vector<std::uint8_t> foto,
                         const std::filesystem::path& percorso, std::string_view origine, std::string_view nome) {
  struct stat st {};
  const bool misurata = ::fstat(fd.get(), &st) == 0;
  if (misurata && static_cast<std::uint64_t>(st.st_size) > MAX_BYTE_FOTO) {
    scarta(c, origine, MotivoScarto::foto_troppo_grande);
    return EsitoCammino::continua();
  }
  // The start already read, then at most the photo limit more: a file that grows meanwhile is cut
  // there and refused as too large. Room for the size the file has now: its bytes are held once.
  const std::size_t massimo = foto.size() + MAX_BYTE_FOTO;
  const std::size_t dichiarati = misurata ? static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) : 0;
  foto.reserve(std::clamp(dichiarati, foto.size(), massimo));
  if (!leggi_resto(fd.get(), foto, massimo)) return rifiuta_lettura(c, origine);
  fd.reset();
  return importa_foto(c, std::move(foto), origine, nome, percorso_come_testo(percorso));
}

}  // namespace

EsitoCammino percorri_elemento(ContestoIngresso& c, const std::filesystem::path& percorso, std::string_view origine,
                               std::string_view nome, std::uint64_t profondita) {
  if (c.fermato()) return EsitoCammino::interrotto();
  const std::uint64_t visti = c.elementi_visti++;
  if (visti >= c.limiti.max_elementi) {
    if (visti == c.limiti.max_elementi) scarta(c, origine, MotivoScarto::cartella_troppo_grande);
    return EsitoCammino::continua();
  }
  if (nome_da_ignorare(nome)) {
    ++c.ignorati;
    return EsitoCammino::continua();
  }
  struct stat st {};
  if (::lstat(percorso.c_str(), &st) != 0) {
    scarta(c, origine, MotivoScarto::cartella_illeggibile);
    return EsitoCammino::continua();
  }
  if (S_ISLNK(st.st_mode)) {
    scarta(c, origine, MotivoScarto::link_simbolico);
    return EsitoCammino::continua();
  }
  if (!S_ISDIR(st.st_mode)) return esamina_file(c, percorso, origine, nome);
  if (profondita >= c.limiti.max_profondita) {
    scarta(c, origine, MotivoScarto::cartella_troppo_grande);
    return EsitoCammino::continua();
  }
  auto voci = voci_cartella(percorso);
  if (!voci) {
    scarta(c, origine, MotivoScarto::cartella_illeggibile);
    return EsitoCammino::continua();
  }
  ordina_voci(*voci);
  for (const VoceCartella& voce : *voci) {
    const std::string origine_voce = std::string(origine) + "/" + voce.nome;
    EsitoCammino esito = percorri_elemento(c, voce.percorso, origine_voce, voce.nome, profondita + 1);
    if (!esito.prosegue()) return esito;
  }
  return EsitoCammino::continua();
}

EsitoCammino esamina_file(ContestoIngresso& c, const std::filesystem::path& percorso, std::string_view origine,
                          std::string_view nome) {
  auto fd = apri_file_regolare(percorso);
  if (!fd) return rifiuta_apertura(c, origine, fd.error());
  std::vector<std::uint8_t> inizio(BYTE_ANNUSATI);
  const auto letti = leggi_fino_a(fd->get(), inizio);
  if (!letti) return rifiuta_lettura(c, origine);
  inizio.resize(*letti);
  const TipoContenuto tipo = annusa_tipo(inizio);
  switch (tipo.tipo) {
    case Tipo::Pdf: return prendi_pdf(c, fd->get(), inizio, percorso, origine, nome);
    case Tipo::Zip: {
      if (::lseek(fd->get(), 0, SEEK_SET) != 0) return EsitoCammino::errore_io("rewind");
      c.archivio_corrente = percorso_come_testo(percorso);
      EsitoCammino esito = apri_archivio(c, std::move(*fd), origine, 1);
      c.archivio_corrente.reset();
      return esito;
    }
    case Tipo::NonSupportato:
      scarta(c, origine, MotivoScarto::tipo_non_supportato, std::string(tipo.etichetta));
      return EsitoCammino::continua();
    case Tipo::Sconosciuto: scarta(c, origine, MotivoScarto::tipo_non_riconosciuto); return EsitoCammino::continua();
    case Tipo::Jpeg:
    case Tipo::Png: return prendi_foto(c, std::move(*fd), std::move(inizio), percorso, origine, nome);
  }
  return EsitoCammino::continua();
}

std::expected<std::vector<VoceCartella>, int> voci_cartella(const std::filesystem::path& cartella) {
  UniqueFd fd(::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return std::unexpected(errno);
  std::unique_ptr<DIR, ChiudiCartella> dir(::fdopendir(fd.get()));
  if (!dir) return std::unexpected(errno);
  fd.release();
  std::vector<VoceCartella> voci;
  for (;;) {
    errno = 0;
    const dirent* voce = ::readdir(dir.get());
    if (voce == nullptr) {
      if (errno != 0) return std::unexpected(errno);
      break;
    }
    const std::string_view nome(voce->d_name);
    if (nome == "." || nome == "..") continue;
    voci.push_back({valid_utf8(nome), cartella / std::string(nome)});
  }
  return voci;
}

void ordina_voci(std::vector<VoceCartella>& voci) {
  std::stable_sort(voci.begin(), voci.end(), [](const VoceCartella& a, const VoceCartella& b) {
    return std::string_view(a.nome) < std::string_view(b.nome);
  });
}

bool sonda_documento_singolo(const std::filesystem::path& percorso) {
  auto fd = apri_file_regolare(percorso);
  if (!fd) return false;
  std::array<std::uint8_t, BYTE_ANNUSATI> inizio{};
  const auto letti = leggi_fino_a(fd->get(), inizio);
  if (!letti) return false;
  const Tipo tipo = annusa_tipo({inizio.data(), *letti}).tipo;
  return tipo == Tipo::Pdf || tipo == Tipo::Jpeg || tipo == Tipo::Png;
}

}  // namespace quarvelo::ingresso
