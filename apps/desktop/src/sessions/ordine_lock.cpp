#include "sessions/ordine_lock.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace quarvelo {
namespace {

thread_local int sessioni_tenute = 0;

}  // namespace

TenutaSessioni::TenutaSessioni() { ++sessioni_tenute; }

TenutaSessioni::~TenutaSessioni() {
  if (attiva_) --sessioni_tenute;
}

// A hold moved from one already moved holds nothing: only the live one is counted off.
TenutaSessioni::TenutaSessioni(TenutaSessioni&& altra) noexcept : attiva_(std::exchange(altra.attiva_, false)) {}

bool sessioni_tenute_dal_thread() { return sessioni_tenute > 0; }

void ordine_lock_violato(const char* quale) {
  std::fprintf(stderr, "quarvelo: ordine dei lock violato: %s\n", quale);
  std::abort();
}

}  // namespace quarvelo
