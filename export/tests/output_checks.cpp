/*
 * Inspects exported PDFs with command-line readers, qpdf and the poppler tools, and extracts
 * decoded content, page sizes and words for other tests. Every command goes through tool, which
 * records a failure on an unexpected exit status but still returns the output, so the later checks
 * run too. expect_image_only_pdf goes from what the readers report to the raw bytes and then to
 * the keys of each object. Object numbers are computed from the fixed layout: catalog 1, page tree
 * 2, then page, image and content for each page.
 */
#include "output_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "quarvelo/test-support/pdf_builder.hpp"

namespace quarvelo::testing {
namespace {

// Keeps spaces and shell characters in the path literal. The path itself must not contain a single
// quote, which would end the quoting early.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string tool(const std::string& command, int expected_status = 0) {
  int status = -1;
  std::string out = run_command(command, &status);
  EXPECT_EQ(status, expected_status) << command << "\n" << out;
  return out;
}

// Comparing whole sets makes an extra key fail just as a missing one does, whatever their order.
std::set<std::string> keys_of(const nlohmann::json& dict) {
  std::set<std::string> keys;
  for (const auto& [key, value] : dict.items()) keys.insert(key);
  return keys;
}

std::size_t count_of(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  // Advancing by one character also counts overlapping matches: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Every object of the file, and the trailer, has exactly the keys of the exported layout.
void expect_layout_objects(const std::filesystem::path& path, std::uint32_t pages) {
  const auto json = nlohmann::json::parse(
      tool(fmt::format("qpdf --json --json-key=qpdf --json-key=acroform --json-key=attachments --json-key=outlines "
                       "--json-key=encrypt {}",
                       quoted(path))));
  EXPECT_FALSE(json["acroform"]["hasacroform"].get<bool>());
  EXPECT_TRUE(json["attachments"].empty());
  EXPECT_TRUE(json["outlines"].empty());
  EXPECT_FALSE(json["encrypt"]["encrypted"].get<bool>());

  // In qpdf's JSON the first element of this array describes the file and the second maps object
  // names to objects.
  const auto& objects = json["qpdf"][1];
  // Two pages give 3 * 2 + 2 + 1 = 9 entries, so a stray object fails even if nothing refers to
  // it.
  EXPECT_EQ(objects.size(), 3u * pages + 2 + 1) << "objects and the trailer";
  const std::set<std::string> page_keys{"/Type", "/MediaBox", "/Parent", "/Contents", "/Resources"};
  const std::set<std::string> image_keys{"/Length", "/Type",   "/Subtype",    "/Filter",
                                         "/Width",  "/Height", "/ColorSpace", "/BitsPerComponent"};
  // An /Info or /ID entry in the trailer would fail here.
  EXPECT_EQ(keys_of(objects["trailer"]["value"]), (std::set<std::string>{"/Size", "/Root"}));
  EXPECT_EQ(keys_of(objects["obj:1 0 R"]["value"]), (std::set<std::string>{"/Type", "/Pages"}));
  EXPECT_EQ(keys_of(objects["obj:2 0 R"]["value"]), (std::set<std::string>{"/Type", "/Kids", "/Count"}));
  for (std::uint32_t k = 0; k < pages; ++k) {
    const auto page = objects[fmt::format("obj:{} 0 R", 3 + 3 * k)]["value"];
    EXPECT_EQ(keys_of(page), page_keys);
    EXPECT_EQ(keys_of(page["/Resources"]), (std::set<std::string>{"/XObject"}));
    EXPECT_EQ(keys_of(page["/Resources"]["/XObject"]), (std::set<std::string>{"/Im0"}));
    EXPECT_EQ(keys_of(objects[fmt::format("obj:{} 0 R", 4 + 3 * k)]["stream"]["dict"]), image_keys);
    // With /Length as the only key, the content stream must be stored without a filter.
    EXPECT_EQ(keys_of(objects[fmt::format("obj:{} 0 R", 5 + 3 * k)]["stream"]["dict"]),
              (std::set<std::string>{"/Length"}));
  }
}

}  // namespace

void expect_image_only_pdf(const std::filesystem::path& path, std::uint32_t pages) {
  SCOPED_TRACE(path.string());
  const std::string check = tool(fmt::format("qpdf --check {} 2>&1", quoted(path)));
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;

  const std::string fonts = tool(fmt::format("pdffonts {} 2>&1", quoted(path)));
  // pdffonts prints two heading lines even when there are no fonts; each font would add another.
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2) << fonts;

  const std::string text = tool(fmt::format("pdftotext {} - 2>&1", quoted(path)));
  // pdftotext ends each page with a form feed, which isspace accepts, so the output is blank
  // rather than empty.
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
      << text;

  const std::string images = tool(fmt::format("pdfimages -list {} 2>&1", quoted(path)));
  std::size_t rgb_images = 0;
  // Matches a row of type image in rgb, with 3 components of 8 bits and the encoding "image",
  // which excludes JPEG and similar formats. The first group is the page number.
  const std::regex image_line(R"(^\s*(\d+)\s+\d+\s+image\s+\d+\s+\d+\s+rgb\s+3\s+8\s+image\s)");
  std::istringstream lines(images);
  std::vector<int> pages_seen;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, image_line)) pages_seen.push_back(std::stoi(m[1]));
  }
  rgb_images = pages_seen.size();
  EXPECT_EQ(rgb_images, pages) << images;
  // Two heading lines plus one row per page. A mask or a grey image would not match the pattern
  // above, but its extra row is caught here.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + static_cast<long>(pages)) << images;
  // Rows must run 1, 2, 3 and so on, so two images on one page and none on another fail although
  // the total is right.
  for (std::size_t i = 0; i < pages_seen.size(); ++i) EXPECT_EQ(pages_seen[i], static_cast<int>(i + 1));

  const std::string info = tool(fmt::format("pdfinfo {} 2>&1", quoted(path)));
  for (const char* line : {"Form:            none", "JavaScript:      no", "Metadata Stream: no", "Custom Metadata: no",
                           "Encrypted:       no"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
  }
  EXPECT_NE(info.find(fmt::format("Pages:           {}\n", pages)), std::string::npos) << info;
  EXPECT_NE(tool(fmt::format("pdfdetach -list {}", quoted(path))).find("0 embedded files"), std::string::npos);

  const std::string bytes = read_file(path);
  // An incremental update would append a second end marker and a /Prev link, and leave earlier
  // content in the file.
  EXPECT_EQ(count_of(bytes, "%%EOF"), 1u);
  EXPECT_EQ(count_of(bytes, "startxref"), 1u);
  EXPECT_EQ(bytes.find("/Prev"), std::string::npos);
  expect_layout_objects(path, pages);
}

std::string decoded_objects(const std::filesystem::path& path) {
  // Writes the document to standard output with its objects in plain text and its streams decoded
  // wherever qpdf can, so that a plain text search reaches them.
  return tool(fmt::format("qpdf --qdf --object-streams=disable --decode-level=all {} -", quoted(path)));
}

std::vector<std::uint8_t> exported_image(const std::filesystem::path& path, std::uint32_t index) {
  // index counts from zero: page 0 has its image in object 4, page 1 in object 7. The filter is
  // undone, which leaves the raw RGB bytes.
  const std::string data =
      tool(fmt::format("qpdf --show-object={} --filtered-stream-data {}", 4 + 3 * index, quoted(path)));
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::string> page_sizes(const std::filesystem::path& path) {
  // The page range makes pdfinfo print a size for each page instead of just the first; an end
  // beyond the last page is cut to it.
  const std::string info = tool(fmt::format("pdfinfo -f 1 -l 1000000 {}", quoted(path)));
  std::vector<std::string> sizes;
  const std::regex size_line(R"(Page\s+\d+ size:\s+([0-9.]+ x [0-9.]+) pts)");
  // The iterator keeps references to both the text and the pattern, so each must be a named
  // variable that outlives the loop.
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size_line); it != std::sregex_iterator(); ++it) {
    sizes.push_back((*it)[1]);
  }
  return sizes;
}

std::vector<PageWord> poppler_words(const std::filesystem::path& path, std::uint32_t index) {
  // The page as displayed is its crop box, as the engine renders it.
  const std::string xml = tool(fmt::format("pdftotext -bbox -cropbox -f {0} -l {0} {1} -", index + 1, quoted(path)));
  const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<PageWord> words;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it) {
    PageWord w;
    // Taken straight from the XML, so a character such as an ampersand stays in its escaped form.
    w.text = (*it)[5];
    w.rect = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
    w.page = index;
    words.push_back(std::move(w));
  }
  return words;
}

}  // namespace quarvelo::testing
