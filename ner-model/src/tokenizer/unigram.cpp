/*
 * Loads a scored vocabulary and turns words into ids by finding the segmentation with the highest
 * total score. from_json fills a score table indexed by id, a text-to-id map and a byte trie, all
 * of which must agree on ids. encode has segment pick the pieces through the trie and the scores,
 * then maps each piece back to an id through the text map, falling back to byte pieces or the
 * unknown id.
 */
#include "tokenizer/unigram.hpp"

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tokenizer/normalizer.hpp"

namespace quarvelo::ner {
namespace {

// What an unknown character costs below the least probable piece.
constexpr double UNKNOWN_PENALTY = 10.0;

}  // namespace

std::expected<UnigramModel, std::string> UnigramModel::from_json(const nlohmann::json& config) {
  const auto& vocab = config.value("vocab", nlohmann::json());
  if (!vocab.is_array()) return std::unexpected("modello Unigram senza vocabolario");
  UnigramModel model;
  model.scores_.reserve(vocab.size());
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  entries.reserve(vocab.size());
  // With an empty vocabulary this stays infinite, but such a model has no unk_id, so segment fails
  // before using the unknown score.
  model.min_score_ = std::numeric_limits<double>::infinity();
  for (const auto& entry : vocab) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_number()) {
      return std::unexpected("modello Unigram: voce del vocabolario non valida");
    }
    // An id is the entry's position, so a duplicate text still takes up an id and a score.
    const auto id = static_cast<std::uint32_t>(model.scores_.size());
    auto piece = entry[0].get<std::string>();
    const double score = entry[1].get<double>();
    model.scores_.push_back(score);
    model.min_score_ = std::min(model.min_score_, score);
    model.ids_.insert_or_assign(piece, id);
    entries.emplace_back(std::move(piece), id);
  }
  const auto& unk = config.value("unk_id", nlohmann::json());
  if (unk.is_number_integer()) {
    const auto id = unk.get<std::int64_t>();
    if (model.scores_.empty()) return std::unexpected("modello Unigram: vocabolario vuoto ma unk_id presente");
    if (id < 0 || static_cast<std::size_t>(id) >= model.scores_.size()) {
      return std::unexpected("modello Unigram: unk_id fuori dal vocabolario");
    }
    model.unk_id_ = static_cast<std::uint32_t>(id);
  }
  model.byte_fallback_ = config.value("byte_fallback", false);
  // A piece's id is the last one its text was given, as the lookup map keeps it.
  for (auto& [piece, id] : entries) id = model.ids_.at(piece);
  // If a text stands at positions 3 and 7, both entries now carry 7, and segment scores it with
  // scores_[7], matching what piece_id returns.
  model.trie_ = ByteTrie::build(std::move(entries));
  return model;
}

std::optional<std::uint32_t> UnigramModel::piece_id(std::string_view piece) const {
  const auto it = ids_.find(std::string(piece));
  if (it == ids_.end()) return std::nullopt;
  return it->second;
}

std::expected<std::vector<std::string_view>, std::string> UnigramModel::segment(std::string_view word) const {
  struct BestPath {
    std::uint32_t id = 0;
    double score = 0;
    std::size_t starts_at = 0;
    bool reached = false;
  };
  const std::size_t size = word.size();
  const double unknown_score = min_score_ - UNKNOWN_PENALTY;
  std::vector<BestPath> best(size + 1);
  // best[i] is the best path covering the first i bytes. Each character start offers a path to the
  // next one, by a piece or as unknown, so best[start] is already reached when the loop gets
  // there.
  best[0].reached = true;
  auto offer = [&](std::size_t end, std::size_t start, std::uint32_t id, double score) {
    BestPath& node = best[end];
    const double candidate = score + best[start].score;
    // Strictly better only: among equal paths the first one offered stays.
    if (!node.reached || candidate > node.score)
      node = BestPath{.id = id, .score = candidate, .starts_at = start, .reached = true};
  };
  for (std::size_t start = 0; start < size;) {
    const std::size_t char_length = code_point_at(word, start).second;
    bool has_single_char_piece = false;
    trie_.prefixes(word, start, [&](std::size_t length, std::uint32_t id) {
      offer(start + length, start, id, scores_[id]);
      if (length == char_length) has_single_char_piece = true;
    });
    if (!has_single_char_piece) {
      if (!unk_id_) return std::unexpected("carattere sconosciuto ma il modello non ha unk_id");
      // If the lowest score is -12, each unknown character costs -22. For "ab" with only the piece
      // "ab" at -12, the piece beats two unknowns at -44.
      offer(start + char_length, start, *unk_id_, unknown_score);
    }
    start += char_length;
  }
  // Back from the end; consecutive unknown stretches are fused into one string.
  std::vector<std::string_view> reversed;
  std::size_t fused_end = 0;
  bool fusing = false;
  for (std::size_t end = size; end > 0;) {
    const BestPath& node = best[end];
    const bool unknown = unk_id_ && node.id == *unk_id_;
    if (unknown) {
      if (!fusing) fused_end = end;
      fusing = true;
    } else {
      if (fusing) reversed.push_back(word.substr(end, fused_end - end));
      fusing = false;
      reversed.push_back(word.substr(node.starts_at, end - node.starts_at));
    }
    end = node.starts_at;
  }
  // A run that reaches the start of the word has no known piece before it to flush it.
  if (fusing) reversed.push_back(word.substr(0, fused_end));
  return std::vector<std::string_view>(reversed.rbegin(), reversed.rend());
}

std::expected<void, std::string> UnigramModel::encode(std::string_view word, std::vector<std::uint32_t>& ids) const {
  if (word.empty()) return {};
  auto pieces = segment(word);
  if (!pieces) return std::unexpected(pieces.error());
  for (const std::string_view piece : *pieces) {
    if (const auto id = piece_id(piece)) {
      ids.push_back(*id);
      continue;
    }
    if (byte_fallback_) {
      // Collected aside so that one missing byte piece leaves nothing behind and the whole run
      // becomes a single unknown id. A character with bytes C3 A9 needs both <0xC3> and <0xA9>.
      std::vector<std::uint32_t> bytes;
      for (const char b : piece) {
        const auto id = piece_id(fmt::format("<0x{:02X}>", static_cast<unsigned char>(b)));
        if (!id) break;
        bytes.push_back(*id);
      }
      if (bytes.size() == piece.size()) {
        ids.insert(ids.end(), bytes.begin(), bytes.end());
        continue;
      }
    }
    if (!unk_id_) return std::unexpected("carattere sconosciuto ma il modello non ha unk_id");
    ids.push_back(*unk_id_);
  }
  return {};
}

}  // namespace quarvelo::ner
