#pragma once

// What the document templates of the corpus share: the kinds of the truth, wording by language, and
// the parts every Swiss business document has (letterhead, address window, place and date, closing).

#include <string>
#include <string_view>
#include <vector>

#include "corpus/corpus_people.hpp"
#include "corpus/corpus_writer.hpp"

namespace quarvelo::testing::corpus {

namespace kind {
inline constexpr const char* NAME = "nome_persona";
inline constexpr const char* ADDRESS = "indirizzo";
inline constexpr const char* COMPANY = "nome_azienda";
inline constexpr const char* BIRTH = "data_nascita";
inline constexpr const char* PHONE = "telefono";
inline constexpr const char* EMAIL = "email";
inline constexpr const char* IBAN_CH = "iban_ch";
inline constexpr const char* IBAN = "iban";
inline constexpr const char* AVS = "avs";
inline constexpr const char* UID = "uid";
inline constexpr const char* EGRID = "egrid";
inline constexpr const char* CARD = "carta_credito";
inline constexpr const char* PLATE = "targa_ch";
inline constexpr const char* CASE = "numero_pratica";
inline constexpr const char* PARCEL = "numero_fondo";
inline constexpr const char* PAYMENT_REF = "riferimento_pagamento";
}  // namespace kind

// Text runs put together: Pieces{...} + piece + pieces.
inline Pieces operator+(Pieces a, Piece b) {
  a.push_back(std::move(b));
  return a;
}
inline Pieces operator+(Pieces a, const Pieces& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The wording of one language.
inline const char* T(Language language, const char* de, const char* fr, const char* it) {
  return language == Language::De ? de : language == Language::Fr ? fr : it;
}

struct Templates {
  CorpusWriter& w;
  Rng& rng;
  Language lang;

  const char* t(const char* de, const char* fr, const char* it) const { return T(lang, de, fr, it); }

  // ---- Look-alikes ----
  Piece date_like(const Date& date, bool written);
  Piece amount_like(std::string text);
  Piece year_like(int year);
  Piece law_like(std::string text);
  Piece authority_like(std::string text);
  Piece role_like(std::string text);

  // ---- Data ----
  Piece name(const std::string& text) { return w.d(kind::NAME, text); }
  Piece company(const std::string& text) { return w.d(kind::COMPANY, text); }
  // The street and number (with a person's name inside it marked as a look-alike) of one datum.
  Pieces street_pieces(const Address& address, int datum);
  // "Bahnhofstrasse 5, 8001 Zürich" as one address datum.
  Pieces address_inline(const Address& address, std::string_view separator = ", ");

  // The title before a person's name in an address window (Herr, Frau, Monsieur ...).
  std::string courtesy(bool female, bool window) const;
  // The salutation of a letter, with the surname marked: Sehr geehrte Frau Keller,
  Pieces salutation(const Person& person);

  // A postal address block: an optional courtesy line, the name, the street, the postcode line.
  void address_window(double x, double top, const std::string& courtesy_line, const Person& person);
  void company_window(double x, double top, const Company& company, const std::string& attention);
  // The sender's letterhead at the top of the page: name, address, phone, e-mail, company number.
  void letterhead(const Company& company, bool with_uid);
  // "Zürich, 14. März 2024", right of the window.
  void place_and_date(double top, const std::string& place, const Date& date);
  // Closing formula, company, signer's name and function.
  void closing(const Company& company, const Person& signer, const std::string& function);

  // A few sentences of filler wording (legal reasoning, business prose) without personal data.
  Pieces filler(std::size_t sentences);
};

void write_letter(Templates& t);
void write_ruling(Templates& t);
void write_invoice(Templates& t);
void write_salary(Templates& t);
void write_insurance(Templates& t);
void write_registration(Templates& t);
void write_land_register(Templates& t);
void write_parties_ruling(Templates& t);
void write_people_table(Templates& t);
void write_address_blocks(Templates& t);
void write_claim(Templates& t);
void write_objection(Templates& t);
void write_easements(Templates& t);

}  // namespace quarvelo::testing::corpus
