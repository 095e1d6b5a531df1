// Flags a call that no visible method of the function accepts, by the
// number of positional arguments or by a keyword:
//
//   half(x) = x / 2
//   half(3, 4)          # reported: methods accept 1
//
// The methods are those of the file, its workspace package (with what its
// extensions and the other workspace packages add) and the harvested
// library; any doubt (a splat, a `do` block, a declaration that may gain
// methods elsewhere, a library that lists no methods) silences the call.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/core/method_tables.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "semantic/summary_lookups.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::MethodSignature;
using semantic::ModuleSummary;
using semantic::ResolutionKind;

constexpr std::string_view ID = "call-arity";

constexpr std::array EXAMPLES = {
    RuleExample{"`half` has no two-argument method:", "half(x) = x / 2\n\nhalf(3, 4)\n"},
};

// Skipped before any resolution, because these do not act as calls of one ordinary function: `new`
// builds the object inside a constructor, `ccall` is special syntax, and modules have an `eval`
// and `include` of their own.
constexpr std::array<std::string_view, 4> SPECIAL_CALLEES = {"new", "eval", "ccall", "include"};

// What positional counts and keywords one method takes.
struct ArityShape {
  uint32_t min_positional = 0;
  std::optional<uint32_t> max_positional;  // none: varargs
  std::vector<std::string_view> keyword_names;
  bool accepts_any_keyword = false;
};

// Turns a signature into the counts it allows: `f(a, b = 1)` gives 1 to 2, and `f(a, b = 1, c...)`
// gives 1 with no upper bound.
ArityShape arity_shape(const MethodSignature& signature) {
  ArityShape shape;
  bool required = true;
  bool varargs = false;
  for (const semantic::ParamSummary& param : signature.params) {
    // Once a default or varargs parameter is met, nothing after it counts as required, so the
    // minimum is the length of the leading run.
    if (param.default_value || param.varargs) required = false;
    if (required) ++shape.min_positional;
    varargs = varargs || param.varargs;
  }
  if (!varargs) shape.max_positional = static_cast<uint32_t>(signature.params.size());
  for (const semantic::ParamSummary& param : signature.kwparams) {
    // A keyword parameter without a name cannot be compared, so it is treated like `kwargs...` and
    // lets every keyword through.
    if (param.varargs || !param.name) {
      shape.accepts_any_keyword = true;
    } else {
      // The names are borrowed views, so a shape must not outlive the text behind them.
      shape.keyword_names.push_back(*param.name);
    }
  }
  return shape;
}

bool accepts(const ArityShape& shape, uint32_t n) {
  return shape.min_positional <= n && (!shape.max_positional || n <= *shape.max_positional);
}

struct Interval {
  uint32_t min = 0;
  std::optional<uint32_t> max;
};

// "0-1, 3", "1+": the merged ranges of positional counts the shapes accept.
std::string format_accepted_arities(const std::vector<ArityShape>& shapes) {
  std::vector<Interval> intervals;
  for (const ArityShape& shape : shapes) intervals.push_back({shape.min_positional, shape.max_positional});
  // Equal minimums put the unbounded interval first, so it absorbs the bounded ones after it.
  // Ascending minimums are what let the merge below compare with the last interval alone.
  std::ranges::stable_sort(intervals, [](const Interval& a, const Interval& b) {
    if (a.min != b.min) return a.min < b.min;
    if (a.max.has_value() != b.max.has_value()) return !a.max.has_value();
    return a.max.value_or(0) < b.max.value_or(0);
  });
  std::vector<Interval> merged;
  for (const Interval& next : intervals) {
    if (merged.empty()) {
      merged.push_back(next);
      continue;
    }
    Interval& last = merged.back();
    // An interval without an upper bound already takes in everything that starts later.
    if (!last.max) continue;
    // Adjacent counts join as well as overlapping ones: 0-0 and 1-1 become 0-1 because 0 + 1 >= 1,
    // while 3-3 stays apart since 1 + 1 < 3, which gives "0-1, 3".
    if (*last.max + 1 >= next.min) {
      last.max = next.max ? std::optional(std::max(*last.max, *next.max)) : std::nullopt;
    } else {
      merged.push_back(next);
    }
  }
  std::string text;
  for (const Interval& interval : merged) {
    if (!text.empty()) text += ", ";
    if (!interval.max) {
      text += fmt::format("{}+", interval.min);
    } else if (*interval.max == interval.min) {
      text += fmt::format("{}", interval.min);
    } else {
      text += fmt::format("{}-{}", interval.min, *interval.max);
    }
  }
  return text;
}

// The harvested modules a call of an exported name may reach: Base, Core
// and the package of every whole-module `using`, each once.
std::vector<const ModuleSummary*> library_summaries(const LintContext& context) {
  std::vector<const ModuleSummary*> summaries;
  std::set<std::string, std::less<>> fetched;
  auto collect = [&](std::string_view name) {
    // The name is recorded even if no package is found for it, so a failed lookup is not repeated.
    if (!fetched.emplace(name).second) return;
    if (const ModuleSummary* found = context.library().lookup->find_package(name)) summaries.push_back(found);
  };
  collect("Base");
  collect("Core");
  // `import X` and `using X: a` are left out, since neither brings in all exported names.
  for (const semantic::ImportDecl& decl : context.model().imports)
    if (!decl.is_import && !decl.names && !decl.module_path.empty()) collect(decl.module_path.front().view());
  // A file its package includes sees the usings of the module around the
  // include too: `using Dep` in src/P.jl serves src/util.jl.
  const LibraryContext& library = context.library();
  if (library.host == HostKind::Package && library.package) {
    const ModuleSummary* host =
        semantic::find_module_summary(library.package->package->root, library.package->module_path);
    // With no host summary nothing is added. Relative usings such as `using .Sub` name no package
    // and are skipped.
    if (host != nullptr)
      for (const semantic::UsingSummary& entry : host->usings)
        if (entry.relative_level == 0 && !entry.path.empty()) collect(entry.path.front());
  }
  return summaries;
}

// Whether the exporting module's summary can show that a method is
// missing: the built-in Base and Core list names only, so a file's own
// `Base.show(io::IO, x::T)` would pass for every method of `show`.
bool exporter_lists_methods(const LintContext& context, const semantic::Resolution& resolution) {
  if (resolution.module != "Base" && resolution.module != "Core") return true;
  const ModuleSummary* exporter = context.library().lookup->find_package(resolution.module);
  // An exporter that cannot be found proves nothing either, so the call is left alone.
  return exporter != nullptr && !is_builtin_summary(*exporter);
}

class CallArity final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag a call that no visible method of the function accepts: a positional count outside every "
           "method's range, or a keyword argument no positionally-matching method declares. Such a call raises "
           "`MethodError` at runtime. The method table unions every tier name resolution sees — the file's own "
           "definitions, the workspace package with what its extensions and the other workspace packages add, "
           "and the harvested library, qualified extensions included — so an unknown method always silences the check "
           "rather than triggering it. Calls that splat arguments, carry "
           "`do` blocks, sit in macro calls or quoted code, or target constructors and callable values are "
           "exempt, and a file that `eval`s or `include`s outside a known workspace is skipped entirely. Off by "
           "default: the rule needs project context to be sound, so the language server enables it for workspace "
           "member files, while the CLI leaves it opt-in for self-contained scripts.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  bool can_report(const LintContext& context) const override {
    return context.script_projects() == nullptr && !included_by_another_file(context);
  }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    std::optional<MethodTableFile> file = method_table_file(context);
    if (!file) return;
    // Both are filled at the first call that needs them and then shared by the rest of the file,
    // so a file without such calls pays for neither.
    std::optional<std::vector<const ModuleSummary*>> library;
    std::optional<FamilyMethods> family;
    for_each_plain_call(context.root(), [&](const tree::GreenNode& green, uint32_t offset) {
      // The name is read from the green node, so special callees are dropped before a handle is
      // built.
      std::string_view name = callee_name(green);
      if (std::ranges::find(SPECIAL_CALLEES, name) != SPECIAL_CALLEES.end()) return;
      syntax::SyntaxNode call = handle_of(context.root(), green, offset);
      // A method head such as `half(x) = x / 2` holds a CALL_EXPR too and would otherwise be
      // judged as a call with one argument.
      if (!call || is_definition_signature(call)) return;
      CallArguments arguments = collect_call_arguments(call, syntax::child_arg_list(call));
      // A `do` block passes one more argument than is counted here, and a splat may pass any
      // number, so the count would prove nothing.
      if (arguments.positional_incomplete || arguments.has_do_block) return;
      semantic::Resolution resolution = semantic::resolve_name_in_hosts(*file->resolve, name, offset, false);
      std::vector<const ModuleSummary*> searched;
      // An exported name is looked for in the library modules. Any other has to pass as a
      // closed-world function that does not extend an imported one, or the call is skipped.
      if (resolution.kind == ResolutionKind::UsingExport || resolution.kind == ResolutionKind::BuiltinExport) {
        if (!exporter_lists_methods(context, resolution)) return;
        if (!library) library = library_summaries(context);
        // A copy, because the file and package summaries are appended below for this call alone.
        searched = *library;
      } else if (!is_closed_world_function(context.model(), resolution) ||
                 extends_imported_function(context, *file, resolution, name)) {
        return;
      }
      MethodCollection methods;
      if (resolution.kind != ResolutionKind::UsingExport && resolution.kind != ResolutionKind::BuiltinExport) {
        if (!family) family.emplace(context);
        family->add_to(methods, name);
      }
      // The file's own summary is searched in both cases, so a method it adds to an exported
      // function widens what the call may pass.
      searched.push_back(&file->summary);
      if (file->package) searched.push_back(file->package);
      check_call(call, name, arguments, std::move(methods), searched, out);
    });
  }

 private:
  // `methods` holds what the package's family adds beside `searched`.
  static void check_call(const syntax::SyntaxNode& call, std::string_view name, const CallArguments& arguments,
                         MethodCollection methods, std::span<const ModuleSummary* const> searched, Diagnostics& out) {
    for (const ModuleSummary* module : searched) collect_method_signatures(methods, *module, name);
    // Nothing found, a name that also names a type, or a declaration without methods: in each case
    // the list cannot be shown to be whole, so nothing is reported.
    if (methods.signatures.empty() || methods.names_type || methods.has_declaration_only) return;
    std::vector<ArityShape> shapes;
    for (const MethodSignature* signature : methods.signatures) shapes.push_back(arity_shape(*signature));
    auto n = static_cast<uint32_t>(arguments.positional.size());
    // Holds pointers into `shapes`, which must not grow from here on.
    std::vector<const ArityShape*> accepting;
    for (const ArityShape& shape : shapes)
      if (accepts(shape, n)) accepting.push_back(&shape);
    syntax::TextRange range = call.range();
    // With `half(x)` as the only method, `half(3, 4)` has n = 2 against a range of 1 to 1, so no
    // shape accepts it and the message ends in "(methods accept 1)".
    if (accepting.empty()) {
      out.push_back(Diagnostic::make(ID, range.start, range.end,
                                     fmt::format("no method of `{}` takes {} positional argument{} (methods accept {})",
                                                 name, n, n == 1 ? "" : "s", format_accepted_arities(shapes))));
      // Keywords are compared only with methods that fit the count, and here there are none.
      return;
    }
    // A keyword splat hides names but not the positional count, so it stops only this second half
    // of the check.
    if (arguments.keywords_incomplete) return;
    for (const KeywordArgument& keyword : arguments.keywords) {
      std::string_view keyword_name = keyword.name.text();
      if (keyword_accepted(accepting, keyword_name)) continue;
      syntax::TextRange at = keyword.name.range();
      out.push_back(Diagnostic::make(
          ID, at.start, at.end,
          fmt::format("no matching method of `{}` accepts the keyword argument `{}`", name, keyword_name)));
    }
  }

  // One fitting method that takes the keyword is enough, since argument types are not compared and
  // the method the call would reach is not known.
  static bool keyword_accepted(std::span<const ArityShape* const> accepting, std::string_view keyword) {
    for (const ArityShape* shape : accepting) {
      if (shape->accepts_any_keyword) return true;
      if (std::ranges::find(shape->keyword_names, keyword) != shape->keyword_names.end()) return true;
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<const Rule> call_arity_rule() { return std::make_unique<CallArity>(); }

}  // namespace quelm::linter::rules
