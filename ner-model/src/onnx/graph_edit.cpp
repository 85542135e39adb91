/*
 * Parses ONNX models and edits their graphs in memory. set_input fixes the type and shape of an
 * input, type_graph infers element types from the inputs, and adapt_gather_elements uses those
 * types to find index broadcasts that are not int64 and rewrite them. Hence the order: parse, set
 * the inputs, infer, adapt. The types travel as a separate list, because type_graph puts the
 * graph's own value information back before it returns.
 */
#include "onnx/graph_edit.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>
#include <onnx/shape_inference/implementation.h>

namespace quarvelo::ner {
namespace {

// ONNX treats the empty domain and "ai.onnx" as the same one. An operator of another domain may
// share a name such as Expand without sharing its meaning.
bool is_default_domain(const onnx::NodeProto& node) { return node.domain().empty() || node.domain() == "ai.onnx"; }

bool is_op(const onnx::NodeProto& node, std::string_view op) { return is_default_domain(node) && node.op_type() == op; }

// The graph's inputs that are fed at run time (older files also list their weights as inputs).
std::vector<onnx::ValueInfoProto*> real_inputs(onnx::GraphProto& graph) {
  std::unordered_set<std::string> weights;
  for (const auto& init : graph.initializer()) weights.insert(init.name());
  // The pointers lead into `graph`, so they hold only while its input list is not rebuilt.
  std::vector<onnx::ValueInfoProto*> inputs;
  for (auto& input : *graph.mutable_input()) {
    if (!weights.contains(input.name())) inputs.push_back(&input);
  }
  return inputs;
}

// `node` is an index into the graph's node list and goes stale as soon as nodes are inserted
// before it. A node that reads a value twice appears twice, with different slots.
struct Consumer {
  int node = 0;
  int slot = 0;
};

// Every use of every value: the consuming node and the input slot.
std::unordered_map<std::string, std::vector<Consumer>> consumers_of(const onnx::GraphProto& graph) {
  std::unordered_map<std::string, std::vector<Consumer>> uses;
  for (int n = 0; n < graph.node_size(); ++n) {
    const auto& node = graph.node(n);
    for (int i = 0; i < node.input_size(); ++i) {
      // An empty name marks an optional input left out, not a value.
      if (!node.input(i).empty()) uses[node.input(i)].push_back(Consumer{n, i});
    }
  }
  return uses;
}

// The first entry wins when a name is listed more than once; nullopt means that inference found no
// type for it.
std::optional<std::int32_t> element_type(const ElementTypes& types, const std::string& name) {
  for (const auto& [value, type] : types) {
    if (value == name) return type;
  }
  return std::nullopt;
}

// Names of nodes and values already in the graph; a new name that is taken gets a numbered suffix.
class NameBook {
 public:
  // Node names and value names share one set because a claimed name is used for both a new node
  // and its output.
  explicit NameBook(const onnx::GraphProto& graph) {
    for (const auto& node : graph.node()) {
      taken_.insert(node.name());
      for (const auto& o : node.output()) taken_.insert(o);
      for (const auto& i : node.input()) taken_.insert(i);
    }
    for (const auto& v : graph.input()) taken_.insert(v.name());
    for (const auto& v : graph.output()) taken_.insert(v.name());
    for (const auto& v : graph.initializer()) taken_.insert(v.name());
  }
  std::string claim(const std::string& wanted) {
    std::string name = wanted;
    // If "x.i64" is taken, "x.i64.1" is tried, then "x.i64.2", until one is free.
    for (int n = 1; taken_.contains(name); ++n) name = fmt::format("{}.{}", wanted, n);
    taken_.insert(name);
    return name;
  }

 private:
  std::unordered_set<std::string> taken_;
};

// A broadcast whose output is not int64 and is read only as GatherElements indices.
bool is_candidate(const onnx::GraphProto& graph, const onnx::NodeProto& node,
                  const std::unordered_map<std::string, std::vector<Consumer>>& uses,
                  const std::unordered_set<std::string>& graph_outputs, const ElementTypes& types) {
  if (!is_op(node, "Expand") || node.output_size() < 1 || node.output(0).empty()) return false;
  const auto type = element_type(types, node.output(0));
  // An unknown type rules the node out, and int64 indices need no change.
  if (!type || *type == onnx::TensorProto::INT64) return false;
  // A graph output must keep its producer, and the rewrite removes this one.
  if (graph_outputs.contains(node.output(0))) return false;
  const auto it = uses.find(node.output(0));
  if (it == uses.end() || it->second.empty()) return false;
  // Slot 1 of GatherElements holds the indices. A single reader of another sort rules the
  // broadcast out, since it would be left without its input.
  return std::all_of(it->second.begin(), it->second.end(),
                     [&](const Consumer& c) { return c.slot == 1 && is_op(graph.node(c.node), "GatherElements"); });
}

// Positions shift with each rewrite, so a node is looked up by its first output, whose name is
// unique in a valid graph.
std::optional<int> node_with_output(const onnx::GraphProto& graph, const std::string& output) {
  for (int n = 0; n < graph.node_size(); ++n) {
    if (graph.node(n).output_size() > 0 && graph.node(n).output(0) == output) return n;
  }
  return std::nullopt;
}

}  // namespace

std::expected<onnx::ModelProto, NerError> parse_model(std::string_view bytes, std::string_view file) {
  onnx::ModelProto model;
  // The parser takes its length as an int, so a larger size could not be passed on.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    return std::unexpected(NerError::inference(fmt::format("{}: file troppo grande per un modello ONNX", file)));
  }
  if (!model.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return std::unexpected(NerError::inference(fmt::format("{}: decodifica del modello ONNX fallita", file)));
  }
  // An empty buffer decodes without error into an empty model, so it is caught here rather than
  // above.
  if (!model.has_graph() || model.graph().node_size() == 0) {
    return std::unexpected(NerError::inference(fmt::format("{}: il modello ONNX non ha un grafo", file)));
  }
  return model;
}

std::expected<void, NerError> set_input(onnx::ModelProto& model, std::size_t index, std::int32_t element_type,
                                        const std::vector<InputDim>& shape, std::string_view file) {
  auto inputs = real_inputs(*model.mutable_graph());
  if (index >= inputs.size()) {
    return std::unexpected(NerError::inference(
        fmt::format("{}: impossibile impostare l'ingresso {}: il grafo ha {} ingressi", file, index, inputs.size())));
  }
  auto* tensor = inputs[index]->mutable_type()->mutable_tensor_type();
  tensor->set_elem_type(element_type);
  auto* dims = tensor->mutable_shape();
  // Whatever shape the file declared is replaced. An empty `shape` leaves zero dimensions, which
  // means a scalar, not an unknown shape.
  dims->clear_dim();
  for (const auto& dim : shape) {
    auto* d = dims->add_dim();
    if (const auto* size = std::get_if<std::int64_t>(&dim)) {
      d->set_dim_value(*size);
    } else {
      d->set_dim_param(std::get<std::string>(dim));
    }
  }
  return {};
}

std::expected<ElementTypes, NerError> type_graph(onnx::ModelProto& model, std::string_view file) {
  auto* graph = model.mutable_graph();
  // Inference writes its results into these two lists, so both are copied to be put back later.
  const auto original = graph->value_info();
  const auto original_outputs = graph->output();
  auto restore = [&] {
    *graph->mutable_value_info() = original;
    *graph->mutable_output() = original_outputs;
  };
  try {
    onnx::ShapeInferenceOptions options;
    options.check_type = true;
    // Mode 1 makes inference errors throw instead of being passed over, which is what brings them
    // to the catch below.
    options.error_mode = 1;
    onnx::shape_inference::InferShapes(model, onnx::OpSchemaRegistry::Instance(), options);
  } catch (const std::exception& e) {
    // Inference may have stopped halfway, with part of its results already written.
    restore();
    return std::unexpected(NerError::inference(fmt::format("{}: inferenza dei tipi fallita: {}", file, e.what())));
  }
  ElementTypes types;
  auto note = [&](const onnx::ValueInfoProto& v) {
    if (v.type().has_tensor_type() && v.type().tensor_type().elem_type() != onnx::TensorProto::UNDEFINED) {
      types.emplace_back(v.name(), v.type().tensor_type().elem_type());
    }
  };
  // The inferred entries are collected before restore() removes them from the graph.
  for (const auto& v : graph->input()) note(v);
  for (const auto& v : graph->value_info()) note(v);
  for (const auto& v : graph->output()) note(v);
  for (const auto& init : graph->initializer()) types.emplace_back(init.name(), init.data_type());
  restore();
  return types;
}

// Turns Expand(x) into Cast(x to int64) followed by a copy of the Expand, and points the
// GatherElements nodes at the copy. With nodes A, Expand, Gather the result is A, Cast, Expand
// copy, Gather. Zero means that nothing matched and the graph is unchanged.
std::expected<std::size_t, NerError> adapt_gather_elements(onnx::GraphProto& graph, const ElementTypes& types) {
  std::unordered_set<std::string> graph_outputs;
  for (const auto& o : graph.output()) graph_outputs.insert(o.name());
  // The candidates are fixed before anything changes.
  std::vector<std::string> candidates;
  {
    const auto uses = consumers_of(graph);
    for (const auto& node : graph.node()) {
      if (is_candidate(graph, node, uses, graph_outputs, types)) candidates.push_back(node.output(0));
    }
  }
  NameBook names(graph);
  std::size_t adapted = 0;
  for (const auto& output : candidates) {
    const auto found = node_with_output(graph, output);
    if (!found || !is_op(graph.node(*found), "Expand") || graph.node(*found).input_size() == 0) continue;
    const onnx::NodeProto broadcast = graph.node(*found);
    // Node names are optional in ONNX; the output name stands in for a missing one.
    const std::string base = broadcast.name().empty() ? broadcast.output(0) : broadcast.name();

    std::vector<int> gathers;
    // Built anew for each candidate, because the previous round inserted a node and moved the
    // indices after it.
    auto uses = consumers_of(graph);
    for (const auto& use : uses[output]) {
      const auto& consumer = graph.node(use.node);
      if (is_op(consumer, "GatherElements") && consumer.input_size() > 0) gathers.push_back(use.node);
    }

    onnx::NodeProto cast;
    cast.set_op_type("Cast");
    cast.set_name(names.claim(base + ".indici_i64"));
    // The cast comes before the broadcast and so converts the smaller tensor; the target shape
    // stays an input of the copy alone.
    cast.add_input(broadcast.input(0));
    cast.add_output(cast.name());
    auto* to = cast.add_attribute();
    to->set_name("to");
    to->set_type(onnx::AttributeProto::INT);
    to->set_i(onnx::TensorProto::INT64);

    // Starting from the whole node keeps its shape input and attributes; the name, first input and
    // output are then replaced.
    onnx::NodeProto copy = broadcast;
    copy.set_name(names.claim(base + ".i64"));
    copy.set_input(0, cast.output(0));
    copy.clear_output();
    copy.add_output(copy.name());

    for (const int g : gathers) {
      auto* gather = graph.mutable_node(g);
      if (gather->output_size() == 0) return std::unexpected(NerError::model("GatherElements senza uscita"));
      // Rewired in place: its axis, its data input and its output stay as they are.
      gather->set_input(1, copy.output(0));
    }
    // The Cast and the copy take the old broadcast's place, which keeps the nodes in order.
    *graph.mutable_node(*found) = cast;
    auto* nodes = graph.mutable_node();
    nodes->Add(std::move(copy));
    // Brings the appended copy from the end to just after the Cast. ONNX wants producers before
    // consumers, so the copy must precede the gathers. The indices in `gathers` are stale from
    // here on.
    std::rotate(nodes->begin() + *found + 1, nodes->end() - 1, nodes->end());
    ++adapted;
  }
  return adapted;
}

}  // namespace quarvelo::ner
