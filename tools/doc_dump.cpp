// doc_dump text FILE.jl: one JSON line per documented item of the file, in
// preorder, with the docstring's text, its source map and the text offset of
// every file offset of the literal:
//
//   {"form":0,"literal":[0,9],"content_start":3,"text":"doc","runs":[[0,3,3,1,1]],
//    "offsets":[null,null,null,0,1,2,3,null,null,null]}
//
// A literal without static text has "error" with the reason in place of
// "text", "runs" and "offsets".
//
// doc_dump markup: the markup tree of the docstring text on standard input,
// as `quelm parse` prints a syntax tree, then one "unclosed-fence 4..7" line
// per unclosed fence.
//
// doc_dump outline FILE.jl: per static docstring a line "docstring C" (the
// file offset where its content starts), then its headings, fenced code,
// links and footnotes in preorder (see doc_outline.hpp), with file ranges:
//
//   docstring 12
//   heading 2 examples 16..28
//   code julia 41..52 julia
//   link anchor 70..76 at examples
//
// Violations of the outline's promises go to standard error.

#include <cstdio>
#include <string>
#include <string_view>

#include "common/escape.hpp"
#include "common/file_io.hpp"
#include "doc_outline.hpp"
#include "markup/doc_markup.hpp"
#include "syntax/debug_form.hpp"
#include "syntax/docstring.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

void append_number(std::string& out, uint32_t value) { out += std::to_string(value); }

void append_runs(std::string& out, const DocSourceMap& map) {
  out += ",\"runs\":[";
  for (size_t i = 0; i < map.runs.size(); ++i) {
    const SourceMapRun& run = map.runs[i];
    if (i > 0) out += ',';
    out += '[';
    for (uint32_t field : {run.doc_start, run.count, run.file_start, run.stride, run.span_len}) {
      if (out.back() != '[') out += ',';
      append_number(out, field);
    }
    out += ']';
  }
  out += ']';
}

void append_offsets(std::string& out, TextRange literal, const DocstringText& doc) {
  out += ",\"offsets\":[";
  for (uint32_t offset = literal.start; offset <= literal.end; ++offset) {
    if (offset > literal.start) out += ',';
    std::optional<uint32_t> at = doc.file_offset_to_doc(offset);
    if (at)
      append_number(out, *at);
    else
      out += "null";
  }
  out += ']';
}

std::string item_line(size_t form, const SyntaxNode& literal) {
  TextRange range = literal.range();
  auto doc = docstring_text(literal);
  std::string out = "{\"form\":" + std::to_string(form) + ",\"literal\":[";
  append_number(out, range.start);
  out += ',';
  append_number(out, range.end);
  out += "],\"content_start\":";
  append_number(out, literal_content_start(literal));
  if (!doc) {
    out += ",\"error\":";
    append_quoted_string(out, doc_text_error_name(doc.error()), StringSyntax::Json);
    out += '}';
    return out;
  }
  out += ",\"text\":";
  append_quoted_string(out, doc->text, StringSyntax::Json);
  append_runs(out, doc->map);
  append_offsets(out, range, *doc);
  out += '}';
  return out;
}

// The file's text; a failure is reported here first.
Result<std::string> read_source(const char* path) {
  Result<std::string> source = read_text_file(path);
  if (!source) std::fprintf(stderr, "doc_dump: failed to read %s: %s\n", path, source.error().c_str());
  return source;
}

int dump_text(const char* path) {
  Result<std::string> source = read_source(path);
  if (!source) return 1;
  ParseResult parsed = parse_source(*source);
  for (const SyntaxNode& node : parsed.root.descendants()) {
    DocstringParts parts = docstring_parts(node);
    std::optional<SyntaxNode> literal = docstring_literal(parts);
    if (!literal) continue;
    std::string line = item_line(parts.index(), *literal);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

void write_text(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int dump_outline(const char* path) {
  Result<std::string> source = read_source(path);
  if (!source) return 1;
  ParseResult parsed = parse_source(*source);
  for (const SyntaxNode& node : parsed.root.descendants()) {
    std::optional<SyntaxNode> literal = docstring_literal(docstring_parts(node));
    if (!literal) continue;
    auto doc = docstring_text(*literal);
    if (!doc) continue;
    write_text("docstring " + std::to_string(doc->map.content_start) + "\n");
    tools::DocOutline outline = tools::outline_docstring(*doc, literal->range());
    for (const tools::OutlineItem& item : outline.items) write_text(tools::format_outline_item(item) + "\n");
    for (const std::string& violation : outline.violations) std::fprintf(stderr, "violation: %s\n", violation.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int dump_markup() {
  Result<std::string> text = read_stdin_text();
  if (!text) {
    std::fprintf(stderr, "doc_dump: failed to read standard input: %s\n", text.error().c_str());
    return 1;
  }
  bool written = stream_debug_dump(parse_documentation(*text), [](std::string_view piece) {
    return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
  });
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "text") return dump_text(argv[2]);
  if (argc == 2 && std::string_view(argv[1]) == "markup") return dump_markup();
  if (argc == 3 && std::string_view(argv[1]) == "outline") return dump_outline(argv[2]);
  std::fprintf(stderr,
               "usage: doc_dump text FILE.jl\n"
               "       doc_dump markup < TEXT\n"
               "       doc_dump outline FILE.jl\n");
  return 1;
}
