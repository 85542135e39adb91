#pragma once

// The failures of the session commands, as values. The command layer turns each into its error
// envelope: an unknown document ("sessione", "documento_sconosciuto"), an analysis already running
// ("rilevazione", "rilevazione_in_corso"), a resolution outside 72..1200 ("parametro",
// "dpi_non_valido") and the engine's own errors ("motore").

#include <variant>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/pdf-engine/engine_error.hpp"

namespace quarvelo {

// No open document has the id (never opened, or closed meanwhile).
struct UnknownDocument {
  friend bool operator==(const UnknownDocument&, const UnknownDocument&) = default;
};
// The document is being analysed by another run.
struct DetectionRunning {
  friend bool operator==(const DetectionRunning&, const DetectionRunning&) = default;
};

using SessionError = std::variant<UnknownDocument, EngineError>;
using RenderPageError = std::variant<InvalidDpi, UnknownDocument, EngineError>;

}  // namespace quarvelo
