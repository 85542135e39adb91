# Compiler flags of the fuzz build (preset `fuzz`, build type Fuzz). Everything it compiles is
# instrumented for libFuzzer's coverage and checked by AddressSanitizer and UndefinedBehaviorSanitizer,
# except the seed makers' own code (fuzz/CMakeLists.txt); only the fuzz targets link libFuzzer's driver.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  message(FATAL_ERROR "The fuzz build needs clang 16 or later (Debian's clang-16): configure it with --preset fuzz")
endif()

# libstdc++ offers std::expected only to compilers that announce complete C++20 concepts. Clang
# announces them from version 19 on, but 16 already has what std::expected uses (constrained special
# members).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-U__cpp_concepts> $<$<COMPILE_LANGUAGE:CXX>:-D__cpp_concepts=202002L>)

# -O1 keeps the targets fast enough to fuzz; line tables are all the reports need; the standard
# library's own checks (bounds of operator[], value() of an empty optional or expected) turn silent
# misuse into a finding.
set(QUARVELO_FUZZ_INSTRUMENTATION
    -O1 -gline-tables-only -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS
    -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all)
add_compile_options(${QUARVELO_FUZZ_INSTRUMENTATION})
add_link_options(-fsanitize=address,undefined)
# lld links the forty sanitized programs several times faster than the default linker (Debian's
# lld-16, by its path: the plain ld.lld may be an older one).
find_program(QUARVELO_FUZZ_LLD NAMES ld.lld-16 REQUIRED)
add_link_options(--ld-path=${QUARVELO_FUZZ_LLD})
