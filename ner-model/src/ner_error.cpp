/*
 * Builds error values and renders them as Italian messages. Each factory sets the kind together
 * with the fields that kind needs, and text() chooses the wording from the kind.
 */
#include <fmt/format.h>

#include "quarvelo/ner-model/ner_model.hpp"

namespace quarvelo {

std::string NerError::text() const {
  switch (kind) {
    case NerErrorKind::Inference: return fmt::format("errore del motore di inferenza: {}", message);
    case NerErrorKind::Tokenizer: return fmt::format("errore del tokenizer: {}", message);
    case NerErrorKind::Model: return fmt::format("modello non conforme: {}", message);
    // Only this wording uses `file`, which the other factories leave at its default.
    case NerErrorKind::File: return fmt::format("file del modello {}: {}", file, message);
  }
  // Reached just when `kind` holds a value without a case above; the bare message is then
  // returned.
  return message;
}

NerError NerError::inference(std::string message) {
  return NerError{.kind = NerErrorKind::Inference, .message = std::move(message)};
}

NerError NerError::tokenizer(std::string message) {
  return NerError{.kind = NerErrorKind::Tokenizer, .message = std::move(message)};
}

NerError NerError::model(std::string message) {
  return NerError{.kind = NerErrorKind::Model, .message = std::move(message)};
}

NerError NerError::file_error(std::string file, std::string message) {
  return NerError{.kind = NerErrorKind::File, .file = std::move(file), .message = std::move(message)};
}

}  // namespace quarvelo
