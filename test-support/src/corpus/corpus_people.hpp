#pragma once

// The invented people, companies and accounts of the corpus, and the identifiers they carry, each
// with the check digits its issuer computes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarvelo/test-support/detect_corpus.hpp"

namespace quarvelo::testing::corpus {

// A small, fully specified generator (SplitMix64), so that a seed gives the same corpus everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // 0 .. n - 1.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  int between(int low, int high) { return low + static_cast<int>(below(static_cast<std::size_t>(high - low + 1))); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  template <class T>
  const T& pick(std::span<const T> items) {
    return items[below(items.size())];
  }
  std::string digits(int count);

 private:
  std::uint64_t state_;
};

// The list of the language among three, as one view.
template <class T, std::size_t A, std::size_t B, std::size_t C>
std::span<const T> by_language(Language language, const T (&de)[A], const T (&fr)[B], const T (&it)[C]) {
  switch (language) {
    case Language::De: return de;
    case Language::Fr: return fr;
    case Language::It: return it;
  }
  return de;
}

struct Date {
  int day = 1, month = 1, year = 2000;
};
// 14.03.2024
std::string numeric_date(const Date& date);
// 14. März 2024, 14 mars 2024, 14 marzo 2024 (1er for the first in French).
std::string written_date(const Date& date, Language language);
Date random_date(Rng& rng, int first_year, int last_year);

struct Locality {
  int postcode = 0;
  std::string name;
};

struct Address {
  std::string street;
  std::string number;
  Locality locality;
  // The street is named after a person (Dufourstrasse, Via Stefano Franscini).
  bool named_after_person = false;
  // The part of the street name that names the person, as written in it.
  std::string person_in_name;
  std::string street_line() const { return street + " " + number; }
  std::string postcode_line() const { return std::to_string(locality.postcode) + " " + locality.name; }
};

struct Person {
  bool female = false;
  std::string first;
  std::string last;
  Date birth;
  Address home;
  std::string origin;  // place of origin (Heimatort)
  std::string phone;
  std::string mobile;
  std::string email;
  std::string avs;
  std::string iban;
  std::string full() const { return first + " " + last; }
  // "P. Huber"
  std::string initial_and_last() const;
};

struct Company {
  std::string name;
  Address address;
  std::string uid;
  std::string phone;
  std::string email;
  std::string web;
  std::string iban;
};

// A real locality of the language region (postcode and name as the official directory writes them).
Locality random_locality(Rng& rng, Language language);
Address random_address(Rng& rng, Language language, int person_named_percent = 15);
Person random_person(Rng& rng, Language language);
// Kinds: a trust office, a building firm, a garage, a shop ... named after a surname or a place.
Company random_company(Rng& rng, Language language);
Company random_insurer(Rng& rng, Language language);
std::string random_surname(Rng& rng, Language language);
std::string random_first_name(Rng& rng, Language language, bool female);
// A locality of the region as written (for origins and domiciles).
std::string random_place(Rng& rng, Language language);

// ---- Identifiers with their check digits ----

// A Swiss IBAN of the bank clearing number `iid` (five digits), printed in groups of four.
std::string swiss_iban(Rng& rng, std::string_view iid);
// A QR-IBAN (bank number 30000 to 31999), printed in groups of four.
std::string qr_iban(Rng& rng);
// A German IBAN, printed in groups of four.
std::string german_iban(Rng& rng);
// A QR reference: 26 digits and the recursive modulo-10 check digit, printed 2 + 5 × 5.
std::string qr_reference(Rng& rng);
// A creditor reference RF (ISO 11649), printed in groups of four.
std::string creditor_reference(Rng& rng);
// A 13-digit AVS number 756.xxxx.xxxx.xx.
std::string avs_number(Rng& rng);
// A company number CHE-xxx.xxx.xxx.
std::string uid_number(Rng& rng);
// A land-register identifier CH and twelve digits (the last two the modulo-97 check), grouped or not.
std::string egrid(Rng& rng);
// A Visa or Mastercard number with its Luhn digit, printed in groups of four.
std::string card_number(Rng& rng);
// A Swiss plate: a canton of the region and up to six digits.
std::string plate(Rng& rng, Language language);
// A landline of the region or a mobile number, in one of the ways Swiss numbers are printed.
std::string phone_number(Rng& rng, Language language, bool mobile);
// An amount with the Swiss thousands apostrophe: 1'234.50
std::string amount(Rng& rng, int low, int high);

}  // namespace quarvelo::testing::corpus
