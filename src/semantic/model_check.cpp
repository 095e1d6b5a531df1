/*
 * Tests a model's tables against each other and against the source text, and collects a message
 * for each breach instead of stopping at the first. The scope tree is checked first, then bindings
 * against the scope lists, then the tables of records that point into both. Since later checks run
 * even after earlier ones fail, each tests an id before using it as an index. Small shared helpers
 * test ranges, scope ids and binding ids, taking a label and a position so that a message names
 * the record at fault.
 */
#include "semantic/model_check.hpp"

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace quelm::semantic {
namespace {

class ModelChecker {
 public:
  ModelChecker(const SemanticModel& model, std::string_view text) : model_(model), text_(text) {}

  std::vector<std::string> run() {
    check_scopes();
    check_bindings();
    check_references();
    check_imports();
    check_exports();
    check_qualified_reads();
    check_quoted_names();
    check_docstrings();
    // Moving the list out leaves the checker without its messages, so one object serves one run.
    return std::move(failures_);
  }

 private:
  template <class... Args>
  void fail(fmt::format_string<Args...> format, Args&&... args) {
    failures_.push_back(fmt::format(format, std::forward<Args>(args)...));
  }

  // Bounds are tested before character boundaries, so the boundary test sees only offsets within
  // the text. An empty range passes the bounds, and so does an end equal to the text's size: in 10
  // bytes, 10..10 is within and 4..11 is not.
  void check_range(std::string_view what, size_t index, uint32_t start, uint32_t end) {
    if (start > end || end > text_.size())
      fail("{} {} range {}..{} lies outside the text of {} bytes", what, index, start, end, text_.size());
    else if (!utf8::is_char_boundary(text_, start) || !utf8::is_char_boundary(text_, end))
      fail("{} {} range {}..{} splits a character", what, index, start, end);
  }

  void check_scope_id(std::string_view what, size_t index, ScopeId scope) {
    if (scope >= model_.scopes.size()) fail("{} {} names scope {} of {}", what, index, scope, model_.scopes.size());
  }

  // A record that resolved to nothing holds no id and passes.
  void check_binding_id(std::string_view what, size_t index, const std::optional<BindingId>& binding) {
    if (binding && *binding >= model_.bindings.size())
      fail("{} {} names binding {} of {}", what, index, *binding, model_.bindings.size());
  }

  void check_scopes() {
    // Scope 0 is read just below, so an empty table must end this check here. The remaining checks
    // still run, and every scope id they meet is then reported as out of range.
    if (model_.scopes.empty()) {
      fail("there is no root scope");
      return;
    }
    const Scope& root = model_.scopes[0];
    if (root.kind != ScopeKind::Root || root.parent || root.start != 0 || root.end != text_.size())
      fail("scope 0 is not a Root scope without parent over 0..{}", text_.size());
    // Parents precede their children, so one forward sweep settles every chain.
    std::vector<bool> reaches_global(model_.scopes.size(), false);
    // Set whatever the root's kind is, so a wrong kind is reported once above and not again for
    // each chain that ends there.
    reaches_global[0] = true;
    for (ScopeId id = 1; id < model_.scopes.size(); ++id) {
      const Scope& scope = model_.scopes[id];
      check_range("scope", id, scope.start, scope.end);
      if (scope.kind == ScopeKind::Root) fail("scope {} is a second Root scope", id);
      // A smaller parent id rules out cycles and means the parent's flag was settled earlier in
      // this sweep. When the test fails, the skip leaves this scope's flag false, so local scopes
      // directly below it are reported as well.
      if (!scope.parent || *scope.parent >= id) {
        fail("scope {} has no parent with a smaller id", id);
        continue;
      }
      // A module scope sets its own flag; a local one copies its parent's. With module 1, function
      // 2 inside it and `let` 3 inside that, the flag passes from 1 to 2 to 3.
      reaches_global[id] = is_global_scope(scope.kind) || reaches_global[*scope.parent];
      if (!reaches_global[id]) fail("the chain of local scope {} reaches no global scope", id);
      check_nesting(id, scope, model_.scopes[*scope.parent]);
    }
  }

  // A scope ends within its parent. It starts within it too, except below
  // the scope of an iteration variable: a comprehension's element, written
  // before its `for` (`[x -> x for y in ys]`), and a test set's description
  // are read inside the scopes of the variables that follow them.
  void check_nesting(ScopeId id, const Scope& scope, const Scope& parent) {
    bool may_start_before = parent.kind == ScopeKind::Comprehension || parent.kind == ScopeKind::ForLoop;
    // Below a comprehension over 10..20, a child at 5..20 passes, but 5..21 fails because the end
    // gets no exemption.
    if (scope.end > parent.end || (scope.start < parent.start && !may_start_before))
      fail("scope {} range {}..{} leaves its parent's {}..{}", id, scope.start, scope.end, parent.start, parent.end);
  }

  void check_bindings() {
    // Counts each binding's appearances over all scope lists, so one that no list holds shows as 0
    // and a repeated one as 2 or more.
    std::vector<uint32_t> listed(model_.bindings.size(), 0);
    for (ScopeId id = 0; id < model_.scopes.size(); ++id) {
      const std::vector<BindingId>& bindings = model_.scopes[id].bindings;
      for (size_t i = 0; i < bindings.size(); ++i) {
        BindingId binding = bindings[i];
        // An id beyond the table must be skipped, since it would index both the counts and the
        // bindings below.
        if (binding >= model_.bindings.size()) {
          fail("scope {} lists binding {} of {}", id, binding, model_.bindings.size());
          continue;
        }
        ++listed[binding];
        if (model_.bindings[binding].scope != id) fail("scope {} lists binding {} of another scope", id, binding);
        // Ids must rise strictly: in 3, 7, 7 the second 7 is reported. Lookups scan these lists
        // from the back and take the first match as the newest, which holds only in this order.
        if (i > 0 && bindings[i - 1] >= binding) fail("scope {} lists binding {} out of creation order", id, binding);
      }
    }
    for (BindingId id = 0; id < model_.bindings.size(); ++id) {
      const Binding& binding = model_.bindings[id];
      check_scope_id("binding", id, binding.scope);
      check_range("binding", id, binding.start, binding.end);
      if (listed[id] != 1) fail("binding {} is listed {} times", id, listed[id]);
      if (binding.name == "_") fail("binding {} is named _", id);
    }
  }

  void check_references() {
    for (size_t i = 0; i < model_.references.size(); ++i) {
      const Reference& reference = model_.references[i];
      check_scope_id("reference", i, reference.scope);
      check_binding_id("reference", i, reference.binding);
      check_range("reference", i, reference.start, reference.end);
      if (reference.name == "_") fail("reference {} is named _", i);
      if (i > 0) {
        const Reference& previous = model_.references[i - 1];
        // Pairs compare by start, then by end: 4..9 may follow 4..6 but not the reverse. Equal
        // ranges pass.
        if (std::pair(previous.start, previous.end) > std::pair(reference.start, reference.end))
          fail("reference {} is out of (start, end) order", i);
      }
    }
  }

  void check_imports() {
    for (size_t i = 0; i < model_.imports.size(); ++i) {
      const ImportDecl& import = model_.imports[i];
      check_scope_id("import", i, import.scope);
      check_range("import", i, import.start, import.end);
      if (import.package_range)
        check_range("import package of", i, import.package_range->first, import.package_range->second);
      if (import.names)
        for (const ImportedName& name : *import.names) check_range("imported name of", i, name.start, name.end);
      // Only the starts are compared, so imports that share a start pass in either order.
      if (i > 0 && model_.imports[i - 1].start > import.start) fail("import {} is out of start order", i);
    }
  }

  // Exports are stored in visiting order, which offsets cannot confirm, so only ids and ranges are
  // tested, with no comparison to the previous record.
  void check_exports() {
    for (size_t i = 0; i < model_.exports.size(); ++i) {
      const ExportDecl& entry = model_.exports[i];
      check_scope_id("export", i, entry.scope);
      check_binding_id("export", i, entry.binding);
      check_range("export", i, entry.start, entry.end);
    }
  }

  void check_qualified_reads() {
    for (size_t i = 0; i < model_.qualified_reads.size(); ++i) {
      const QualifiedRead& read = model_.qualified_reads[i];
      check_scope_id("qualified read", i, read.scope);
      check_range("qualified read", i, read.start, read.end);
    }
  }

  void check_quoted_names() {
    for (size_t i = 0; i < model_.quoted_names.size(); ++i) {
      const QuotedName& quoted = model_.quoted_names[i];
      check_scope_id("quoted name", i, quoted.scope);
      // A quoted name stores no end, so the end comes from the name's length in bytes: a
      // three-byte name at 10 is checked as 10..13.
      check_range("quoted name", i, quoted.start, quoted.start + static_cast<uint32_t>(quoted.name.view().size()));
    }
  }

  void check_docstrings() {
    for (size_t i = 0; i < model_.docstrings.size(); ++i) {
      const DocstringEntry& entry = model_.docstrings[i];
      check_scope_id("docstring", i, entry.scope);
      check_binding_id("docstring", i, entry.binding);
      check_range("docstring", i, entry.start, entry.end);
      check_range("docstring target of", i, entry.target_start, entry.target_end);
      // The order is that of the docstring literals; the documented expressions' positions play no
      // part in it.
      if (i > 0 && model_.docstrings[i - 1].start > entry.start) fail("docstring {} is out of start order", i);
    }
  }

  // Both the model and the text are borrowed and must outlive the checker.
  const SemanticModel& model_;
  std::string_view text_;
  std::vector<std::string> failures_;
};

}  // namespace

std::vector<std::string> check_model(const SemanticModel& model, std::string_view text) {
  return ModelChecker(model, text).run();
}

}  // namespace quelm::semantic
