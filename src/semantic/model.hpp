#pragma once
// The semantic model of one file: tables describing every scope, every
// name the file declares, every occurrence of a name, every `using`/`import`,
// every `export`/`public` name, every module-qualified name, every
// docstring and every constant that may alias a module. Built once by build_semantic_model and immutable afterwards, so
// threads share it read-only.
//
// Offsets are 32-bit UTF-8 byte offsets into the file, ranges half-open.
// Records refer to each other by 32-bit indices into the tables; an index is
// the record's position and never changes once the record exists. Scope 0 is
// the file's root scope.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "semantic/global_names.hpp"
#include "semantic/name.hpp"
#include "semantic/scope_index.hpp"
#include "syntax/doc_source_map.hpp"

namespace quelm::semantic {

using ScopeId = uint32_t;
using BindingId = uint32_t;

enum class ScopeKind : uint8_t {
  Root,           // the whole file, scope 0
  Module,         // `module` / `baremodule`
  Function,       // function, macro, short-form and anonymous functions, `do` blocks
  Let,            // `let`, and the body of the Test package's `@testset`
  Comprehension,  // each `for` clause of a comprehension or generator
  TypeBody,       // struct, abstract and primitive type definitions
  ForLoop,        // each iteration binding of a `for` loop
  WhileLoop,
  Try,  // the body of a `try` and its `else` clause
  Catch,
  Finally,
};

// Root and Module scopes are global; every other kind is local. A lookup that
// walks outward stops after the first global scope it reaches.
inline bool is_global_scope(ScopeKind kind) { return kind == ScopeKind::Root || kind == ScopeKind::Module; }

struct Scope {
  std::vector<BindingId> bindings;  // declared here, oldest first
  std::optional<ScopeId> parent;    // absent only for the root
  std::optional<Name> name;         // a module scope's plain name
  uint32_t start = 0;
  uint32_t end = 0;
  ScopeKind kind = ScopeKind::Root;
  friend bool operator==(const Scope&, const Scope&) = default;
};

enum class BindingKind : uint8_t {
  Global,
  Local,
  Const,
  Parameter,
  Keyword,
  LoopVariable,
  LetBinding,
  CatchVariable,
  TypeParameter,
  Field,
  Function,
  Macro,
  Type,
  Module,
  Import,
};

struct Binding {
  uint32_t start = 0;  // the declaring identifier (an import's alias, else its last segment)
  uint32_t end = 0;
  // A Macro binding holds the name without "@"; an Import of a macro
  // (`using A: @m`) holds it with the "@".
  Name name;
  ScopeId scope = 0;
  BindingKind kind = BindingKind::Global;
  bool used = false;
  friend bool operator==(const Binding&, const Binding&) = default;
};

enum class ReferenceAccess : uint8_t { Read, Write, ReadWrite };

// A binding id or none, read and written like a std::optional<BindingId>
// but in four bytes: none is the largest id, which no table reaches. A file
// has tens of thousands of references, each holding one.
class OptionalBindingId {
 public:
  constexpr OptionalBindingId() = default;
  constexpr OptionalBindingId(std::nullopt_t) {}
  constexpr OptionalBindingId(BindingId id) : id_(id) {}
  constexpr OptionalBindingId(std::optional<BindingId> id) : id_(id.value_or(NONE)) {}

  constexpr bool has_value() const { return id_ != NONE; }
  constexpr explicit operator bool() const { return has_value(); }
  constexpr BindingId operator*() const { return id_; }
  constexpr BindingId value() const { return std::optional<BindingId>(*this).value(); }
  constexpr BindingId value_or(BindingId other) const { return has_value() ? id_ : other; }
  constexpr operator std::optional<BindingId>() const {
    return has_value() ? std::optional<BindingId>(id_) : std::nullopt;
  }
  friend constexpr bool operator==(OptionalBindingId, OptionalBindingId) = default;

 private:
  static constexpr BindingId NONE = UINT32_MAX;
  BindingId id_ = NONE;
};

struct Reference {
  OptionalBindingId binding;  // as resolved when recorded
  Name name;                  // a macro call's name without "@"
  uint32_t start = 0;
  uint32_t end = 0;
  ScopeId scope = 0;
  bool is_macro = false;
  ReferenceAccess access = ReferenceAccess::Read;
  friend bool operator==(const Reference&, const Reference&) = default;
};

struct ExportDecl {
  std::optional<BindingId> binding;
  Name name;  // with the "@" of a macro
  uint32_t start = 0;
  uint32_t end = 0;
  ScopeId scope = 0;
  bool is_public = false;
  friend bool operator==(const ExportDecl&, const ExportDecl&) = default;
};

struct ImportedName {
  Name name;  // the item's last segment, `@m` with its "@"
  std::optional<Name> alias;
  uint32_t start = 0;
  uint32_t end = 0;
  friend bool operator==(const ImportedName&, const ImportedName&) = default;
};

struct ImportDecl {
  std::vector<Name> module_path;  // for the colon form, the path before the colon
  uint32_t relative_dots = 0;
  std::optional<std::vector<ImportedName>> names;  // present for the colon form
  std::optional<Name> alias;
  uint32_t start = 0;  // the path item (plain form) or the whole statement (colon form)
  uint32_t end = 0;
  std::optional<std::pair<uint32_t, uint32_t>> package_range;  // the first segment
  ScopeId scope = 0;
  bool is_import = false;
  friend bool operator==(const ImportDecl&, const ImportDecl&) = default;
};

struct QualifiedRead {
  std::vector<Name> path;  // a macro call's last segment carries its "@"
  uint32_t start = 0;
  uint32_t end = 0;
  ScopeId scope = 0;
  bool is_macro = false;
  friend bool operator==(const QualifiedRead&, const QualifiedRead&) = default;
};

// `const A = M` or `const A = M.Sub` at a global scope: where the file reads
// `A.f`, `A` may stand for the module `M.Sub`. Whether `M` names a module is
// for name resolution to say; the model only records the written path.
struct ModuleAlias {
  BindingId binding = 0;     // the constant `A`
  std::vector<Name> target;  // `M`, `Sub`
  friend bool operator==(const ModuleAlias&, const ModuleAlias&) = default;
};

// An identifier or operator of quoted code outside its interpolations: not a
// read where it stands, though a macro's returned quote reads it where the
// macro runs, in the module of the macro's definition.
struct QuotedName {
  Name name;
  uint32_t start = 0;
  ScopeId scope = 0;
  friend bool operator==(const QuotedName&, const QuotedName&) = default;
};

// An operator a global scope uses (`a == b`, a method `==(a, b) = ...`) and
// no import of the file answers: a file its module includes may import it.
// One entry per operator and global scope, at its first use.
struct OperatorUse {
  Name name;
  uint32_t start = 0;
  ScopeId scope = 0;
  friend bool operator==(const OperatorUse&, const OperatorUse&) = default;
};

// A docstring's plain text and the map from its offsets back to the file.
struct DocstringText {
  std::string text;
  syntax::DocSourceMap map;
  friend bool operator==(const DocstringText&, const DocstringText&) = default;
};

struct DocstringEntry {
  std::optional<DocstringText> text;  // absent when the literal has no plain text
  std::optional<BindingId> binding;   // what the documented expression names
  uint32_t start = 0;                 // the docstring literal
  uint32_t end = 0;
  uint32_t target_start = 0;  // the documented expression
  uint32_t target_end = 0;
  ScopeId scope = 0;
  uint8_t form = 0;  // 0 written before the expression, 1 an `@doc` call
  friend bool operator==(const DocstringEntry&, const DocstringEntry&) = default;
};

struct SemanticModel {
  std::vector<Scope> scopes;
  std::vector<Binding> bindings;               // in creation order
  std::vector<Reference> references;           // by start, then end; stable
  std::vector<ImportDecl> imports;             // by start; stable
  std::vector<ExportDecl> exports;             // in visiting order
  std::vector<QualifiedRead> qualified_reads;  // in visiting order
  std::vector<QuotedName> quoted_names;        // in visiting order
  std::vector<OperatorUse> operator_uses;      // in visiting order
  std::vector<DocstringEntry> docstrings;      // by start (document order); stable
  std::vector<ModuleAlias> module_aliases;     // in visiting order
  ScopeIndex scope_index;                      // over `scopes`, built with them
  GlobalNameIndex global_names;                // over `scopes` and `bindings`, built with them

  // Table by table, record by record, field by field; the indexes are
  // derived from the tables and left out.
  friend bool operator==(const SemanticModel& a, const SemanticModel& b) {
    return a.scopes == b.scopes && a.bindings == b.bindings && a.references == b.references && a.imports == b.imports &&
           a.exports == b.exports && a.qualified_reads == b.qualified_reads && a.quoted_names == b.quoted_names &&
           a.operator_uses == b.operator_uses && a.docstrings == b.docstrings && a.module_aliases == b.module_aliases;
  }
};

}  // namespace quelm::semantic
