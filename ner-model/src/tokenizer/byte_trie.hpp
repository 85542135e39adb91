#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarvelo::ner {

// A read-only trie over byte strings, each carrying a value. Children sit in one sorted block per
// node, so a large vocabulary costs a few bytes per node.
class ByteTrie {
 public:
  // Builds the trie; when a string occurs twice, the later value wins.
  static ByteTrie build(std::vector<std::pair<std::string, std::uint32_t>> entries);

  // Calls `found(length, value)` for every stored string that is a prefix of text[from..], shortest
  // first.
  template <typename Found>
  void prefixes(std::string_view text, std::size_t from, Found&& found) const {
    if (nodes_.empty()) return;
    std::uint32_t node = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
      node = child(node, static_cast<std::uint8_t>(text[i]));
      if (node == NONE) return;
      if (nodes_[node].has_value) found(i + 1 - from, nodes_[node].value);
    }
  }

 private:
  static constexpr std::uint32_t NONE = UINT32_MAX;
  struct Node {
    std::uint32_t first = 0;  // index of the first child in nodes_ / labels_
    std::uint32_t count = 0;
    std::uint32_t value = 0;
    bool has_value = false;
  };
  std::uint32_t child(std::uint32_t node, std::uint8_t label) const;
  void build_children(std::uint32_t node, const std::vector<std::pair<std::string, std::uint32_t>>& entries,
                      std::size_t lo, std::size_t hi, std::size_t depth);

  std::vector<Node> nodes_;
  std::vector<std::uint8_t> labels_;
};

}  // namespace quarvelo::ner
