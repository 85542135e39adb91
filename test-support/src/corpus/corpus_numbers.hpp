#pragma once

// Numbers as the claim letters, objection decisions and easement extracts of the corpus print them:
// foreign IBANs in groups, Swiss numbers in the groups people type, and a datum broken over the end
// of a line the way a word processor wraps a paragraph.

#include <string>
#include <string_view>

#include "corpus/corpus_templates.hpp"

namespace quarvelo::testing::corpus {

// An IBAN of one of the countries whose accounts Swiss insurers pay to (FR, IT, DE, AT, LI, MC), in
// groups of four, with its check digits.
std::string neighbour_iban(Rng& rng);
// The digits of a plate's number in groups of three from the right: "ZH 518 204".
std::string grouped_plate(std::string_view plate);
// The hyphen of a company number as word processors substitute it (non-breaking hyphen, en dash).
std::string typographic_hyphen(std::string_view text, Rng& rng);
// An AVS number in the four space-separated groups of the insurance card: 756 1234 5678 97.
std::string spaced_avs(std::string_view dotted);

// A value cut into the text before a line break and the text after it: after its first `split`
// blank-separated groups, or, for a value in dotted groups, after its `split`-th full stop.
struct BrokenValue {
  std::string first, rest;
};
BrokenValue break_value(std::string_view value, std::size_t split);
// The number of groups of a value (blank- or dot-separated) that break_value can cut between.
std::size_t group_count(std::string_view value);

// Writes `before` and the value's first part as a paragraph between LEFT and RIGHT, whose last line
// ends with that part, then the value's other part and `after` as the paragraph's next lines; both
// parts belong to the datum: the number continues on the next line of its paragraph.
void broken_datum(CorpusWriter& w, const Pieces& before, int datum, const BrokenValue& value, const Pieces& after,
                  double size = BODY_SIZE, double leading = 13);

// An address with a post-office box: "Postfach 1523" and the postcode line, one datum, the box's
// number also a look-alike of a postcode.
void post_office_box_lines(Templates& t, int box_number, const std::string& postcode_line, double size,
                           double leading_after);
// The closing remark of a land-register extract.
void land_register_disclaimer(Templates& t);

// A citation of a published decision (BGE 137 III 185 E. 4.2, ATF ..., DTF ...): no datum.
Piece published_decision(Templates& t);

}  // namespace quarvelo::testing::corpus
