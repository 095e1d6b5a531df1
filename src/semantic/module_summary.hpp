#pragma once
// What one module defines, exports and brings in, without its syntax tree:
// functions with one record per method, types with their fields, constants,
// macros, nested modules, exported and public names and whole-module usings.
// Workspace files, harvested packages and their cache share the record, so
// the order of the fields is part of the cache format. Every record is a
// plain value with one owner: lists keep source order, texts are UTF-8 and
// nothing points into a tree. Equality is structural, texts byte for byte.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quelm::semantic {

// Where a definition or a docstring is written: `path` is empty for a summary
// of one file, offsets are bytes, half-open.
struct SourceLocation {
  std::string path;
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(const SourceLocation&, const SourceLocation&) = default;
};

struct SummaryDocstring {
  std::string text;
  SourceLocation location;  // of the docstring literal

  friend bool operator==(const SummaryDocstring&, const SummaryDocstring&) = default;
};

// An owned value on the heap that copies deeply and compares by value, so that
// a type expression can hold type expressions.
template <class T>
class Box {
 public:
  Box(T value) : value_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& other) : value_(std::make_unique<T>(*other.value_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) value_ = std::make_unique<T>(*other.value_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() = default;

  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }
  T& operator*() { return *value_; }
  T* operator->() { return value_.get(); }

  friend bool operator==(const Box& a, const Box& b) { return *a.value_ == *b.value_; }

 private:
  std::unique_ptr<T> value_;
};

struct TypeExpr;

// `Int` gives ["Int"], `Base.Dict` ["Base", "Dict"].
struct TypePath {
  std::vector<std::string> segments;
  friend bool operator==(const TypePath&, const TypePath&) = default;
};
// `Vector{Int}`, `Dict{K,V}`: any braced head but `Union` and `Tuple`.
struct TypeApplied {
  Box<TypeExpr> base;
  std::vector<TypeExpr> args;
  friend bool operator==(const TypeApplied&, const TypeApplied&) = default;
};
struct TypeUnion {
  std::vector<TypeExpr> members;
  friend bool operator==(const TypeUnion&, const TypeUnion&) = default;
};
struct TypeTuple {
  std::vector<TypeExpr> elements;
  friend bool operator==(const TypeTuple&, const TypeTuple&) = default;
};
// `T`, `T <: Real` (upper), `T >: Int` (lower), `Int <: T <: Real` (both).
struct TypeVar {
  std::string name;
  std::optional<Box<TypeExpr>> lower;
  std::optional<Box<TypeExpr>> upper;
  friend bool operator==(const TypeVar&, const TypeVar&) = default;
};
// Any other shape, as its whitespace-collapsed source text: `<:Real`, `3`.
struct TypeRaw {
  std::string text;
  friend bool operator==(const TypeRaw&, const TypeRaw&) = default;
};

// The alternatives' order is part of the cache format.
struct TypeExpr {
  std::variant<TypePath, TypeApplied, TypeUnion, TypeTuple, TypeVar, TypeRaw> value;
  friend bool operator==(const TypeExpr&, const TypeExpr&) = default;
};

// One parameter of a method or a macro; `::Type{T}` has no name.
struct ParamSummary {
  std::optional<std::string> name;
  std::optional<TypeExpr> type;
  std::optional<std::string> default_value;  // collapsed text
  bool varargs = false;                      // `args...`

  friend bool operator==(const ParamSummary&, const ParamSummary&) = default;
};

// A name the module makes visible: by `export`, by `public` (public_only)
// or its own name. Macros are written with "@".
struct NameEntry {
  std::string name;
  bool public_only = false;
  SourceLocation location;

  friend bool operator==(const NameEntry&, const NameEntry&) = default;
};

struct MethodSignature {
  std::vector<ParamSummary> params;
  std::vector<ParamSummary> kwparams;
  std::vector<TypeExpr> curly_params;  // `Foo{T}(x)` gives [T]
  std::vector<TypeExpr> where_params;
  std::optional<TypeExpr> return_type;
  bool has_arguments = false;  // false only for `function f end`
  std::optional<SummaryDocstring> doc;
  SourceLocation location;  // of the name (of its last segment when qualified)

  friend bool operator==(const MethodSignature&, const MethodSignature&) = default;
};

// Every method of one (name, qualifier) pair; `Base.show` has qualifier
// ["Base"] and never shares a record with an unqualified `show`.
struct FunctionSummary {
  std::string name;
  std::optional<std::vector<std::string>> qualifier;
  std::vector<MethodSignature> signatures;
  std::optional<SummaryDocstring> doc;  // of the first documented method

  friend bool operator==(const FunctionSummary&, const FunctionSummary&) = default;
};

struct StructKind {
  bool is_mutable = false;
  friend bool operator==(const StructKind&, const StructKind&) = default;
};
struct AbstractKind {
  friend bool operator==(const AbstractKind&, const AbstractKind&) = default;
};
struct PrimitiveKind {
  std::optional<std::string> bits;  // the text of the size expression
  friend bool operator==(const PrimitiveKind&, const PrimitiveKind&) = default;
};
using TypeDefKind = std::variant<StructKind, AbstractKind, PrimitiveKind>;

struct FieldSummary {
  std::string name;
  std::optional<TypeExpr> type;
  std::optional<std::string> default_value;  // `a::Int = 1` in a keyword-constructor struct
  std::optional<SummaryDocstring> doc;

  friend bool operator==(const FieldSummary&, const FieldSummary&) = default;
};

struct TypeSummary {
  std::string name;
  TypeDefKind kind;
  std::vector<TypeExpr> type_params;
  std::optional<TypeExpr> supertype;
  std::vector<FieldSummary> fields;
  std::optional<SummaryDocstring> doc;
  SourceLocation location;

  friend bool operator==(const TypeSummary&, const TypeSummary&) = default;
};

// One name bound by `const`. The value is kept only when the statement binds
// one name, cut after 120 characters with "…". A value that is a name or a
// dotted name of names (`const HT = WebPkg`, `const S = P.Streams`) is also
// kept as that path: the constant may stand for a module.
struct GlobalSummary {
  std::string name;
  std::optional<std::string> value;
  std::optional<SummaryDocstring> doc;
  SourceLocation location;
  std::vector<std::string> alias_path = {};

  friend bool operator==(const GlobalSummary&, const GlobalSummary&) = default;
};

// A constant of a script's module that may stand for a module, as
// `GlobalSummary::alias_path` keeps it.
struct AliasSummary {
  std::string name;
  std::vector<std::string> path;

  friend bool operator==(const AliasSummary&, const AliasSummary&) = default;
};

struct MacroSummary {
  std::string name;  // "@" and the macro's name
  std::vector<ParamSummary> params;
  std::optional<SummaryDocstring> doc;
  SourceLocation location;

  friend bool operator==(const MacroSummary&, const MacroSummary&) = default;
};

// A module brought in whole: `using ..B.C` has level 2 and path ["B", "C"].
struct UsingSummary {
  uint32_t relative_level = 0;
  std::vector<std::string> path;

  friend bool operator==(const UsingSummary&, const UsingSummary&) = default;
};

// A name a module takes from another by name: `using ..P: foo` binds `foo`
// from `..P`; `import A.B.f as g` binds `g`, the `f` of `A.B`. Whole-module
// forms (`using A`, `import .B`) bind a module and are not listed.
struct ImportSummary {
  std::string name;         // the name bound: the alias, else `source_name`
  std::string source_name;  // the name in the source module, "@m" for a macro
  uint32_t relative_level = 0;
  std::vector<std::string> path;  // the source module
  SourceLocation location;        // of `source_name` in the statement
  // `import`, not `using`: only an imported function takes methods that the
  // module writes under the bare name.
  bool is_import = false;

  friend bool operator==(const ImportSummary&, const ImportSummary&) = default;
};

struct ModuleSummary {
  std::string name;  // empty for the root of one file's summary
  bool is_bare = false;
  // Its top level runs `eval` (`for s in syms; @eval export $s; end`): the
  // names it defines and exports are not all in the summary.
  bool computed_names = false;
  // Its own code calls `eval` or includes a computed path: it may define
  // and export names that no summary shows.
  bool runs_dynamic_code = false;
  SourceLocation location;
  std::optional<SummaryDocstring> doc;
  std::vector<NameEntry> names;
  std::vector<FunctionSummary> functions;
  std::vector<TypeSummary> types;
  std::vector<GlobalSummary> globals;
  std::vector<MacroSummary> macros;
  std::vector<ModuleSummary> submodules;
  std::vector<UsingSummary> usings;
  std::vector<std::string> imported_names;  // what `import` and `using` bind
  std::vector<ImportSummary> imports;       // where the names taken by name come from

  friend bool operator==(const ModuleSummary&, const ModuleSummary&) = default;
};

}  // namespace quelm::semantic
