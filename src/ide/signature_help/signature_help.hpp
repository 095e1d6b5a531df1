#pragma once
// Signature help: the innermost call whose argument list holds the cursor,
// the argument the cursor is in (by position or by keyword name), the
// called function or type (one of the file, of another file of the file's
// package, of a library the name resolves to, or a dotted name into a
// package) and up to 10 of its methods, the active one the first that can
// take the arguments typed so far, with the parameter under the cursor
// marked. Inside a Julia code block of a docstring it answers for the code.
//
//   f(a, g(b, |))        answers for g, the second argument
//   f(a; verbose = tr|)  the keyword parameter named verbose
//
// Offsets are UTF-8 bytes; the parameters' label offsets are UTF-16 units.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "db/library_lookups.hpp"
#include "semantic/library_lookup.hpp"
#include "semantic/model.hpp"
#include "semantic/module_summary.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

inline constexpr size_t MOST_SIGNATURES = 10;

struct PositionalArgument {
  uint32_t index = 0;
  friend bool operator==(const PositionalArgument&, const PositionalArgument&) = default;
};
// After the ";", not in a named keyword argument.
struct KeywordSection {
  friend bool operator==(const KeywordSection&, const KeywordSection&) = default;
};
struct KeywordArgument {
  std::string name;
  friend bool operator==(const KeywordArgument&, const KeywordArgument&) = default;
};
using ArgumentPosition = std::variant<PositionalArgument, KeywordSection, KeywordArgument>;

// The called function: its name, its first methods (no more are shown) and
// its docstring.
struct CalleeSignatures {
  std::string name;
  std::vector<semantic::MethodSignature> methods;
  std::optional<std::string> docstring;
};

struct SignatureInformation {
  std::string label;
  std::optional<std::string> documentation;  // markdown
  std::vector<std::pair<uint32_t, uint32_t>> parameters;
  std::optional<uint32_t> active_parameter;
  friend bool operator==(const SignatureInformation&, const SignatureInformation&) = default;
};

struct SignatureHelp {
  std::vector<SignatureInformation> signatures;
  uint32_t active_signature = 0;
  std::optional<uint32_t> active_parameter;
  friend bool operator==(const SignatureHelp&, const SignatureHelp&) = default;
};

// What the callee of a call is looked up in: the model and tree of the text
// the call stands in, the library, and the file's place in its workspace
// package (absent for a file no package owns).
struct CalleeScope {
  const semantic::SemanticModel& model;
  const semantic::LibraryLookup& library;
  const std::optional<db::FileModuleContext>& context;
  const syntax::SyntaxNode& root;
  // The text is a docstring's code: a function it defines is its own, not
  // the package's of the same name.
  bool docstring_code = false;
};

std::optional<SignatureHelp> signature_help_at(const CalleeScope& scope, uint32_t offset);

// The innermost CALL_EXPR whose ARG_LIST holds the offset: after its "(",
// up to and including its end, so a cursor just after ")" is still in it.
std::optional<syntax::SyntaxNode> enclosing_call_at(const syntax::SyntaxNode& root, uint32_t offset);

ArgumentPosition argument_position_at(const syntax::SyntaxNode& arg_list, uint32_t offset);

// The callee of the call, with its methods: for a function or struct of the
// file those written in the file, for one of the file's package or of a
// library those of its module's summary (a type's constructors). With
// `in_docstring` a plain name resolves at `offset` (where the documented
// item starts) and a dotted one is not tried.
std::optional<CalleeSignatures> signature_help_for_call(const CalleeScope& scope, const syntax::SyntaxNode& call,
                                                        bool in_docstring, uint32_t offset);

// The first function of that name in the module, whatever its owner path.
std::optional<CalleeSignatures> callee_from_summary(const semantic::ModuleSummary& module, std::string_view name);

// A parameter named by its written text, white space collapsed:
// `x :: Int  =  2` becomes `x :: Int = 2`; a written splat `ys...` is named
// `ys` with the splat flag, so its label reads as written.
semantic::ParamSummary parameter_from_argument(const syntax::SyntaxNode& argument);

// The name a keyword argument is matched against: the parameter's leading
// identifier, before "::", "=", "..." or white space (`verbose` of
// `verbose = false`).
std::string_view parameter_match_name(std::string_view written);

std::optional<SignatureHelp> signature_information(const CalleeSignatures& callee, const ArgumentPosition& position);

}  // namespace quelm::ide
