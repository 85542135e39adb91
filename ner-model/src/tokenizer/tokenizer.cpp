/*
 * Builds a text-to-ids encoder from a tokenizer.json and runs it. Loading checks each section in
 * turn and stops at the first unsupported one, then moves the parts into one immutable Impl that
 * copies of a Tokenizer share. Encoding cuts the text at the added tokens matched as given,
 * normalizes what lies between, cuts again at the tokens matched in normalized form, and sends the
 * remaining pieces through encode_piece to the Unigram model. All stages append to a single id
 * list, which is truncated once at the end.
 */
#include "tokenizer/tokenizer.hpp"

#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tokenizer/added_tokens.hpp"
#include "tokenizer/normalizer.hpp"
#include "tokenizer/unigram.hpp"

namespace quarvelo::ner {
namespace {

using nlohmann::json;

// Decides when encode_piece puts the replacement character in front; First does so only for the
// piece that opens the whole text.
enum class Prepend { Always, Never, First };

// The Metaspace pre-tokenizer: blanks become the replacement character, which may also be put in
// front, and the text is cut before each replacement character.
struct Metaspace {
  std::string replacement = "\xE2\x96\x81";
  Prepend prepend = Prepend::Always;
  bool split = true;
};

struct Truncation {
  std::size_t max_length = 0;
  bool keep_end = false;  // direction "Left": the last ids are kept
};

// An empty result stands for a missing or non-string type. Each caller refuses it like an unknown
// type, so no separate check is needed there.
std::string type_of(const json& config) {
  if (!config.is_object() || !config.contains("type") || !config["type"].is_string()) return "";
  return config["type"].get<std::string>();
}

// Two layers of result: an error for an unsupported section, and a successful nullopt for an
// absent one, in which case encode_piece hands its text to the model uncut.
std::expected<std::optional<Metaspace>, std::string> read_pre_tokenizer(const json& config) {
  if (config.is_null()) return std::nullopt;
  const std::string type = type_of(config);
  if (type != "Metaspace") {
    return std::unexpected(fmt::format("pre-tokenizer non supportato: {}", type.empty() ? config.dump() : type));
  }
  Metaspace metaspace;
  if (config.contains("replacement")) {
    // An empty replacement must be refused: encode_piece advances its search by the replacement's
    // length and would not move forward.
    if (!config["replacement"].is_string() || config["replacement"].get<std::string>().empty()) {
      return std::unexpected("Metaspace: replacement non valido");
    }
    metaspace.replacement = config["replacement"].get<std::string>();
  }
  // A textual prepend_scheme wins; add_prefix_space is read only without one and can express just
  // always or never.
  if (config.contains("prepend_scheme") && config["prepend_scheme"].is_string()) {
    const auto scheme = config["prepend_scheme"].get<std::string>();
    if (scheme == "always") {
      metaspace.prepend = Prepend::Always;
    } else if (scheme == "never") {
      metaspace.prepend = Prepend::Never;
    } else if (scheme == "first") {
      metaspace.prepend = Prepend::First;
    } else {
      return std::unexpected(fmt::format("Metaspace: prepend_scheme non supportato: {}", scheme));
    }
  } else if (config.contains("add_prefix_space") && config["add_prefix_space"].is_boolean()) {
    metaspace.prepend = config["add_prefix_space"].get<bool>() ? Prepend::Always : Prepend::Never;
  }
  if (config.contains("split") && config["split"].is_boolean()) metaspace.split = config["split"].get<bool>();
  return metaspace;
}

// Post-processors only add special tokens, which are never asked for here; those that could
// change the ids of a text are refused.
std::expected<void, std::string> check_post_processor(const json& config) {
  if (config.is_null()) return {};
  const std::string type = type_of(config);
  if (type == "TemplateProcessing" || type == "BertProcessing" || type == "RobertaProcessing" || type == "ByteLevel") {
    return {};
  }
  if (type == "Sequence" && config.contains("processors") && config["processors"].is_array()) {
    // Sequences may nest, so each inner processor goes through the same check, and the first
    // refusal is passed up unchanged.
    for (const auto& inner : config["processors"]) {
      auto checked = check_post_processor(inner);
      if (!checked) return checked;
    }
    return {};
  }
  return std::unexpected(fmt::format("post-processore non supportato: {}", type.empty() ? config.dump() : type));
}

std::expected<std::optional<Truncation>, std::string> read_truncation(const json& config) {
  if (config.is_null()) return std::nullopt;
  // Negative and fractional lengths are refused here. Zero is accepted and makes encode return no
  // ids.
  if (!config.is_object() || !config.contains("max_length") || !config["max_length"].is_number_unsigned()) {
    return std::unexpected("troncamento senza max_length");
  }
  Truncation truncation{.max_length = config["max_length"].get<std::size_t>()};
  truncation.keep_end = config.value("direction", std::string("Right")) == "Left";
  return truncation;
}

// Padding a single text to its own length changes nothing; any other padding would.
std::expected<void, std::string> check_padding(const json& config) {
  if (config.is_null()) return {};
  // The strategy is compared as a JSON value, so one given as an object simply compares unequal
  // and is refused instead of raising a type error.
  const bool longest = config.is_object() && config.value("strategy", json()) == json("BatchLongest");
  const bool no_multiple = !config.contains("pad_to_multiple_of") || config["pad_to_multiple_of"].is_null();
  if (longest && no_multiple) return {};
  return std::unexpected(fmt::format("riempimento non supportato: {}", config.dump()));
}

}  // namespace

// The members are declared in the order in which from_json's designated initializers name them;
// C++ requires the two orders to match.
struct Tokenizer::Impl {
  Normalizer normalizer;
  std::optional<Metaspace> metaspace;
  UnigramModel model;
  AddedTokenMatcher raw_tokens;         // matched in the text as given
  AddedTokenMatcher normalized_tokens;  // matched after normalizing, in their normalized form
  std::optional<Truncation> truncation;

  std::expected<void, std::string> encode_piece(std::string_view text, bool at_text_start,
                                                std::vector<std::uint32_t>& ids) const;
};

namespace {

// The added tokens in the order the tokenizer library registers them: special tokens first, then
// the others, each id assigned as the library assigns it.
std::expected<std::vector<AddedToken>, std::string> read_added_tokens(const json& config, const UnigramModel& model) {
  std::vector<AddedToken> specials;
  std::vector<AddedToken> others;
  if (config.is_null()) return specials;
  if (!config.is_array()) return std::unexpected("added_tokens non e' un elenco");
  std::vector<std::pair<std::string, std::uint32_t>> assigned;
  // Ids given to earlier entries are looked up before the vocabulary, so a repeated new token gets
  // the same id again.
  auto assigned_id = [&](const std::string& content) -> std::optional<std::uint32_t> {
    for (const auto& [text, id] : assigned) {
      if (text == content) return id;
    }
    return model.piece_id(content);
  };
  for (const auto& entry : config) {
    if (!entry.is_object() || !entry.contains("content") || !entry["content"].is_string()) {
      return std::unexpected("added_tokens: voce senza content");
    }
    AddedToken token;
    token.content = entry["content"].get<std::string>();
    token.special = entry.value("special", false);
    token.single_word = entry.value("single_word", false);
    token.lstrip = entry.value("lstrip", false);
    token.rstrip = entry.value("rstrip", false);
    token.normalized = entry.value("normalized", !token.special);
    if (token.content.empty()) continue;
    auto id = assigned_id(token.content);
    if (!id) {
      std::uint32_t next = static_cast<std::uint32_t>(model.size());
      // New ids continue after the vocabulary. With a model of 100 pieces the first new token gets
      // 100 and the next 101, while a token already in the vocabulary, say with id 5, does not
      // move the counter.
      for (const auto& a : assigned) next = std::max(next, a.second >= model.size() ? a.second + 1 : next);
      id = next;
    }
    token.id = *id;
    bool known = false;
    for (auto& a : assigned) {
      if (a.first == token.content) {
        a.second = *id;
        known = true;
      }
    }
    if (!known) assigned.emplace_back(token.content, *id);
    auto& list = token.special ? specials : others;
    bool listed = false;
    // A repeat within the same list overwrites the earlier entry in place: the last flags win, but
    // the position stays that of the first.
    for (auto& t : list) {
      if (t.content == token.content) {
        t = token;
        listed = true;
      }
    }
    if (!listed) list.push_back(std::move(token));
  }
  specials.insert(specials.end(), others.begin(), others.end());
  return specials;
}

}  // namespace

std::expected<Tokenizer, std::string> Tokenizer::from_json(std::string_view text) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    return std::unexpected(fmt::format("tokenizer.json non leggibile: {}", e.what()));
  }
  if (!root.is_object()) return std::unexpected("tokenizer.json non contiene un oggetto");
  // The readers below call value() and get(), which throw when a field has an unexpected type;
  // this second try turns that into an error result as well.
  try {
    if (root.contains("version") && root["version"] != json("1.0")) {
      return std::unexpected(fmt::format("versione di tokenizer.json sconosciuta: {}", root["version"].dump()));
    }
    // value() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the block. An absent model becomes null and is refused for having no type.
    const json& model_config = root.value("model", json());
    const std::string model_type = type_of(model_config);
    if (model_type != "Unigram") {
      return std::unexpected(
          fmt::format("modello non supportato: {}", model_type.empty() ? std::string("senza tipo") : model_type));
    }
    auto model = UnigramModel::from_json(model_config);
    if (!model) return std::unexpected(model.error());
    auto normalizer = Normalizer::from_json(root.value("normalizer", json()));
    if (!normalizer) return std::unexpected(normalizer.error());
    auto metaspace = read_pre_tokenizer(root.value("pre_tokenizer", json()));
    if (!metaspace) return std::unexpected(metaspace.error());
    if (auto post = check_post_processor(root.value("post_processor", json())); !post) {
      return std::unexpected(post.error());
    }
    auto truncation = read_truncation(root.value("truncation", json()));
    if (!truncation) return std::unexpected(truncation.error());
    if (auto padding = check_padding(root.value("padding", json())); !padding) return std::unexpected(padding.error());
    auto added = read_added_tokens(root.value("added_tokens", json()), *model);
    if (!added) return std::unexpected(added.error());

    std::vector<AddedToken> raw;
    std::vector<std::string> raw_patterns;
    std::vector<AddedToken> normalized;
    std::vector<std::string> normalized_patterns;
    for (auto& token : *added) {
      if (token.normalized) {
        // The pattern is normalized because it is searched for in normalized text. It has to be
        // taken before the token is moved from, and patterns and tokens are pushed together so
        // that their indexes match.
        normalized_patterns.push_back(normalizer->apply(token.content));
        normalized.push_back(std::move(token));
      } else {
        raw_patterns.push_back(token.content);
        raw.push_back(std::move(token));
      }
    }
    // The moves come last, since read_added_tokens needed the model and the loop above needed the
    // normalizer.
    auto impl = std::make_shared<Impl>(Impl{
        .normalizer = std::move(*normalizer),
        .metaspace = *metaspace,
        .model = std::move(*model),
        .raw_tokens = AddedTokenMatcher(std::move(raw), raw_patterns),
        .normalized_tokens = AddedTokenMatcher(std::move(normalized), normalized_patterns),
        .truncation = *truncation,
    });
    return Tokenizer(std::move(impl));
  } catch (const json::exception& e) {
    return std::unexpected(fmt::format("tokenizer.json non valido: {}", e.what()));
  }
}

std::expected<void, std::string> Tokenizer::Impl::encode_piece(std::string_view text, bool at_text_start,
                                                               std::vector<std::uint32_t>& ids) const {
  // Empty text yields no ids at all, not even a lone replacement character under Always.
  if (text.empty()) return {};
  if (!metaspace) return model.encode(text, ids);
  std::string replaced;
  // Room for one prepended mark of the default three bytes; each blank replaced by a longer mark
  // may still make the string grow.
  replaced.reserve(text.size() + 3);
  const std::string_view mark = metaspace->replacement;
  // Blanks are replaced first, so a text that begins with a blank already begins with the mark.
  const bool starts_marked = text.front() == ' ' || text.starts_with(mark);
  const bool prepend = metaspace->prepend == Prepend::Always || (metaspace->prepend == Prepend::First && at_text_start);
  if (prepend && !starts_marked) replaced.append(mark);
  for (const char c : text) {
    if (c == ' ') {
      replaced.append(mark);
    } else {
      replaced.push_back(c);
    }
  }
  if (!metaspace->split) return model.encode(replaced, ids);
  // Each word starts at a replacement character and runs up to the next one.
  std::size_t begin = 0;
  // The search starts at 1 so that a mark in front does not cut off an empty word. Writing the
  // mark as _, "a  b" without prepending becomes "a__b" and is encoded as "a", "_" and "_b".
  for (std::size_t at = replaced.find(mark, 1); at != std::string::npos; at = replaced.find(mark, at + mark.size())) {
    if (at > begin) {
      auto encoded = model.encode(std::string_view(replaced).substr(begin, at - begin), ids);
      if (!encoded) return encoded;
    }
    begin = at;
  }
  return model.encode(std::string_view(replaced).substr(begin), ids);
}

std::expected<std::vector<std::uint32_t>, std::string> Tokenizer::encode(std::string_view text) const {
  const Impl& t = *impl_;
  std::vector<std::uint32_t> ids;
  for (const TextPiece& raw : t.raw_tokens.split(text)) {
    if (raw.id) {
      ids.push_back(*raw.id);
      continue;
    }
    if (raw.text.empty()) continue;
    const std::string normalized = t.normalizer.apply(raw.text);
    // Text that follows a raw token has a nonzero offset, so under First it gets no mark in front,
    // even when the token itself opened the text.
    bool first = raw.offset == 0;
    for (const TextPiece& piece : t.normalized_tokens.split(normalized)) {
      if (piece.id) {
        ids.push_back(*piece.id);
      } else {
        auto encoded = t.encode_piece(piece.text, first && piece.offset == 0, ids);
        if (!encoded) return std::unexpected(encoded.error());
      }
      // Cleared after a matched token too, so only the very first piece can count as the start of
      // the text.
      first = false;
    }
  }
  if (t.truncation && ids.size() > t.truncation->max_length) {
    // With 10 ids and a max_length of 8, drop is 2: keep_end removes the first two, otherwise the
    // last two go.
    const std::size_t drop = ids.size() - t.truncation->max_length;
    if (t.truncation->keep_end) {
      ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(drop));
    } else {
      ids.resize(t.truncation->max_length);
    }
  }
  return ids;
}

}  // namespace quarvelo::ner
