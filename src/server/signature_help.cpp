/*
 * Finds the call around a cursor in Julia code, the signatures of its callee and the argument the
 * cursor is on. A cursor inside a docstring's code block is handled first, on the block's own
 * parse, and the document itself is searched only when there is no such block. The callee is then
 * looked up as a dotted path or a plain name, and its signatures come from a library summary or
 * from the definition in the document. Each step that finds nothing ends the search with no help.
 */
#include "server/signature_help.hpp"

#include <algorithm>

#include "semantic/docstring_lookup.hpp"
#include "semantic/resolution.hpp"
#include "server/docstring_code.hpp"
#include "syntax/accessors.hpp"

namespace quelm::server {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Looks at direct sub-modules only; the result points into `module` and lives no longer than it.
const semantic::ModuleSummary* callee_submodule(const semantic::ModuleSummary& module, std::string_view name) {
  for (const semantic::ModuleSummary& sub : module.submodules) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

// `Base.Math.sin`: the function sin of the sub-module Math of the package Base.
std::optional<CalleeSignatures> dotted_callee(const semantic::SemanticModel& model,
                                              const semantic::LibraryLookup& library, const SyntaxNode& callee) {
  syntax::TextRange range = callee.range();
  for (const semantic::QualifiedRead& read : model.qualified_reads) {
    // A read belongs to this callee only when both ends match.
    if (read.start != range.start || read.end != range.end) continue;
    if (read.path.size() < 2) return std::nullopt;
    const semantic::ModuleSummary* module = library.find_package(read.path.front().view());
    // Walks the names between the package and the function. For `Base.Math.sin` the path has three
    // parts: i = 1 steps into Math, and i = 2 stops the loop, leaving `sin` for the lookup below.
    // An unknown sub-module gives null, which ends the walk.
    for (size_t i = 1; module && i + 1 < read.path.size(); ++i) module = callee_submodule(*module, read.path[i].view());
    if (!module) return std::nullopt;
    return callee_from_summary(*module, read.path.back().view());
  }
  return std::nullopt;
}

std::optional<CalleeSignatures> named_callee(const semantic::SemanticModel& model,
                                             const semantic::LibraryLookup& library, const SyntaxNode& root,
                                             const SyntaxNode& callee, bool in_docstring, uint32_t offset) {
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(callee);
  if (!ident) return std::nullopt;
  std::string_view name = ident->text();
  semantic::ResolveContext context{model, library, std::nullopt, nullptr, {}, std::nullopt};
  // A call in a docstring has offsets of its code block, which mean nothing in the document's
  // model, so its name is resolved at the offset the caller gives instead.
  uint32_t at = in_docstring ? offset : callee.range().start;
  semantic::Resolution resolution = semantic::resolve_name_in_hosts(context, name, at, false);
  switch (resolution.kind) {
    case semantic::ResolutionKind::Binding: {
      const semantic::Binding& binding = model.bindings.at(resolution.binding);
      // A name bound to anything but a function has no signature to show, even when a library
      // exports a function of that name.
      if (binding.kind != semantic::BindingKind::Function) return std::nullopt;
      std::optional<CalleeSignatures> found = definition_call_signature(root, binding.start, name);
      // The signature is read from the syntax tree, which carries no docstring here, so the
      // model's is added after.
      if (found) found->docstring = semantic::binding_docstring(model.docstrings, resolution.binding);
      return found;
    }
    case semantic::ResolutionKind::UsingExport:
    case semantic::ResolutionKind::BuiltinExport: {
      const semantic::ModuleSummary* module = library.find_package(resolution.module);
      if (!module) return std::nullopt;
      return callee_from_summary(*module, resolution.name);
    }
    default:
      return std::nullopt;
  }
}

// Turns each run of white space into one space and drops it at both ends: "  x ::\n  Int " becomes
// "x :: Int". A space is written only once a later character follows, so trailing ones never are.
std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (char c : text) {
    bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    if (space) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.push_back(c);
  }
  return out;
}

bool is_argument(SyntaxKind kind) { return kind == SyntaxKind::ARG || kind == SyntaxKind::KEYWORD_ARG; }

// The answer from the Julia code block of a docstring under the cursor, or
// none when the cursor is in no such block: only the first docstring that
// holds the cursor is parsed.
std::optional<std::optional<SignatureHelp>> docstring_code_help(const semantic::SemanticModel& model,
                                                                 const semantic::LibraryLookup& library,
                                                                 const SyntaxNode& root, uint32_t offset) {
  std::optional<DocstringAtOffset> docstring = docstring_at_offset(model, offset);
  if (!docstring) return std::nullopt;
  std::optional<DocstringCode> code = docstring_code_at(*docstring);
  if (!code) return std::nullopt;
  // From here on the cursor is an offset within the code block, not within the document.
  uint32_t at = code->block.offset;
  std::optional<SyntaxNode> call = enclosing_call_at(code->parse.root, at);
  std::optional<SyntaxNode> arg_list = call ? syntax::child_arg_list(*call) : std::nullopt;
  // An engaged outer value holding an empty inner one: the cursor is in a code block, but there is
  // no help for it. This keeps the caller from searching the document around the docstring.
  if (!arg_list) return std::optional<SignatureHelp>();
  ArgumentPosition position = argument_position_at(*arg_list, at);
  // Definitions in the block itself come first. Failing that, the name is resolved in the document
  // at the start of what the docstring documents, so an example can call the function it
  // describes.
  std::optional<CalleeSignatures> callee = signature_help_for_call(code->model, library, code->parse.root, *call, false, 0);
  if (!callee) callee = signature_help_for_call(model, library, root, *call, true, docstring->entry->target_start);
  if (!callee) return std::optional<SignatureHelp>();
  return signature_information(*callee, position);
}

}  // namespace

std::optional<SignatureHelp> signature_help_at(const semantic::SemanticModel& model,
                                               const semantic::LibraryLookup& library, const SyntaxNode& root,
                                               uint32_t offset) {
  // Tests the outer optional only, so an empty answer from a code block is returned as it is.
  if (auto in_code = docstring_code_help(model, library, root, offset)) return std::move(*in_code);
  std::optional<SyntaxNode> call = enclosing_call_at(root, offset);
  std::optional<SyntaxNode> arg_list = call ? syntax::child_arg_list(*call) : std::nullopt;
  if (!arg_list) return std::nullopt;
  ArgumentPosition position = argument_position_at(*arg_list, offset);
  std::optional<CalleeSignatures> callee = signature_help_for_call(model, library, root, *call, false, offset);
  if (!callee) return std::nullopt;
  return signature_information(*callee, position);
}

// Gives the innermost call whose argument list holds the cursor. Being inside the call is not
// enough: in `f(g(1), 2)` with the cursor right after `g`, the list of `g` has not begun yet, so
// the walk goes on up to `f`.
std::optional<SyntaxNode> enclosing_call_at(const SyntaxNode& root, uint32_t offset) {
  auto found = tree::token_at_offset(root, offset);
  // Between two tokens the left one is taken, so a cursor just after typed text belongs to that
  // text.
  const syntax::SyntaxToken& token = found.left ? found.left : found.right;
  if (!token) return std::nullopt;
  for (SyntaxNode node = token.parent(); node; node = node.parent()) {
    if (node.kind() != SyntaxKind::CALL_EXPR) continue;
    std::optional<SyntaxNode> arg_list = syntax::child_arg_list(node);
    if (arg_list && arg_list->range().start < offset && offset <= arg_list->range().end) return node;
  }
  return std::nullopt;
}

// A keyword argument under the cursor wins, then the keyword section, then the count of commas. In
// `f(a; k = 1)` a cursor on the 1 gives the keyword `k`, and one right after the semicolon gives
// the keyword section.
ArgumentPosition argument_position_at(const SyntaxNode& arg_list, uint32_t offset) {
  uint32_t commas = 0;
  bool keyword_part = false;
  // Only direct children are counted, so the commas of a nested call do not shift the position. A
  // comma counts once the cursor is past its start: in `f(a, b)` the index is 0 right before the
  // comma and 1 right after it.
  for (const syntax::SyntaxElement& child : arg_list.children_with_tokens()) {
    syntax::TextRange range = child.is_token() ? child.as_token().range() : child.as_node().range();
    if (range.start >= offset) break;
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::COMMA) ++commas;
    if (kind == SyntaxKind::SEMICOLON || kind == SyntaxKind::PARAMETERS) keyword_part = true;
  }
  for (const SyntaxNode& node : arg_list.descendants()) {
    if (node.kind() != SyntaxKind::KEYWORD_ARG) continue;
    if (node.range().start > offset || offset > node.range().end) continue;
    std::optional<SyntaxNode> name = syntax::child_name(node);
    std::optional<syntax::SyntaxToken> ident = name ? syntax::ident_token(*name) : std::nullopt;
    if (ident) return KeywordArgument{std::string(ident->text())};
    // A keyword argument without a readable name falls back to the answers below.
    break;
  }
  if (keyword_part) return KeywordSection{};
  return PositionalArgument{commas};
}

// `offset` matters only with `in_docstring`; otherwise the name is resolved where the callee
// stands.
std::optional<CalleeSignatures> signature_help_for_call(const semantic::SemanticModel& model,
                                                        const semantic::LibraryLookup& library,
                                                        const SyntaxNode& root, const SyntaxNode& call,
                                                        bool in_docstring, uint32_t offset) {
  std::optional<syntax::Expr> callee = syntax::child_expr(call);
  if (!callee) return std::nullopt;
  if (!in_docstring) {
    // Dotted callees are matched by their range in `model`, so they are tried only when the call
    // comes from the tree that model was built from.
    if (std::optional<CalleeSignatures> dotted = dotted_callee(model, library, callee->syntax())) return dotted;
  }
  if (callee->syntax().kind() != SyntaxKind::NAME) return std::nullopt;
  return named_callee(model, library, root, callee->syntax(), in_docstring, offset);
}

std::optional<CalleeSignatures> callee_from_summary(const semantic::ModuleSummary& module, std::string_view name) {
  for (const semantic::FunctionSummary& function : module.functions) {
    if (function.name != name) continue;
    // Only the first methods are ever shown: the rest are not copied.
    size_t shown = std::min(function.signatures.size(), MOST_SIGNATURES);
    CalleeSignatures callee{function.name, {function.signatures.begin(), function.signatures.begin() + shown},
                            std::nullopt};
    if (function.doc) callee.docstring = function.doc->text;
    return callee;
  }
  return std::nullopt;
}

// Reads a function's parameters from the call-shaped part of its definition: `f(x, y; z = 1)`
// gives the parameters `x` and `y` and the keyword parameter `z = 1`. The docstring is left for
// the caller to fill in.
std::optional<CalleeSignatures> definition_call_signature(const SyntaxNode& root, uint32_t offset,
                                                          std::string_view name) {
  auto found = tree::token_at_offset(root, offset);
  // The offset is the start of a binding, so the token to its right is wanted; the left one would
  // be what precedes the name.
  const syntax::SyntaxToken& token = found.right ? found.right : found.left;
  if (!token) return std::nullopt;
  SyntaxNode call;
  for (SyntaxNode node = token.parent(); node; node = node.parent()) {
    if (node.kind() == SyntaxKind::CALL_EXPR) {
      call = node;
      break;
    }
  }
  // The binding may stand in no call form at all, and then there are no parameters to read.
  if (!call) return std::nullopt;
  std::optional<SyntaxNode> arg_list = syntax::child_arg_list(call);
  if (!arg_list) return std::nullopt;
  semantic::MethodSignature method;
  for (const SyntaxNode& child : arg_list->children()) {
    if (is_argument(child.kind())) {
      method.params.push_back(parameter_from_argument(child));
    } else if (child.kind() == SyntaxKind::PARAMETERS) {
      for (const SyntaxNode& keyword : child.children()) {
        if (is_argument(keyword.kind())) method.kwparams.push_back(parameter_from_argument(keyword));
      }
    }
  }
  return CalleeSignatures{std::string(name), {std::move(method)}, std::nullopt};
}

// An argument written over several lines becomes a label on one line.
semantic::ParamSummary parameter_from_argument(const SyntaxNode& argument) {
  return semantic::ParamSummary{collapse_white_space(argument.text()), std::nullopt, std::nullopt, false};
}

// Cuts a parameter as written down to its bare name at the earliest stop: `x::Int = 1` gives `x`,
// `args...` gives `args`, and `::Int` gives an empty name. A stop that is absent yields npos,
// which the minimum ignores.
std::string_view parameter_match_name(std::string_view written) {
  size_t end = written.size();
  for (std::string_view stop : {"::", "=", "...", " "}) end = std::min(end, written.find(stop));
  return written.substr(0, end);
}

}  // namespace quelm::server
