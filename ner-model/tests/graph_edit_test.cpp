/*
 * Checks a graph rewrite that gives GatherElements 64-bit indices in place of 32-bit ones, and the
 * helpers that parse models, retype inputs and infer types. Most tests build a small model from a
 * few switches, infer its types, run the rewrite and then look nodes up by name. Inference has to
 * come first, because the rewrite takes its result as an argument. The rewrite edits the graph in
 * place and returns a count, so the tests check both.
 */
#include "onnx/graph_edit.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "test_networks.hpp"

namespace quarvelo::ner {
namespace {

using ner_test::GraphBuilder;
using onnx::TensorProto;

// data [1, T] float and an Expand of `index_type` zeros to data's shape, read by `readers`.
struct Broadcast {
  std::int32_t index_type = TensorProto::INT32;
  bool to_data_slot = false;
  bool also_to_other_op = false;
  bool as_graph_output = false;
  int gathers = 1;
  bool no_consumer = false;
};

// The switches have an order: no_consumer wins over to_data_slot, which wins over the plain
// gathers. also_to_other_op and gathers therefore count only when the first two are off, while
// as_graph_output works with each of them.
onnx::ModelProto broadcast_graph(const Broadcast& b) {
  GraphBuilder g;
  g.input("data", TensorProto::FLOAT, {1, "T"});
  if (b.index_type == TensorProto::INT32) {
    g.int32s("zero", {1, 1}, {0});
  } else {
    g.int64s("zero", {1, 1}, {0});
  }
  g.node("Shape", {"data"}, {"shape"});
  g.node("Expand", {"zero", "shape"}, {"idx"}, "B");
  std::vector<std::string> results;
  if (b.no_consumer) {
    g.node("Identity", {"data"}, {"out0"});
    results.push_back("out0");
  } else if (b.to_data_slot) {
    g.node("Cast", {"idx"}, {"idx_f"}, "", {{"to", TensorProto::FLOAT}});
    g.node("GatherElements", {"idx_f", "zero64"}, {"out0"}, "G0", {{"axis", 1}});
    // Initializers have their own list in the graph, so adding this one after the node that reads
    // it does not disturb the node order.
    g.int64s("zero64", {1, 1}, {0});
    // The Expand feeds a Cast, not GatherElements; make a GatherElements read it at its data slot too.
    g.node("GatherElements", {"idx", "zero64"}, {"out1"}, "G1", {{"axis", 1}});
    results = {"out0", "out1"};
  } else {
    for (int i = 0; i < b.gathers; ++i) {
      const std::string out = "out" + std::to_string(i);
      g.node("GatherElements", {"data", "idx"}, {out}, "G" + std::to_string(i), {{"axis", 1}});
      results.push_back(out);
    }
    if (b.also_to_other_op) {
      g.node("Cast", {"idx"}, {"idx_f"}, "", {{"to", TensorProto::FLOAT}});
      results.push_back("idx_f");
    }
  }
  if (b.as_graph_output) results.push_back("idx");
  // Outputs by name only: their types come from inference.
  for (const auto& r : results) g.graph().add_output()->set_name(r);
  // Called for its side effect: it sets the IR version, the opset import and the graph name in the
  // model. The returned bytes are not needed.
  g.bytes();
  return g.model();
}

// A failed rewrite is recorded as a test failure and then counts as 0, so a test that expects 1
// also stops at its own assertion.
std::size_t adapt(onnx::ModelProto& model) {
  auto types = type_graph(model, "encoder.onnx");
  EXPECT_TRUE(types) << types.error().text();
  auto adapted = adapt_gather_elements(*model.mutable_graph(), *types);
  EXPECT_TRUE(adapted) << adapted.error().text();
  return adapted.value_or(0);
}

// Gives the first node of that name or null, which lets a test check that a node is gone. The
// pointer leads into the graph, so it must not be used once the graph is changed or destroyed.
const onnx::NodeProto* node_named(const onnx::GraphProto& graph, const std::string& name) {
  for (const auto& n : graph.node()) {
    if (n.name() == name) return &n;
  }
  return nullptr;
}

TEST(GatherElementsAdaptation, CastsIndicesBeforeACopyOfTheBroadcast) {
  auto model = broadcast_graph({});
  ASSERT_EQ(adapt(model), 1U);
  const auto& graph = model.graph();
  const auto* cast = node_named(graph, "B.indici_i64");
  const auto* copy = node_named(graph, "B.i64");
  ASSERT_NE(cast, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(node_named(graph, "B"), nullptr);  // the old broadcast is gone
  EXPECT_EQ(cast->op_type(), "Cast");
  EXPECT_EQ(cast->input(0), "zero");
  EXPECT_EQ(cast->attribute(0).i(), TensorProto::INT64);
  EXPECT_EQ(copy->op_type(), "Expand");
  EXPECT_EQ(copy->input(0), cast->output(0));
  EXPECT_EQ(copy->input(1), "shape");
  const auto* gather = node_named(graph, "G0");
  EXPECT_EQ(gather->input(0), "data");
  EXPECT_EQ(gather->input(1), copy->output(0));
  EXPECT_EQ(gather->attribute(0).i(), 1);
  // Still in topological order and still well typed.
  EXPECT_TRUE(type_graph(model, "encoder.onnx"));
}

TEST(GatherElementsAdaptation, TwoGathersShareOneCastAndOneCopy) {
  auto model = broadcast_graph({.gathers = 2});
  // Two gathers still give 1: the result follows the rewritten broadcast, not the number of its
  // readers.
  ASSERT_EQ(adapt(model), 1U);
  const auto& graph = model.graph();
  EXPECT_EQ(
      std::count_if(graph.node().begin(), graph.node().end(), [](const auto& n) { return n.op_type() == "Cast"; }), 1);
  EXPECT_EQ(
      std::count_if(graph.node().begin(), graph.node().end(), [](const auto& n) { return n.op_type() == "Expand"; }),
      1);
  EXPECT_EQ(node_named(graph, "G0")->input(1), "B.i64");
  EXPECT_EQ(node_named(graph, "G1")->input(1), "B.i64");
}

// Each case breaks one condition for the rewrite: the indices are 64-bit already, or the Expand is
// read as data, by another operator, as a graph output, or by nobody. In the middle three, a
// reader other than an index slot would see the changed type.
TEST(GatherElementsAdaptation, LeavesOtherBroadcastsAlone) {
  const Broadcast untouched[] = {
      {.index_type = TensorProto::INT64}, {.to_data_slot = true}, {.also_to_other_op = true},
      {.as_graph_output = true},          {.no_consumer = true},
  };
  for (const auto& b : untouched) {
    auto model = broadcast_graph(b);
    // Comparing the serialized graph catches a changed name, type or node order even when the
    // returned count is right.
    const std::string before = model.graph().SerializeAsString();
    EXPECT_EQ(adapt(model), 0U);
    EXPECT_EQ(model.graph().SerializeAsString(), before);
  }
}

TEST(GatherElementsAdaptation, NewNamesThatAreTakenAreMadeUnique) {
  auto model = broadcast_graph({});
  auto* extra = model.mutable_graph()->add_node();
  // The extra node takes one of the new names as its node name and the other as its output name.
  // The cast must then avoid a node name and the copy a value name, and both get the suffix `.1`.
  extra->set_op_type("Identity");
  extra->set_name("B.indici_i64");
  extra->add_input("data");
  extra->add_output("B.i64");
  model.mutable_graph()->add_output()->set_name("B.i64");
  ASSERT_EQ(adapt(model), 1U);
  EXPECT_NE(node_named(model.graph(), "B.indici_i64.1"), nullptr);
  EXPECT_EQ(node_named(model.graph(), "G0")->input(1), "B.i64.1");
}

TEST(GatherElementsAdaptation, AGatherWithoutOutputIsAModelError) {
  auto model = broadcast_graph({});
  // The types are inferred while the gather still has its output, so the error checked below comes
  // from the rewrite and not from inference.
  auto types = type_graph(model, "encoder.onnx");
  ASSERT_TRUE(types);
  for (auto& n : *model.mutable_graph()->mutable_node()) {
    if (n.name() == "G0") n.clear_output();
  }
  const auto adapted = adapt_gather_elements(*model.mutable_graph(), *types);
  ASSERT_FALSE(adapted);
  EXPECT_EQ(adapted.error(), NerError::model("GatherElements senza uscita"));
}

TEST(GraphEdit, InputsTakeTheirTypesAndSymbolicShapes) {
  onnx::ModelProto model = broadcast_graph({});
  // An old-style file that also lists a weight among its inputs.
  auto* weight_input = model.mutable_graph()->add_input();
  weight_input->set_name("zero");
  // The input had two dimensions, [1, T]. Finding three afterwards shows that the old shape is
  // replaced; appending would give five.
  ASSERT_TRUE(set_input(model, 0, TensorProto::FLOAT, {1, std::string("12*N"), 2}, "testa.onnx"));
  const auto& dims = model.graph().input(0).type().tensor_type().shape().dim();
  ASSERT_EQ(dims.size(), 3);
  EXPECT_EQ(dims[0].dim_value(), 1);
  EXPECT_EQ(dims[1].dim_param(), "12*N");
  // The graph lists two inputs, but `zero` is also an initializer and does not count as one to be
  // fed, so index 1 is out of range.
  const auto missing = set_input(model, 1, TensorProto::INT64, {1}, "testa.onnx");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, NerErrorKind::Inference);
}

TEST(GraphEdit, UndecodableBytesAndUntypableGraphsAreInferenceErrors) {
  // Empty bytes are a valid, empty protobuf message, so the parser alone would not reject them.
  EXPECT_EQ(parse_model("", "encoder.onnx").error().kind, NerErrorKind::Inference);
  EXPECT_EQ(parse_model("\x08\x07garbage", "encoder.onnx").error().kind, NerErrorKind::Inference);
  auto model = broadcast_graph({});
  ASSERT_TRUE(set_input(model, 0, TensorProto::INT64, {1, std::string("T")}, "encoder.onnx"));
  // GatherElements reading int64 data into a float output is fine; an Expand of a string is not.
  auto* zero = model.mutable_graph()->mutable_initializer(0);
  // Initializer 0 is `zero`, the only one in this graph. Its value moves to the string field along
  // with the type, so the [1, 1] tensor still holds one element and the type is what inference
  // objects to.
  zero->set_data_type(TensorProto::STRING);
  zero->clear_int32_data();
  zero->add_string_data("x");
  const auto typed = type_graph(model, "encoder.onnx");
  ASSERT_FALSE(typed);
  EXPECT_EQ(typed.error().kind, NerErrorKind::Inference);
}

}  // namespace
}  // namespace quarvelo::ner
