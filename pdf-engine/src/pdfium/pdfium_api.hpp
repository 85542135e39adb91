#pragma once

// The C interface of the PDFium library, as this engine calls it. PDFium is loaded at run time and
// bound by name, so only the shapes of the calls are declared here; the opaque handle types are
// distinct pointer types so that a page can never be passed where a document is expected.

#include <cstddef>
#include <cstdint>

namespace quarvelo::pdfium {

struct DocumentTag;
struct PageTag;
struct TextPageTag;
struct BitmapTag;
struct FormTag;
struct AnnotationTag;
struct PageObjectTag;

using FPDF_DOCUMENT = DocumentTag*;
using FPDF_PAGE = PageTag*;
using FPDF_TEXTPAGE = TextPageTag*;
using FPDF_BITMAP = BitmapTag*;
using FPDF_FORMHANDLE = FormTag*;
using FPDF_ANNOTATION = AnnotationTag*;
using FPDF_PAGEOBJECT = PageObjectTag*;
using FPDF_BOOL = int;
using FPDF_DWORD = unsigned long;
using FPDF_WCHAR = unsigned short;
using FPDF_BYTESTRING = const char*;

// PDFium's rectangle record: note the order left, top, right, bottom.
struct FS_RECTF {
  float left;
  float top;
  float right;
  float bottom;
};

// How PDFium reads a document on demand. m_GetBlock answers non-zero when it filled the whole block.
struct FPDF_FILEACCESS {
  unsigned long m_FileLen;
  int (*m_GetBlock)(void* param, unsigned long position, unsigned char* buffer, unsigned long size);
  void* m_Param;
};

// The form-fill information record. The engine supplies no callback at all, so the record is the
// version number followed by null pointers; it is sized generously (PDFium reads only the fields of
// the version it is told) and must stay at one address while its form handle lives.
struct FPDF_FORMFILLINFO {
  int version = 2;
  void* callbacks[128] = {};
};

inline constexpr int FPDFBitmap_BGRA = 4;
inline constexpr int FPDF_ANNOT = 0x01;
inline constexpr int FPDF_REVERSE_BYTE_ORDER = 0x10;

inline constexpr unsigned long FPDF_ERR_SUCCESS = 0;
inline constexpr unsigned long FPDF_ERR_UNKNOWN = 1;
inline constexpr unsigned long FPDF_ERR_FILE = 2;
inline constexpr unsigned long FPDF_ERR_FORMAT = 3;
inline constexpr unsigned long FPDF_ERR_PASSWORD = 4;
inline constexpr unsigned long FPDF_ERR_SECURITY = 5;
inline constexpr unsigned long FPDF_ERR_PAGE = 6;

// Every function the engine calls: name, result, parameters. The whole list is bound when the
// library is loaded; a missing name refuses the library.
#define QUARVELO_PDFIUM_FUNCTIONS(X)                                                                              \
  X(FPDF_InitLibrary, void, ())                                                                                   \
  X(FPDF_LoadCustomDocument, FPDF_DOCUMENT, (FPDF_FILEACCESS*, FPDF_BYTESTRING))                                  \
  X(FPDF_LoadMemDocument64, FPDF_DOCUMENT, (const void*, std::size_t, FPDF_BYTESTRING))                           \
  X(FPDF_GetLastError, unsigned long, ())                                                                         \
  X(FPDF_GetPageCount, int, (FPDF_DOCUMENT))                                                                      \
  X(FPDF_GetSignatureCount, int, (FPDF_DOCUMENT))                                                                 \
  X(FPDF_GetFormType, int, (FPDF_DOCUMENT))                                                                       \
  X(FPDFDOC_InitFormFillEnvironment, FPDF_FORMHANDLE, (FPDF_DOCUMENT, FPDF_FORMFILLINFO*))                        \
  X(FPDFDOC_ExitFormFillEnvironment, void, (FPDF_FORMHANDLE))                                                     \
  X(FPDF_CloseDocument, void, (FPDF_DOCUMENT))                                                                    \
  X(FPDF_LoadPage, FPDF_PAGE, (FPDF_DOCUMENT, int))                                                               \
  X(FPDF_ClosePage, void, (FPDF_PAGE))                                                                            \
  X(FPDFPage_GetCropBox, FPDF_BOOL, (FPDF_PAGE, float*, float*, float*, float*))                                  \
  X(FPDFPage_GetMediaBox, FPDF_BOOL, (FPDF_PAGE, float*, float*, float*, float*))                                 \
  X(FPDF_GetPageBoundingBox, FPDF_BOOL, (FPDF_PAGE, FS_RECTF*))                                                   \
  X(FPDF_GetPageWidthF, float, (FPDF_PAGE))                                                                       \
  X(FPDF_GetPageHeightF, float, (FPDF_PAGE))                                                                      \
  X(FPDFPage_GetRotation, int, (FPDF_PAGE))                                                                       \
  X(FPDFBitmap_CreateEx, FPDF_BITMAP, (int, int, int, void*, int))                                                \
  X(FPDFBitmap_FillRect, FPDF_BOOL, (FPDF_BITMAP, int, int, int, int, FPDF_DWORD))                                \
  X(FPDF_RenderPageBitmap, void, (FPDF_BITMAP, FPDF_PAGE, int, int, int, int, int, int))                          \
  X(FPDF_FFLDraw, void, (FPDF_FORMHANDLE, FPDF_BITMAP, FPDF_PAGE, int, int, int, int, int, int))                  \
  X(FPDFBitmap_GetWidth, int, (FPDF_BITMAP))                                                                      \
  X(FPDFBitmap_GetHeight, int, (FPDF_BITMAP))                                                                     \
  X(FPDFBitmap_GetStride, int, (FPDF_BITMAP))                                                                     \
  X(FPDFBitmap_GetBuffer, void*, (FPDF_BITMAP))                                                                   \
  X(FPDFBitmap_Destroy, void, (FPDF_BITMAP))                                                                      \
  X(FPDFText_LoadPage, FPDF_TEXTPAGE, (FPDF_PAGE))                                                                \
  X(FPDFText_ClosePage, void, (FPDF_TEXTPAGE))                                                                    \
  X(FPDFText_CountChars, int, (FPDF_TEXTPAGE))                                                                    \
  X(FPDFText_GetUnicode, unsigned int, (FPDF_TEXTPAGE, int))                                                      \
  X(FPDFText_GetCharBox, FPDF_BOOL, (FPDF_TEXTPAGE, int, double*, double*, double*, double*))                     \
  X(FPDFText_GetLooseCharBox, FPDF_BOOL, (FPDF_TEXTPAGE, int, FS_RECTF*))                                         \
  X(FPDFText_GetCharAngle, float, (FPDF_TEXTPAGE, int))                                                           \
  X(FPDFText_GetTextObject, FPDF_PAGEOBJECT, (FPDF_TEXTPAGE, int))                                                \
  X(FPDFText_GetCharIndexAtPos, int, (FPDF_TEXTPAGE, double, double, double, double))                             \
  X(FPDFText_CountRects, int, (FPDF_TEXTPAGE, int, int))                                                          \
  X(FPDFText_GetRect, FPDF_BOOL, (FPDF_TEXTPAGE, int, double*, double*, double*, double*))                        \
  X(FPDFText_GetBoundedText, int, (FPDF_TEXTPAGE, double, double, double, double, FPDF_WCHAR*, int))              \
  X(FPDFTextObj_GetTextRenderMode, int, (FPDF_PAGEOBJECT))                                                        \
  X(FPDFPage_GetAnnotCount, int, (FPDF_PAGE))                                                                     \
  X(FPDFPage_GetAnnot, FPDF_ANNOTATION, (FPDF_PAGE, int))                                                         \
  X(FPDFPage_CloseAnnot, void, (FPDF_ANNOTATION))                                                                 \
  X(FPDFAnnot_GetSubtype, int, (FPDF_ANNOTATION))                                                                 \
  X(FPDFAnnot_GetRect, FPDF_BOOL, (FPDF_ANNOTATION, FS_RECTF*))                                                   \
  X(FPDFAnnot_HasKey, FPDF_BOOL, (FPDF_ANNOTATION, FPDF_BYTESTRING))                                              \
  X(FPDFAnnot_GetValueType, int, (FPDF_ANNOTATION, FPDF_BYTESTRING))                                              \
  X(FPDFAnnot_GetStringValue, unsigned long, (FPDF_ANNOTATION, FPDF_BYTESTRING, FPDF_WCHAR*, unsigned long))      \
  X(FPDFAnnot_GetFormFieldFlags, int, (FPDF_FORMHANDLE, FPDF_ANNOTATION))                                         \
  X(FPDFAnnot_GetFormFieldName, unsigned long, (FPDF_FORMHANDLE, FPDF_ANNOTATION, FPDF_WCHAR*, unsigned long))    \
  X(FPDFAnnot_GetFormFieldValue, unsigned long, (FPDF_FORMHANDLE, FPDF_ANNOTATION, FPDF_WCHAR*, unsigned long))   \
  X(FPDFAnnot_GetFormFieldType, int, (FPDF_FORMHANDLE, FPDF_ANNOTATION))                                          \
  X(FPDFAnnot_GetOptionCount, int, (FPDF_FORMHANDLE, FPDF_ANNOTATION))                                            \
  X(FPDFAnnot_GetOptionLabel, unsigned long, (FPDF_FORMHANDLE, FPDF_ANNOTATION, int, FPDF_WCHAR*, unsigned long)) \
  X(FPDFAnnot_IsOptionSelected, FPDF_BOOL, (FPDF_FORMHANDLE, FPDF_ANNOTATION, int))

// The table of entry points, filled once by the binding and read-only afterwards.
struct Api {
#define QUARVELO_PDFIUM_DECLARE(name, result, params) result(*name) params = nullptr;
  QUARVELO_PDFIUM_FUNCTIONS(QUARVELO_PDFIUM_DECLARE)
#undef QUARVELO_PDFIUM_DECLARE
};

// The bound table. Only valid after pdfium_ready() succeeded; every call through it is made under
// PDFIUM_LOCK.
const Api& api();

}  // namespace quarvelo::pdfium
