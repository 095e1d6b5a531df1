#pragma once
// The interface of a lint rule. A rule is a stateless object: its operations
// answer fixed facts (id, defaults, documentation, the node kinds it
// inspects) or read one file through the LintContext and append diagnostics.
// A rule uses exactly one of the three checks: a per-node rule lists node
// kinds and implements check_node, a per-file rule implements check_file, the
// one late rule implements check_late. Checks never fail and only append.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "julia_version/julia_version.hpp"
#include "linter/diagnostic.hpp"
#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter {

class LintContext;

using Diagnostics = std::vector<Diagnostic>;

// One flag per suppression directive of the file, in directive order: whether
// the directive silenced a diagnostic of the per-node and per-file checks.
using SuppressionUse = std::vector<bool>;

// One example of a rule's documentation.
struct RuleExample {
  std::string_view caption;  // a sentence ending with ":"
  std::string_view code;     // Julia source ending with a line feed
};

// The fixes a rule's findings can carry: none, safe ones only, unsafe ones
// only, or either, depending on the code found.
enum class FixOffer : uint8_t { None, Safe, Unsafe, SafeOrUnsafe };

class Rule {
 public:
  virtual ~Rule() = default;

  // Kebab case: "break-outside-loop".
  virtual std::string_view id() const = 0;
  virtual Severity default_severity() const { return Severity::Warning; }
  virtual bool default_enabled() const { return true; }

  // Documentation: a Markdown paragraph beginning with "Flag", and one to
  // three examples.
  virtual std::string_view description() const = 0;
  virtual std::span<const RuleExample> examples() const = 0;
  // The Julia versions the examples assume; absent for most rules.
  virtual std::optional<julia_version::VersionRange> example_julia_version() const { return std::nullopt; }
  // The packages the examples assume the project depends on; empty for most rules.
  virtual std::span<const std::string_view> example_project_deps() const { return {}; }
  // For the documentation's list of rules; the runner shows a rule that
  // offers fixes no node inside quoted code (`:(...)`, `quote ... end`),
  // which is a value its rewrite would change.
  virtual FixOffer fix_offer() const { return FixOffer::None; }

  // The kinds of the elements (nodes or tokens) check_node is given.
  virtual std::span<const syntax::SyntaxKind> node_kinds() const { return {}; }
  virtual void check_node(const syntax::SyntaxElement& /*element*/, const LintContext& /*context*/,
                          Diagnostics& /*out*/) const {}
  virtual void check_file(const LintContext& /*context*/, Diagnostics& /*out*/) const {}
  virtual void check_late(const LintContext& /*context*/, const SuppressionUse& /*used*/, Diagnostics& /*out*/) const {}

  // Whether the rule could report anything in this context. A rule that
  // needs what the context lacks (a Julia version, an include graph) answers
  // false; a suppression of such a rule is dormant, not outdated.
  virtual bool can_report(const LintContext& /*context*/) const { return true; }
};

}  // namespace quelm::linter
