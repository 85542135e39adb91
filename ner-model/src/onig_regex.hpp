#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Oniguruma would otherwise define UChar, which ICU defines too.
#define ONIG_ESCAPE_UCHAR_COLLISION
#include <oniguruma.h>

namespace quarvelo::ner {

// A compiled Oniguruma pattern over UTF-8 text (Ruby syntax, as the tokenizer files are written
// for). Searching is safe from several threads at once: each search has its own region.
class OnigRegex {
 public:
  // The compiled pattern, or Oniguruma's description of why it does not compile.
  static std::expected<OnigRegex, std::string> compile(std::string_view pattern);

  // The first match at or after byte `from` in `text`, as a byte range.
  std::optional<std::pair<std::size_t, std::size_t>> find(std::string_view text, std::size_t from) const;

 private:
  struct Free {
    void operator()(OnigRegexType* regex) const { onig_free(regex); }
  };
  explicit OnigRegex(OnigRegexType* regex) : regex_(regex) {}
  std::unique_ptr<OnigRegexType, Free> regex_;
};

}  // namespace quarvelo::ner
