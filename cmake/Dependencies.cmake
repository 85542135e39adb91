# Third-party libraries. Debian's come through find_package/pkg-config; PDFium and ONNX Runtime are
# installed by scripts/setup under QUARVELO_DEPS.
set(QUARVELO_DEPS "/opt/quarvelo-deps" CACHE PATH "Where scripts/setup put PDFium and ONNX Runtime")

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(ZXing REQUIRED)

if(NOT QUARVELO_SANITIZE)
  set(QUARVELO_PDFIUM_SOURCE "${QUARVELO_DEPS}/pdfium/libpdfium.so")
  if(NOT EXISTS "${QUARVELO_PDFIUM_SOURCE}")
    message(FATAL_ERROR "PDFium is missing at ${QUARVELO_PDFIUM_SOURCE}: run scripts/setup first")
  endif()
  # Copied (not linked) beside the executables: it is loaded at run time by path.
  configure_file("${QUARVELO_PDFIUM_SOURCE}" "${CMAKE_BINARY_DIR}/lib/quarvelo/libpdfium.so" COPYONLY)
  set(QUARVELO_PDFIUM_BUILT "${CMAKE_BINARY_DIR}/lib/quarvelo/libpdfium.so")
endif()

find_package(fmt REQUIRED)

# SHA-256 for file fingerprints and duplicate detection: OpenSSL's libcrypto (EVP digests).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

# The name-recognition model: ONNX Runtime is loaded at run time by path (copied beside the
# executables like PDFium); only its C headers are used at build time. ONNX's own library edits the
# network graphs before they are handed to the runtime; Oniguruma runs the tokenizer's patterns.
set(QUARVELO_ORT_INCLUDE "${QUARVELO_DEPS}/onnxruntime/include")
if(NOT EXISTS "${QUARVELO_ORT_INCLUDE}/onnxruntime_c_api.h")
  message(FATAL_ERROR "ONNX Runtime headers are missing at ${QUARVELO_ORT_INCLUDE}: run scripts/setup first")
endif()
if(NOT QUARVELO_SANITIZE)
  set(QUARVELO_ORT_SOURCE "${QUARVELO_DEPS}/onnxruntime/lib/libonnxruntime.so.1")
  if(NOT EXISTS "${QUARVELO_ORT_SOURCE}")
    message(FATAL_ERROR "ONNX Runtime is missing at ${QUARVELO_ORT_SOURCE}: run scripts/setup first")
  endif()
  configure_file("${QUARVELO_ORT_SOURCE}" "${CMAKE_BINARY_DIR}/lib/quarvelo/libonnxruntime.so.1" COPYONLY)
  set(QUARVELO_ORT_BUILT "${CMAKE_BINARY_DIR}/lib/quarvelo/libonnxruntime.so.1")
endif()
find_package(ONNX REQUIRED)
find_package(Protobuf REQUIRED)
pkg_check_modules(ONIGURUMA REQUIRED IMPORTED_TARGET oniguruma)

# JSON: the saved batch selection, the views sent to the front end, tokenizer.json.
find_package(nlohmann_json REQUIRED)

# zlib: the self-check's scanned test page is a Flate stream.
find_package(ZLIB REQUIRED)
