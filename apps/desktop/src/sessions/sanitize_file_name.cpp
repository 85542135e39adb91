#include "sessions/sanitize_file_name.hpp"

#include <unicode/ubrk.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <array>
#include <limits>
#include <memory>

#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

constexpr char32_t SOSTITUTO = U'_';

bool carattere_vietato(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case U'"':
    case U'*':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'\\':
    case U'|': return true;
    default: return false;
  }
}

bool spazio_o_punto(char32_t c) { return c == U' ' || c == U'.'; }

void togli_in_fondo(std::u32string& nome) {
  while (!nome.empty() && spazio_o_punto(nome.back())) nome.pop_back();
}

// Full upper-case mapping of the root locale: one character may give several.
std::u32string maiuscolo(std::u32string_view testo) {
  std::u32string out;
  for (char32_t c : testo) {
    UChar src[2];
    int32_t len = 0;
    U16_APPEND_UNSAFE(src, len, static_cast<UChar32>(c));
    std::array<UChar, 8> dest{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strToUpper(dest.data(), dest.size(), src, len, "", &status);
    if (U_FAILURE(status) || n > static_cast<int32_t>(dest.size())) {
      out.push_back(c);
      continue;
    }
    for (int32_t i = 0; i < n;) {
      UChar32 u;
      U16_NEXT_UNSAFE(dest.data(), i, u);
      out.push_back(static_cast<char32_t>(u));
    }
  }
  return out;
}

// Names that Windows keeps for devices, whatever follows their first full stop: such a file could
// not be opened once the export is copied to a Windows share.
bool nome_di_dispositivo(const std::u32string& nome) {
  std::u32string_view parte(nome);
  parte = parte.substr(0, std::min(parte.find(U'.'), parte.size()));
  while (!parte.empty() && is_white_space(parte.back())) parte.remove_suffix(1);
  const std::string upper = encode_utf8(maiuscolo(parte));
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

struct ChiudiBreak {
  void operator()(UBreakIterator* bi) const { ubrk_close(bi); }
};
struct ChiudiText {
  void operator()(UText* ut) const { utext_close(ut); }
};

std::string pulisci(std::string_view text, std::size_t byte_massimi) {
  // 1. One character for one character.
  std::u32string nome = decode_utf8(text);
  for (char32_t& c : nome)
    if (carattere_vietato(c)) c = SOSTITUTO;
  // 2. The ends.
  togli_in_fondo(nome);
  nome.erase(0, std::min(nome.find_first_not_of(U' '), nome.size()));
  // 3. Device names.
  if (!nome.empty() && nome_di_dispositivo(nome)) nome.insert(nome.begin(), SOSTITUTO);
  // 4. Nothing left.
  if (nome.empty()) return std::string(NOME_FILE_RISERVA);
  // 5. Too long.
  if (nome.size() <= NOME_FILE_MAX_CARATTERI && encode_utf8(nome).size() <= byte_massimi) return encode_utf8(nome);
  if (nome.size() > NOME_FILE_MAX_CARATTERI) nome.resize(NOME_FILE_MAX_CARATTERI);
  nome = decode_utf8(tronca_a_byte(encode_utf8(nome), byte_massimi));
  togli_in_fondo(nome);
  return encode_utf8(nome);
}

}  // namespace

std::string sanitize_file_name(std::string_view text) { return pulisci(text, std::numeric_limits<std::size_t>::max()); }

std::string sanitize_file_name(std::string_view text, std::size_t byte_massimi) { return pulisci(text, byte_massimi); }

std::string_view tronca_a_byte(std::string_view text, std::size_t byte_massimi) {
  if (text.size() <= byte_massimi) return text;
  // The end of the last whole code point within the limit.
  std::size_t fine = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    next_char(text, pos);
    if (pos > byte_massimi) break;
    fine = pos;
  }
  // Then back to the start of the character it may sit inside (an accent after its letter).
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, ChiudiText> ut(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
  std::unique_ptr<UBreakIterator, ChiudiBreak> bi(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
  if (U_SUCCESS(status)) ubrk_setUText(bi.get(), ut.get(), &status);
  if (U_SUCCESS(status) && fine > 0 && !ubrk_isBoundary(bi.get(), static_cast<int32_t>(fine))) {
    const int32_t prima = ubrk_preceding(bi.get(), static_cast<int32_t>(fine));
    fine = prima == UBRK_DONE ? 0 : static_cast<std::size_t>(prima);
  }
  return text.substr(0, fine);
}

}  // namespace quarvelo
