/*
 * Reads localities out of tokenised page lines: after a postcode on the same line, in the cell to
 * its right or on the line below, and from any token a caller points at. npa_locality_at trusts
 * place names and the register first and falls back on the shape of the words, through
 * locality_variant_after_npa and locality_extent. The other readers extend a locality already
 * found, list the ones that follow it, or store its keys. Extents are half-open token ranges,
 * while the continuation, suffix and anchor functions give counts of tokens. State is kept solely
 * in the AnchoredLocalities the caller passes in.
 */
#include "quarvelo/detection-core/address_localities.hpp"

#include <algorithm>
#include <array>

#include "generated/word_lists.hpp"
#include "indirizzi/address_lexicon.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/address_streets.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/locality_lookup.hpp"
#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/word_tests.hpp"
#include "quarvelo/detection-core/year_context.hpp"

namespace quarvelo {
namespace {

// A locality read from capitalised words holds at most three of them and two particles.
constexpr std::size_t MAX_LOCALITY_WORDS = 3;
constexpr std::size_t MAX_LOCALITY_PARTICLES = 2;
// The words after a postcode that the register match and the year test look at.
constexpr std::size_t MAX_WORDS_AFTER_NPA = 3;
constexpr std::size_t MAX_YEAR_CONTEXT = 4;
// The name words before a house number that may hold the street word of a made-up postcode.
constexpr std::size_t MAX_STREET_WORDS_BACK = 6;
constexpr std::size_t MAX_LIST_LOCALITIES = 4;
constexpr std::size_t MAX_CAPITALISED_CELL_TOKENS = 5;

// Postcodes and years overlap in this range, both ends included: 1950 can be either, so
// lets_variant_follow asks for stronger evidence here.
bool is_year_like(std::uint32_t n) { return n >= 1900 && n <= 2100; }

// Returns views, not copies, so the text behind the tokens must outlive the result. A start past
// the last token gives an empty list, which lets callers pass g + 1 without a check.
std::vector<std::string_view> token_texts(std::span<const LineToken> tokens, std::size_t from, std::size_t limit) {
  std::vector<std::string_view> texts;
  for (std::size_t i = from; i < tokens.size() && texts.size() < limit; ++i) texts.push_back(tokens[i].text);
  return texts;
}

// False for the first token, which has nothing before it; the test on i also keeps i - 1 from
// wrapping.
bool cut_apart(std::span<const PageWord* const> words, std::span<const LineToken> tokens, std::size_t i) {
  return i > 0 && wide_gap_between(words, tokens, i - 1, i);
}

// Tokens split from one page word share its word_index. An index past the end gives false, so
// callers can probe a + 1 or name + run without a bounds check of their own.
bool same_word(std::span<const LineToken> tokens, std::size_t i, std::size_t j) {
  return i < tokens.size() && j < tokens.size() && tokens[i].word_index == tokens[j].word_index;
}

bool is_locality_word_at(std::span<const LineToken> tokens, std::size_t i) {
  return i < tokens.size() && is_locality_word(tokens[i].text);
}

bool is_locality_particle_at(std::span<const LineToken> tokens, std::size_t i) {
  return i < tokens.size() && is_locality_particle(tokens[i].text);
}

// A number not in the register counts as a postcode when it follows a house number that follows a
// street (Bahnhofstrasse 12, 1001 Musterdorf).
bool follows_street_with_number(std::span<const LineToken> tokens, std::size_t npa) {
  // Needs at least a name and a number before the postcode. The walk then goes back from the
  // number over at most six name words and gives up at the first token that is not one, so a
  // street word further left, beyond a date or another number, does not count.
  if (npa < 2 || !is_bare_house_number(tokens[npa - 1].text)) return false;
  const std::size_t number = npa - 1;
  for (std::size_t i = number; i-- > 0 && number - i <= MAX_STREET_WORDS_BACK;) {
    if (!is_name_word(tokens[i].text)) break;
    if (is_street_word(tokens[i].text) || has_street_suffix(tokens[i].text)) return true;
  }
  return false;
}

// The token before a postcode that lets a capitalised word after it be read as its locality.
bool lets_variant_follow(std::span<const LineToken> tokens, std::size_t npa, std::uint32_t value) {
  // With nothing before it, a number such as 8001 may open an address, but 1950 may not, since it
  // could just as well be a year.
  if (npa == 0) return !is_year_like(value);
  const std::string_view before = tokens[npa - 1].text;
  const std::string key = trim_brackets(before);
  // The year range accepts fewer links: "in", "en", "a" and a plain separator are left out because
  // they also stand before dates, as in "in 1950".
  if (is_year_like(value)) return is_bare_house_number(before) || key == "\u00e0" || key == "au";
  return ends_with_separator(before) || is_bare_house_number(before) || key == "a" || key == "\u00e0" || key == "in" ||
         key == "en" || key == "au";
}

// A token that ends the capitalised reading of a cell.
bool stops_capitalised_reading(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                               std::size_t i) {
  const std::string_view t = tokens[i].text;
  // A wide gap means that the next token belongs to another column, so nothing after it can be
  // part of this name.
  if (cut_apart(words, tokens, i) && i > 0) return true;
  if (t.find('@') != std::string_view::npos ||
      any_char(t, [](char32_t c) { return is_ascii_digit(c) || is_numeric(c); })) {
    return true;
  }
  if (t.ends_with(':') || t == "|") return true;
  if (i > 0 && starts_with_lower(t)) {
    // A lower-case word stays only as a particle leading to a name or to a second particle. The
    // first token is exempt here because capitalised_reading has already required a capital.
    const bool particle_before_name =
        is_locality_particle(t) && (is_locality_word_at(tokens, i + 1) || is_locality_particle_at(tokens, i + 1));
    return !particle_before_name;
  }
  return false;
}

// The locality of a cell read from its capitalised words, up to five; 0 when the first is refused.
std::size_t capitalised_reading(const PageLine& cell, std::span<const LineToken> tokens) {
  if (tokens.empty() || !starts_with_upper(tokens[0].text)) return 0;
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < tokens[0].text.size();)
    if (is_letter(next_char(tokens[0].text, pos))) ++letters;
  // In a cell of one or two tokens the first must have three letters, so a lone "VD" gives 0. A
  // longer cell may open with a shorter word.
  if (tokens.size() <= 2 && letters < 3) return 0;
  std::size_t taken = 0;
  while (taken < tokens.size() && taken < MAX_CAPITALISED_CELL_TOKENS &&
         !stops_capitalised_reading(cell.words, tokens, taken)) {
    ++taken;
  }
  return taken;
}

// The locality of a postcode outside the register named by the first words of a cell.
std::size_t name_lookup(std::span<const LineToken> tokens) {
  // Tries the longest name first, so that a one-word name does not hide a longer one that begins
  // with it. A canton code right after the name is counted too: a two-word name followed by VD
  // gives 3.
  for (std::size_t n = MAX_WORDS_AFTER_NPA; n >= 1; --n) {
    if (names_locality(tokens, n)) return n < tokens.size() && is_canton_code(tokens[n].text) ? n + 1 : n;
  }
  return 0;
}

}  // namespace

// For each possible postcode the steps run from strong to weak evidence: the year test, place
// names and register, then the capitalised variant. An anchor holds the postcode's token, the
// count of locality tokens after it, and true when the variant reading produced it.
std::vector<NpaAnchor> npa_locality_at(const PageLine& line, std::span<const LineToken> tokens) {
  std::vector<NpaAnchor> anchors;
  for (std::size_t g = 0; g < tokens.size(); ++g) {
    const std::string_view raw = tokens[g].text;
    if (!parse_postcode(trim_edge_punctuation(raw))) continue;
    const std::optional<std::string_view> previous =
        g > 0 ? std::optional<std::string_view>(tokens[g - 1].text) : std::nullopt;
    const std::vector<std::string_view> after = token_texts(tokens, g + 1, MAX_YEAR_CONTEXT);
    if (is_year_context(previous, raw, after)) continue;

    std::size_t n = 0;
    // Goes from three words down and keeps the first count that fits, hence the longest.
    for (std::size_t k = MAX_WORDS_AFTER_NPA; k >= 1 && n == 0; --k)
      if (npa_followed_by_locality(tokens, g, k)) n = k;
    // Takes in a canton code after the name: in "1200 Genève GE" with g = 0, n goes from 1 to 2.
    if (n != 0 && g + n + 1 < tokens.size() && is_canton_code(tokens[g + n + 1].text)) ++n;
    const std::optional<std::uint16_t> value = parse_npa(raw);
    if (value) {
      // The register match can only lengthen the reading; a shorter match leaves n as it was.
      const WordMatch m = match_npa_locality(*value, token_texts(tokens, g + 1, MAX_WORDS_AFTER_NPA));
      if (m.matched && m.count > n) n = m.count;
    }
    if (n != 0) {
      anchors.push_back({g, n, false});
      continue;
    }

    // From here on only the look of the words speaks for a locality, so the number must parse as
    // it stands and must not end with a separator, which would part it from the next word.
    if (!value || ends_with_separator(raw)) continue;
    if (!npa_in_register(*value) && !follows_street_with_number(tokens, g)) continue;
    if (!lets_variant_follow(tokens, g, *value)) continue;
    // The end is exclusive and counted from the line's start. With the postcode at 2 and an end of
    // 5, the locality is tokens 3 and 4, and 5 - 2 - 1 gives 2.
    if (const std::optional<std::size_t> end = locality_variant_after_npa(line, tokens, g + 1)) {
      anchors.push_back({g, *end - g - 1, true});
    }
  }
  return anchors;
}

std::optional<std::size_t> locality_variant_after_npa(const PageLine& line, std::span<const LineToken> tokens,
                                                      std::size_t start) {
  if (start >= tokens.size()) return std::nullopt;
  const LocalityExtent extent = locality_extent(line.words, tokens, start);
  if (extent.verdict != LocalityVerdict::Accepted) return std::nullopt;
  std::size_t letters = 0;
  const std::string_view first = trim_edge_punctuation(tokens[start].text);
  for (std::size_t pos = 0; pos < first.size();)
    if (is_letter(next_char(first, pos))) ++letters;
  // A first word of one or two letters is too short to name a place here; a bare canton code would
  // otherwise pass as one.
  if (letters <= 2) return std::nullopt;

  std::size_t end = extent.end;
  // Cuts the extent at the first address function word: for an extent of 3 to 6 with such a word
  // at 5, the end becomes 5. A function word in first place leaves nothing, and the reading fails.
  for (std::size_t i = start; i < extent.end; ++i) {
    if (is_address_function_word(trim_brackets(tokens[i].text))) {
      end = i;
      break;
    }
  }
  // Past this test the range holds at least one token, so end - 1 cannot fall below start.
  // Particles left hanging at the end by the cut are then dropped.
  if (end == start) return std::nullopt;
  while (end - 1 > start && is_locality_particle(tokens[end - 1].text)) --end;
  // After a cut, the token at end is the function word or a dropped particle, so looking for a
  // canton code there would be pointless.
  if (end != extent.end) return end;
  if (end < tokens.size() && !ends_with_separator(tokens[end - 1].text) &&
      close_canton_code(line, tokens, end, tokens[end].text)) {
    return end + 1;
  }
  return end;
}

// Walks right from start and moves end only when a locality word is taken. Particles and a slash
// are stepped over on trust, so one that leads to no name stays outside the extent. The verdict
// tells an empty reading (None) from a single word that looks like ordinary vocabulary (Refused).
LocalityExtent locality_extent(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                               std::size_t start) {
  std::size_t capitalised = 0, particles = 0, end = start;
  for (std::size_t i = start; i < tokens.size(); ++i) {
    if (i > start && cut_apart(words, tokens, i)) break;
    const std::string_view t = tokens[i].text;
    if (t == "/" && i > start && capitalised >= 1 && capitalised <= 2 && is_locality_word_at(tokens, i + 1)) continue;
    if (is_locality_word(t)) {
      if (capitalised == MAX_LOCALITY_WORDS) break;
      ++capitalised;
      end = i + 1;
      // The separator belongs to the word just taken, so the word is kept and the walk stops after
      // it. "St." has two letters without its stop and goes on if a token follows; "Bern." has
      // four and ends the locality.
      if (ends_with_separator(t)) break;
      // A full stop ends the locality unless it closes an abbreviation (St. Gallen).
      if (t.ends_with('.') && !(char_count(trim_edge_punctuation(t)) <= 3 && i + 1 < tokens.size())) break;
      continue;
    }
    // A particle needs room for one more name word, so it is tried only while at most two have
    // been taken, and it must stand close to the name after it.
    if (i > start && capitalised <= 2 && is_locality_word_at(tokens, i + 1)) {
      if (particles == MAX_LOCALITY_PARTICLES) break;
      if (is_locality_particle(t) && !wide_gap_between(words, tokens, i, i + 1)) {
        ++particles;
        continue;
      }
    }
    break;
  }
  // The register knows names with lower-case words inside (Brè sopra Lugano, Riva San Vitale).
  if (end > start) {
    // The register gets up to three tokens from start and may push the end further right, never
    // left. A separator after the last word read blocks this. A longer register name is accepted
    // at once, without the common-noun test below.
    const std::size_t reach = std::min(tokens.size() - start, MAX_LOCALITY_WORDS);
    const std::size_t known = lookup_locality(tokens.subspan(start, reach));
    if (start + known > end && !ends_with_separator(tokens[end - 1].text))
      return {start, start + known, LocalityVerdict::Accepted};
  }
  if (end == start) return {start, end, LocalityVerdict::None};
  // Only a one-word reading can be refused, because a capitalised common noun looks just like a
  // place name. Two or more words are accepted as they are.
  if (capitalised == 1 && end == start + 1) {
    const std::string_view t = tokens[start].text;
    if (!looks_like_common_noun(t) && !is_address_function_word(trim_brackets(t))) {
      return {start, end, LocalityVerdict::Accepted};
    }
    const std::string key = locality_key(t);
    // Finds names that the list holds with their canton attached, by adding each lower-case code
    // to the key. The binary search needs LOCALITY_NAMES to be sorted. The test for an empty key
    // below keeps a bare canton code from counting as a name.
    const bool with_canton = std::ranges::any_of(CANTON_CODES, [&](std::string_view canton) {
      return std::ranges::binary_search(LOCALITY_NAMES, key + to_lower_full(canton));
    });
    const bool known = in_locality_list(trim_edge_punctuation(t)) || (!key.empty() && with_canton);
    return {start, end, known ? LocalityVerdict::Accepted : LocalityVerdict::Refused};
  }
  return {start, end, LocalityVerdict::Accepted};
}

// Gives how many tokens from index on still belong to the locality that ends just before it, or 0.
// Everything added must come from the same page word as the locality's last token.
std::size_t locality_continuation(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                  std::size_t index) {
  if (index == 0 || index >= tokens.size() || ends_with_separator(tokens[index - 1].text)) return 0;
  const std::size_t before = index - 1;
  std::size_t end = index;
  if (is_locality_particle(tokens[index].text) && same_word(tokens, index, before)) {
    std::size_t name = index + 1;
    if (is_locality_particle_at(tokens, name) && same_word(tokens, name, before) &&
        !wide_gap_between(words, tokens, index, name)) {
      ++name;
    }
    if (is_locality_word_at(tokens, name) && same_word(tokens, name, before) && !cut_apart(words, tokens, name)) {
      // Offers up to four tokens to the register and takes what it recognises. With a particle at
      // 3 and a name at 4 of which one token is known, the end is 5 and the result 2. With no
      // match the particle is not taken either.
      std::size_t run = 1;
      while (run < 4 && same_word(tokens, name + run, before) && !cut_apart(words, tokens, name + run)) ++run;
      std::array<std::string_view, 4> texts{};
      for (std::size_t i = 0; i < run; ++i) texts[i] = tokens[name + i].text;
      const std::size_t recognised = lookup_locality(std::span<const std::string_view>(texts).first(run));
      if (recognised > 0) end = name + recognised;
    }
  }
  // A district number written with the locality (Zürich 1, Genève 3).
  if (end < tokens.size() && same_word(tokens, end, before) && !cut_apart(words, tokens, end)) {
    const std::string_view t = trim_edge_punctuation(tokens[end].text);
    const bool district =
        !t.empty() && t.size() <= 2 && std::ranges::all_of(t, [](char c) { return c >= '0' && c <= '9'; });
    // The one or two digits must close the text: a separator, the end of the line or a wide gap
    // has to follow. Otherwise the number may belong to the words after it, and it is left out.
    if (district && (ends_with_separator(tokens[end].text) || end + 1 == tokens.size() ||
                     wide_gap_between(words, tokens, end, end + 1))) {
      ++end;
    }
  }
  return end - index;
}

std::size_t locality_suffix(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                            std::size_t index) {
  if (index == 0 || index > tokens.size()) return 0;
  const std::size_t p = index - 1;
  if (ends_with_separator(tokens[p].text)) return 0;
  std::size_t a = index;
  // When the locality read so far ends on a particle, the name that the particle leads to is taken
  // first; the dash and parenthesis steps then start after it.
  if (in_list(lists::locality_particles, trim_brackets(tokens[p].text)) && same_word(tokens, index, p) &&
      is_locality_word_at(tokens, index)) {
    a = index + 1;
  }
  const auto joined_to_previous = [&](std::size_t i) {
    return same_word(tokens, i, p) && !cut_apart(words, tokens, i);
  };
  if (joined_to_previous(a)) {
    const std::string_view t = tokens[a].text;
    const bool dash = t == "-" || t == "/" || t == "\u2013";
    // Takes a second name after a dash or slash, and a third directly after that unless a
    // separator closes the second. For "Biel / Bienne" in one page word with index 1, a goes from
    // 1 to 3 and the result is 2.
    if (dash && joined_to_previous(a + 1) && is_locality_word_at(tokens, a + 1)) {
      const bool third =
          joined_to_previous(a + 2) && is_locality_word_at(tokens, a + 2) && !ends_with_separator(tokens[a + 1].text);
      a += third ? 3 : 2;
    }
  }
  // A place in parentheses after the locality (1945 Les Moulins VS (Liddes)) belongs to it however the
  // text layer cuts the line into words: many write each word on its own.
  if (a < tokens.size() && !cut_apart(words, tokens, a)) {
    const std::string_view t = trim_end_ascii(tokens[a].text, ",.;");
    std::size_t letters = 0;
    for (std::size_t pos = 0; pos < t.size();)
      if (is_letter(next_char(t, pos))) ++letters;
    // Closing punctuation is trimmed first, so "(Liddes)," still counts. More than two letters are
    // required, which keeps out a canton code such as "(VS)".
    if (t.starts_with('(') && t.ends_with(')') && !has_ascii_digit(t) && letters > 2) ++a;
  }
  return a - index;
}

// Each item needs a conjunction or a separator before it. For "Bern, Zürich und Basel" with start
// 1, Zürich passes because of the comma and Basel because of "und". Refused extents are listed as
// well, so callers must look at the verdict.
std::vector<LocalityExtent> locality_list_at(std::span<const PageWord* const> words, std::span<const LineToken> tokens,
                                             std::size_t start) {
  std::vector<LocalityExtent> list;
  std::size_t c = start;
  while (list.size() < MAX_LIST_LOCALITIES && c < tokens.size()) {
    const std::string key = trim_brackets(tokens[c].text);
    const bool conjunction = key == "e" || key == "y" || key == "et" || key == "ed" || key == "und";
    if (conjunction) {
      ++c;
    } else if (c == 0 || !ends_with_separator(tokens[c - 1].text)) {
      break;
    }
    if (c >= tokens.size() || cut_apart(words, tokens, c)) break;
    const LocalityExtent extent = locality_extent(words, tokens, c);
    // A verdict other than None implies an end beyond c, so the loop moves forward on each round.
    if (extent.verdict == LocalityVerdict::None) break;
    list.push_back(extent);
    c = extent.end;
  }
  return list;
}

// Tries the cell to the right before the line below, and the first candidate that yields tokens
// wins, even if the line below would match the register. With a separator after the postcode, only
// a register match counts.
LocalityHit locality_for_npa(std::span<const PageLine> lines, std::size_t index, std::uint16_t npa,
                             bool allow_variant_below, bool npa_ends_with_separator) {
  if (index >= lines.size()) return {};
  const std::optional<std::size_t> right = cell_to_the_right(lines, index);
  const std::optional<std::size_t> below = next_line_below(lines, index, true);
  const std::array<std::pair<std::optional<std::size_t>, bool>, 2> candidates{{{right, true}, {below, false}}};
  for (const auto& [candidate, is_right_cell] : candidates) {
    if (!candidate || *candidate >= lines.size()) continue;
    const PageLine& cell = lines[*candidate];
    const std::vector<LineToken> tokens = line_tokens(cell.words);
    const WordMatch m = match_npa_locality(npa, token_texts(tokens, 0, MAX_WORDS_AFTER_NPA));
    if (m.matched) return {*candidate, m.count, LocalityHitKind::Register};

    // For a postcode in the register a name alone is not enough: match_npa_locality has just
    // failed, so the name belongs to no locality known for that number.
    const auto by_name = [&]() -> std::size_t { return npa_in_register(npa) ? 0 : name_lookup(tokens); };
    std::size_t taken = 0;
    if (!is_right_cell) {
      // On the line below, words are weaker evidence, so the caller has to allow this reading. The
      // looser capitalised reading is kept for a right-hand cell whose postcode line also holds a
      // street.
      if (allow_variant_below && !npa_ends_with_separator) taken = by_name();
    } else if (street_line_at(lines, index).found) {
      if (!npa_ends_with_separator) {
        taken = capitalised_reading(cell, tokens);
        if (taken == 0) taken = by_name();
      }
    } else if (!npa_ends_with_separator) {
      taken = by_name();
    }
    if (taken > 0) return {*candidate, taken, LocalityHitKind::Other};
  }
  return {};
}

void remember_locality_keys(AnchoredLocalities& memory, std::span<const PageWord* const> words,
                            std::span<const LineToken> tokens, std::size_t start, std::size_t end) {
  end = std::min(end, tokens.size());
  // Must come before the subtraction in the loop below, where an end smaller than start would wrap
  // around.
  if (start >= end) return;
  while (end - start > 1 && !any_char(tokens[end - 1].text, is_alphanumeric)) --end;
  std::vector<std::string> keys = token_keys(tokens.subspan(start, end - start));
  // Drops the canton so that "Sion VS" is stored as "sion" and can match a mention without it. A
  // code standing alone is kept.
  if (keys.size() > 1 && is_canton_code(tokens[end - 1].text)) keys.pop_back();
  // A record with an empty key is not stored, because that key would stand for no word of the
  // name.
  if (keys.empty() || std::ranges::any_of(keys, [](const std::string& k) { return k.empty(); })) return;
  AnchoredLocality record{words.empty() ? PageIndex{0} : words.front()->page, std::move(keys)};
  if (std::ranges::find(memory, record) == memory.end()) memory.push_back(std::move(record));
}

// Gives one key per token, empty ones included, so key i belongs to token i.
std::vector<std::string> token_keys(std::span<const LineToken> tokens) {
  std::vector<std::string> keys;
  keys.reserve(tokens.size());
  for (const LineToken& t : tokens) keys.push_back(to_lower_full(trim_edge_punctuation(t.text)));
  return keys;
}

}  // namespace quarvelo
