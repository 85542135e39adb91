/*
 * Answers whether a number is a registered postcode, which localities belong to it and whether the
 * words after it name one of them. match_npa_locality finds the entry by binary search, tries each
 * of its localities through match_locality_entry, and turns to the one-letter misreading only when
 * none matched. is_locality puts a different question, whether a text is a locality name at all,
 * and needs no postcode. The binary searches rely on the register and the name lists being sorted.
 */
#include "quarvelo/detection-core/npa_register.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "generated/word_lists.hpp"
#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {

constinit const std::span<const std::string_view> AMBIGUOUS_LOCALITY_NAMES{lists::ambiguous_locality_names};
constinit const std::span<const std::string_view> CITY_EXONYMS{lists::city_exonyms};
constinit const std::span<const std::string_view> CANTON_CODES{lists::canton_codes};

namespace {

// A to Z, or from U+00C0 on a Unicode upper-case letter.
bool starts_with_upper_letter(std::string_view text) {
  if (text.empty()) return false;
  const char32_t c = first_char(text);
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_upper(c));
}

std::string joined_token_texts(std::span<const LineToken> tokens) {
  std::string text;
  for (const LineToken& t : tokens) {
    if (!text.empty()) text.push_back(' ');
    text += t.text;
  }
  return text;
}

// The keys must be in ascending byte order; in an unsorted list the search would miss names that
// are there.
bool in_sorted(std::span<const std::string_view> keys, std::string_view key) {
  return std::ranges::binary_search(keys, key);
}

// A place name after its postcode read with one letter wrong, missing or added, as a scan misreads it
// (Del&mont, Lausarne), from this many letters on.
constexpr std::size_t MIN_MISREAD_LOCALITY_LETTERS = 6;

// Whether the two keys differ by one letter changed, missing or added.
bool one_letter_apart(std::string_view a, std::string_view b) {
  // After the swap a is the shorter key, so a letter missing from one is the same case as a letter
  // added to the other.
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  // Every letter of a agreed: equal lengths mean identical keys, which is no misreading, and
  // otherwise b has one more letter at its end.
  if (i == a.size()) return a.size() != b.size();
  // Equal lengths skip the differing letter on both sides: lausarne and lausanne part at 5 and
  // both go on with "ne". With unequal lengths only b skips: lausane and lausanne part at 6,
  // leaving "e" and "e".
  const std::size_t skip_b = i + 1, skip_a = a.size() == b.size() ? i + 1 : i;
  return a.substr(skip_a) == b.substr(skip_b);
}

// The postcode's one-word locality that the word names with one letter misread.
bool misread_npa_locality(const NpaRegisterEntry& entry, std::string_view word) {
  // The minimum applies to the word as read, not to the register's name, so a six-letter reading
  // may still match a name of five or seven letters.
  const std::vector<std::string> parts = locality_words(word);
  if (parts.size() != 1 || parts.front().size() < MIN_MISREAD_LOCALITY_LETTERS) return false;
  return std::ranges::any_of(entry.localities, [&](LocalityWords locality) {
    return locality.size() == 1 && one_letter_apart(parts.front(), locality.front());
  });
}

}  // namespace

bool npa_in_register(std::uint16_t code) { return std::ranges::binary_search(NPA_CODES, code); }

// The search stops at the first entry whose code is not below the one sought, so the equality test
// tells a hit from the next higher postcode. The result points into NPA_REGISTER and is null for
// an unknown code.
const NpaRegisterEntry* npa_register_entry(std::uint16_t code) {
  const auto it = std::ranges::lower_bound(NPA_REGISTER, std::uint64_t{code}, {}, &NpaRegisterEntry::code);
  return it != NPA_REGISTER.end() && it->code == code ? &*it : nullptr;
}

// The first word alone decides whether there is a match; later words only raise the count, up to
// three. For the locality la chaux de fonds, the words "La" and "Chaux-de-Fonds" use one and then
// three of its words and give a count of 2.
WordMatch match_locality_entry(std::span<const std::string_view> words, LocalityWords locality) {
  if (locality.empty() || words.empty()) return {};
  const std::vector<std::string> parts = locality_words(words.front());
  if (parts.empty() || parts.front() != locality.front()) return {};
  // The first word's further parts consume the locality's next words while they agree.
  std::size_t used = 1;
  for (std::size_t k = 1; k < parts.size() && used < locality.size() && parts[k] == locality[used]; ++k) ++used;
  std::size_t count = 1;
  for (std::size_t w = 1; w < words.size() && w < 3; ++w) {
    // The subspan stays in range because a match never consumes more words than remain. Once the
    // name is used up the rest is empty and matches nothing, so only a canton code can still be
    // counted.
    const WordMatch m = match_locality_words(trim_edge_punctuation_no_dot(words[w]), locality.subspan(used));
    if (!m.matched) {
      // A canton code closes the name (Zürich ZH).
      if (in_list(lists::canton_codes, trim_edge_punctuation_no_dot(words[w]))) ++count;
      break;
    }
    ++count;
    used += m.count;
  }
  return {true, count};
}

WordMatch match_npa_locality(std::uint16_t code, std::span<const std::string_view> words) {
  // A lower-case word after the number is ordinary text, as in "3000 francs", and is refused
  // before the register is searched.
  if (words.empty() || !starts_with_upper_letter(trim_edge_punctuation_no_dot(words.front()))) return {};
  const NpaRegisterEntry* entry = npa_register_entry(code);
  if (entry == nullptr) return {};
  std::array<std::string_view, 3> trimmed{};
  const std::size_t n = std::min(words.size(), trimmed.size());
  for (std::size_t i = 0; i < n; ++i) trimmed[i] = trim_edge_punctuation_no_dot(words[i]);
  WordMatch best;
  for (LocalityWords locality : entry->localities) {
    const WordMatch m = match_locality_entry(std::span(trimmed).first(n), locality);
    // The match that takes the most words wins whatever the order of the entry, so a two-word name
    // beats a one-word name with the same beginning.
    if (m.matched && (!best.matched || m.count >= best.count)) best = m;
  }
  // The misreading covers one-word names only, so the count is 1, or 2 when a canton code follows.
  if (!best.matched && misread_npa_locality(*entry, trimmed[0])) {
    const bool canton = n > 1 && in_list(lists::canton_codes, trimmed[1]);
    best = {true, canton ? 2u : 1u};
  }
  return best;
}

// Takes the forms 8001, CH-8001 and +8001. It does not look at the register, so a caller that
// needs a real postcode must also ask npa_in_register.
std::optional<std::uint16_t> parse_npa(std::string_view text) {
  std::string_view t = trim_edge_punctuation(text);
  if (t.size() > 2 && t.starts_with("CH-")) t.remove_prefix(3);
  if (t.starts_with('+')) t.remove_prefix(1);
  // The limit is the largest value of the return type, on which the narrowing cast below relies.
  const std::optional<std::uint32_t> value = parse_ascii_digits(t, 0xFFFF);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

bool is_canton_code(std::string_view text) { return in_list(lists::canton_codes, trim_edge_punctuation(text)); }

bool npa_followed_by_locality(std::span<const LineToken> tokens, std::size_t npa_index, std::size_t n) {
  // The index is tested first and n is compared with what remains, because npa_index + 1 + n could
  // wrap round for a huge n.
  if (npa_index >= tokens.size() || n > tokens.size() - npa_index - 1) return false;
  return is_locality(joined_token_texts(tokens.subspan(npa_index + 1, n)));
}

bool names_locality(std::span<const LineToken> tokens, std::size_t n) {
  if (n > tokens.size()) return false;
  return is_locality(joined_token_texts(tokens.first(n)));
}

// The code must stand close to the token before it; the first token has no neighbour and passes on
// its text alone.
bool close_canton_code(const PageLine& line, std::span<const LineToken> tokens, std::size_t index,
                       std::string_view text) {
  if (!is_canton_code(text)) return false;
  return index == 0 || !wide_gap_between(line.words, tokens, index - 1, index);
}

// Names that stand only in AMBIGUOUS_LOCALITY_NAMES are refused here but accepted by is_locality,
// so the choice between the two functions decides how such words are treated.
bool in_locality_list(std::string_view text) {
  const std::string key = locality_key(text);
  if (key.empty()) return false;
  return in_sorted(LOCALITY_NAMES, key) || in_list(CITY_EXONYMS, key);
}

bool is_locality(std::string_view text) {
  // The key drops digits, so "8001 Zürich" would read as Zürich; no locality name begins with one.
  const std::size_t first = text.find_first_not_of(" ,;:([\"'");
  if (first != std::string_view::npos && text[first] >= '0' && text[first] <= '9') return false;
  if (in_locality_list(text)) return true;
  const std::string key = locality_key(text);
  return !key.empty() && in_sorted(AMBIGUOUS_LOCALITY_NAMES, key);
}

}  // namespace quarvelo
