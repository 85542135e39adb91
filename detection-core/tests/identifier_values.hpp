#pragma once

// Valid identifiers made in the tests, each with its check digits computed here from the
// published algorithm (independently of the detectors' own routines), and the printed forms that
// documents give them.

#include <array>
#include <string>
#include <string_view>

namespace quarvelo::testing {

// The remainder mod 97 of a long decimal number written as text, nine digits at a time.
inline int decimal_mod97(std::string_view digits) {
  long long r = 0;
  for (std::size_t i = 0; i < digits.size(); i += 7) {
    const std::string chunk = std::to_string(r) + std::string(digits.substr(i, 7));
    r = std::stoll(chunk) % 97;
  }
  return static_cast<int>(r);
}

// Letters become 10..35; digits stay.
inline std::string letters_as_numbers(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch >= 'A' && ch <= 'Z') {
      out += std::to_string(ch - 'A' + 10);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// A compact IBAN of the country with the given account part (BBAN), check digits computed.
inline std::string iban_of(std::string_view country, std::string_view bban) {
  const std::string rearranged = letters_as_numbers(std::string(bban) + std::string(country) + "00");
  const int check = 98 - decimal_mod97(rearranged);
  std::string iban(country);
  if (check < 10) iban += '0';
  iban += std::to_string(check);
  iban += bban;
  return iban;
}

// A Swiss IBAN with the institution number and the 12-character account.
inline std::string ch_iban(std::string_view iid, std::string_view account) {
  return iban_of("CH", std::string(iid) + std::string(account));
}

// The text in groups of `n` separated by `separator` (CH93 0076 2011 6238 5295 7).
inline std::string grouped(std::string_view compact, std::size_t n = 4, std::string_view separator = " ") {
  std::string out;
  for (std::size_t i = 0; i < compact.size(); i += n) {
    if (i > 0) out += separator;
    out += compact.substr(i, n);
  }
  return out;
}

// 756 and nine digits with the EAN-13 check digit: 756.xxxx.xxxx.xx.
inline std::string avs13(std::string_view nine) {
  const std::string twelve = "756" + std::string(nine);
  int s = 0;
  for (std::size_t k = 0; k < 12; ++k) s += (twelve[k] - '0') * (k % 2 == 0 ? 1 : 3);
  const std::string all = twelve + std::to_string((10 - s % 10) % 10);
  return all.substr(0, 3) + "." + all.substr(3, 4) + "." + all.substr(7, 4) + "." + all.substr(11, 2);
}

// CHE-ddd.ddd.ddd with its modulus-11 check digit; empty when the eight digits have none (10).
inline std::string uid_of(std::string_view eight) {
  constexpr std::array<int, 8> weights{5, 4, 3, 2, 7, 6, 5, 4};
  int sum = 0;
  for (std::size_t k = 0; k < 8; ++k) sum += weights[k] * (eight[k] - '0');
  int r = 11 - sum % 11;
  if (r == 11) r = 0;
  if (r == 10) return {};
  const std::string nine = std::string(eight) + std::to_string(r);
  return "CHE-" + nine.substr(0, 3) + "." + nine.substr(3, 3) + "." + nine.substr(6, 3);
}

// CH and ten digits followed by the two-digit check number 97 - (n mod 97).
inline std::string egrid_of(std::string_view ten) {
  const int c = 97 - static_cast<int>(std::stoll(std::string(ten)) % 97);
  std::string out = "CH" + std::string(ten);
  if (c < 10) out += '0';
  return out + std::to_string(c);
}

// The check digit of the recursive modulo-10 method of Swiss payment slips.
inline char mod10_recursive_digit(std::string_view digits) {
  static constexpr std::array<int, 10> table{0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
  int carry = 0;
  for (char ch : digits) carry = table[(carry + (ch - '0')) % 10];
  return static_cast<char>('0' + (10 - carry) % 10);
}

// A 27-digit QR reference: 26 digits and the check digit.
inline std::string qr_reference(std::string_view twenty_six) {
  return std::string(twenty_six) + mod10_recursive_digit(twenty_six);
}

// RFcc and the reference body (ISO 11649).
inline std::string rf_reference(std::string_view body) {
  const int check = 98 - decimal_mod97(letters_as_numbers(std::string(body) + "RF00"));
  return std::string("RF") + (check < 10 ? "0" : "") + std::to_string(check) + std::string(body);
}

// A postal account 2 digits, 1 to 6 digits, check digit: 80-123456-3.
inline std::string postal_account(std::string_view first, std::string_view middle) {
  const std::string nine = std::string(first) + std::string(6 - middle.size(), '0') + std::string(middle);
  return std::string(first) + "-" + std::string(middle) + "-" + mod10_recursive_digit(nine);
}

// The digits with a Luhn check digit appended.
inline std::string with_luhn(std::string_view digits) {
  int sum = 0;
  bool twice = true;  // the check digit will stand at position 1, so the last given digit doubles
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, twice = !twice) {
    int d = *it - '0';
    if (twice) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return std::string(digits) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The same identifier with the check character replaced by the next digit (a wrong check).
inline std::string with_wrong_last_digit(std::string text) {
  char& last = text.back();
  last = static_cast<char>(last == '9' ? '0' : last + 1);
  return text;
}

}  // namespace quarvelo::testing
