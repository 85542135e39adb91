#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarvelo {

// The most characters (Unicode scalar values) a cleaned file-name stem keeps.
inline constexpr std::size_t NOME_FILE_MAX_CARATTERI = 120;
// The stem given to a name that would otherwise be empty.
inline constexpr std::string_view NOME_FILE_RISERVA = "documento";

// Turns any text into a file-name stem that every common file system accepts: control characters
// and " * / : < > ? \ | become '_', spaces and full stops at the end go, spaces at the start go,
// device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9) get '_' in front, an empty name becomes
// "documento", and a name of more than 120 characters is cut. Invalid UTF-8 becomes U+FFFD.
std::string sanitize_file_name(std::string_view text);

// The same, and also cut to at most `byte_massimi` bytes at the end of a whole character (a base
// letter keeps its accents), so that the caller's suffix and extension still fit in the folder's
// limit on name length: 120 characters of a non-Latin script can take 360 bytes or more.
std::string sanitize_file_name(std::string_view text, std::size_t byte_massimi);

// The longest beginning of a valid UTF-8 text of at most `byte_massimi` bytes that ends at the
// boundary of a user-perceived character.
std::string_view tronca_a_byte(std::string_view text, std::size_t byte_massimi);

}  // namespace quarvelo
