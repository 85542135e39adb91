/*
 * Turns the bytes of one photo into a one-page PDF and records the outcome, taken or refused, in
 * the job's context. importa_foto runs the checks that need no pixels first, then decodes, hands
 * the pixels to foto_in_pdf and writes the result as a temporary file. The PDF is built as one
 * string whose object numbers and byte offsets must agree, so the objects are appended in number
 * order. A refusal lets the walk go on; a stop or a failed write ends it.
 */
#include "input/importa_foto.hpp"

#include <array>

#include "input/annusa_tipo.hpp"
#include "input/decodifica_foto.hpp"
#include "input/file_sistema.hpp"
#include "quarvelo/export/pdf_oggetti.hpp"

namespace quarvelo::ingresso {
namespace {

constexpr std::string_view NOME_IMMAGINE = "Foto";
constexpr float PUNTI_PER_POLLICE = 72.0f;
constexpr float PIXEL_PER_POLLICE = 300.0f;

// At 300 pixels and 72 points per inch, 3000 pixels become 720 points, ten inches.
std::string punti(std::uint32_t pixel) {
  return numero_pdf(static_cast<float>(pixel) * PUNTI_PER_POLLICE / PIXEL_PER_POLLICE);
}

}  // namespace

std::string foto_in_pdf(std::uint32_t larghezza, std::uint32_t altezza, std::span<const std::uint8_t> rgb) {
  const std::string w = punti(larghezza);
  const std::string h = punti(altezza);
  const std::string immagine = comprimi_zlib(rgb);
  // Entry i is the byte position of object i + 1, taken just before that object is appended; an
  // object added or moved needs its entry and number changed together.
  std::array<std::uint64_t, 5> offsets{};
  std::string out(INTESTAZIONE_PDF);
  offsets[0] = out.size();
  out += oggetto_catalogo();
  offsets[1] = out.size();
  out += oggetto_albero_pagine(std::array<std::uint64_t, 1>{3});
  offsets[2] = out.size();
  out += oggetto_pagina(3, w, h, 4, NOME_IMMAGINE, 5);
  offsets[3] = out.size();
  out += oggetto_contenuto_immagine(4, w, h, NOME_IMMAGINE);
  offsets[4] = out.size();
  out += inizio_immagine_rgb(5, immagine.size(), larghezza, altezza);
  out += immagine;
  out += FINE_STREAM;
  // The size is read before the append, so it is the position at which the cross-reference table
  // begins.
  out += xref_e_trailer(offsets, out.size());
  return out;
}

EsitoCammino importa_foto(ContestoIngresso& contesto, std::vector<std::uint8_t> foto, std::string_view origine,
                          std::string_view nome, std::optional<std::filesystem::path> sorgente) {
  std::string impronta = impronta_di(foto);
  if (auto primo = registra_impronta(contesto, impronta, origine)) {
    scarta(contesto, origine, MotivoScarto::doppione, std::move(primo));
    return EsitoCammino::continua();
  }
  // A refused photo is forgotten, so that a later copy of it is refused for the same reason rather
  // than as a duplicate of something that was never taken.
  const auto dimentica = [&] { ritira_impronte(contesto, contesto.impronte.size() - 1); };
  const auto rifiuta = [&](MotivoScarto motivo) {
    dimentica();
    scarta(contesto, origine, motivo);
    return EsitoCammino::continua();
  };
  if (foto.size() > MAX_BYTE_FOTO) return rifiuta(MotivoScarto::foto_troppo_grande);
  // Dimensions are judged before decoding, so a small file that announces a huge picture is turned
  // away before its pixels are expanded.
  const auto dimensioni = leggi_dimensioni_foto(foto);
  if (!dimensioni) return rifiuta(MotivoScarto::foto_non_leggibile);
  if (!dimensioni_ammesse(*dimensioni)) return rifiuta(MotivoScarto::foto_troppo_grande);

  auto decodificata = decodifica_foto(foto, contesto.ferma);
  foto = {};
  if (!decodificata) {
    if (decodificata.error() == DecodificaFallita::Interrotta) {
      // A stop says nothing about the photo, so its fingerprint is withdrawn but no refusal is
      // listed.
      dimentica();
      return EsitoCammino::interrotto();
    }
    return rifiuta(MotivoScarto::foto_non_leggibile);
  }
  const std::string pdf = foto_in_pdf(decodificata->larghezza, decodificata->altezza, decodificata->rgb());
  decodificata->pixel.reset();
  auto temporaneo = crea_temporaneo(contesto, "pdf", {reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size()});
  if (!temporaneo) return EsitoCammino::errore_io(temporaneo.error());
  accetta(contesto, {.percorso = temporaneo->percorso,
                     .origine = std::string(origine),
                     .nome = std::string(nome),
                     .impronta = std::move(impronta),
                     .sorgente = std::move(sorgente),
                     .da_foto = true,
                     .temporaneo = true});
  return EsitoCammino::continua();
}

}  // namespace quarvelo::ingresso
