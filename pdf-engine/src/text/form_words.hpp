#pragma once

// Words that sit outside the text layer: the values of filled form fields and the contents of
// free-text annotations. Both run while the caller holds PDFIUM_LOCK and the loaded page.

#include <optional>
#include <vector>

#include "pdfium/pdfium_api.hpp"
#include "quarvelo/detection-core/page_word.hpp"

namespace quarvelo {

// The field-flag bit that marks a text field's value as rich text (bit 26 counted from 1).
inline constexpr int FIELD_FLAG_RICH_TEXT = 0x2000000;

// One word per filled text field, combo box and list box of the page, carrying the field's name.
// Nothing without a form environment.
std::vector<PageWord> form_field_words(pdfium::FPDF_PAGE page, pdfium::FPDF_FORMHANDLE form,
                                       const PageGeometry& geometry, PageIndex index);
// One word per free-text annotation of the page with contents.
std::vector<PageWord> free_text_words(pdfium::FPDF_PAGE page, const PageGeometry& geometry, PageIndex index);

// The annotation's rectangle in user space, normalised.
std::optional<UserRect> annotation_rect(pdfium::FPDF_ANNOTATION annotation);

}  // namespace quarvelo
