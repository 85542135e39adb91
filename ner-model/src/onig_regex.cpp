/*
 * Compiles Oniguruma patterns and searches UTF-8 text with them, turning the library's codes into
 * standard types. compile makes sure the library is initialised before its first pattern.
 */
#include "onig_regex.hpp"

#include <mutex>

namespace quarvelo::ner {
namespace {

struct RegionFree {
  // The 1 frees the region itself along with its arrays.
  void operator()(OnigRegion* region) const { onig_region_free(region, 1); }
};

void initialise_oniguruma() {
  static std::once_flag once;
  // Threads arriving together wait here until the set-up is complete.
  std::call_once(once, [] {
    OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
    onig_initialize(encodings, 1);
  });
}

}  // namespace

std::expected<OnigRegex, std::string> OnigRegex::compile(std::string_view pattern) {
  initialise_oniguruma();
  OnigRegexType* regex = nullptr;
  OnigErrorInfo info{};
  const auto* begin = reinterpret_cast<const OnigUChar*>(pattern.data());
  const int code =
      onig_new(&regex, begin, begin + pattern.size(), ONIG_OPTION_NONE, ONIG_ENCODING_UTF8, ONIG_SYNTAX_DEFAULT, &info);
  if (code != ONIG_NORMAL) {
    OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
    onig_error_code_to_str(message, code, &info);
    return std::unexpected(std::string(reinterpret_cast<const char*>(message)));
  }
  return OnigRegex(regex);
}

std::optional<std::pair<std::size_t, std::size_t>> OnigRegex::find(std::string_view text, std::size_t from) const {
  // `from` may equal the size, which searches the empty tail.
  if (from > text.size()) return std::nullopt;
  std::unique_ptr<OnigRegion, RegionFree> region(onig_region_new());
  const auto* begin = reinterpret_cast<const OnigUChar*>(text.data());
  const auto* end = begin + text.size();
  // The subject starts at `begin` even when the search starts later, so anchors and look-behind
  // see the earlier text and offsets count from its start.
  const int at = onig_search(regex_.get(), begin, end, begin + from, end, region.get(), ONIG_OPTION_NONE);
  // A negative result means no match or a failed search; both end as nullopt.
  if (at < 0 || region->num_regs < 1) return std::nullopt;
  return std::pair{static_cast<std::size_t>(region->beg[0]), static_cast<std::size_t>(region->end[0])};
}

}  // namespace quarvelo::ner
