// Module summaries as JSON for tools and tests.

#include "semantic/summary_json.hpp"

#include <nlohmann/json.hpp>

namespace quelm::semantic {
namespace {

// Keys stay in the records' field order.
using json = nlohmann::ordered_json;

// An absent value becomes null and the key stays in place, so readers find the same keys whether
// or not the value is set. `convert` is called only when there is a value.
template <class T, class F>
json optional_json(const std::optional<T>& value, F&& convert) {
  return value ? convert(*value) : json(nullptr);
}

json optional_text(const std::optional<std::string>& text) {
  return optional_json(text, [](const std::string& value) { return json(value); });
}

template <class T, class F>
json list_json(const std::vector<T>& values, F&& convert) {
  // Starting from an explicit array matters for empty input: a default-constructed json is null,
  // so an empty vector would print as null instead of [].
  json list = json::array();
  for (const T& value : values) list.push_back(convert(value));
  return list;
}

// The library reads a braced list as an object when its elements are all pairs that start with a
// string. The other converters rely on this as well: one entry that is no such pair would turn the
// whole object into an array.
json location_json(const SourceLocation& location) {
  return {{"path", location.path}, {"start", location.start}, {"end", location.end}};
}

json doc_json(const std::optional<SummaryDocstring>& doc) {
  return optional_json(doc, [](const SummaryDocstring& value) {
    return json{{"text", value.text}, {"location", location_json(value.location)}};
  });
}

// Declared ahead of its body because type expressions nest: `types_json` and `bound_json` call it,
// and it calls them in turn.
json type_json(const TypeExpr& type);

json optional_type(const std::optional<TypeExpr>& type) { return optional_json(type, type_json); }

json types_json(const std::vector<TypeExpr>& types) { return list_json(types, type_json); }

// Two steps of dereferencing: the first opens the optional, the second the box that holds the
// nested type. A variable without this bound gets null.
json bound_json(const std::optional<Box<TypeExpr>>& bound) { return bound ? type_json(**bound) : json(nullptr); }

// There is one overload for each kind of type expression. A new alternative in the variant needs
// its own overload and "kind" tag here, or `std::visit` does not compile.
json type_json(const TypeExpr& type) {
  struct Visitor {
    json operator()(const TypePath& path) const { return {{"kind", "Path"}, {"segments", path.segments}}; }
    json operator()(const TypeApplied& applied) const {
      // The base is itself a type expression: `Base.Dict{K, V}` has a "Path" object as its base
      // and two "Path" objects as its args.
      return {{"kind", "Applied"}, {"base", type_json(*applied.base)}, {"args", types_json(applied.args)}};
    }
    json operator()(const TypeUnion& type_union) const {
      return {{"kind", "Union"}, {"members", types_json(type_union.members)}};
    }
    json operator()(const TypeTuple& tuple) const {
      return {{"kind", "Tuple"}, {"elements", types_json(tuple.elements)}};
    }
    json operator()(const TypeVar& var) const {
      // `T <: Real` gives the name "T", a null lower bound and an upper bound of kind "Path" with
      // the segments ["Real"].
      return {
          {"kind", "TypeVar"}, {"name", var.name}, {"lower", bound_json(var.lower)}, {"upper", bound_json(var.upper)}};
    }
    json operator()(const TypeRaw& raw) const { return {{"kind", "Raw"}, {"text", raw.text}}; }
  };
  return std::visit(Visitor{}, type.value);
}

// Name, type and default can each be absent and are then null, while "varargs" is a plain boolean.
// The default is a string of text, not a JSON value of its own type.
json param_json(const ParamSummary& param) {
  return {{"name", optional_text(param.name)},
          {"type", optional_type(param.type)},
          {"default", optional_text(param.default_value)},
          {"varargs", param.varargs}};
}

json params_json(const std::vector<ParamSummary>& params) { return list_json(params, param_json); }

// Positional and keyword parameters share one shape but stay in separate lists. The types in
// braces and those of the `where` clause are kept apart in the same way.
json signature_json(const MethodSignature& method) {
  return {{"params", params_json(method.params)},
          {"kwparams", params_json(method.kwparams)},
          {"curly_params", types_json(method.curly_params)},
          {"where_params", types_json(method.where_params)},
          {"return_type", optional_type(method.return_type)},
          {"has_arguments", method.has_arguments},
          {"doc", doc_json(method.doc)},
          {"location", location_json(method.location)}};
}

// One function holds a list of signatures. A null qualifier means a plain `f(x) = ...`, whereas
// `M.f(x) = ...` gives ["M"]. The docstring here belongs to the function record, beside those of
// its signatures.
json function_json(const FunctionSummary& function) {
  return {{"name", function.name},
          {"qualifier", optional_json(function.qualifier, [](const auto& path) { return json(path); })},
          {"signatures", list_json(function.signatures, signature_json)},
          {"doc", doc_json(function.doc)}};
}

// "bits" is a string, such as "32", because the summary keeps the size as source text; it is null
// when no size was found.
json type_kind_json(const TypeDefKind& kind) {
  struct Visitor {
    json operator()(const StructKind& value) const { return {{"kind", "Struct"}, {"mutable", value.is_mutable}}; }
    json operator()(const AbstractKind&) const { return {{"kind", "Abstract"}}; }
    json operator()(const PrimitiveKind& value) const {
      return {{"kind", "Primitive"}, {"bits", optional_text(value.bits)}};
    }
  };
  return std::visit(Visitor{}, kind);
}

// A field declared as a bare name has null for both type and default. The default is source text,
// so `x::Int = 1` gives the string "1".
json field_json(const FieldSummary& field) {
  return {{"name", field.name},
          {"type", optional_type(field.type)},
          {"default", optional_text(field.default_value)},
          {"doc", doc_json(field.doc)}};
}

// "kind" holds an object here, for example one with "kind" Struct and "mutable" true, not a plain
// string as in a type expression.
json type_summary_json(const TypeSummary& type) {
  return {{"name", type.name},
          {"kind", type_kind_json(type.kind)},
          {"type_params", types_json(type.type_params)},
          {"supertype", optional_type(type.supertype)},
          {"fields", list_json(type.fields, field_json)},
          {"doc", doc_json(type.doc)},
          {"location", location_json(type.location)}};
}

json global_json(const GlobalSummary& global) {
  return {{"name", global.name},
          {"value", optional_text(global.value)},
          {"doc", doc_json(global.doc)},
          {"location", location_json(global.location)}};
}

// Unlike a function, a macro record carries its parameters directly, with no list of signatures
// between.
json macro_json(const MacroSummary& macro) {
  return {{"name", macro.name},
          {"params", params_json(macro.params)},
          {"doc", doc_json(macro.doc)},
          {"location", location_json(macro.location)}};
}

// The flag has to be written because both sorts of entry share the list: `module_exports_name`
// counts those with "public_only" false as exported and passes over the rest.
json name_json(const NameEntry& entry) {
  return {{"name", entry.name}, {"public_only", entry.public_only}, {"location", location_json(entry.location)}};
}

// The level counts the leading dots: `using ..A` gives 2 and ["A"], and 0 stands for a path that
// starts at a package.
json using_json(const UsingSummary& used) { return {{"relative_level", used.relative_level}, {"path", used.path}}; }

json import_json(const ImportSummary& entry) {
  return {{"name", entry.name}, {"source_name", entry.source_name},          {"relative_level", entry.relative_level},
          {"path", entry.path}, {"location", location_json(entry.location)}, {"is_import", entry.is_import}};
}

// Calls itself for the submodules, so the output nests as deeply as the modules do. The order of
// the entries is the order of the printed keys, so moving a line changes the text that tools and
// tests see.
json module_json(const ModuleSummary& summary) {
  json module = {{"name", summary.name},
                 {"is_bare", summary.is_bare},
                 {"runs_dynamic_code", summary.runs_dynamic_code},
                 {"location", location_json(summary.location)},
                 {"doc", doc_json(summary.doc)},
                 {"names", list_json(summary.names, name_json)},
                 {"functions", list_json(summary.functions, function_json)},
                 {"types", list_json(summary.types, type_summary_json)},
                 {"globals", list_json(summary.globals, global_json)},
                 {"macros", list_json(summary.macros, macro_json)},
                 {"submodules", list_json(summary.submodules, module_json)},
                 {"usings", list_json(summary.usings, using_json)},
                 {"imported_names", summary.imported_names},
                 {"imports", list_json(summary.imports, import_json)}};
  // Written only when set, so the common summary reads as before.
  if (summary.computed_names) module["computed_names"] = true;
  return module;
}

// The tag is a name, so the JSON does not depend on the order of the variant's alternatives, as
// the cache format does. Paths are written in generic form, with forward slashes on every
// platform.
json issue_json(const HarvestIssue& issue) {
  struct Visitor {
    json operator()(const MissingEntry& missing) const {
      return {{"kind", "MissingEntry"}, {"path", missing.path.generic_string()}};
    }
    json operator()(const ReadFailed& failed) const {
      return {{"kind", "ReadFailed"}, {"path", failed.path.generic_string()}, {"message", failed.message}};
    }
    json operator()(const AlreadyIncluded& repeated) const {
      return {{"kind", "AlreadyIncluded"}, {"path", repeated.path.generic_string()}};
    }
    json operator()(const UnresolvedInclude& unresolved) const {
      return {{"kind", "UnresolvedInclude"},
              {"text", unresolved.text},
              {"including_file", unresolved.including_file.generic_string()}};
    }
    json operator()(const ParseErrors& errors) const {
      return {{"kind", "ParseErrors"}, {"path", errors.path.generic_string()}, {"count", errors.count}};
    }
  };
  return std::visit(Visitor{}, issue);
}

json package_json(const PackageSummary& package) {
  // Begins as an object so that a package without entries prints {} and not null. The map is
  // sorted by path, so the keys come out in a stable order.
  json includes = json::object();
  for (const auto& [path, modules] : package.includes) includes[path.generic_string()] = modules;
  // These five keys are the whole output; the computed files, dynamic modules and extensions of
  // the record are not written.
  return {{"package", package.package},
          {"root", module_json(package.root)},
          {"files", list_json(package.files, [](const std::filesystem::path& path) { return path.generic_string(); })},
          {"includes", std::move(includes)},
          {"issues", list_json(package.issues, issue_json)}};
}

// A name read from a file that is no valid UTF-8 is printed with U+FFFD.
std::string dump_json(const json& value, int indent) {
  // The `false` leaves non-ASCII characters as they are instead of escaping them. The library's
  // default error handler would throw on bytes that are not UTF-8, and one odd name would then
  // cost the whole output.
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string package_summary_json(const PackageSummary& package, int indent) {
  return dump_json(package_json(package), indent);
}

// Shares `dump_json` with the package form, so a module prints the same way alone or as a
// package's root, apart from its indentation.
std::string summary_json(const ModuleSummary& summary, int indent) { return dump_json(module_json(summary), indent); }

}  // namespace quelm::semantic
