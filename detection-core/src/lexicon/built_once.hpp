#pragma once

namespace quarvelo {

// The value that `build` returns, built by the first caller and kept until the process ends;
// callers that arrive while it is being built wait for it (a function-local static). Each lambda
// passed is a type of its own, so each gets its own value.
template <auto build>
const auto& built_once() {
  static const auto value = build();
  return value;
}

}  // namespace quarvelo
