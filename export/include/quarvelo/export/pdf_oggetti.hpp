#pragma once

// The pieces of the PDF files this application writes from scratch: the exported image-only files and
// the one-page files made from photos. Both lay out a catalog, a page tree, pages that each draw one
// RGB image over the whole page, and a classic cross-reference table; only the object order and the
// image's resource name differ, so the writers share these pieces.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarvelo {

// The header: the version line, a comment of four bytes above 127 (so that transfer programs treat
// the file as binary) and an empty line.
inline constexpr std::string_view INTESTAZIONE_PDF = "%PDF-1.7\n%\x80\x80\x80\x80\n\n";
// What follows the data of every stream object.
inline constexpr std::string_view FINE_STREAM = "\nendstream\nendobj\n\n";

// A size in points as the written files hold it: a whole number within the signed 32-bit range as
// that integer, anything else as the shortest decimal that reads back as the same 32-bit float,
// never with an exponent.
std::string numero_pdf(float value);

// One zlib stream (deflate with the zlib header and checksum, level 6) of `data`.
std::string comprimi_zlib(std::span<const std::uint8_t> data);

// Object 1, the catalog, pointing at the page tree in object 2.
std::string oggetto_catalogo();
// Object 2, the page tree with the given page objects as its kids.
std::string oggetto_albero_pagine(std::span<const std::uint64_t> pagine);
// A page of `larghezza` × `altezza` points (already written as numbers) whose content stream is object
// `contenuto` and whose only resource is the image object `immagine` under the name `nome_immagine`.
std::string oggetto_pagina(std::uint64_t numero, std::string_view larghezza, std::string_view altezza,
                           std::uint64_t contenuto, std::string_view nome_immagine, std::uint64_t immagine);
// The content stream object that scales the image named `nome_immagine` over the whole page.
std::string oggetto_contenuto_immagine(std::uint64_t numero, std::string_view larghezza, std::string_view altezza,
                                       std::string_view nome_immagine);
// The start of an RGB image object of `larghezza` × `altezza` pixels whose `lunghezza` bytes of zlib
// data follow, then FINE_STREAM.
std::string inizio_immagine_rgb(std::uint64_t numero, std::uint64_t lunghezza, std::uint64_t larghezza,
                                std::uint64_t altezza);
// The cross-reference table of objects 1 .. offsets.size() (object 0 free), the trailer pointing at
// the catalog, and the end of the file. `inizio` is where the table starts.
std::string xref_e_trailer(std::span<const std::uint64_t> offsets, std::uint64_t inizio);

}  // namespace quarvelo
