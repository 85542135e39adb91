#include "text/form_words.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pdfium/handles.hpp"
#include "quarvelo/detection-core/unicode.hpp"
#include "text/page_chars.hpp"
#include "text/utf16.hpp"

namespace quarvelo {
namespace {

using pdfium::api;

constexpr int SUBTYPE_FREE_TEXT = 3;
constexpr int SUBTYPE_WIDGET = 20;
constexpr int SUBTYPE_XFA_WIDGET = 27;

constexpr int FIELD_COMBO_BOX = 4;
constexpr int FIELD_LIST_BOX = 5;
constexpr int FIELD_TEXT = 6;

constexpr int OBJECT_STRING = 3;
constexpr int OBJECT_NAME = 4;
constexpr int OBJECT_STREAM = 7;

using Annotation = pdfium::AnnotationHandle;

// Visits the page's annotations in order, each handle closed after its visit; the walk ends at the
// first annotation PDFium cannot open.
void for_each_annotation(pdfium::FPDF_PAGE page, const std::function<void(pdfium::FPDF_ANNOTATION)>& visit) {
  const int count = api().FPDFPage_GetAnnotCount(page);
  for (int i = 0; i < count; ++i) {
    Annotation annotation(api().FPDFPage_GetAnnot(page, i));
    if (!annotation) return;
    visit(annotation.get());
  }
}

// Reads a UTF-16LE string the PDFium way: one call for the length in bytes, one into a buffer of
// that length (held in whole code units, so PDFium's writes stay aligned). Nothing when the length
// is 0.
template <typename Read>
std::optional<std::string> read_pdfium_string(Read read) {
  const unsigned long length = read(nullptr, 0);
  if (length == 0) return std::nullopt;
  std::vector<pdfium::FPDF_WCHAR> buffer(length / 2 + 1);
  // A second answer longer than the first cannot have been written into the buffer.
  const unsigned long written = std::min(read(buffer.data(), length), length);
  return utf16le_bytes_to_utf8(std::span(reinterpret_cast<const std::uint8_t*>(buffer.data()), written));
}

std::optional<std::string> annotation_string(pdfium::FPDF_ANNOTATION annotation, const char* key,
                                             unsigned long min_bytes) {
  if (api().FPDFAnnot_GetStringValue(annotation, key, nullptr, 0) < min_bytes) return std::nullopt;
  return read_pdfium_string([&](pdfium::FPDF_WCHAR* buffer, unsigned long length) {
    return api().FPDFAnnot_GetStringValue(annotation, key, buffer, length);
  });
}

std::optional<std::string> option_label(pdfium::FPDF_FORMHANDLE form, pdfium::FPDF_ANNOTATION annotation, int k) {
  return read_pdfium_string([&](pdfium::FPDF_WCHAR* buffer, unsigned long length) {
    return api().FPDFAnnot_GetOptionLabel(form, annotation, k, buffer, length);
  });
}

// The first selected option decides: its label, or nothing when the label is absent.
std::optional<std::string> choice_value(pdfium::FPDF_FORMHANDLE form, pdfium::FPDF_ANNOTATION annotation) {
  const int count = api().FPDFAnnot_GetOptionCount(form, annotation);
  for (int k = 0; k < count; ++k) {
    if (!api().FPDFAnnot_IsOptionSelected(form, annotation, k)) continue;
    auto label = option_label(form, annotation, k);
    if (label && label->empty()) return std::nullopt;
    return label;
  }
  return std::nullopt;
}

std::optional<std::string> plain_value(pdfium::FPDF_FORMHANDLE form, pdfium::FPDF_ANNOTATION annotation) {
  return read_pdfium_string([&](pdfium::FPDF_WCHAR* buffer, unsigned long length) {
    return api().FPDFAnnot_GetFormFieldValue(form, annotation, buffer, length);
  });
}

std::optional<std::string> rich_value(pdfium::FPDF_ANNOTATION annotation) {
  if (!api().FPDFAnnot_HasKey(annotation, "RV")) return std::nullopt;
  const int type = api().FPDFAnnot_GetValueType(annotation, "RV");
  if (type != OBJECT_STRING && type != OBJECT_NAME && type != OBJECT_STREAM) return std::nullopt;
  return annotation_string(annotation, "RV", 3);
}

std::optional<std::string> field_value(pdfium::FPDF_FORMHANDLE form, pdfium::FPDF_ANNOTATION annotation, int type) {
  switch (type) {
    case FIELD_COMBO_BOX: {
      // An editable combo box shows what was typed into it, which is none of its options.
      auto chosen = choice_value(form, annotation);
      return chosen ? chosen : plain_value(form, annotation);
    }
    case FIELD_LIST_BOX: return choice_value(form, annotation);
    case FIELD_TEXT:
      if (api().FPDFAnnot_GetFormFieldFlags(form, annotation) & FIELD_FLAG_RICH_TEXT) {
        // A rich-text field without a usable rich value still shows its plain value on the page;
        // that value must not be lost to the detectors.
        auto rich = rich_value(annotation);
        if (rich && !trim_white_space(*rich).empty()) return rich;
      }
      return plain_value(form, annotation);
    default: return std::nullopt;
  }
}

std::optional<std::string> field_name(pdfium::FPDF_FORMHANDLE form, pdfium::FPDF_ANNOTATION annotation) {
  auto name = read_pdfium_string([&](pdfium::FPDF_WCHAR* buffer, unsigned long length) {
    return api().FPDFAnnot_GetFormFieldName(form, annotation, buffer, length);
  });
  if (name && name->empty()) return std::nullopt;
  return name;
}

std::optional<PageWord> annotation_word(pdfium::FPDF_ANNOTATION annotation, std::string text,
                                        const PageGeometry& geometry, PageIndex index) {
  if (trim_white_space(text).empty()) return std::nullopt;
  const auto rect = annotation_rect(annotation);
  if (!rect) return std::nullopt;
  PageWord word;
  word.text = std::move(text);
  word.rect = rotate_rect(geometry, *rect);
  word.page = index;
  word.visible = 1;
  return word;
}

}  // namespace

std::optional<UserRect> annotation_rect(pdfium::FPDF_ANNOTATION annotation) {
  pdfium::FS_RECTF rect{};
  if (!api().FPDFAnnot_GetRect(annotation, &rect)) return std::nullopt;
  return normalised_user_rect(rect.left, rect.bottom, rect.right, rect.top);
}

std::vector<PageWord> form_field_words(pdfium::FPDF_PAGE page, pdfium::FPDF_FORMHANDLE form,
                                       const PageGeometry& geometry, PageIndex index) {
  std::vector<PageWord> words;
  if (!form) return words;
  for_each_annotation(page, [&](pdfium::FPDF_ANNOTATION annotation) {
    const int subtype = api().FPDFAnnot_GetSubtype(annotation);
    if (subtype != SUBTYPE_WIDGET && subtype != SUBTYPE_XFA_WIDGET) return;
    auto value = field_value(form, annotation, api().FPDFAnnot_GetFormFieldType(form, annotation));
    if (!value) return;
    auto word = annotation_word(annotation, std::move(*value), geometry, index);
    if (!word) return;
    if (auto name = field_name(form, annotation)) *word = set_word_field_name(std::move(*word), std::move(*name));
    words.push_back(std::move(*word));
  });
  return words;
}

std::vector<PageWord> free_text_words(pdfium::FPDF_PAGE page, const PageGeometry& geometry, PageIndex index) {
  std::vector<PageWord> words;
  for_each_annotation(page, [&](pdfium::FPDF_ANNOTATION annotation) {
    if (api().FPDFAnnot_GetSubtype(annotation) != SUBTYPE_FREE_TEXT) return;
    if (!api().FPDFAnnot_HasKey(annotation, "Contents")) return;
    if (api().FPDFAnnot_GetValueType(annotation, "Contents") != OBJECT_STRING) return;
    auto contents = annotation_string(annotation, "Contents", 3);
    if (!contents) return;
    if (auto word = annotation_word(annotation, std::move(*contents), geometry, index)) {
      words.push_back(std::move(*word));
    }
  });
  return words;
}

}  // namespace quarvelo
