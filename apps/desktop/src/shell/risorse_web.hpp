#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace quarvelo {

// A file embedded in the program: its path on the app's scheme, its content type, the SHA-256 of its
// plain bytes (hexadecimal), its bytes compressed with Brotli and its plain size.
struct RisorsaWeb {
  std::string_view percorso;
  std::string_view tipo;
  std::string_view sha256;
  std::span<const std::uint8_t> brotli;
  std::size_t dimensione = 0;
};

// The embedded page of the application, and the licence notices (one entry, "/licenze.txt").
std::span<const RisorsaWeb> risorse_pagina();
std::span<const RisorsaWeb> risorse_licenze();

const RisorsaWeb* trova_risorsa(std::span<const RisorsaWeb> tabella, std::string_view percorso);

// The plain bytes; an error when the data do not decompress to the recorded size.
std::expected<std::string, std::string> decomprimi(const RisorsaWeb& risorsa);

// The content security policy every page of the app is served with.
inline constexpr std::string_view POLITICA_CONTENUTI =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self'; object-src 'none'; base-uri 'none'; "
    "frame-src 'none'";

}  // namespace quarvelo
