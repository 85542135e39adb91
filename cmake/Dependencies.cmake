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

# JSON: the saved batch selection and the views sent to the front end.
find_package(nlohmann_json REQUIRED)
