#include "tokenizer/byte_trie.hpp"

#include <algorithm>

namespace quarvelo::ner {

ByteTrie ByteTrie::build(std::vector<std::pair<std::string, std::uint32_t>> entries) {
  // Stable by string, so that among equal strings the last one given comes last and wins below.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, std::uint32_t>> unique;
  for (auto& entry : entries) {
    if (!unique.empty() && unique.back().first == entry.first) {
      unique.back().second = entry.second;
    } else {
      unique.push_back(std::move(entry));
    }
  }
  ByteTrie trie;
  trie.nodes_.emplace_back();
  trie.labels_.push_back(0);
  trie.build_children(0, unique, 0, unique.size(), 0);
  return trie;
}

// `entries[lo..hi)` all share their first `depth` bytes (the path to `node`) and are sorted.
void ByteTrie::build_children(std::uint32_t node, const std::vector<std::pair<std::string, std::uint32_t>>& entries,
                              std::size_t lo, std::size_t hi, std::size_t depth) {
  if (lo < hi && entries[lo].first.size() == depth) {
    nodes_[node].has_value = true;
    nodes_[node].value = entries[lo].second;
    ++lo;
  }
  // First pass: one child per distinct next byte, allocated as one block.
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  for (std::size_t i = lo; i < hi;) {
    const char label = entries[i].first[depth];
    std::size_t j = i + 1;
    while (j < hi && entries[j].first[depth] == label) ++j;
    groups.emplace_back(i, j);
    i = j;
  }
  const auto first = static_cast<std::uint32_t>(nodes_.size());
  nodes_[node].first = first;
  nodes_[node].count = static_cast<std::uint32_t>(groups.size());
  for (const auto& [a, b] : groups) {
    nodes_.emplace_back();
    labels_.push_back(static_cast<std::uint8_t>(entries[a].first[depth]));
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    build_children(first + static_cast<std::uint32_t>(g), entries, groups[g].first, groups[g].second, depth + 1);
  }
}

std::uint32_t ByteTrie::child(std::uint32_t node, std::uint8_t label) const {
  const Node& n = nodes_[node];
  const auto begin = labels_.begin() + n.first;
  const auto end = begin + n.count;
  const auto it = std::lower_bound(begin, end, label);
  if (it == end || *it != label) return NONE;
  return static_cast<std::uint32_t>(it - labels_.begin());
}

}  // namespace quarvelo::ner
