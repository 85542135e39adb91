#include "quarvelo/detection-core/validators.hpp"

#include <algorithm>
#include <array>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/unicode.hpp"

namespace quarvelo {
namespace {

// The two digits a Swiss national number begins with: fixed-network areas, then mobile and
// nationwide networks.
constexpr std::array<std::string_view, 33> NETWORK_CODES{
    "21", "22", "24", "26", "27", "31", "32", "33", "34", "41", "43", "44", "51", "52", "55", "56", "58",
    "59", "61", "62", "71", "81", "91", "68", "69", "72", "73", "74", "75", "76", "77", "78", "79"};
// Free-phone, shared-cost and similar numbers, grouped 3-3-3.
constexpr std::array<std::string_view, 7> SERVICE_PREFIXES{"800", "840", "842", "844", "848", "860", "878"};

constexpr std::string_view SWISS_PREFIX = "+41";

bool has_network_code(std::string_view national) { return in_list(NETWORK_CODES, national.substr(0, 2)); }

bool has_service_prefix(std::string_view national) { return in_list(SERVICE_PREFIXES, national.substr(0, 3)); }

// The digit groups of a number: digits gather, brackets are passed over, white space, '-' and '/'
// end a group; a '+' may only open the text. None for any other character.
std::optional<std::vector<std::string>> digit_groups(std::string_view text) {
  std::vector<std::string> groups;
  std::string current;
  bool first = true;
  for (std::size_t pos = 0; pos < text.size(); first = false) {
    const char32_t c = next_char(text, pos);
    if (is_ascii_digit(c) || (c == U'+' && first)) {
      current.push_back(static_cast<char>(c));
    } else if (c == U'(' || c == U')') {
      continue;
    } else if (c == U'-' || c == U'/' || is_white_space(c)) {
      if (!current.empty()) groups.push_back(std::move(current));
      current.clear();
    } else {
      return std::nullopt;
    }
  }
  if (!current.empty()) groups.push_back(std::move(current));
  return groups;
}

bool grouping_is(const std::vector<std::size_t>& lengths, std::initializer_list<std::size_t> pattern) {
  return std::ranges::equal(lengths, pattern);
}

bool basic_grouping(const std::vector<std::size_t>& lengths) {
  return grouping_is(lengths, {9}) || grouping_is(lengths, {2, 7}) || grouping_is(lengths, {2, 3, 4}) ||
         grouping_is(lengths, {2, 3, 2, 2});
}

void drop_empty_front(std::vector<std::string>& groups) {
  if (!groups.empty() && groups.front().empty()) groups.erase(groups.begin());
}

// Between the groups of a subscriber number: a full stop, a blank, or a colon, which a scan's OCR
// reads for a mark in the gap (058 091 48:45).
bool is_subscriber_separator(char ch) { return ch == '.' || ch == ' ' || ch == ':'; }

// Two digits, a colon and two digits that read as a time of day (14:30, 09:05).
bool is_time_of_day(std::string_view text) {
  return text.size() == 5 && text[2] == ':' && is_digit_run(text.substr(0, 2)) && is_digit_run(text.substr(3, 2)) &&
         text.substr(0, 2) <= "23" && text.substr(3, 2) <= "59";
}

// ddd.dd.dd (d an ASCII digit), the full stops also mixed with blanks or colons (454.45 54). A colon
// between groups that read as a time of day is the time's own (044 123 14:30 is a number and a time).
bool is_dotted_subscriber(std::string_view text) {
  if (text.size() != 9 || !is_digit_run(text.substr(0, 3)) || !is_subscriber_separator(text[3]) ||
      !is_digit_run(text.substr(4, 2)) || !is_subscriber_separator(text[6]) || !is_digit_run(text.substr(7, 2))) {
    return false;
  }
  return !is_time_of_day(text.substr(1, 5)) && !is_time_of_day(text.substr(4, 5));
}

// 044/123 45 67 or 044/123.45.67: the area code and three groups after the first slash.
std::optional<std::string> slash_form(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view area = trim_white_space(text.substr(0, slash));
  if (area.size() != 3 || area[0] != '0' || !is_digit_run(area)) return std::nullopt;
  const std::vector<std::string_view> pieces = phone_pieces(trim_white_space(text.substr(slash + 1)));
  if (pieces.size() != 3 || pieces[0].size() != 3 || pieces[1].size() != 2 || pieces[2].size() != 2 ||
      !all_digit_pieces(pieces)) {
    return std::nullopt;
  }
  std::string national(area.substr(1));
  for (std::string_view p : pieces) national += p;
  if (!has_network_code(national)) return std::nullopt;
  return std::string(SWISS_PREFIX) + national;
}

// 044.123.45.67, or any prefix before ddd.dd.dd (+41 44 123.45.67, 044-123.45.67, 062 454.45 54). A full
// stop in the prefix stands for a blank: some write it so (+41.44.123.45.67), and a scan reads a speck in
// the gap as one (+41 91.289 68 03).
std::optional<std::string> dotted_form(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.size() == 13 && t[0] == '0' && is_digit_run(t.substr(0, 3)) && (t[3] == '.' || t[3] == ' ') &&
      is_dotted_subscriber(t.substr(4))) {
    return validate_phone(std::string(t.substr(0, 3)) + ' ' + std::string(t.substr(4, 3)) + ' ' +
                          std::string(t.substr(8, 2)) + ' ' + std::string(t.substr(11, 2)));
  }
  if (t.size() < 10) return std::nullopt;
  const std::string_view subscriber = t.substr(t.size() - 9);
  if (!is_dotted_subscriber(subscriber)) return std::nullopt;
  std::string blanks(t.substr(0, t.size() - 9));
  std::ranges::replace(blanks, '.', ' ');
  std::string_view prefix = trim_end_white_space(blanks);
  if (prefix.ends_with('-')) prefix.remove_suffix(1);
  if (prefix.empty() || !is_ascii_digit(prefix.back())) return std::nullopt;
  return validate_phone(std::string(prefix) + ' ' + std::string(subscriber.substr(0, 3)) + ' ' +
                        std::string(subscriber.substr(4, 2)) + ' ' + std::string(subscriber.substr(7, 2)));
}

}  // namespace

std::vector<std::string_view> phone_pieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t here = pos;
    const char32_t c = next_char(text, pos);
    if (c == U'.' || is_white_space(c)) {
      pieces.push_back(text.substr(start, here - start));
      start = pos;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

bool all_digit_pieces(std::span<const std::string_view> pieces) {
  return std::ranges::all_of(pieces, [](std::string_view p) {
    return std::ranges::all_of(p, [](char ch) { return ch >= '0' && ch <= '9'; });
  });
}

std::optional<std::string> validate_phone(std::string_view text) {
  std::optional<std::vector<std::string>> parsed = digit_groups(text);
  if (!parsed || parsed->empty()) return std::nullopt;
  std::vector<std::string>& groups = *parsed;
  std::string& head = groups.front();
  bool international = false;
  if (head.size() > 2 && head.starts_with(SWISS_PREFIX)) {
    head.erase(0, 3);
    international = true;
  } else if (head.size() > 3 && head.starts_with("0041")) {
    head.erase(0, 4);
    international = true;
  } else if (head.starts_with('0')) {
    head.erase(0, 1);
  } else {
    return std::nullopt;
  }
  drop_empty_front(groups);
  if (groups.empty()) return std::nullopt;
  // A trunk zero written after the country code, +41 (0)44 ..., is not part of the number.
  std::size_t total = 0;
  for (const std::string& g : groups) total += g.size();
  if (total == 10 && groups.front().starts_with('0')) {
    groups.front().erase(0, 1);
    drop_empty_front(groups);
  }
  std::string national;
  std::vector<std::size_t> lengths;
  for (const std::string& g : groups) {
    national += g;
    lengths.push_back(g.size());
  }
  if (national.size() != 9) return std::nullopt;
  const std::string_view lead = trim_white_space(text);
  const bool written_with_plus = lead.starts_with(SWISS_PREFIX) && text.find('-') == std::string_view::npos &&
                                 text.find('/') == std::string_view::npos;
  const bool service = has_service_prefix(national);
  const bool grouping_ok = basic_grouping(lengths) || (international && grouping_is(lengths, {2, 2, 3, 2})) ||
                           (international && written_with_plus && lengths.size() >= 2 && lengths.size() <= 5) ||
                           (service && grouping_is(lengths, {3, 3, 3}));
  if (!grouping_ok) return std::nullopt;
  if (!service && !has_network_code(national)) return std::nullopt;
  return std::string(SWISS_PREFIX) + national;
}

std::optional<std::string> phone_from_token(std::string_view text) {
  if (text.find_first_of(".:") == std::string_view::npos) return validate_phone(text);
  if (auto number = slash_form(text)) return number;
  return dotted_form(text);
}

}  // namespace quarvelo
