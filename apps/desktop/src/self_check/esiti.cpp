/*
 * Turns measurements, counts and engine errors into verdicts, and quotes texts for a failure line.
 * The judging functions return no value on success and the finished failure text otherwise. The
 * functions share no state and can be called in any order.
 */
#include "self_check/esiti.hpp"

#include <fmt/format.h>

#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "self_check/testi.hpp"

namespace quarvelo::verifica {

std::optional<std::string> giudica_misura(const MisuraExport& misura, std::string_view testo_avs,
                                          std::string_view testo_controllo) {
  // The AVS share is judged first, so its text wins when both fail. The format comes from the
  // caller and is checked only at run time: its placeholders must fit these values.
  if (misura.quota_avs < SOGLIA_AVS) return fmt::format(fmt::runtime(testo_avs), misura.quota_avs, SOGLIA_AVS);
  if (misura.quota_controllo > SOGLIA_CONTROLLO) {
    return fmt::format(fmt::runtime(testo_controllo), misura.quota_controllo);
  }
  return std::nullopt;
}

std::optional<std::string> giudica_riconoscimento(std::size_t trovati, std::size_t aree) {
  if (trovati == 0 || aree == 0) return std::string(testi::AVS_NON_RICONOSCIUTO);
  return std::nullopt;
}

bool ha_lettere_o_cifre(std::string_view testo) {
  for (std::size_t pos = 0; pos < testo.size();) {
    if (is_alphanumeric(next_char(testo, pos))) return true;
  }
  return false;
}

bool errore_ocr(const EngineError& errore) {
  return errore.kind == EngineErrorKind::OcrUnavailable || errore.kind == EngineErrorKind::OcrFailed;
}

std::string tra_virgolette(std::string_view testo) {
  std::string out = "\"";
  for (char c : testo) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string lista_di_testi(const std::vector<std::string>& testi) {
  // An empty list gives [].
  std::string out = "[";
  for (std::size_t i = 0; i < testi.size(); ++i) {
    if (i > 0) out += ", ";
    out += tra_virgolette(testi[i]);
  }
  out += ']';
  return out;
}

}  // namespace quarvelo::verifica
