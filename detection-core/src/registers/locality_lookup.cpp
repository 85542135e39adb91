#include "quarvelo/detection-core/locality_lookup.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "lexicon/built_once.hpp"
#include "quarvelo/detection-core/text_keys.hpp"

namespace quarvelo {
namespace {

// No register locality has more than five words, and every token used consumes at least one.
constexpr std::size_t MAX_LOCALITY_TOKENS = 5;

bool same_words(LocalityWords a, LocalityWords b) { return std::ranges::equal(a, b); }

// The first character of each of the first `count` words.
std::string initials(LocalityWords words, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i)
    if (!words[i].empty()) out.push_back(words[i].front());
  return out;
}

// A token as the matching reads it: trimmed (the full stop stays), its keys split at '-' and '/',
// and its whole key. Prepared once per token, so the many candidates of a first word share it.
struct PreparedToken {
  std::vector<std::string> words;
  std::string key;
  bool has_dot = false;
};

PreparedToken prepare(std::string_view token) {
  return {locality_words(token), locality_key(token), token.find('.') != std::string_view::npos};
}

WordMatch match_prepared_words(const PreparedToken& token, LocalityWords words) {
  const std::size_t n = words.size();
  if (n == 0) return {};
  const std::vector<std::string>& keys = token.words;
  if (keys.size() >= 2) {
    if (keys.size() > n || !std::equal(keys.begin(), keys.end(), words.begin())) return {};
    return {true, keys.size()};
  }
  const std::string& k = token.key;
  if (k.empty()) return {};
  if (k == words.front()) return {true, 1};
  if (!token.has_dot) return {};
  // An abbreviation: a shortened word (St. for st), or the initials of several words.
  if (k.size() < words.front().size() && words.front().starts_with(k)) return {true, 1};
  if (k.size() > 1 && initials(words, std::min(n, k.size())) == k) return {true, k.size()};
  return {};
}

// The tokens of a run, prepared on first need.
class PreparedRun {
 public:
  explicit PreparedRun(std::span<const std::string_view> tokens) : tokens_(tokens), prepared_(tokens.size()) {}
  std::size_t size() const { return tokens_.size(); }
  const PreparedToken& operator[](std::size_t i) {
    if (!prepared_[i]) prepared_[i] = prepare(trim_edge_punctuation_no_dot(tokens_[i]));
    return *prepared_[i];
  }

 private:
  std::span<const std::string_view> tokens_;
  std::vector<std::optional<PreparedToken>> prepared_;
};

WordMatch match_prepared_tokens(PreparedRun& tokens, LocalityWords locality) {
  const std::size_t m = locality.size();
  if (m == 0 || tokens.size() == 0) return {};
  const std::vector<std::string>& first = tokens[0].words;
  if (first.empty() || first.front() != locality.front()) return {};
  std::size_t used = 1;
  for (; used < first.size() && used < m; ++used)
    if (first[used] != locality[used]) return {false, 1};
  // The locality's words ran out first or together with the token's: whatever keys remain.
  if (used >= m) return {true, 1};
  std::size_t tokens_used = 1;
  for (std::size_t t = 1; t < tokens.size(); ++t) {
    const WordMatch w = match_prepared_words(tokens[t], locality.subspan(used));
    if (!w.matched) return {false, tokens_used};
    ++tokens_used;
    used += w.count;
    if (used >= m) return {true, tokens_used};
  }
  return {false, tokens_used};
}

}  // namespace

const LocalityIndex& locality_index() {
  return built_once<[] {
    LocalityIndex built;
    for (const NpaRegisterEntry& entry : NPA_REGISTER) {
      for (LocalityWords locality : entry.localities) {
        if (locality.empty()) continue;
        std::vector<LocalityWords>& list = built[locality.front()];
        if (std::ranges::none_of(list, [&](LocalityWords l) { return same_words(l, locality); })) {
          list.push_back(locality);
        }
      }
    }
    return built;
  }>();
}

WordMatch match_locality_words(std::string_view token, LocalityWords words) {
  return match_prepared_words(prepare(token), words);
}

WordMatch match_locality_tokens(std::span<const std::string_view> tokens, LocalityWords locality) {
  PreparedRun run(tokens);
  return match_prepared_tokens(run, locality);
}

std::size_t lookup_locality(std::span<const std::string_view> tokens) {
  // Tokens beyond the longest register locality are never read.
  PreparedRun run(tokens.first(std::min(tokens.size(), MAX_LOCALITY_TOKENS)));
  if (run.size() == 0 || run[0].words.empty()) return 0;
  const LocalityIndex& index = locality_index();
  const auto candidates = index.find(run[0].words.front());
  if (candidates == index.end()) return 0;
  std::size_t best = 0;
  for (LocalityWords locality : candidates->second) {
    const WordMatch m = match_prepared_tokens(run, locality);
    if (m.matched) best = std::max(best, m.count);
  }
  return best;
}

std::size_t lookup_locality(std::span<const LineToken> tokens) {
  std::array<std::string_view, MAX_LOCALITY_TOKENS> texts{};
  const std::size_t n = std::min(tokens.size(), texts.size());
  for (std::size_t i = 0; i < n; ++i) texts[i] = tokens[i].text;
  return lookup_locality(std::span<const std::string_view>(texts).first(n));
}

}  // namespace quarvelo
