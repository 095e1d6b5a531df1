/*
 * Turns a parse tree into ranges of whole lines to fold. A walk over the green nodes adds blocks
 * and imports as it enters each node, while comments collect in a separate list that is appended
 * after the walk. Each docstring that has text is then parsed as markup; its Julia code blocks go
 * through the same walk, and their lines are mapped back into the file. The result keeps this
 * order of discovery and is not sorted by line.
 */
#include "ide/folding.hpp"

#include <optional>

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"
#include "text/line_index.hpp"
#include "tree/green.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// The line of `start`, and the line of `end` less one when `end` starts a
// line other than the first.
std::pair<uint32_t, uint32_t> fold_lines(const text::LineIndex& index, size_t start, size_t end) {
  size_t first = index.line_of(start);
  size_t last = index.line_of(end);
  size_t clamped = std::min(end, index.text().size());
  if (last > 0 && index.line_starts()[last] == clamped) --last;
  return {static_cast<uint32_t>(first), static_cast<uint32_t>(last)};
}

void add_range(std::vector<FoldingRange>& out, const text::LineIndex& index, size_t start, size_t end,
               FoldingKind kind) {
  // A range within one line has nothing to hide and is dropped.
  auto [first, last] = fold_lines(index, start, end);
  if (first < last) out.push_back({first, last, kind});
}

bool is_block_construct(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::IF_EXPR:
    case SyntaxKind::ELSEIF_CLAUSE:
    case SyntaxKind::ELSE_CLAUSE:
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_DEF:
    case SyntaxKind::BEGIN_EXPR:
    case SyntaxKind::WHILE_EXPR:
    case SyntaxKind::FOR_EXPR:
    case SyntaxKind::LET_EXPR:
    case SyntaxKind::QUOTE_EXPR:
    case SyntaxKind::TRY_EXPR:
    case SyntaxKind::CATCH_CLAUSE:
    case SyntaxKind::FINALLY_CLAUSE:
    case SyntaxKind::STRUCT_DEF:
    case SyntaxKind::ABSTRACT_DEF:
    case SyntaxKind::PRIMITIVE_DEF:
    case SyntaxKind::TYPEGROUP_DEF:
    case SyntaxKind::MODULE_DEF:
    case SyntaxKind::DO_EXPR: return true;
    default: return false;
  }
}

// A clause of an `if` or a `try`, which the next clause or the `end` follows.
bool is_clause(SyntaxKind kind) {
  return kind == SyntaxKind::ELSEIF_CLAUSE || kind == SyntaxKind::ELSE_CLAUSE || kind == SyntaxKind::CATCH_CLAUSE ||
         kind == SyntaxKind::FINALLY_CLAUSE;
}

// Where a fold of the node ends. A clause takes in the indentation of what
// follows it: its fold stops at the start of that line, on the line before
// the next clause or the `end`, so that folding it leaves them in view.
size_t fold_end(const text::LineIndex& index, SyntaxKind kind, size_t end) {
  // At the end of the text no line follows the clause; moving the end back would drop the last
  // body line of an unfinished `else`. Elsewhere, a clause that ends after the indentation of a
  // nested `end` gets that line's start, from which `fold_lines` steps back to the line above.
  if (!is_clause(kind) || end >= index.text().size()) return end;
  return index.line_starts()[index.line_of(end)];
}

bool is_import(SyntaxKind kind) { return kind == SyntaxKind::IMPORT_STMT || kind == SyntaxKind::USING_STMT; }

// Consecutive import statements on adjacent lines fold together; the
// children are read from the green node, without a handle for each.
void import_runs(const tree::GreenNode& node, uint32_t offset, const text::LineIndex& index,
                 std::vector<FoldingRange>& out) {
  struct Run {
    uint32_t first, last, count;
  };
  std::optional<Run> run;
  // A run needs two statements: a single import that spans lines is added by `syntax_ranges`
  // itself.
  auto close = [&] {
    if (run && run->count >= 2 && run->first < run->last) out.push_back({run->first, run->last, FoldingKind::Imports});
    run.reset();
  };
  for (uint32_t i = 0; i < node.child_count(); ++i) {
    // Tokens between imports, comments included, do not close the run; the line test below
    // decides.
    if (node.child_is_token(i)) continue;
    if (!is_import(syntax::syntax_kind_from_raw(node.child_kind(i)))) {
      close();
      continue;
    }
    uint32_t start = offset + node.child_offset(i);
    uint32_t line = static_cast<uint32_t>(index.line_of(start));
    uint32_t last = fold_lines(index, start, start + node.child_len(i)).second;
    if (run && line == run->last + 1) {
      run->last = last;
      ++run->count;
    } else {
      close();
      run = Run{line, last, 1};
    }
  }
  close();
}

// Only white space stands between the line's start and the offset.
bool starts_its_line(const text::LineIndex& index, size_t offset) {
  // For `x = 1  # note` the text before the comment is not blank, so it is no full-line comment;
  // an indented comment is one.
  size_t line_start = index.line_starts()[index.line_of(offset)];
  return unicode::trim_white_space(index.text().substr(line_start, offset - line_start)).empty();
}

// Runs of full-line comments on adjacent lines; a block comment folds alone
// and ends the run before it.
class CommentRuns {
 public:
  CommentRuns(const text::LineIndex& index, std::vector<FoldingRange>& out) : index_(index), out_(out) {}
  // No later comment closes the last run, so its range is written only when the object is
  // destroyed.
  ~CommentRuns() { close(); }

  void add(SyntaxKind kind, uint32_t start, uint32_t end) {
    if (kind == SyntaxKind::BLOCK_COMMENT) {
      // Even a block comment on one line, which adds no range, separates the line comments around
      // it.
      close();
      add_range(out_, index_, start, end, FoldingKind::Comment);
    } else if (kind == SyntaxKind::COMMENT && starts_its_line(index_, start)) {
      // A comment behind code never gets here, so it leaves `last_` alone and the next full-line
      // comment starts a new run.
      uint32_t line = static_cast<uint32_t>(index_.line_of(start));
      if (open_ && line == last_ + 1) {
        last_ = line;
      } else {
        close();
        open_ = true;
        first_ = last_ = line;
      }
    }
  }

 private:
  void close() {
    if (open_ && first_ < last_) out_.push_back({first_, last_, FoldingKind::Comment});
    open_ = false;
  }

  const text::LineIndex& index_;
  std::vector<FoldingRange>& out_;
  bool open_ = false;
  uint32_t first_ = 0;
  uint32_t last_ = 0;
};

// One preorder walk on an explicit stack over the green nodes: depth is
// unbounded, and no handle is made for a node or token passed.
std::vector<FoldingRange> syntax_ranges(const SyntaxNode& root, const text::LineIndex& index) {
  struct Frame {
    const tree::GreenNode* green;
    uint32_t offset;
    uint32_t next_child;
  };
  std::vector<FoldingRange> out;
  std::vector<FoldingRange> comments;
  auto enter = [&](const tree::GreenNode& green, SyntaxKind kind, uint32_t offset) {
    uint32_t end = offset + green.text_len;
    // The node's own range is added before its children are visited, so an outer block precedes
    // the blocks in it.
    if (is_block_construct(kind)) add_range(out, index, offset, fold_end(index, kind, end), FoldingKind::None);
    if (is_import(kind)) add_range(out, index, offset, end, FoldingKind::Imports);
    import_runs(green, offset, index, out);
  };
  {
    // The inner scope ends the life of `runs` before `comments` is copied below; otherwise the
    // last run would be missing.
    CommentRuns runs(index, comments);
    enter(root.green(), root.kind(), root.offset());
    std::vector<Frame> stack{{&root.green(), root.offset(), 0}};
    while (!stack.empty()) {
      // `top` points into the stack and a push may move the frames, so everything needed from it
      // is read, and `next_child` advanced, before the push.
      Frame& top = stack.back();
      if (top.next_child == top.green->child_count()) {
        stack.pop_back();
        continue;
      }
      uint32_t child = top.next_child++;
      uint32_t offset = top.offset + top.green->child_offset(child);
      SyntaxKind kind = syntax::syntax_kind_from_raw(top.green->child_kind(child));
      // A child without a node is a token. Tokens of all depths arrive in source order, so a
      // comment run can cross node borders.
      if (const tree::GreenNode* node = top.green->child_node(child)) {
        enter(*node, kind, offset);
        stack.push_back({node, offset, 0});
      } else {
        runs.add(kind, offset, offset + top.green->child_len(child));
      }
    }
  }
  out.insert(out.end(), comments.begin(), comments.end());
  return out;
}

using syntax::DocKind;

bool is_folding_block(DocKind kind) {
  switch (kind) {
    case DocKind::BLOCK_QUOTE:
    case DocKind::ADMONITION:
    case DocKind::LIST:
    case DocKind::INDENTED_CODE_BLOCK:
    case DocKind::FENCED_CODE_BLOCK:
    case DocKind::MATH_BLOCK:
    case DocKind::FOOTNOTE_DEFINITION:
    case DocKind::TABLE: return true;
    default: return false;
  }
}

bool is_heading(DocKind kind) { return kind == DocKind::ATX_HEADING || kind == DocKind::SETEXT_HEADING; }

// Folds the markup of one docstring. Offsets count within the docstring's text until `add_mapped`
// turns them into file offsets, and the three references must outlive the object.
class DocstringFolding {
 public:
  DocstringFolding(const semantic::DocstringText& doc, const text::LineIndex& index, std::vector<FoldingRange>& out)
      : doc_(doc), index_(index), out_(out) {}

  void run() {
    syntax::DocParseResult markup = syntax::parse_documentation(doc_.text);
    heading_sections(markup.root);
    for (const auto& event : markup.root.preorder()) {
      if (event.kind != tree::WalkKind::Enter || !is_folding_block(event.item.kind())) continue;
      add_mapped(event.item.range().start, event.item.range().end, FoldingKind::Region);
      if (event.item.kind() == DocKind::FENCED_CODE_BLOCK &&
          syntax::is_julia_code(syntax::code_block_language(event.item)))
        code_inside(event.item);
    }
  }

 private:
  void add_mapped(uint32_t start, uint32_t end, FoldingKind kind) {
    // A range the map cannot place in the file is left out.
    if (std::optional<syntax::TextRange> file = doc_.map.doc_range_to_file(start, end))
      add_range(out_, index_, file->start, file->end, kind);
  }

  // A heading's section runs to the next heading of the same or a smaller level.
  void heading_sections(const syntax::DocSyntaxNode& root) {
    std::vector<std::pair<uint32_t, uint32_t>> headings;  // start, level
    for (const auto& event : root.preorder())
      if (event.kind == tree::WalkKind::Enter && is_heading(event.item.kind()))
        headings.emplace_back(event.item.range().start, syntax::doc_heading_level(event.item));
    // With levels 1, 2, 3, 2 at offsets 0, 10, 20, 30, the first section runs to the end of the
    // text, and the second and third stop at 30.
    for (size_t i = 0; i < headings.size(); ++i) {
      uint32_t end = static_cast<uint32_t>(doc_.text.size());
      for (size_t j = i + 1; j < headings.size(); ++j)
        if (headings[j].second <= headings[i].second) {
          end = headings[j].first;
          break;
        }
      add_mapped(headings[i].first, end, FoldingKind::Region);
    }
  }

  void code_inside(const syntax::DocSyntaxNode& block) {
    std::optional<syntax::TextRange> range = syntax::doc_code_text_range(block);
    std::string_view text = doc_.text;
    // A start beyond the text would make `substr` throw, and a cut inside a character would hand
    // the parser broken UTF-8.
    if (!range || range->start > range->end || range->end > text.size() ||
        !utf8::is_char_boundary(text, range->start) || !utf8::is_char_boundary(text, range->end))
      return;
    std::string_view code = text.substr(range->start, range->end - range->start);
    syntax::ParseResult parsed = syntax::parse_source(code);
    text::LineIndex code_index(code);
    // Only syntax ranges are taken, so docstrings within the example code are not opened in turn.
    for (const FoldingRange& inner : syntax_folding_ranges(parsed.root, code)) {
      size_t start = text::position_to_offset(code_index, inner.start_line, 0, text::PositionEncoding::Utf8);
      size_t end = inner.end_line + 1 >= code_index.line_count()
                       ? code.size()
                       : text::position_to_offset(code_index, inner.end_line + 1, 0, text::PositionEncoding::Utf8);
      add_mapped(static_cast<uint32_t>(range->start + start), static_cast<uint32_t>(range->start + end), inner.kind);
    }
  }

  const semantic::DocstringText& doc_;
  const text::LineIndex& index_;
  std::vector<FoldingRange>& out_;
};

}  // namespace

// `root` must be the tree of this same `text`, since its offsets are looked up in the index built
// here.
std::vector<FoldingRange> syntax_folding_ranges(const SyntaxNode& root, std::string_view text) {
  return syntax_ranges(root, text::LineIndex(text));
}

std::vector<FoldingRange> folding_ranges(const SyntaxNode& root, std::span<const semantic::DocstringEntry> docstrings,
                                         std::string_view text) {
  text::LineIndex index(text);
  // One index serves the tree and the docstrings, whose mapped ranges are file offsets too.
  std::vector<FoldingRange> out = syntax_ranges(root, index);
  for (const semantic::DocstringEntry& entry : docstrings)
    if (entry.text) DocstringFolding(*entry.text, index, out).run();
  return out;
}

std::vector<FoldingRange> folding_ranges_in_text(std::string_view text) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  // The model is built only for its docstrings.
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  return folding_ranges(parsed.root, model.docstrings, text);
}

}  // namespace quelm::ide
