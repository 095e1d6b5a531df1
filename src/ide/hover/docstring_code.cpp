// Docstrings under a file offset, and the Julia code of their fenced blocks.

#include "ide/hover/docstring_code.hpp"

#include <algorithm>

#include "common/unicode_text.hpp"
#include "semantic/semantic_model_builder.hpp"

namespace quelm::ide {
namespace {

// Takes a file offset to the Julia code of a docstring and back. The docstring is looked up first,
// then the Julia block under the docstring offset, whose code is parsed and modelled. Transcripts
// are masked with spaces of equal length before the parse, so a position in the parsed text plus
// the block's start is a position in the docstring's text. Ranges return to the file by that sum
// and the docstring's map.
constexpr std::string_view TRANSCRIPT_PROMPT = "julia> ";
// Seven spaces, as wide as the prompt, which is how a transcript aligns continued input.
constexpr std::string_view TRANSCRIPT_INDENT = "       ";

// A line of the code without its line ending.
struct TranscriptLine {
  size_t start = 0;
  size_t end = 0;
};

std::vector<TranscriptLine> transcript_lines(std::string_view code) {
  std::vector<TranscriptLine> lines;
  size_t at = 0;
  while (at < code.size()) {
    size_t newline = code.find('\n', at);
    // `next` lies past the line break and `end` before it: "a\r\nb" gives the lines {0, 1} and {3,
    // 4}. A final line break adds no empty last line.
    size_t next = newline == std::string_view::npos ? code.size() : newline + 1;
    size_t end = newline == std::string_view::npos ? code.size() : newline;
    // The `end > at` test keeps an empty line from reading the byte before it.
    if (end > at && code[end - 1] == '\r') --end;
    lines.push_back({at, end});
    at = next;
  }
  return lines;
}

void blank_bytes(std::string& text, size_t start, size_t end) {
  // Overwrites and never erases: a shorter text would shift later offsets away from the block.
  std::fill(text.begin() + start, text.begin() + end, ' ');
}

bool is_transcript(const syntax::CodeBlockLanguage& language) {
  return language.kind == syntax::CodeLanguageKind::JuliaRepl || language.kind == syntax::CodeLanguageKind::JlDoctest;
}

}  // namespace

std::string transcript_julia_code(std::string_view code) {
  std::string text(code);
  std::vector<TranscriptLine> lines = transcript_lines(code);
  auto line_text = [&](const TranscriptLine& line) { return code.substr(line.start, line.end - line.start); };
  bool has_prompt = std::ranges::any_of(
      lines, [&](const TranscriptLine& line) { return line_text(line).starts_with(TRANSCRIPT_PROMPT); });
  if (!has_prompt) {
    // The lines from "# output" on.
    auto output = std::ranges::find_if(
        lines, [&](const TranscriptLine& line) { return unicode::trim_white_space(line_text(line)) == "# output"; });
    for (; output != lines.end(); ++output) blank_bytes(text, output->start, output->end);
    return text;
  }
  // A prompt's input goes on over indented lines; any other line is output.
  bool in_input = false;
  for (const TranscriptLine& line : lines) {
    std::string_view content = line_text(line);
    bool prompt = content.starts_with(TRANSCRIPT_PROMPT);
    // Indentation counts only directly after input. Once a line is output, an indented line below
    // it is output too, and an empty line also ends the input.
    bool continues = in_input && (content.starts_with(TRANSCRIPT_INDENT) || content.starts_with('\t'));
    if (prompt)
      blank_bytes(text, line.start, line.start + TRANSCRIPT_PROMPT.size());
    else if (!continues)
      blank_bytes(text, line.start, line.end);
    in_input = prompt || continues;
  }
  return text;
}

std::string block_julia_code(const syntax::CodeBlockLanguage& language, std::string_view code) {
  return is_transcript(language) ? transcript_julia_code(code) : std::string(code);
}

std::optional<DocstringAtOffset> docstring_at_offset(const semantic::SemanticModel& model, uint32_t offset) {
  for (const semantic::DocstringEntry& entry : model.docstrings) {
    // An entry without text has no map to ask.
    if (!entry.text) continue;
    std::optional<uint32_t> doc_offset = entry.text->map.file_offset_to_doc(offset, entry.text->text);
    if (!doc_offset) continue;
    return DocstringAtOffset{&entry, *doc_offset, syntax::parse_documentation(entry.text->text)};
  }
  return std::nullopt;
}

std::optional<DocstringCode> docstring_code_at(const DocstringAtOffset& docstring) {
  std::optional<syntax::DocCodeBlock> block =
      syntax::julia_code_block_at(docstring.markup.root, docstring.doc().text, docstring.doc_offset);
  if (!block) return std::nullopt;
  std::string text = block_julia_code(block->language, block->code);
  syntax::ParseResult parse = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  return DocstringCode{*block, std::move(text), std::move(parse), std::move(model)};
}

std::optional<syntax::TextRange> code_range_to_file(const semantic::DocstringEntry& entry, uint32_t code_start,
                                                    uint32_t start, uint32_t end) {
  if (!entry.text) return std::nullopt;
  uint32_t doc_start = 0;
  uint32_t doc_end = 0;
  // A wrapped sum would be a small offset that could map to an unrelated place in the file.
  if (__builtin_add_overflow(code_start, start, &doc_start) || __builtin_add_overflow(code_start, end, &doc_end))
    return std::nullopt;
  return entry.text->map.doc_range_to_file(doc_start, doc_end);
}

}  // namespace quelm::ide
