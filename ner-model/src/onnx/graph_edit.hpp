#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <onnx/onnx_pb.h>

#include "quarvelo/ner-model/ner_model.hpp"

namespace quarvelo::ner {

// One dimension of an input shape: a fixed size or a symbol ("T", "N", "12*N").
using InputDim = std::variant<std::int64_t, std::string>;

// Decodes an ONNX model; a buffer that is not one (empty, truncated, no graph) is an Inference error.
std::expected<onnx::ModelProto, NerError> parse_model(std::string_view bytes, std::string_view file);

// Sets the element type and shape of the graph's real input `index` (initializers do not count).
std::expected<void, NerError> set_input(onnx::ModelProto& model, std::size_t index, std::int32_t element_type,
                                        const std::vector<InputDim>& shape, std::string_view file);

// Element types of the graph's values by name, after type and shape inference from the inputs.
using ElementTypes = std::vector<std::pair<std::string, std::int32_t>>;

// Types the graph (type and shape inference from its inputs, strict: an inconsistency is an
// Inference error) and returns the element type of every value. The model keeps only the value
// information it came with.
std::expected<ElementTypes, NerError> type_graph(onnx::ModelProto& model, std::string_view file);

// Gives every GatherElements that takes its indices from an Expand of a type other than int64
// indices cast to int64 before a copy of the Expand. Returns how many Expand nodes were adapted.
std::expected<std::size_t, NerError> adapt_gather_elements(onnx::GraphProto& graph, const ElementTypes& types);

}  // namespace quarvelo::ner
