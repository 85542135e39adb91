#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "onig_regex.hpp"
#include "tokenizer/precompiled_charsmap.hpp"

namespace quarvelo::ner {

// The normalizer of a tokenizer.json, flattened into its steps: Precompiled, Replace, Strip,
// Lowercase and NFKC, in any Sequence. Anything else is refused when the file is read.
class Normalizer {
 public:
  // `config` is the file's "normalizer" value (null for none).
  static std::expected<Normalizer, std::string> from_json(const nlohmann::json& config);

  std::string apply(std::string_view text) const;
  bool empty() const { return steps_.empty(); }

 private:
  struct Precompiled {
    std::shared_ptr<const PrecompiledCharsmap> map;
  };
  struct ReplaceText {
    std::string pattern;
    std::string content;
  };
  struct ReplaceRegex {
    std::shared_ptr<const OnigRegex> regex;
    std::string content;
  };
  struct Strip {
    bool left = false;
    bool right = false;
  };
  struct Lowercase {};
  struct Nfkc {};
  using Step = std::variant<Precompiled, ReplaceText, ReplaceRegex, Strip, Lowercase, Nfkc>;

  static std::expected<void, std::string> add_steps(const nlohmann::json& config, std::vector<Step>& steps);
  static std::string apply_step(const Step& step, std::string text);

  std::vector<Step> steps_;
};

// The matches of `regex` in `text`, left to right, as the tokenizer library enumerates them: an
// empty match directly after the previous match is skipped.
std::vector<std::pair<std::size_t, std::size_t>> find_all(const OnigRegex& regex, std::string_view text);

// Unicode helpers shared by the tokenizer steps.
bool is_white_space(char32_t c);
// True for a character of the regular-expression class \w (letters, marks, decimal digits,
// connector punctuation, join controls).
bool is_word_char(char32_t c);
// The code point starting at `text[at]` and its length in bytes (valid UTF-8 expected).
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t at);
// The code point ending just before `text[end]` and its length in bytes.
std::pair<char32_t, std::size_t> code_point_before(std::string_view text, std::size_t end);

}  // namespace quarvelo::ner
