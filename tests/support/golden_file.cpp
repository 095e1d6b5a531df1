/*
 * Converts between the text of a case file and its cases. Reading goes line by line: a marker
 * opens a new block, other lines join the last block, and the next header or the end of the text
 * turns the collected blocks into one case. Only then are blocks decoded, through the plain and
 * escaped forms of golden_text.hpp. Writing asks write_text for the form of each text and puts the
 * matching marker before it, so that reading the result gives the same texts back.
 */
#include "golden_file.hpp"

#include <optional>

#include <fmt/format.h>

#include "golden_text.hpp"

namespace quelm::testing::golden {
namespace {

constexpr std::string_view ESCAPED = " (escaped)";
constexpr std::string_view SOURCE = "source";

struct Marker {
  bool header = false;
  std::string name;
  bool escaped = false;
};

// Starts with a letter from a to z, then letters, digits or `_`; `tree2` passes, `2tree` and
// `Tree` do not.
bool is_section_name(std::string_view name) {
  if (name.empty() || name[0] < 'a' || name[0] > 'z') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Expects a line that looks_like_marker accepted. That test looks at three characters only, so
// lines such as `====` or `---x` arrive here too and are an error instead of being taken as text.
Result<Marker> read_marker(std::string_view line) {
  if (line == "===") return Marker{true, "", false};
  if (line.starts_with("=== ")) return Marker{true, std::string(line.substr(4)), false};
  if (line.starts_with("--- ")) {
    std::string_view name = line.substr(4);
    // The suffix goes before the name is checked, as its blank and parentheses would not pass
    // is_section_name.
    bool escaped = name.ends_with(ESCAPED);
    if (escaped) name.remove_suffix(ESCAPED.size());
    if (is_section_name(name)) return Marker{false, std::string(name), escaped};
  }
  return failure("`{}` is neither a case header (`=== name`) nor a section marker (`--- name`)", line);
}

// A run of lines after a marker; the source's lines after the header have none.
struct Block {
  std::optional<Marker> marker;
  uint32_t line = 0;
  std::vector<std::string_view> lines;
};

// Checks each line before joining them, so an error can name the exact line.
Result<std::string> block_text(const Block& block, TextRole role) {
  uint32_t line_number = block.line;
  auto at_line = [&line_number](const std::string& message) { return failure("line {}: {}", line_number, message); };
  std::string text;
  for (std::string_view line : block.lines) {
    ++line_number;
    if (block.marker && block.marker->escaped) {
      Result<std::string> decoded = read_escaped_line(line);
      if (!decoded) return at_line(decoded.error());
      text += *decoded;
    } else if (!shows_every_byte(line)) {
      return at_line("a plain line holds only visible characters and ends in no blank; escape the section");
    }
  }
  // Escaped text carries its newlines as `\n` escapes, so none are added for line breaks;
  // read_plain adds them for plain text according to the role.
  if (block.marker && block.marker->escaped) return text;
  return read_plain(block.lines, role);
}

// The case's source and sections from its blocks.
Result<void> fill_case(Case& c, std::vector<Block>& blocks) {
  // Drops the gap before the next marker. No text is lost by this, because the writer escapes a
  // text that ends in an empty line.
  for (Block& block : blocks)
    while (!block.lines.empty() && block.lines.back().empty()) block.lines.pop_back();
  size_t first_section = 1;
  // The first block always exists and holds the lines right after the header; it has no marker,
  // while the blocks after it do, which is why they are dereferenced unchecked below.
  const Block* source = &blocks[0];
  if (blocks.size() > 1 && blocks[1].marker->name == SOURCE) {
    if (!blocks[0].lines.empty())
      return failure("line {}: the source is written both after the header and as a section", blocks[1].line);
    source = &blocks[1];
    first_section = 2;
  }
  Result<std::string> source_text = block_text(*source, TextRole::Source);
  if (!source_text) return std::unexpected(source_text.error());
  c.source = std::move(*source_text);
  for (size_t i = first_section; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    // A source section is accepted only as the first one, handled above, so a later one counts as
    // a second, as does a repeated output name.
    if (block.marker->name == SOURCE || c.section(block.marker->name))
      return failure("line {}: a second `{}` section in the case", block.line, block.marker->name);
    Result<std::string> text = block_text(block, TextRole::Output);
    if (!text) return std::unexpected(text.error());
    c.sections.push_back({block.marker->name, std::move(*text), block.line});
  }
  return {};
}

void append_text(std::string& out, std::string_view marker, std::string_view text, TextRole role) {
  WrittenText written = write_text(text, role);
  // A plain source follows its header directly. An escaped one needs the `--- source (escaped)`
  // marker, and an output section needs its marker in either form.
  if (!marker.empty() || written.escaped)
    fmt::format_to(std::back_inserter(out), "--- {}{}\n", marker.empty() ? SOURCE : marker,
                   written.escaped ? ESCAPED : "");
  for (const std::string& line : written.lines) {
    out += line;
    out += '\n';
  }
}

}  // namespace

const Section* Case::section(std::string_view wanted) const {
  for (const Section& s : sections)
    if (s.name == wanted) return &s;
  return nullptr;
}

Result<CaseFile> read_case_file(std::string_view text) {
  CaseFile file;
  std::optional<Case> current;
  std::vector<Block> blocks;
  // Moves the collected blocks into a finished case and clears them for the next one. Before the
  // first header there is no case, and it does nothing.
  auto finish_case = [&]() -> Result<void> {
    if (!current) return {};
    if (Result<void> filled = fill_case(*current, blocks); !filled) return filled;
    file.cases.push_back(std::move(*current));
    blocks.clear();
    return {};
  };
  uint32_t number = 0;
  for (size_t start = 0; start < text.size();) {
    // The last line may lack its newline: find then gives npos, the end becomes the text's size,
    // and the next start lies beyond it and stops the loop.
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.find('\r') != std::string_view::npos)
      return failure("line {}: a carriage return; the file's lines end in a bare newline, and texts write `\\r`",
                     number);
    if (!looks_like_marker(line)) {
      if (current)
        blocks.back().lines.push_back(line);
      else
        file.preamble.emplace_back(line);
      continue;
    }
    Result<Marker> marker = read_marker(line);
    if (!marker) return failure("line {}: {}", number, marker.error());
    if (marker->header) {
      // The previous case must be finished before `current` is replaced, since its blocks are
      // still waiting.
      if (Result<void> finished = finish_case(); !finished) return std::unexpected(finished.error());
      current = Case{marker->name, number, "", {}};
      blocks.push_back({std::nullopt, number, {}});
    } else if (!current) {
      return failure("line {}: a section before the first case header", number);
    } else {
      blocks.push_back({std::move(*marker), number, {}});
    }
  }
  // No header follows the last case, so it is finished here.
  if (Result<void> finished = finish_case(); !finished) return std::unexpected(finished.error());
  while (!file.preamble.empty() && file.preamble.back().empty()) file.preamble.pop_back();
  return file;
}

std::string write_case_file(const CaseFile& file) {
  std::string out;
  for (const std::string& line : file.preamble) {
    out += line;
    out += '\n';
  }
  for (const Case& c : file.cases) {
    // One empty line separates a case from what precedes it; a file without preamble starts right
    // at its first header.
    if (!out.empty()) out += '\n';
    out += c.name.empty() ? "===\n" : fmt::format("=== {}\n", c.name);
    append_text(out, "", c.source, TextRole::Source);
    for (const Section& section : c.sections) append_text(out, section.name, section.text, TextRole::Output);
  }
  return out;
}

}  // namespace quelm::testing::golden
