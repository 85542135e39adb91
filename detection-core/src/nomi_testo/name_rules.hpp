#pragma once

// The rules behind detect_names_in_text, one line at a time (private to the detection engine). A line
// is its words (in reading order) and its tokens (line_tokens); token indexes are indexes into those
// tokens.

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/detection-core/names_in_text.hpp"
#include "quarvelo/detection-core/page_line.hpp"

namespace quarvelo {

using LineWords = std::span<const PageWord* const>;
using LineTokens = std::span<const LineToken>;

// ---- Shapes shared by the rules ----

// The last character is one of , . : ; ! ? " ) ” (the token closes a phrase).
bool ends_with_closing(std::string_view token);
// The token opens a bracket, an aside that a name never runs into ("den Kindern (Lea, Tim)").
bool opens_aside(std::string_view token);
// Tokens a and b belong to different words of the line and b's word starts more than twice the
// larger word height right of a's (a table column). Never for tokens of one word or word indexes
// outside the line.
bool has_large_gap(LineWords words, LineTokens tokens, std::size_t a, std::size_t b);
// The token without edge punctuation, in full lower case.
std::string lower_key(std::string_view token);
// The token without edge punctuation, lower-cased with accents folded.
std::string folded_key(std::string_view token);
// The token is made only of the characters of a dotted form line: - . _ – — … ·
bool is_filler_token(std::string_view token);

// The extent of a line: the smallest and largest x and y of its words (infinite for a line without
// words, whose height is 0) and the page of its first word.
struct LineExtent {
  double left = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double top = std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();
  PageIndex page = 0;
  double height() const { return top > bottom ? 0 : bottom - top; }
};
LineExtent line_extent(const PageLine& line);

// ---- Name-word runs ----

struct NameRun {
  std::size_t end = 0;  // the token after the run; the start for an empty run
  std::size_t name_words = 0;
  std::size_t initials = 0;
  friend bool operator==(const NameRun&, const NameRun&) = default;
};
inline constexpr std::size_t NO_NAME_WORD_LIMIT = std::numeric_limits<std::size_t>::max();

// How far a person's name reaches from token `start`: capitalised name words (at most
// `max_name_words`), initials and particles before a capitalised word.
NameRun read_name_run(LineWords words, LineTokens tokens, std::size_t start, std::size_t max_name_words);
// The edge-trimmed token at i when it is written in lower case and does not close a phrase.
std::optional<std::string> lowercase_word_at(LineTokens tokens, std::size_t i);
// de la, von der, van der, van den.
bool is_compound_particle(std::string_view a, std::string_view b);

// ---- Name labels and name-word tests ----

bool is_upper_case_word(std::string_view word);
bool is_mixed_case_first_name(std::string_view word);
bool is_initial_token(std::string_view token);
bool is_year_token(std::string_view token);
// The token without non-alphanumeric characters at its ends, lower-cased ("a.a.O." -> "a.a.o").
std::string alnum_key(std::string_view token);

struct TokenRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const TokenRange&, const TokenRange&) = default;
};

// The pairs (upper-case surname, name) of a list of at least three such pairs that holds a first
// name: the index of each pair whose name is not a known first name.
std::vector<std::size_t> upper_surname_pairs(LineTokens tokens);
// A capitalised word followed by one or more initials standing close to it (Pradin G., Kolmer C.).
std::vector<TokenRange> surname_initial_spans(LineWords words, LineTokens tokens);
bool is_name_label_at(LineTokens tokens, std::size_t i);
bool is_bare_name_label_at(LineWords words, LineTokens tokens, std::size_t i);
bool is_combined_name_label(LineTokens tokens, std::size_t i);
bool near_other_form_labels(std::span<const PageLine> lines, std::size_t line_index, LineTokens tokens,
                            std::size_t label);
std::optional<NameCandidate> name_after_role(LineWords words, LineTokens tokens, std::size_t index);

// ---- Names after titles and in legal citations ----

// One token of two capitalised name words that a scan merged at a full stop it read for the blank,
// one of them a listed first name (Vuilleumier.Pierre; not St.Gallen).
bool is_merged_name(std::string_view token);
std::vector<NameCandidate> title_and_citation_names(LineWords words, LineTokens tokens, bool publication_list,
                                                    bool citation);

// ---- Names after labels ----

std::optional<NameCandidate> name_after_label(LineWords words, LineTokens tokens, std::size_t x);
bool label_candidate_ok(LineWords words, LineTokens tokens, std::size_t start, std::size_t end);
bool label_over_number_column(std::span<const PageLine> lines, std::size_t label_line, double lx0, double lx1,
                              std::size_t value_line, double vx0, double vx1);
std::optional<std::size_t> nearest_line_below(std::span<const PageLine> lines, std::size_t r, double x0, double x1,
                                              double factor);
bool tokens_far_apart(LineWords words, LineTokens tokens, std::size_t i, std::size_t j);
bool is_lowercase_surname_word(std::string_view token);
bool is_bare_name_word(std::string_view token);

// ---- Names in running text ----

std::optional<std::size_t> line_below(std::span<const PageLine> lines, std::size_t index);
void emit_name_candidates(LineWords words, LineTokens tokens, std::vector<NameCandidate> candidates,
                          std::vector<Detection>& detections);

}  // namespace quarvelo
