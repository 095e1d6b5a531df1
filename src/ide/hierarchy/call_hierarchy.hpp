#pragma once
// The call hierarchy of one syntax tree: its callables (functions, macros,
// short-form methods), the calls of a name, grouped by the callable, module
// or file that makes them, and the calls a scope makes. Byte ranges
// throughout; items carry protocol positions once converted with a file's
// index.
//
//   function g(x)          g calls f twice; the file's top level calls f
//       f(x) + f(1)        once, and calls inside a callable nested in g
//   end                    are that callable's, not g's.
//   f(2)

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/request_values.hpp"
#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

struct CallableItem {
  syntax::SyntaxNode definition;
  std::string name;  // a macro's with its "@"
  std::optional<std::string> detail;
  syntax::TextRange range;      // the definition
  syntax::TextRange selection;  // its name
};

// The callable this very node defines.
std::optional<CallableItem> callable_item(const syntax::SyntaxNode& node, std::string_view text);
// The innermost callable whose name holds the offset (both ends).
std::optional<CallableItem> call_hierarchy_item_for_definition(const syntax::SyntaxNode& root, uint32_t offset,
                                                               std::string_view text);
protocol::HierarchyItem to_lsp_call_hierarchy_item(const std::string& uri, const CallableItem& item,
                                                   const text::LineIndex& index, text::PositionEncoding encoding);

// The callable under the cursor through the file's own model: a reference
// must resolve to a Function binding of the file, else a binding there must
// be one.
std::optional<std::vector<protocol::HierarchyItem>> prepare_call_hierarchy(
    const syntax::SyntaxNode& root, const semantic::SemanticModel& model, const std::string& uri,
    const text::LineIndex& index, uint32_t offset, text::PositionEncoding encoding);
// For a text the database does not hold: parses it and builds its model.
std::optional<std::vector<protocol::HierarchyItem>> prepare_call_hierarchy_in_text(const std::string& uri,
                                                                                   std::string_view text,
                                                                                   protocol::LspPosition position,
                                                                                   text::PositionEncoding encoding);

// Whether a CALL_EXPR or DOT_CALL_EXPR is the head of a definition:
// `function f(x)`, `f(x)::T where T = ...`.
bool is_definition_signature(const syntax::SyntaxNode& call);

// Whether the name at (start, end) is what a call calls, not a definition
// head: `f` in `f(x)`, `f.(x)` and `Types.f(x)`, but not in `g(f)`.
bool is_call_site(const syntax::SyntaxNode& root, uint32_t start, uint32_t end);

// A file's calls of one callable, grouped by caller: callables, modules and
// (for calls outside both) the file itself, in the order of their names in
// the file, the file first; each caller's ranges in the order given.
std::vector<protocol::HierarchyCall> incoming_calls(const syntax::SyntaxNode& root, std::string_view text,
                                                    const std::string& uri, const std::filesystem::path& path,
                                                    std::span<const syntax::TextRange> call_sites,
                                                    const text::LineIndex& index, text::PositionEncoding encoding);
// The same for the names at `names` that are call sites, the others left
// out: each name's token is found once for both.
std::vector<protocol::HierarchyCall> incoming_calls_among(const syntax::SyntaxNode& root, std::string_view text,
                                                          const std::string& uri, const std::filesystem::path& path,
                                                          std::span<const syntax::TextRange> names,
                                                          const text::LineIndex& index,
                                                          text::PositionEncoding encoding);

// A call a scope makes: its callee's display name, and for a qualified
// callee (`M.f`) its segments.
struct OutgoingCallSite {
  std::string name;
  uint32_t start = 0;  // the callee name, half-open
  uint32_t end = 0;
  std::vector<std::string> qualifiers;  // `A.B` of `A.B.f`; empty when plain
  uint32_t last_start = 0;              // where the last segment starts
};

// The calls of `scope` outside the callables and modules nested in it, in
// tree order, a call before the calls in its arguments. Computed callees
// add nothing.
void collect_outgoing_calls(const syntax::SyntaxNode& scope, std::string_view text, std::vector<OutgoingCallSite>& out);

}  // namespace quelm::ide
