#include "quarvelo/detection-core/identifiers.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "lexicon/text_scan.hpp"
#include "quarvelo/detection-core/address_tests.hpp"
#include "quarvelo/detection-core/label_tests.hpp"
#include "quarvelo/detection-core/npa_register.hpp"
#include "quarvelo/detection-core/validators.hpp"

namespace quarvelo {
namespace {

bool is_ascii_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool is_ascii_digit_byte(char ch) { return ch >= '0' && ch <= '9'; }

bool is_local_part_char(char ch) {
  static constexpr std::string_view SPECIALS = "!#$%&'*+-./=?^_{|}~`";
  return is_ascii_letter(ch) || is_ascii_digit_byte(ch) || SPECIALS.find(ch) != std::string_view::npos;
}

bool is_local_part(std::string_view local) {
  if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.') return false;
  if (local.find("..") != std::string_view::npos) return false;
  return std::ranges::all_of(local, is_local_part_char);
}

bool is_domain_label(std::string_view label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
  return std::ranges::all_of(label,
                             [](char ch) { return is_ascii_letter(ch) || is_ascii_digit_byte(ch) || ch == '-'; });
}

bool is_domain(std::string_view domain) {
  if (domain.empty() || domain.size() > 255) return false;
  std::size_t labels = 0;
  std::string_view last;
  for (std::size_t start = 0;;) {
    const std::size_t dot = domain.find('.', start);
    last = domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!is_domain_label(last)) return false;
    ++labels;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels >= 2 && last.size() >= 2 && std::ranges::all_of(last, is_ascii_letter);
}

// The address with its domain in ASCII lower case, when the text has the form of one.
std::optional<std::string> email_value(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return std::nullopt;
  const std::string_view local = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (!is_local_part(local) || !is_domain(domain)) return std::nullopt;
  std::string value(local);
  value += '@';
  for (char ch : domain) value.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
  return value;
}

// The institution number (IID) of a Swiss IBAN lies in the range reserved for QR bills.
bool has_qr_iid(std::string_view compact) {
  int iid = 0;
  for (char ch : compact.substr(4, 5)) iid = iid * 10 + (ch - '0');
  return iid >= 30000 && iid <= 31999;
}

std::string_view postcode_digits(std::string_view text) {
  if (text.size() > 2 && text.starts_with("CH-")) text.remove_prefix(3);
  return text;
}

std::uint16_t postcode_value(std::string_view digits) {
  // parse_postcode has bounded the value to 1000..9658; leading zeros may make the run long.
  unsigned value = 0;
  for (char ch : digits) value = std::min(value * 10 + static_cast<unsigned>(ch - '0'), 0xFFFFu);
  return static_cast<std::uint16_t>(value);
}

IdentifierMatch match(std::string value, std::string_view reason, std::string_view code, float confidence,
                      EntityKindValue kind) {
  return IdentifierMatch{std::move(value), reason, code, confidence, kind};
}

// The identifiers whose own check digits prove them: QR-IBAN, Swiss IBAN, foreign IBAN, AVS, UID,
// EGRID and payment card, in the classifier's order.
std::optional<IdentifierMatch> checksum_identifier(std::string_view text) {
  const std::string compact = ascii_upper(remove_white_space(text));
  if (is_ch_iban(compact)) {
    if (has_qr_iid(compact)) {
      return match(compact, motivi::IBAN_QR, "ch_iban_qr", 1.0f, EntityKindValue::IbanCh);
    }
    return match(compact, motivi::IBAN_CH, "ch_iban", 1.0f, EntityKindValue::IbanCh);
  }
  if (is_foreign_iban(compact)) {
    return match(compact, motivi::IBAN_INT, "iban_internazionale", 1.0f, EntityKindValue::Iban);
  }
  if (is_avs13(text)) {
    return match(remove_dots(text), motivi::AVS, "ch_avs", 1.0f, EntityKindValue::Avs);
  }
  return std::nullopt;
}

std::optional<IdentifierMatch> registration_identifier(std::string_view text) {
  if (check_uid(text)) {
    return match(ascii_upper(remove_dots(strip_vat_suffix(text))), motivi::UID, "ch_uid", 1.0f, EntityKindValue::Uid);
  }
  if (is_egrid(text)) {
    return match(ascii_upper(text), motivi::EGRID, "ch_egrid", 1.0f, EntityKindValue::Egrid);
  }
  if (auto card = card_number(text)) {
    return match(std::move(*card), motivi::CARTA, "carta_luhn", 1.0f, EntityKindValue::CartaCredito);
  }
  return std::nullopt;
}

std::optional<IdentifierMatch> shape_identifier(std::string_view text) {
  if (is_special_plate(text)) {
    return match(ascii_upper(text), motivi::TARGA_SPECIALE, "ch_targa_speciale", 0.6f, EntityKindValue::TargaCh);
  }
  if (parse_plate(text)) {
    return match(ascii_upper(text), motivi::TARGA, "ch_targa", 0.6f, EntityKindValue::TargaCh);
  }
  if (auto phone = phone_from_token(text)) {
    return match(std::move(*phone), motivi::TELEFONO, "ch_telefono", 0.5f, EntityKindValue::Telefono);
  }
  if (parse_postcode(text)) {
    const std::string_view digits = postcode_digits(text);
    if (npa_in_register(postcode_value(digits))) {
      return match(std::string(digits), motivi::NPA_REGISTRO, "ch_npa", 0.75f, EntityKindValue::NpaCh);
    }
    return match(std::string(digits), motivi::NPA_NOMINALE, "ch_npa", 0.5f, EntityKindValue::NpaCh);
  }
  return std::nullopt;
}

// The tests of the classifier's table, in its order, on the text as written.
std::optional<IdentifierMatch> as_written(std::string_view text) {
  if (auto email = email_value(text)) {
    return match(std::move(*email), motivi::EMAIL_FORMA, "email", 0.85f, EntityKindValue::Email);
  }
  if (auto m = checksum_identifier(text)) return m;
  if (is_old_avs(text, ".")) {
    return match(digits_only(text), motivi::AVS_VECCHIO, "ch_avs_vecchio", 0.7f, EntityKindValue::Avs);
  }
  if (auto m = registration_identifier(text)) return m;
  return shape_identifier(text);
}

std::vector<std::string_view> hyphen_groups(std::string_view text) {
  std::vector<std::string_view> groups;
  for (std::size_t start = 0;;) {
    const std::size_t hyphen = text.find('-', start);
    groups.push_back(text.substr(start, hyphen == std::string_view::npos ? std::string_view::npos : hyphen - start));
    if (hyphen == std::string_view::npos) return groups;
    start = hyphen + 1;
  }
}

bool all_groups_sized(std::span<const std::string_view> groups, std::span<const std::size_t> sizes) {
  if (groups.size() != sizes.size()) return false;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    if (groups[k].size() != sizes[k]) return false;
  }
  return true;
}

// CH93-0076-2011-6238-5295-7, 756-1234-5678-97: the groups of an IBAN or an AVS number joined by
// hyphens instead of blanks. Read as the blank-separated print form, and only in its grouping, so
// that no other number is taken apart.
std::optional<IdentifierMatch> hyphen_grouped(std::string_view text) {
  if (text.find('-') == std::string_view::npos || std::ranges::any_of(text, [](char ch) {
        return !is_ascii_letter(ch) && !is_ascii_digit_byte(ch) && ch != '-';
      })) {
    return std::nullopt;
  }
  const std::vector<std::string_view> groups = hyphen_groups(text);
  std::string spaced(text);
  std::ranges::replace(spaced, '-', ' ');
  static constexpr std::array<std::size_t, 4> AVS_GROUPS{3, 4, 4, 2};
  if (all_groups_sized(groups, AVS_GROUPS)) {
    if (auto m = checksum_identifier(spaced); m && m->kind == EntityKind(EntityKindValue::Avs)) return m;
    return std::nullopt;
  }
  const bool iban_groups =
      groups.size() >= 4 && !groups.back().empty() && groups.back().size() <= 4 &&
      std::all_of(groups.begin(), groups.end() - 1, [](std::string_view g) { return g.size() == 4; });
  if (!iban_groups) return std::nullopt;
  std::optional<IdentifierMatch> m = checksum_identifier(spaced);
  if (m && (m->kind == EntityKind(EntityKindValue::Iban) || m->kind == EntityKind(EntityKindValue::IbanCh))) return m;
  return std::nullopt;
}

bool is_digit_lookalike(char ch) { return ch == 'O' || ch == 'o' || ch == 'I' || ch == 'l'; }

// What OCR meant by a character inside the groups of a number: O for 0, I and l for 1, and the
// colon or comma it reads for a full stop.
char read_as_digit_group(char ch) { return ch == ':' || ch == ',' ? '.' : digit_for_lookalike(ch); }
bool is_group_separator(char ch) {
  return ch == ' ' || ch == '\t' || ch == '.' || ch == '-' || ch == '/' || ch == ',' || ch == ':';
}

// The text with O read as 0, I or l read as 1 and a colon or comma read as a full stop inside the
// runs of a number, its groups and their separators included (CHO9 OOOO 3000 ..., 756.l234 ...,
// CHE-323:325.526), as OCR confuses them; none when it holds no such character in a run that holds
// a digit.
std::optional<std::string> digits_read_for_lookalikes(std::string_view text) {
  std::string out(text);
  bool changed = false;
  const auto in_run = [](char ch) {
    return is_ascii_digit_byte(ch) || is_digit_lookalike(ch) || is_group_separator(ch);
  };
  for (std::size_t start = 0; start < out.size();) {
    if (!in_run(out[start])) {
      ++start;
      continue;
    }
    std::size_t end = start;
    bool digit = false;
    for (; end < out.size() && in_run(out[end]); ++end) {
      if (is_ascii_digit_byte(out[end])) digit = true;
    }
    for (std::size_t k = start; digit && k < end; ++k) {
      const char read = read_as_digit_group(out[k]);
      if (read == out[k]) continue;
      out[k] = read;
      changed = true;
    }
    start = end;
  }
  // A full stop or comma that OCR put at the end of a group (CH. 9390 ...) separates nothing.
  std::string cleaned;
  for (std::size_t k = 0; k < out.size(); ++k) {
    if ((out[k] == '.' || out[k] == ',') && k + 1 < out.size() && out[k + 1] == ' ') {
      changed = true;
      continue;
    }
    cleaned += out[k];
  }
  if (!changed) return std::nullopt;
  return cleaned;
}

// An identifier that OCR read with letters for digits: taken only when the digits read for them pass
// the identifier's own check digits, never on a shape alone.
std::optional<IdentifierMatch> read_through_lookalikes(std::string_view text) {
  const std::optional<std::string> read = digits_read_for_lookalikes(text);
  if (!read) return std::nullopt;
  if (auto m = checksum_identifier(*read)) return m;
  if (auto m = registration_identifier(*read)) return m;
  return std::nullopt;
}

// Where a country's account part holds letters at fixed places (the check letter of an Italian or
// San Marino account, the bank code of a Dutch, British, Irish, Maltese, Bulgarian or Romanian
// one): from and to in the IBAN without blanks.
struct IbanLetterPlaces {
  std::string_view country;
  std::size_t from;
  std::size_t to;
};
constexpr std::array<IbanLetterPlaces, 8> IBAN_LETTER_PLACES{{
    {"IT", 4, 5},
    {"SM", 4, 5},
    {"NL", 4, 8},
    {"GB", 4, 8},
    {"IE", 4, 8},
    {"MT", 4, 8},
    {"BG", 4, 8},
    {"RO", 4, 8},
}};

// The letter OCR takes for a digit of the same shape (S read as 5, B as 8, ...); none for a digit
// that no letter resembles.
std::optional<char> letter_read_as_digit(char ch) {
  switch (ch) {
    case '0': return 'O';
    case '1': return 'I';
    case '2': return 'Z';
    case '5': return 'S';
    case '6': return 'G';
    case '8': return 'B';
    default: return std::nullopt;
  }
}

// IT95 5168 2873 ... read by OCR for IT95 S168 2873 ...: a digit where the country's account has a
// letter is read as the letter it resembles, and the result is taken only when it passes the check
// digits.
std::optional<IdentifierMatch> iban_letters_read(std::string_view text) {
  // Most windows start with no such country: refused before a string is built.
  const std::string head = ascii_upper(text.substr(0, 2));
  if (std::ranges::none_of(IBAN_LETTER_PLACES, [&head](const IbanLetterPlaces& row) { return head == row.country; })) {
    return std::nullopt;
  }
  std::string compact = ascii_upper(remove_white_space(text));
  const auto places = std::ranges::find_if(
      IBAN_LETTER_PLACES, [&compact](const IbanLetterPlaces& row) { return compact.starts_with(row.country); });
  if (places == IBAN_LETTER_PLACES.end() || compact.size() < places->to) return std::nullopt;
  bool changed = false;
  for (std::size_t k = places->from; k < places->to; ++k) {
    if (!is_ascii_digit_byte(compact[k])) continue;
    const std::optional<char> letter = letter_read_as_digit(compact[k]);
    if (!letter) return std::nullopt;
    compact[k] = *letter;
    changed = true;
  }
  if (!changed || !is_foreign_iban(compact)) return std::nullopt;
  return match(compact, motivi::IBAN_INT, "iban_internazionale", 1.0f, EntityKindValue::Iban);
}

std::optional<IdentifierMatch> classify_plain(std::string_view text) {
  if (auto m = as_written(text)) return m;
  if (auto m = hyphen_grouped(text)) return m;
  if (auto m = iban_letters_read(text)) return m;
  return read_through_lookalikes(text);
}

}  // namespace

std::optional<IdentifierMatch> classify_identifier(std::string_view text) {
  // Every identifier but an e-mail address holds a digit, and an address holds its at sign: most
  // windows of running text are refused here, before any test builds a string.
  if (std::ranges::none_of(text, [](char ch) { return is_ascii_digit_byte(ch) || ch == '@'; })) return std::nullopt;
  if (holds_hyphen_like(text)) return classify_plain(with_plain_hyphens(text));
  return classify_plain(text);
}

}  // namespace quarvelo
