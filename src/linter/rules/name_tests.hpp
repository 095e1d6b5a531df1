#pragma once
// Whether a name in the file means Base's (or Core's) export or one of the
// file's own bindings. Every test answers no whenever the context cannot
// give a sound answer: no resolve context, incomplete names where they
// matter, a name inside a macro call or quoted code. Rules that ask them stay
// silent then rather than guess.

#include <cstdint>
#include <optional>
#include <string_view>

#include "linter/lint_context.hpp"
#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter::rules {

// The call's callee is a plain name (not `Base.length`, not `(f)`, not a
// call result) whose IDENT token resolves_to_base.
bool calls_base_function(const LintContext& context, const syntax::SyntaxNode& call);

// The IDENT token resolves to an export of Base or Core: names complete, a
// resolve context, a non-macro reference recorded at exactly the token's
// range, the token outside every macro-call and quoted range, and the
// resolution at the token's start is BuiltinExport (Undetermined is no).
bool resolves_to_base(const LintContext& context, const syntax::SyntaxToken& token);

// "Base" or "Core" when that module exports the name (Base first); none
// without a resolve context. Shadowing by the file is not considered:
// callers add their own checks.
std::optional<std::string_view> lookup_base_export(const LintContext& context, std::string_view name);

// The IDENT token resolves to a binding of the file that is not an import:
// a resolve context, a non-macro reference at exactly the token's range,
// outside macro calls and quotes. Names need not be complete.
bool resolves_to_own_binding(const LintContext& context, const syntax::SyntaxToken& token);

// The first reference of the model recorded at exactly start..end; null
// when there is none.
const semantic::Reference* reference_at_range(const LintContext& context, uint32_t start, uint32_t end);

// The name guard of a fix: names complete, a resolve context, and `name`
// resolving (not as a macro) to a Base or Core export at the start of the
// node the fix replaces. A fix that introduces `eachindex` is withheld when
// the file defines its own, and inside a method of `eachindex`, which the
// fix would make call itself.
bool fix_name_is_base(const LintContext& context, std::string_view name, const syntax::SyntaxNode& replaced);

}  // namespace quelm::linter::rules
