// The writing half of the cache encoding; cache_decode.cpp mirrors it field
// for field.

#include <filesystem>

#include "common/stack_room.hpp"
#include "common/utf8.hpp"
#include "env/cache_encoding.hpp"

namespace quelm::env {
namespace {

using namespace semantic;

// Appends field by field; the first text that is not UTF-8 or the first
// nesting too deep marks the whole encoding failed, and the rest is skipped.
class Writer {
 public:
  std::string bytes;
  // Once set it is never cleared, so the writing functions need no return values and
  // encode_cache_file checks it once at the end.
  bool failed = false;

  // Seven bits to a byte, lowest first, with the high bit set on all but the last. For 300 the
  // first byte is AC (the low bits 0x2C with the high bit), and 300 >> 7 = 2 gives the second, 02.
  // Zero is one zero byte.
  void varint(uint64_t value) {
    while (value >= 0x80) {
      bytes.push_back(static_cast<char>(value | 0x80));
      value >>= 7;
    }
    bytes.push_back(static_cast<char>(value));
  }
  void flag(bool value) { bytes.push_back(value ? 1 : 0); }
  void text(std::string_view value) {
    // The bytes are still appended after a failure. That does no harm, since a failed encoding is
    // never returned.
    if (utf8::first_invalid(value)) failed = true;
    varint(value.size());
    bytes.append(value);
  }
  // The path is stored in its native form, so a file name that is not UTF-8 fails the encoding as
  // any other text would.
  void path(const std::filesystem::path& value) { text(value.native()); }
  // One nesting level more: false (and failed) past the limit.
  bool enter(uint32_t& depth) {
    if (++depth > MAX_CACHE_NESTING) failed = true;
    // False as well when an earlier text failed, so recursion stops early in an encoding that is
    // already lost.
    return !failed;
  }
};

template <class T, class Fn>
void write_optional(Writer& out, const std::optional<T>& value, Fn&& write) {
  out.flag(value.has_value());
  if (value) write(out, *value);
}

// Only the count goes before the elements, with no size or tag for each, so the reader finds its
// place solely by reading the same fields in the same order.
template <class T, class Fn>
void write_list(Writer& out, const std::vector<T>& items, Fn&& write) {
  out.varint(items.size());
  for (const T& item : items) write(out, item);
}

void write_texts(Writer& out, const std::vector<std::string>& texts) {
  write_list(out, texts, [](Writer& w, const std::string& text) { w.text(text); });
}

void write_location(Writer& out, const SourceLocation& location) {
  out.text(location.path);
  out.varint(location.start);
  out.varint(location.end);
}

void write_docstring(Writer& out, const SummaryDocstring& doc) {
  out.text(doc.text);
  write_location(out, doc.location);
}

void write_doc(Writer& out, const std::optional<SummaryDocstring>& doc) { write_optional(out, doc, write_docstring); }

// Writes type expressions depth first. The depth counts the levels open in this one object.
// Callers make a new object for each field, which starts the count again at 0, as TypeReader does.
class TypeWriter {
 public:
  explicit TypeWriter(Writer& out) : out_(out) {}

  void type(const TypeExpr& expr) {
    // Returning here leaves the depth raised and the expression unwritten, which is acceptable
    // only because enter has marked the encoding as failed.
    if (!out_.enter(depth_)) return;
    // The position of the alternative in the variant is the tag that TypeReader::variant switches
    // on, so the order of the alternatives is part of the file format.
    out_.varint(expr.value.index());
    // The visit picks the matching overload of fields, so an alternative added to the variant does
    // not compile until it has one.
    with_stack_room([&] { std::visit([this](const auto& variant) { fields(variant); }, expr.value); });
    --depth_;
  }
  void types(const std::vector<TypeExpr>& list) {
    out_.varint(list.size());
    for (const TypeExpr& item : list) type(item);
  }
  void optional_type(const std::optional<TypeExpr>& expr) {
    out_.flag(expr.has_value());
    if (expr) type(*expr);
  }

 private:
  void fields(const TypePath& path) { write_texts(out_, path.segments); }
  void fields(const TypeApplied& applied) {
    // The base is dereferenced without a test, so an applied type must hold one by the time it is
    // encoded.
    type(*applied.base);
    types(applied.args);
  }
  void fields(const TypeUnion& type_union) { types(type_union.members); }
  void fields(const TypeTuple& tuple) { types(tuple.elements); }
  void fields(const TypeVar& var) {
    out_.text(var.name);
    for (const auto* bound : {&var.lower, &var.upper}) {
      out_.flag(bound->has_value());
      // The three stars step from the loop's pointer to the optional, from there to the holder
      // inside it, and from there to the expression.
      if (*bound) type(***bound);
    }
  }
  void fields(const TypeRaw& raw) { out_.text(raw.text); }

  Writer& out_;
  uint32_t depth_ = 0;
};

// The order is name, type, default value, varargs flag. A parameter with none of the optional
// parts still takes four bytes: three absent flags and the varargs flag.
void write_params(Writer& out, const std::vector<ParamSummary>& params) {
  write_list(out, params, [](Writer& w, const ParamSummary& param) {
    write_optional(w, param.name, [](Writer& ww, const std::string& name) { ww.text(name); });
    TypeWriter(w).optional_type(param.type);
    write_optional(w, param.default_value, [](Writer& ww, const std::string& text) { ww.text(text); });
    w.flag(param.varargs);
  });
}

// The sequence of fields must stay that of read_method. Adding or moving one here calls for the
// same change there and makes files written earlier unreadable or misread.
void write_method(Writer& out, const MethodSignature& method) {
  write_params(out, method.params);
  write_params(out, method.kwparams);
  TypeWriter(out).types(method.curly_params);
  TypeWriter(out).types(method.where_params);
  TypeWriter(out).optional_type(method.return_type);
  out.flag(method.has_arguments);
  write_doc(out, method.doc);
  write_location(out, method.location);
}

void write_function(Writer& out, const FunctionSummary& function) {
  out.text(function.name);
  write_optional(out, function.qualifier, write_texts);
  write_list(out, function.signatures, write_method);
  write_doc(out, function.doc);
}

void write_type_kind(Writer& out, const TypeDefKind& kind) {
  // The index alone identifies an abstract type. The two conditions below exclude each other and
  // add what a struct or a primitive type has besides.
  out.varint(kind.index());
  if (const auto* struct_kind = std::get_if<StructKind>(&kind)) out.flag(struct_kind->is_mutable);
  if (const auto* primitive = std::get_if<PrimitiveKind>(&kind))
    write_optional(out, primitive->bits, [](Writer& w, const std::string& bits) { w.text(bits); });
}

void write_field(Writer& out, const FieldSummary& field) {
  out.text(field.name);
  TypeWriter(out).optional_type(field.type);
  write_optional(out, field.default_value, [](Writer& w, const std::string& text) { w.text(text); });
  write_doc(out, field.doc);
}

void write_type(Writer& out, const TypeSummary& type) {
  out.text(type.name);
  write_type_kind(out, type.kind);
  TypeWriter(out).types(type.type_params);
  TypeWriter(out).optional_type(type.supertype);
  write_list(out, type.fields, write_field);
  write_doc(out, type.doc);
  write_location(out, type.location);
}

void write_global(Writer& out, const GlobalSummary& global) {
  out.text(global.name);
  write_optional(out, global.value, [](Writer& w, const std::string& text) { w.text(text); });
  write_doc(out, global.doc);
  write_location(out, global.location);
  write_texts(out, global.alias_path);
}

void write_macro(Writer& out, const MacroSummary& macro) {
  out.text(macro.name);
  write_params(out, macro.params);
  write_doc(out, macro.doc);
  write_location(out, macro.location);
}

void write_name(Writer& out, const NameEntry& entry) {
  out.text(entry.name);
  // Written as a number, which for 0 and 1 gives the same single byte as a flag.
  out.varint(entry.public_only ? 1 : 0);
  write_location(out, entry.location);
}

void write_using(Writer& out, const UsingSummary& entry) {
  out.varint(entry.relative_level);
  write_texts(out, entry.path);
}

void write_import(Writer& out, const ImportSummary& entry) {
  out.text(entry.name);
  out.text(entry.source_name);
  out.varint(entry.relative_level);
  write_texts(out, entry.path);
  write_location(out, entry.location);
  out.flag(entry.is_import);
}

// The depth is a copy owned by this call, and `depth` is the level of `module` itself, 0 for a
// root.
void write_module(Writer& out, const ModuleSummary& module, uint32_t depth) {
  out.text(module.name);
  out.flag(module.is_bare);
  write_location(out, module.location);
  write_doc(out, module.doc);
  write_list(out, module.names, write_name);
  write_list(out, module.functions, write_function);
  write_list(out, module.types, write_type);
  write_list(out, module.globals, write_global);
  write_list(out, module.macros, write_macro);
  // The count is written by hand and not through write_list, because the loop must be able to stop
  // part way when the nesting limit is passed.
  out.varint(module.submodules.size());
  for (const ModuleSummary& submodule : module.submodules) {
    // enter raises the depth to the submodule's own level before the recursive call, and the
    // decrement after it restores the level, so that siblings are all written at the same depth.
    if (!out.enter(depth)) return;
    // Deep nesting within the limit may still outgrow a small thread stack.
    with_stack_room([&] { write_module(out, submodule, depth); });
    --depth;
  }
  write_list(out, module.usings, write_using);
  write_texts(out, module.imported_names);
  write_list(out, module.imports, write_import);
  out.flag(module.computed_names);
  out.flag(module.runs_dynamic_code);
}

// Writes the fields of one harvest issue, chosen by std::visit. The number of the alternative is
// not written here: the caller must write it first, or read_issue could not tell which fields
// follow.
struct IssueWriter {
  Writer& out;
  void operator()(const MissingEntry& issue) { out.path(issue.path); }
  void operator()(const ReadFailed& issue) {
    out.path(issue.path);
    out.text(issue.message);
  }
  void operator()(const AlreadyIncluded& issue) { out.path(issue.path); }
  void operator()(const UnresolvedInclude& issue) {
    out.text(issue.text);
    out.path(issue.including_file);
  }
  void operator()(const ParseErrors& issue) {
    out.path(issue.path);
    out.varint(issue.count);
  }
};

void write_package(Writer& out, const PackageSummary& package) {
  out.text(package.package);
  write_module(out, package.root, 0);
  write_list(out, package.files, [](Writer& w, const std::filesystem::path& file) { w.path(file); });
  out.varint(package.includes.size());
  // The map is walked in key order, so the same includes give the same bytes however they were
  // inserted.
  for (const auto& [file, modules] : package.includes) {
    out.path(file);
    write_texts(out, modules);
  }
  write_list(out, package.issues, [](Writer& w, const HarvestIssue& issue) {
    w.varint(issue.index());
    std::visit(IssueWriter{w}, issue);
  });
  write_list(out, package.computed_files, [](Writer& w, const std::filesystem::path& file) { w.path(file); });
  write_list(out, package.dynamic_modules,
             [](Writer& w, const std::vector<std::string>& module) { write_texts(w, module); });
  // Each extension starts at depth 0, as the root module does, so its nesting is measured on its
  // own.
  write_list(out, package.extensions, [](Writer& w, const ModuleSummary& module) { write_module(w, module, 0); });
}

}  // namespace

// The two literals are joined at compile time, so QUELM_VERSION must itself be a string literal.
// The view refers to static storage and stays valid throughout the run.
std::string_view cache_stamp() { return "quelm@" QUELM_VERSION; }

Result<std::string> encode_cache_file(const PackageSummary& summary) {
  Writer out;
  // The format number and the stamp come first, ahead of everything whose layout may change, and
  // decode_cache_file reads them in this order.
  out.varint(CACHE_FORMAT);
  out.text(cache_stamp());
  write_package(out, summary);
  if (out.failed) return failure("the summary holds text that is not UTF-8 or is nested too deeply");
  // The bytes are a member of a local object, so without the move they would be copied into the
  // result.
  return std::move(out.bytes);
}

}  // namespace quelm::env
