/*
 * Builds a chain of text normalization steps from a JSON description and runs texts through it.
 * Normalizer::from_json has add_steps flatten nested sequences into one list, compiling regexes
 * and parsing character maps up front, so that a bad configuration is reported there as an error
 * string. Normalizer::apply then feeds each step the output of the one before. The code point and
 * character class helpers also serve the added-token matcher, so both agree on what white space
 * and word characters are.
 */
#include "tokenizer/normalizer.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace quarvelo::ner {
namespace {

using nlohmann::json;

// Gives an empty string when there is no usable type, which add_steps then reports by printing the
// whole configuration.
std::string type_of(const json& config) {
  if (!config.is_object() || !config.contains("type") || !config["type"].is_string()) return "";
  return config["type"].get<std::string>();
}

// A missing key and an explicit null both mean the fallback.
bool flag(const json& config, const char* key, bool fallback) {
  if (!config.contains(key) || config[key].is_null()) return fallback;
  return config[key].get<bool>();
}

// The pattern must not be empty: find would keep returning the same offset and the loop would not
// end. add_steps sends empty patterns to the regex step instead.
std::string replace_all_literal(std::string_view text, std::string_view pattern, std::string_view content) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, from)) {
    out.append(text.substr(from, at - from));
    out.append(content);
    from = at + pattern.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string replace_all_regex(std::string_view text, const OnigRegex& regex, std::string_view content) {
  // An empty text stays empty even when the regex matches the empty string, so no content is
  // inserted into it.
  if (text.empty()) return std::string(text);
  std::string out;
  std::size_t from = 0;
  // Matches come in ascending order without overlap, so each gap between them is copied exactly
  // once.
  for (const auto& [begin, end] : find_all(regex, text)) {
    out.append(text.substr(from, begin - from));
    out.append(content);
    from = end;
  }
  out.append(text.substr(from));
  return out;
}

std::string strip(std::string_view text, bool left, bool right) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  if (left) {
    while (begin < end) {
      const auto [c, length] = code_point_at(text, begin);
      if (!is_white_space(c)) break;
      begin += length;
    }
  }
  if (right) {
    // If the left pass consumed everything, end already equals begin and the result is empty.
    while (end > begin) {
      const auto [c, length] = code_point_before(text, end);
      if (!is_white_space(c)) break;
      end -= length;
    }
  }
  return std::string(text.substr(begin, end - begin));
}

// Each character on its own, with its full lower-case mapping and no context (so a final capital
// sigma becomes the ordinary small sigma), as the tokenizer library lowercases.
std::string lowercase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = code_point_at(text, at);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    } else {
      // Two units, because a character above U+FFFF needs a surrogate pair in UTF-16.
      UChar source[2];
      int32_t source_length = 0;
      U16_APPEND_UNSAFE(source, source_length, c);
      // One character can lower to several: U+0130 becomes i followed by U+0307.
      UChar lowered[8];
      UErrorCode status = U_ZERO_ERROR;
      const int32_t n = u_strToLower(lowered, 8, source, source_length, "", &status);
      if (U_FAILURE(status)) {
        out.append(text.substr(at, length));
      } else {
        // Appends to out. An ill-formed sequence was read as U+FFFD, so it comes out as that
        // character's three bytes and not as the original ones.
        icu::UnicodeString(lowered, n).toUTF8String(out);
      }
    }
    at += length;
  }
  return out;
}

// Falls back to the unchanged text when ICU reports a failure, so the caller gets no sign of it.
std::string nfkc(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* form = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return std::string(text);
  const auto source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  const icu::UnicodeString normalized = form->normalize(source, status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out;
  normalized.toUTF8String(out);
  return out;
}

}  // namespace

// Requires at < text.size(). Returns the character and the bytes it takes: for a two-byte U+00E9
// that is {0xE9, 2}. Ill-formed input gives U+FFFD with a length of at least 1, so loops that add
// the length keep advancing.
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t at) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  auto i = static_cast<int32_t>(at);
  UChar32 c = 0;
  U8_NEXT(s, i, static_cast<int32_t>(text.size()), c);
  if (c < 0) c = 0xFFFD;
  return {static_cast<char32_t>(c), static_cast<std::size_t>(i) - at};
}

// The mirror of code_point_at: reads the character that ends just before end, which must be
// greater than 0.
std::pair<char32_t, std::size_t> code_point_before(std::string_view text, std::size_t end) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  auto i = static_cast<int32_t>(end);
  UChar32 c = 0;
  U8_PREV(s, 0, i, c);
  if (c < 0) c = 0xFFFD;
  return {static_cast<char32_t>(c), end - static_cast<std::size_t>(i)};
}

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

// Letters, joiners, combining marks, decimal digits and connector punctuation count, so "_" is a
// word character and "-" is not.
bool is_word_char(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) || u_hasBinaryProperty(cp, UCHAR_JOIN_CONTROL)) return true;
  const auto mask = U_GET_GC_MASK(cp);
  return (mask & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

std::vector<std::pair<std::size_t, std::size_t>> find_all(const OnigRegex& regex, std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> matches;
  std::size_t from = 0;
  std::optional<std::size_t> last_match_end;
  while (from <= text.size()) {
    const auto match = regex.find(text, from);
    if (!match) break;
    const auto [begin, end] = *match;
    // An empty match right where the previous match ended is not counted. With a* on "ab" the
    // matches are (0, 1) and (2, 2); the empty one at 1 is dropped.
    if (begin == end && last_match_end == end) {
      // Steps over a whole character so that the next search does not begin inside one. At the end
      // of the text the extra 1 pushes from past the size and ends the loop.
      from += from < text.size() ? code_point_at(text, from).second : 1;
      continue;
    }
    from = end;
    last_match_end = end;
    matches.emplace_back(begin, end);
  }
  return matches;
}

std::expected<Normalizer, std::string> Normalizer::from_json(const json& config) {
  Normalizer normalizer;
  // A null configuration is valid and gives no steps, so apply returns its input unchanged.
  if (config.is_null()) return normalizer;
  auto added = add_steps(config, normalizer.steps_);
  if (!added) return std::unexpected(added.error());
  return normalizer;
}

// Appends to steps in the order of application. On an error the steps added so far remain in the
// list; from_json discards them with the normalizer.
std::expected<void, std::string> Normalizer::add_steps(const json& config, std::vector<Step>& steps) {
  const std::string type = type_of(config);
  if (type == "Sequence") {
    if (!config.contains("normalizers") || !config["normalizers"].is_array()) {
      return std::unexpected("normalizzatore Sequence senza elenco \"normalizers\"");
    }
    for (const auto& inner : config["normalizers"]) {
      auto added = add_steps(inner, steps);
      if (!added) return added;
    }
    return {};
  }
  if (type == "Precompiled") {
    // type_of returned a name, so config is known to be an object here, which value() requires. A
    // missing key yields null and fails the string check below.
    const auto& charsmap = config.value("precompiled_charsmap", json());
    if (!charsmap.is_string()) return std::unexpected("normalizzatore Precompiled senza precompiled_charsmap");
    auto bytes = decode_base64(charsmap.get<std::string>());
    if (!bytes) return std::unexpected(fmt::format("precompiled_charsmap: {}", bytes.error()));
    auto map = PrecompiledCharsmap::parse(*bytes);
    if (!map) return std::unexpected(map.error());
    // Held through a shared pointer to const, so copies of the step share one parsed map.
    steps.emplace_back(Precompiled{std::make_shared<const PrecompiledCharsmap>(std::move(*map))});
    return {};
  }
  if (type == "Replace") {
    const auto& pattern = config.value("pattern", json());
    const std::string content = config.value("content", std::string());
    if (pattern.is_object() && pattern.contains("String") && pattern["String"].is_string() &&
        !pattern["String"].get<std::string>().empty()) {
      steps.emplace_back(ReplaceText{pattern["String"].get<std::string>(), content});
      return {};
    }
    // Stays empty for an empty "String" pattern, which then compiles as an empty regex and matches
    // at every character boundary: with content "-", "ab" becomes "-a-b-".
    std::string source;
    if (pattern.is_object() && pattern.contains("Regex") && pattern["Regex"].is_string()) {
      source = pattern["Regex"].get<std::string>();
    } else if (!(pattern.is_object() && pattern.contains("String") && pattern["String"].is_string())) {
      return std::unexpected("normalizzatore Replace senza modello String o Regex");
    }
    auto regex = OnigRegex::compile(source);
    if (!regex) return std::unexpected(fmt::format("espressione regolare {:?} non valida: {}", source, regex.error()));
    steps.emplace_back(ReplaceRegex{std::make_shared<const OnigRegex>(std::move(*regex)), content});
    return {};
  }
  if (type == "Strip") {
    steps.emplace_back(Strip{flag(config, "strip_left", true), flag(config, "strip_right", true)});
    return {};
  }
  if (type == "Lowercase") {
    steps.emplace_back(Lowercase{});
    return {};
  }
  if (type == "NFKC") {
    steps.emplace_back(Nfkc{});
    return {};
  }
  return std::unexpected(fmt::format("normalizzatore non supportato: {}", type.empty() ? config.dump() : type));
}

std::string Normalizer::apply_step(const Step& step, std::string text) {
  // Each step type needs its own branch: one added to Step without a branch here would leave the
  // lambda without a returned string.
  return std::visit(
      [&](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, Precompiled>) return s.map->normalize(text);
        if constexpr (std::is_same_v<S, ReplaceText>) return replace_all_literal(text, s.pattern, s.content);
        if constexpr (std::is_same_v<S, ReplaceRegex>) return replace_all_regex(text, *s.regex, s.content);
        if constexpr (std::is_same_v<S, Strip>) return strip(text, s.left, s.right);
        if constexpr (std::is_same_v<S, Lowercase>) return lowercase(text);
        if constexpr (std::is_same_v<S, Nfkc>) return nfkc(text);
      },
      step);
}

std::string Normalizer::apply(std::string_view text) const {
  std::string out(text);
  // Order matters: a replacement placed after lowercasing has to be written for lower-case text.
  for (const auto& step : steps_) out = apply_step(step, std::move(out));
  return out;
}

}  // namespace quarvelo::ner
