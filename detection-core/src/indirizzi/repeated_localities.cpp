// A locality read after a postcode is personal data wherever else it stands on the page (in running
// text, in a signature): its further mentions, exact or in a looser form, are marked weakly. A key
// that occurs too often on the page is taken for an ordinary word. Two mentions name no one's
// address: a locality inside an authority's name (Bezirksgericht Baden, Tribunal d'arrondissement de
// Lausanne) and the place of writing before the date (Zürich, 3. März 2025).

#include <cmath>
#include <string>

#include "birth_dates/date_forms.hpp"
#include "generated/word_lists.hpp"
#include "indirizzi/address_rules.hpp"
#include "indirizzi/token_text.hpp"
#include "quarvelo/detection-core/address_streets.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/line_geometry.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/text_keys.hpp"
#include "quarvelo/detection-core/token_spans.hpp"
#include "quarvelo/detection-core/word_tests.hpp"

namespace quarvelo {
namespace {

using namespace address_reasons;

// Loose forms need a key of this many characters; a web address one of more.
constexpr std::size_t MIN_LOOSE_KEY_CHARS = 4;
constexpr std::size_t MIN_WEB_KEY_CHARS = 6;
// More mentions of one key on a page than this make it an ordinary word (a short key: the second).
constexpr std::size_t MAX_MENTIONS = 10;
constexpr std::size_t MAX_SHORT_KEY_MENTIONS = 3;
constexpr std::size_t SHORT_KEY_CHARS = 4;
// Lower-case words between an authority word and its locality (Tribunal d'arrondissement de Vevey).
constexpr std::size_t MAX_AUTHORITY_WORDS_BACK = 4;

struct RepeatCandidate {
  std::size_t line = 0;
  std::size_t first_token = 0;
  std::size_t token_count = 0;
  PageIndex page = 0;
  std::vector<std::string> key;
};

// Zürich-Oerlikon for zürich; not Bern-Land or Sport-Club-Bern for bern.
bool compound_names(std::string_view folded, std::string_view key) {
  if (folded.find('-') == std::string_view::npos) return false;
  const std::vector<std::string_view> parts = split_at(folded, '-');
  if (parts.size() < 2) return false;
  bool found = false;
  for (std::string_view part : parts) {
    if (part.empty()) return false;
    if (part == key) {
      found = true;
    } else if (in_list(lists::region_words, part)) {
      return false;
    }
  }
  return found;
}

// www.lausanne.ch or https://ville-lausanne.ch/... for lausanne.
bool web_address_names(std::string_view folded, std::string_view key) {
  std::string_view host;
  if (folded.starts_with("https://")) {
    host = folded.substr(8);
  } else if (folded.starts_with("http://")) {
    host = folded.substr(7);
  } else if (folded.starts_with("www.")) {
    host = folded;
  } else {
    return false;
  }
  host = host.substr(0, host.find_first_of("#/?"));
  host = host.substr(0, host.find(':'));
  for (std::string_view label : split_at(host, '.')) {
    if (label == key) return true;
    for (std::string_view piece : split_at(label, '-'))
      if (piece == key) return true;
  }
  return false;
}

// WINTERTHOR for winterthur: capitals, one letter wrong, and no other locality.
bool capitals_with_one_slip(std::string_view trimmed, std::string_view folded, std::string_view key) {
  if (!all_chars(trimmed, [](char32_t c) { return c == U'-' || is_upper(c); })) return false;
  const std::u32string a = decode_utf8(folded);
  const std::u32string b = decode_utf8(key);
  if (a.size() != b.size()) return false;
  std::size_t differences = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differences += a[i] != b[i] ? 1 : 0;
  return differences == 1 && !is_locality(trimmed);
}

bool loose_mention(std::string_view trimmed, std::string_view key) {
  const std::string folded_key = lower_fold_accents(key);
  if (char_count(folded_key) < MIN_LOOSE_KEY_CHARS) return false;
  const std::string folded = lower_fold_accents(trimmed);
  const bool capital = starts_with_upper(trimmed);
  if (folded == folded_key) return capital;  // a lower-case mention is not taken
  if (capital && compound_names(folded, folded_key)) return true;
  if (char_count(folded_key) < MIN_WEB_KEY_CHARS) return false;
  if (web_address_names(folded, folded_key)) return true;
  return capitals_with_one_slip(trimmed, folded, folded_key);
}

// The mention ends an authority's name: an authority word before it, with at most particles and
// elided words between (Tribunal d'arrondissement de Vevey, Pretura di Lugano).
bool names_an_authority(std::span<const LineToken> tokens, std::size_t k) {
  bool particle_seen = false;
  for (std::size_t back = 1; back <= MAX_AUTHORITY_WORDS_BACK && back <= k; ++back) {
    const std::string_view text = tokens[k - back].text;
    if (is_authority_word(text)) return true;
    const std::string_view trimmed = trim_edge_punctuation(text);
    const std::string lower = to_lower_full(trimmed);
    const bool elided = lower.find('\'') != std::string::npos || lower.find("\u2019") != std::string::npos;
    const bool particle = in_list(lists::authority_particles, lower);
    // Ufficio dei registri di Lugano: a lower-case word of the authority's name before its particle.
    const bool inner_word = particle_seen && lower == trimmed && !is_stop_word(lower);
    if (!elided && !particle && !inner_word) return false;
    particle_seen = particle_seen || particle || elided;
  }
  return false;
}

// The mention opens a line as the place of writing: Zürich, 3. März 2025, Lugano, 05.06.2024 or,
// with its canton, Buchs LU, 17. Juli 2023.
bool is_place_of_date(std::span<const LineToken> tokens, std::size_t k, std::size_t length) {
  std::size_t next = k + length;
  if (next < tokens.size() && !tokens[next - 1].text.ends_with(',') &&
      in_list(lists::canton_codes, trim_end_ascii(tokens[next].text, ","))) {
    ++next;
  }
  if (k != 0 || next >= tokens.size() || !tokens[next - 1].text.ends_with(',')) return false;
  const std::string first = trim_date_word(tokens[next].text);
  if (is_date_word(first)) return true;
  return next + 1 < tokens.size() && is_day_number(first) && is_month_name(trim_date_word(tokens[next + 1].text));
}

// The mention fills the cell right of a label that names an authority (Gemeinde: Wikon, Comune:
// Chiasso): the municipality a form is about, not where someone lives.
bool after_authority_label(std::span<const PageLine> lines, std::size_t index) {
  const PageLine& here = lines[index];
  if (here.words.empty()) return false;
  const double left = line_left(here, 0.0);
  const double half = (here.words.front()->rect.y1 - here.words.front()->rect.y0) / 2;
  std::optional<std::size_t> label;
  double best = -INFINITY;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const PageLine& other = lines[i];
    if (i == index || other.words.empty() || page_of_line(other) != page_of_line(here)) continue;
    const double right = other.words.back()->rect.x1;
    if (std::abs(other.y - here.y) <= half && right <= left && right > best) {
      best = right;
      label = i;
    }
  }
  if (!label) return false;
  const std::vector<LineToken> tokens = line_tokens(lines[*label].words);
  if (tokens.empty() || !tokens.back().text.ends_with(':')) return false;
  // Commune : with its colon apart.
  const bool lone_colon = tokens.back().text == ":" && tokens.size() >= 2;
  return is_authority_word(tokens[tokens.size() - (lone_colon ? 2 : 1)].text);
}

class CandidateCollector {
 public:
  CandidateCollector(const AnchoredLocalities& anchored, std::span<const Detection> detections)
      : anchored_(anchored), detections_(detections) {}

  void collect_line(std::span<const PageLine> lines, std::size_t index) {
    const PageLine& line = lines[index];
    if (after_authority_label(lines, index)) return;
    const PageIndex page = page_of_line(line);
    const std::vector<LineToken> tokens = line_tokens(line.words);
    const std::vector<std::string> keys = token_keys(tokens);
    for (std::size_t k = 0; k < tokens.size();) {
      std::size_t length = exact_mention_length(line, tokens, keys, k, page);
      std::vector<std::string> key;
      if (length > 0) {
        key.assign(keys.begin() + static_cast<std::ptrdiff_t>(k),
                   keys.begin() + static_cast<std::ptrdiff_t>(k + length));
      } else if (const AnchoredLocality* record = loose_record(tokens[k].text, page)) {
        length = 1;
        key = {"~", record->keys.front()};
      }
      if (length == 0) {
        ++k;
        continue;
      }
      accept(line, tokens, index, k, length, page, std::move(key));
      k += length;
    }
  }

  std::vector<RepeatCandidate>& candidates() { return candidates_; }

 private:
  std::size_t exact_mention_length(const PageLine& line, std::span<const LineToken> tokens,
                                   std::span<const std::string> keys, std::size_t k, PageIndex page) const {
    if (!starts_with_upper(trim_edge_punctuation(tokens[k].text))) return 0;
    std::size_t longest = 0;
    for (const AnchoredLocality& record : anchored_) {
      if (record.page != page || record.keys.size() <= longest || k + record.keys.size() > tokens.size()) continue;
      bool match = true;
      for (std::size_t i = 0; i < record.keys.size() && match; ++i) {
        match = keys[k + i] == record.keys[i] && (i == 0 || !wide_gap_between(line.words, tokens, k + i - 1, k + i));
      }
      if (match) longest = record.keys.size();
    }
    return longest;
  }

  const AnchoredLocality* loose_record(std::string_view token, PageIndex page) const {
    const std::string_view trimmed = trim_edge_punctuation(token);
    if (trimmed.empty()) return nullptr;
    for (const AnchoredLocality& record : anchored_) {
      if (record.page == page && record.keys.size() == 1 && loose_mention(trimmed, record.keys.front())) return &record;
    }
    return nullptr;
  }

  void accept(const PageLine& line, std::span<const LineToken> tokens, std::size_t index, std::size_t k,
              std::size_t length, PageIndex page, std::vector<std::string> key) {
    if (names_an_authority(tokens, k) || is_place_of_date(tokens, k, length)) return;
    const std::optional<TokenSpan> span = span_from_tokens(line.words, tokens, k, k + length);
    if (!span) return;
    if (find_covering_address(detections_, page, span->rects).kind == CoverKind::Covered) return;
    if (uncovered_word_parts(tokens, line.words, k, k + length) > 1) return;
    candidates_.push_back({index, k, length, page, std::move(key)});
  }

  const AnchoredLocalities& anchored_;
  std::span<const Detection> detections_;
  std::vector<RepeatCandidate> candidates_;
};

std::size_t key_letters(std::span<const std::string> key) {
  std::size_t letters = 0;
  for (const std::string& part : key)
    if (part != "~") letters += char_count(part);
  return letters;
}

}  // namespace

void repeat_anchored_localities(std::span<const PageLine> lines, const AnchoredLocalities& anchored,
                                std::vector<Detection>& detections) {
  CandidateCollector collector(anchored, detections);
  for (std::size_t i = 0; i < lines.size(); ++i) collector.collect_line(lines, i);
  const std::vector<RepeatCandidate>& candidates = collector.candidates();
  for (const RepeatCandidate& c : candidates) {
    const auto same = static_cast<std::size_t>(std::ranges::count_if(
        candidates, [&](const RepeatCandidate& other) { return other.page == c.page && other.key == c.key; }));
    const std::size_t limit = key_letters(c.key) > SHORT_KEY_CHARS ? MAX_MENTIONS : MAX_SHORT_KEY_MENTIONS;
    if (same > limit) continue;
    const PageLine& line = lines[c.line];
    const std::vector<LineToken> tokens = line_tokens(line.words);
    add_address_detection(line.words, tokens,
                          {LOCALITA_RIPETUTA, c.first_token, c.first_token + c.token_count, false, false}, detections);
  }
}

}  // namespace quarvelo
