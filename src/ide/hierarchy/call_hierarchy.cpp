/*
 * Finds the callables of one syntax tree and the calls between them, working in byte offsets until
 * a protocol item or range is built. Preparing an item climbs from the token at an offset to a
 * definition whose name holds that offset. Incoming calls start from name ranges, climb to the
 * nearest enclosing callable or named module, and are grouped by that caller's name range.
 * Outgoing calls walk down from a scope and stop at nested callables and modules, so both
 * directions give a call to the same owner. A definition's head parses as a call too, so both
 * directions rule it out through is_definition_signature.
 */
#include "ide/hierarchy/call_hierarchy.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

#include "ide/document_symbols.hpp"
#include "ide/hierarchy/hierarchy_binding.hpp"
#include "ide/hierarchy/hierarchy_files.hpp"
#include "ide/hierarchy/hierarchy_tree.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/accessors.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// The kind alone does not prove a call: the `f(x)` of `function f(x)` has it too, so users of this
// test also ask is_definition_signature.
bool is_call(SyntaxKind kind) { return kind == SyntaxKind::CALL_EXPR || kind == SyntaxKind::DOT_CALL_EXPR; }

// A cheap filter by kind before the real check. `x = 1` passes it as an assignment, so
// callable_item still has to confirm that the node defines something.
bool may_define_callable(SyntaxKind kind) {
  return kind == SyntaxKind::FUNCTION_DEF || kind == SyntaxKind::MACRO_DEF || kind == SyntaxKind::ASSIGNMENT_EXPR;
}

// The head is either a call, as in `f(x)`, whose callee gives the name, or a bare name with no
// argument list. A macro's text gains its "@" while the name's range stays as found in the source,
// so the selection must not be computed from the length of the text.
std::optional<CallableItem> function_callable(const SyntaxNode& node, std::string_view text) {
  std::optional<SyntaxNode> signature = definition_signature(node);
  if (!signature) return std::nullopt;
  SyntaxNode head = peel_signature(*signature);
  std::optional<SymbolName> name =
      head.kind() == SyntaxKind::CALL_EXPR ? callee_display_name(head) : symbol_display_name(head);
  if (!name) return std::nullopt;
  if (node.kind() == SyntaxKind::MACRO_DEF) name->text.insert(name->text.begin(), '@');
  return CallableItem{node, std::move(name->text), signature_detail(*signature, name->range.end, text), node.range(),
                      name->range};
}

// Accepts `f(x) = x + 1` and rejects `x = 1`, whose left side is no call, and any operator other
// than `=`. The name comes from the peeled call, but the detail is made from the unpeeled left
// side.
std::optional<CallableItem> short_form_callable(const SyntaxNode& node, std::string_view text) {
  if (syntax::operator_kind_after_first_operand(node) != SyntaxKind::EQ) return std::nullopt;
  std::optional<SyntaxNode> left = first_node_child(node);
  if (!left) return std::nullopt;
  SyntaxNode call = peel_signature(*left);
  if (call.kind() != SyntaxKind::CALL_EXPR) return std::nullopt;
  std::optional<SymbolName> name = callee_display_name(call);
  if (!name) return std::nullopt;
  return CallableItem{node, std::move(name->text), signature_detail(*left, name->range.end, text), node.range(),
                      name->range};
}

// A module's name: the display name of its SIGNATURE's first child node,
// peeled.
std::optional<SymbolName> module_name(const SyntaxNode& module) {
  for (SyntaxNode child : module.children()) {
    if (child.kind() != SyntaxKind::SIGNATURE) continue;
    // The first SIGNATURE decides: when it has no child node the module counts as nameless, and
    // later children are not tried.
    std::optional<SyntaxNode> first = first_node_child(child);
    if (!first) return std::nullopt;
    return symbol_display_name(peel_signature(*first));
  }
  return std::nullopt;
}

// Takes the name already found by caller_around, so it is not looked up again. The range covers
// the whole module and the selection its name; the kind is what later tells an outgoing request to
// search for a module rather than a callable.
protocol::HierarchyItem module_item(const std::string& uri, const SyntaxNode& module, const SymbolName& name,
                                    const text::LineIndex& index, text::PositionEncoding encoding) {
  protocol::HierarchyItem item;
  item.name = name.text;
  item.kind = static_cast<int64_t>(SymbolKind::Module);
  item.uri = uri;
  item.range = protocol::lsp_range(index, module.range().start, module.range().end, encoding);
  item.selection_range = protocol::lsp_range(index, name.range.start, name.range.end, encoding);
  return item;
}

protocol::HierarchyItem file_item(const std::string& uri, const std::filesystem::path& path, const SyntaxNode& root,
                                  const text::LineIndex& index, text::PositionEncoding encoding) {
  protocol::HierarchyItem item;
  std::filesystem::path name = path.filename();
  // A path that ends in a separator has an empty filename; the URI then serves as the label, so
  // the item is not left without one.
  item.name = name.empty() ? uri : name.string();
  // The protocol's number for a file. An outgoing request on an item of this kind takes the whole
  // tree as its scope. The selection range is left at its default, since a file has no name in its
  // own text.
  item.kind = 1;
  item.uri = uri;
  item.range = protocol::lsp_range(index, root.range().start, root.range().end, encoding);
  return item;
}

// The innermost callable or module around a call site's token node; neither
// at the file's top level. `key` is the caller's name in the file, (0, 0)
// for the file.
struct SiteCaller {
  // A name of at least one byte ends after 0, so it cannot share the file's key, and in an ordered
  // map the file's key sorts before it.
  std::pair<uint32_t, uint32_t> key{0, 0};
  std::optional<CallableItem> callable;
  // Set together with module_name, and not alongside callable: caller_item reads the name without
  // a check once it sees a module.
  std::optional<SyntaxNode> module;
  std::optional<SymbolName> module_name;
};

// Climbs until a node proves to be a caller. For the call in `h(x) = f(x)` that is `h`; for `y =
// f(x)` the assignment defines no callable, so the climb goes on to whatever surrounds it.
SiteCaller caller_around(const std::optional<SyntaxNode>& at, std::string_view text) {
  if (!at) return {};
  for (SyntaxNode node : at->ancestors()) {
    if (may_define_callable(node.kind())) {
      if (std::optional<CallableItem> callable = callable_item(node, text)) {
        // Copied out before the callable is moved into the result.
        std::pair<uint32_t, uint32_t> key{callable->selection.start, callable->selection.end};
        return {key, std::move(callable), std::nullopt, std::nullopt};
      }
    } else if (node.kind() == SyntaxKind::MODULE_DEF) {
      // A module whose name cannot be read is passed over, and the site goes to the next caller
      // further out, or to the file.
      if (std::optional<SymbolName> name = module_name(node))
        return {{name->range.start, name->range.end}, std::nullopt, node, std::move(name)};
    }
  }
  return {};
}

protocol::HierarchyItem caller_item(const SiteCaller& caller, const SyntaxNode& root, const std::string& uri,
                                    const std::filesystem::path& path, const text::LineIndex& index,
                                    text::PositionEncoding encoding) {
  if (caller.callable) return to_lsp_call_hierarchy_item(uri, *caller.callable, index, encoding);
  if (caller.module) return module_item(uri, *caller.module, *caller.module_name, index, encoding);
  return file_item(uri, path, root, index, encoding);
}

// A call site and the node of its token.
struct SiteAt {
  syntax::TextRange range;
  // None when the offset has no token; the site is then counted for the file.
  std::optional<SyntaxNode> at;
};

// The sites grouped by caller, each caller's item made once.
std::vector<protocol::HierarchyCall> calls_by_caller(std::span<const SiteAt> sites, const SyntaxNode& root,
                                                     std::string_view text, const std::string& uri,
                                                     const std::filesystem::path& path, const text::LineIndex& index,
                                                     text::PositionEncoding encoding) {
  // The ordered map sets the order of the answer: callers named at (40, 41) and (9, 10) plus the
  // file come out as (0, 0), (9, 10), (40, 41).
  std::map<std::pair<uint32_t, uint32_t>, protocol::HierarchyCall> callers;
  for (const SiteAt& site : sites) {
    SiteCaller caller = caller_around(site.at, text);
    auto [at, fresh] = callers.try_emplace(caller.key);
    // Later sites of the same caller find the entry filled and add just their range, which saves
    // converting the item's positions again.
    if (fresh) at->second.item = caller_item(caller, root, uri, path, index, encoding);
    at->second.from_ranges.push_back(protocol::lsp_range(index, site.range.start, site.range.end, encoding));
  }
  std::vector<protocol::HierarchyCall> out;
  out.reserve(callers.size());
  for (auto& [key, call] : callers) out.push_back(std::move(call));
  return out;
}

// Whether the name at (start, end), whose token's node is `at`, is what a
// call calls.
bool is_call_site_at(const std::optional<SyntaxNode>& at, uint32_t start, uint32_t end) {
  if (!at) return false;
  std::optional<SyntaxNode> found = node_with_range_above(*at, start, end);
  if (!found) return false;
  // `f` of `Types.f(x)` is called through the whole qualified name.
  SyntaxNode callee = qualified_name_of_last_segment(*found);
  // The callee is a direct child of its call, so one step up is enough. At the root there is no
  // parent and the node tests false.
  SyntaxNode call = callee.parent();
  if (!call || !is_call(call.kind())) return false;
  std::optional<SymbolName> name = callee_display_name(call);
  // In `g(f)` the callee's name is `g`, whose range differs from that of `f`, so an argument is
  // turned down. In `Types.f(x)` at byte 0 the callee spans 0 to 7 and `f` spans 6 to 7: the ends
  // agree, so `f` is what is called.
  if (!name || name->range != callee.range() || name->range.end != end) return false;
  return !is_definition_signature(call);
}

// `A.B.f` as its segments, each a plain name; none for anything else.
bool qualified_segments(const SyntaxNode& node, std::vector<std::string>& segments, uint32_t& last_start) {
  // Segments are appended left to right, and last_start is overwritten by each name, so it ends on
  // the last one: `A.B.f` at byte 0 gives A, B, f and 4. After a false return the segments may be
  // partly filled and must be thrown away.
  if (node.kind() == SyntaxKind::NAME) {
    std::optional<SymbolName> name = symbol_display_name(node);
    if (!name) return false;
    segments.push_back(std::move(name->text));
    last_start = node.range().start;
    return true;
  }
  if (node.kind() != SyntaxKind::BINARY_EXPR) return false;
  if (syntax::operator_kind_after_first_operand(node) != SyntaxKind::DOT) return false;
  std::optional<SyntaxNode> left = first_node_child(node);
  std::optional<SyntaxNode> right = second_node_child(node);
  // The right side must be a plain name, so the recursion deepens on the left alone. `g(x).f`
  // fails one level down, where the left side is a call.
  if (!left || !right || right->kind() != SyntaxKind::NAME) return false;
  return qualified_segments(*left, segments, last_start) && qualified_segments(*right, segments, last_start);
}

std::optional<OutgoingCallSite> outgoing_site(const SyntaxNode& call) {
  if (!is_call(call.kind()) || is_definition_signature(call)) return std::nullopt;
  std::optional<SyntaxNode> callee = first_node_child(call);
  if (!callee) return std::nullopt;
  std::optional<SymbolName> name = callee_display_name(call);
  // The name has to cover the whole callee; otherwise the callee holds more than a name and there
  // is nothing to look up.
  if (!name || name->range != callee->range()) return std::nullopt;
  OutgoingCallSite site{std::move(name->text), name->range.start, name->range.end, {}, name->range.start};
  // For these the last segment is the name itself, so last_start keeps the start it was given
  // above. An empty qualifier list is what marks the site as plain for its users.
  if (callee->kind() == SyntaxKind::NAME || callee->kind() == SyntaxKind::NONSTANDARD_IDENTIFIER) return site;
  std::vector<std::string> segments;
  if (!qualified_segments(*callee, segments, site.last_start) || segments.size() < 2) return std::nullopt;
  // The last segment is the called name itself; dropping it leaves A and B for `A.B.f`.
  segments.pop_back();
  site.qualifiers = std::move(segments);
  return site;
}

}  // namespace

std::optional<CallableItem> callable_item(const SyntaxNode& node, std::string_view text) {
  switch (node.kind()) {
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_DEF: return function_callable(node, text);
    case SyntaxKind::ASSIGNMENT_EXPR: return short_form_callable(node, text);
    default: return std::nullopt;
  }
}

std::optional<CallableItem> call_hierarchy_item_for_definition(const SyntaxNode& root, uint32_t offset,
                                                               std::string_view text) {
  std::optional<SyntaxNode> at = node_of_token_at(root, offset);
  if (!at) return std::nullopt;
  for (SyntaxNode node : at->ancestors()) {
    if (!may_define_callable(node.kind())) continue;
    std::optional<CallableItem> item = callable_item(node, text);
    // Both ends count, so a cursor right after the name still finds it: in `f(x) = x` offsets 0
    // and 1 give `f`. At offset 2 this definition does not match and the climb goes on to outer
    // ones, which must hold the offset in their own names.
    if (item && item->selection.start <= offset && offset <= item->selection.end) return item;
  }
  return std::nullopt;
}

// Macros and short-form methods get the Function kind as well. Incoming requests answer with calls
// for that kind alone, so a different kind here would leave such an item without callers.
protocol::HierarchyItem to_lsp_call_hierarchy_item(const std::string& uri, const CallableItem& item,
                                                   const text::LineIndex& index, text::PositionEncoding encoding) {
  protocol::HierarchyItem out;
  out.name = item.name;
  out.kind = static_cast<int64_t>(SymbolKind::Function);
  out.detail = item.detail;
  out.uri = uri;
  out.range = protocol::lsp_range(index, item.range.start, item.range.end, encoding);
  out.selection_range = protocol::lsp_range(index, item.selection.start, item.selection.end, encoding);
  return out;
}

std::optional<std::vector<protocol::HierarchyItem>> prepare_call_hierarchy(
    const SyntaxNode& root, const semantic::SemanticModel& model, const std::string& uri, const text::LineIndex& index,
    uint32_t offset, text::PositionEncoding encoding) {
  std::optional<semantic::BindingId> binding =
      hierarchy_binding_of_kind(model, offset, semantic::BindingKind::Function);
  if (!binding) return std::nullopt;
  // The binding's start, not the cursor, is looked up, so a cursor on a call leads to the
  // definition. A binding that does not start inside a callable's name gives none.
  std::optional<CallableItem> item =
      call_hierarchy_item_for_definition(root, model.bindings[*binding].start, index.text());
  if (!item) return std::nullopt;
  return std::vector<protocol::HierarchyItem>{to_lsp_call_hierarchy_item(uri, *item, index, encoding)};
}

std::optional<std::vector<protocol::HierarchyItem>> prepare_call_hierarchy_in_text(const std::string& uri,
                                                                                   std::string_view text,
                                                                                   protocol::LspPosition position,
                                                                                   text::PositionEncoding encoding) {
  // The tree, model and index live for this call and are built from the same text, so that their
  // offsets agree.
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  text::LineIndex index(text);
  auto offset = static_cast<uint32_t>(text::position_to_offset(index, position.line, position.character, encoding));
  return prepare_call_hierarchy(parsed.root, model, uri, index, offset, encoding);
}

// Climbs through return types and `where` clauses first: in `f(x)::T = x` the call sits in an
// annotation, and the annotation is what the assignment has on its left.
bool is_definition_signature(const SyntaxNode& call) {
  SyntaxNode node = call;
  SyntaxNode parent = node.parent();
  while (parent && (parent.kind() == SyntaxKind::TYPE_ANNOTATION || parent.kind() == SyntaxKind::WHERE_EXPR)) {
    node = parent;
    parent = node.parent();
  }
  if (!parent) return false;
  if (parent.kind() == SyntaxKind::SIGNATURE) return true;
  if (parent.kind() != SyntaxKind::ASSIGNMENT_EXPR) return false;
  if (syntax::operator_kind_after_first_operand(parent) != SyntaxKind::EQ) return false;
  std::optional<SyntaxNode> first = first_node_child(parent);
  // Tells the two sides of `=` apart by range: in `f(x) = g(x)` the first child is `f(x)`, so
  // `g(x)` remains an ordinary call.
  return first && first->range() == node.range();
}

bool is_call_site(const SyntaxNode& root, uint32_t start, uint32_t end) {
  return is_call_site_at(node_of_token_at(root, start), start, end);
}

// The ranges are taken as call sites without a check; names that may be mere mentions belong in
// incoming_calls_among.
std::vector<protocol::HierarchyCall> incoming_calls(const SyntaxNode& root, std::string_view text,
                                                    const std::string& uri, const std::filesystem::path& path,
                                                    std::span<const syntax::TextRange> call_sites,
                                                    const text::LineIndex& index, text::PositionEncoding encoding) {
  std::vector<SiteAt> sites;
  sites.reserve(call_sites.size());
  for (const syntax::TextRange& site : call_sites) sites.push_back({site, node_of_token_at(root, site.start)});
  return calls_by_caller(sites, root, text, uri, path, index, encoding);
}

std::vector<protocol::HierarchyCall> incoming_calls_among(const SyntaxNode& root, std::string_view text,
                                                          const std::string& uri, const std::filesystem::path& path,
                                                          std::span<const syntax::TextRange> names,
                                                          const text::LineIndex& index,
                                                          text::PositionEncoding encoding) {
  std::vector<SiteAt> sites;
  for (const syntax::TextRange& name : names) {
    std::optional<SyntaxNode> at = node_of_token_at(root, name.start);
    // The test comes before the move, since both need the token's node.
    if (is_call_site_at(at, name.start, name.end)) sites.push_back({name, std::move(at)});
  }
  return calls_by_caller(sites, root, text, uri, path, index, encoding);
}

void collect_outgoing_calls(const SyntaxNode& scope, std::string_view text, std::vector<OutgoingCallSite>& out) {
  // An explicit stack: deep expressions never overflow the thread's stack.
  // Children go on in reverse, so they come off in tree order.
  std::vector<SyntaxNode> pending;
  auto push_children = [&](const SyntaxNode& node) {
    // Reversing from the mark leaves earlier entries alone: children a, b, c pushed over x give x,
    // c, b, a, and a comes off first.
    size_t mark = pending.size();
    for (SyntaxNode child : node.children()) pending.push_back(child);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  };
  // Starts from the children, because the scope itself may be a callable or a module and would be
  // skipped by the tests below.
  push_children(scope);
  while (!pending.empty()) {
    SyntaxNode node = std::move(pending.back());
    pending.pop_back();
    SyntaxKind kind = node.kind();
    if (kind == SyntaxKind::MODULE_DEF) continue;
    // `h(x) = f(x)` inside the scope is left to `h`, while `y = f(x)` is no callable and is
    // searched.
    if (may_define_callable(kind) && callable_item(node, text)) continue;
    if (is_call(kind)) {
      if (std::optional<OutgoingCallSite> site = outgoing_site(node)) out.push_back(std::move(*site));
    }
    // Runs for calls too, even those that gave no site: arguments are searched, as is the inner
    // call of `g(x)(y)` and a default value in a definition's head.
    push_children(node);
  }
}

}  // namespace quelm::ide
