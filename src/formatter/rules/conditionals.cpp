// if / elseif / else and try / catch / else / finally.

#include <algorithm>
#include <optional>
#include <span>

#include "formatter/rules/construct_rules.hpp"
#include "formatter/rules/construct_scan.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// Maps the clause's node kind to the text printed for it. The null result for other kinds is what
// makes `format_clause` refuse them.
const char* clause_keyword(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::ELSEIF_CLAUSE: return "elseif";
    case SyntaxKind::ELSE_CLAUSE: return "else";
    case SyntaxKind::CATCH_CLAUSE: return "catch";
    case SyntaxKind::FINALLY_CLAUSE: return "finally";
    default: return nullptr;
  }
}

bool is_clause_keyword(SyntaxKind kind) {
  return kind == SyntaxKind::ELSEIF_KW || kind == SyntaxKind::ELSE_KW || kind == SyntaxKind::CATCH_KW ||
         kind == SyntaxKind::FINALLY_KW;
}

// Appends the clause's layout; false when its shape is not known.
bool push_clause(FormatContext& context, const SyntaxNode& clause, DocList& clauses) {
  // A false result fails the caller's scan, so one clause of unknown shape sends the whole `if` or
  // `try` verbatim.
  std::optional<Doc> doc = format_clause(context, clause);
  if (doc) clauses.push_back(*doc);
  return doc.has_value();
}

// A blank body adds nothing, not even a line break, because the next clause or `end` brings its
// own. Callers must rule out a refused body first, as it would be dropped here without notice.
void push_body(DocArena& arena, const ConstructBody& body, DocList& docs) {
  if (body.shape == ConstructBody::Shape::Lines) docs.push_back(arena.indent(body.lines));
}

}  // namespace

std::optional<Doc> format_clause(FormatContext& context, const SyntaxNode& clause) {
  const char* keyword = clause_keyword(clause.kind());
  if (!keyword) return std::nullopt;
  ConstructParts parts;
  bool known = scan_construct(
      clause, [&](SyntaxKind kind) { return is_clause_keyword(kind) && parts.take_token(kind, true); },
      // The condition of `elseif`, the variable of `catch`.
      [&](const SyntaxNode& child) { return parts.take_node(child, child.kind() != SyntaxKind::BLOCK); });
  if (!known || !parts.opener || !parts.body) return std::nullopt;
  ConstructBody body = construct_body(context, parts.body);
  if (body.shape == ConstructBody::Shape::Refused) return std::nullopt;
  DocArena& arena = context.arena;
  // The clause starts with its own line break, so clauses can be appended one after another with
  // no separator between them.
  DocList docs{DocArena::HARD_LINE, arena.text(keyword)};
  if (parts.head) {
    docs.push_back(arena.text(" "));
    docs.push_back(format_clause_head(context, parts.head));
  }
  push_body(arena, body, docs);
  return arena.concat(docs);
}

namespace {

// `if` and `try`, the two constructs made of a body and clauses.
struct ClausedShape {
  // The differences between the two constructs are kept as data, so that one function lays out
  // both.
  SyntaxKind opener;
  const char* keyword;
  // `if` has a condition.
  bool has_condition;
  // A view that owns nothing: the kinds it points to must outlive the shape, as the constant
  // arrays below do.
  std::span<const SyntaxKind> clauses;
  // `try` needs a clause and never stands on one line; `if x end` does.
  bool is_try;
};

constexpr SyntaxKind IF_CLAUSES[] = {SyntaxKind::ELSEIF_CLAUSE, SyntaxKind::ELSE_CLAUSE};
constexpr SyntaxKind TRY_CLAUSES[] = {SyntaxKind::CATCH_CLAUSE, SyntaxKind::ELSE_CLAUSE, SyntaxKind::FINALLY_CLAUSE};
// The keyword text carries its trailing space because the condition is appended straight after it;
// `try` has no head and so no space.
constexpr ClausedShape IF_SHAPE{SyntaxKind::IF_KW, "if ", true, IF_CLAUSES, false};
constexpr ClausedShape TRY_SHAPE{SyntaxKind::TRY_KW, "try", false, TRY_CLAUSES, true};

Doc format_claused(FormatContext& context, const SyntaxNode& node, const ClausedShape& shape) {
  ConstructParts parts;
  DocList clauses;
  bool known = scan_construct(
      node, [&](SyntaxKind kind) { return parts.take_token(kind, kind == shape.opener); },
      [&](const SyntaxNode& child) {
        SyntaxKind kind = child.kind();
        // A clause is taken only once the body has been seen. Its layout is made during the scan,
        // which keeps the clauses in source order.
        if (std::ranges::find(shape.clauses, kind) != shape.clauses.end())
          return parts.body && push_clause(context, child, clauses);
        bool is_condition = shape.has_condition && kind == SyntaxKind::CONDITION;
        // The body follows the condition.
        return (is_condition || parts.head || !shape.has_condition) && parts.take_node(child, is_condition);
      });
  if (!known || !parts.complete(shape.has_condition) || (shape.is_try && clauses.empty()))
    return format_verbatim(context, node);
  ConstructBody body = construct_body(context, parts.body);
  if (body.shape == ConstructBody::Shape::Refused) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  // Any clause rules out the short form: `if x end` stays on one line, while `if x else end`
  // becomes `if x`, `else` and `end` on three lines.
  bool one_line = !shape.is_try && body.shape == ConstructBody::Shape::Blank && clauses.empty();
  DocList docs{arena.text(shape.keyword)};
  if (parts.head) docs.push_back(format_clause_head(context, parts.head));
  push_body(arena, body, docs);
  // For `if a`, body `b` and `else` with body `c`, the parts so far are `if `, `a`, the indented
  // `b`, then a line break with `else` and the indented `c`. Only `end` is left to add.
  append_docs(docs, clauses);
  if (one_line) {
    docs.push_back(arena.text(" end"));
  } else {
    docs.push_back(DocArena::HARD_LINE);
    docs.push_back(arena.text("end"));
  }
  return arena.concat(docs);
}

}  // namespace

Doc format_if(FormatContext& context, const SyntaxNode& node) { return format_claused(context, node, IF_SHAPE); }

// A `try` always spans lines, also with nothing in it: `try⏎catch⏎end`.
Doc format_try(FormatContext& context, const SyntaxNode& node) { return format_claused(context, node, TRY_SHAPE); }

}  // namespace quelm::format
