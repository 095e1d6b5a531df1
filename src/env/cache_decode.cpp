// The reading half of the cache encoding, the mirror of cache_encode.cpp.
// Every reader returns false on malformed input; the first false abandons
// the whole decode.

#include <algorithm>
#include <filesystem>

#include "common/stack_room.hpp"
#include "common/utf8.hpp"
#include "env/cache_encoding.hpp"

namespace quelm::env {
namespace {

using namespace semantic;

// What a list may reserve before its elements are read.
constexpr size_t MAX_RESERVED_BYTES = size_t{1} << 20;

// A cursor over bytes it does not own, which must outlive it. The position only moves forward and
// stays within the end. A failed read may leave the position and the output half way, so nothing
// may be read after a false.
class Reader {
 public:
  explicit Reader(std::string_view bytes)
      : at_(reinterpret_cast<const uint8_t*>(bytes.data())), end_(at_ + bytes.size()) {}

  size_t remaining() const { return static_cast<size_t>(end_ - at_); }

  // At most 10 bytes, the tenth 0 or 1.
  [[nodiscard]] bool varint(uint64_t& value) {
    // A value below 128 is a single byte and is done here without the loop.
    if (at_ != end_ && *at_ < 0x80) {
      value = *at_++;
      return true;
    }
    value = 0;
    for (int shift = 0; shift < 70; shift += 7) {
      if (at_ == end_) return false;
      uint8_t byte = *at_++;
      // Nine bytes have supplied 63 bits by now, so only one bit of a 64-bit value is left for the
      // tenth.
      if (shift == 63 && byte > 1) return false;
      // The low seven bits come first: the bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
      value |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) return true;
    }
    return false;
  }
  // At most 5 bytes, the fifth at most 0x0F.
  [[nodiscard]] bool varint32(uint32_t& value) {
    uint64_t wide = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (at_ == end_) return false;
      uint8_t byte = *at_++;
      // Four bytes have supplied 28 bits, so the fifth may add only four. Anything larger would be
      // cut off by the cast below.
      if (shift == 28 && byte > 0x0F) return false;
      wide |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) {
        value = static_cast<uint32_t>(wide);
        return true;
      }
    }
    return false;
  }
  // A bool or option byte: 0 or 1.
  [[nodiscard]] bool flag(bool& value) {
    if (at_ == end_ || *at_ > 1) return false;
    value = *at_++ == 1;
    return true;
  }
  [[nodiscard]] bool text(std::string& value) {
    uint64_t length = 0;
    // The length is checked against what is left before the view is formed, so a false length
    // cannot reach past the input.
    if (!varint(length) || length > remaining()) return false;
    std::string_view bytes(reinterpret_cast<const char*>(at_), length);
    // The writer refuses text that is not UTF-8, so such bytes here mean that the input is
    // damaged.
    if (utf8::first_invalid(bytes)) return false;
    value.assign(bytes);
    at_ += length;
    return true;
  }
  [[nodiscard]] bool path(std::filesystem::path& value) {
    std::string text_value;
    if (!text(text_value)) return false;
    value = std::move(text_value);
    return true;
  }
  // A list length, with room reserved in `list` for what can be there.
  template <class T>
  [[nodiscard]] bool length(uint64_t& count, std::vector<T>& list) {
    if (!varint(count)) return false;
    // Every element takes at least one byte, so a count above the remaining bytes cannot be met:
    // nothing is reserved and the element reads then fail. A count that could be met is still
    // capped, since elements in memory may be far larger than their encoding: at 64 bytes each, at
    // most 16384 are reserved up front, and the vector grows as needed after that.
    if (count <= remaining()) list.reserve(std::min<uint64_t>(count, MAX_RESERVED_BYTES / sizeof(T)));
    return true;
  }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

// An absent value leaves the optional as it was, so callers must pass one that is still empty.
template <class T, class Fn>
[[nodiscard]] bool read_optional(Reader& in, std::optional<T>& value, Fn&& read) {
  bool present = false;
  if (!in.flag(present)) return false;
  if (!present) return true;
  return read(in, value.emplace());
}

// Each element is created in the list and filled in place. On failure the half-read element stays
// there, which is harmless because the whole result is dropped.
template <class T, class Fn>
[[nodiscard]] bool read_list(Reader& in, std::vector<T>& items, Fn&& read) {
  uint64_t count = 0;
  if (!in.length(count, items)) return false;
  for (uint64_t i = 0; i < count; ++i) {
    if (!read(in, items.emplace_back())) return false;
  }
  return true;
}

bool read_text(Reader& in, std::string& text) { return in.text(text); }

bool read_texts(Reader& in, std::vector<std::string>& texts) { return read_list(in, texts, read_text); }

bool read_optional_text(Reader& in, std::optional<std::string>& text) { return read_optional(in, text, read_text); }

// The offsets are read as 32-bit numbers, so a wider one fails the decode instead of being
// shortened.
bool read_location(Reader& in, SourceLocation& location) {
  return in.text(location.path) && in.varint32(location.start) && in.varint32(location.end);
}

bool read_docstring(Reader& in, SummaryDocstring& doc) { return in.text(doc.text) && read_location(in, doc.location); }

bool read_doc(Reader& in, std::optional<SummaryDocstring>& doc) { return read_optional(in, doc, read_docstring); }

// Reads type expressions, which nest through their arguments, members and bounds. The depth
// belongs to one reader object, and callers make a new one for each field, just as the writer
// does, so both sides count nesting from the same starting point.
class TypeReader {
 public:
  explicit TypeReader(Reader& in) : in_(in) {}

  bool type(TypeExpr& expr) {
    uint32_t index = 0;
    // Exactly MAX_CACHE_NESTING levels pass. The early return leaves the depth raised, which does
    // not matter because a false ends the decode.
    if (++depth_ > MAX_CACHE_NESTING || !in_.varint32(index)) return false;
    // The recursion runs through variant and back into type, so stack room is asked for at each
    // level.
    bool read = with_stack_room([&] { return variant(index, expr); });
    --depth_;
    return read;
  }
  bool types(std::vector<TypeExpr>& list) {
    return read_list(in_, list, [this](Reader&, TypeExpr& expr) { return type(expr); });
  }
  bool optional_type(std::optional<TypeExpr>& expr) {
    return read_optional(in_, expr, [this](Reader&, TypeExpr& value) { return type(value); });
  }

 private:
  // The numbers are the positions of the alternatives in the variant, since the writer stores
  // value.index(). Reordering the alternatives changes the meaning of existing files, and a new
  // one needs a case here. An unknown number is malformed input.
  bool variant(uint32_t index, TypeExpr& expr) {
    switch (index) {
      case 0: return read_texts(in_, expr.value.emplace<TypePath>().segments);
      case 1: {
        // Both parts are read into locals first, and the expression is set only once both have
        // succeeded.
        TypeExpr base;
        std::vector<TypeExpr> args;
        if (!type(base) || !types(args)) return false;
        expr.value = TypeApplied{std::move(base), std::move(args)};
        return true;
      }
      case 2: return types(expr.value.emplace<TypeUnion>().members);
      case 3: return types(expr.value.emplace<TypeTuple>().elements);
      case 4: return type_var(expr.value.emplace<TypeVar>());
      case 5: return in_.text(expr.value.emplace<TypeRaw>().text);
      default: return false;
    }
  }
  bool type_var(TypeVar& var) {
    if (!in_.text(var.name)) return false;
    // The lower bound comes before the upper, each behind its own presence byte, so a variable
    // with only an upper bound has 0, then 1 and the type.
    for (auto* bound : {&var.lower, &var.upper}) {
      bool present = false;
      if (!in_.flag(present)) return false;
      if (!present) continue;
      TypeExpr value;
      if (!type(value)) return false;
      bound->emplace(std::move(value));
    }
    return true;
  }

  Reader& in_;
  uint32_t depth_ = 0;
};

// The && chain reads the fields from left to right and stops at the first failure. Its order is
// the file format: it must match write_params, because no field carries a tag by which a mismatch
// could be noticed.
bool read_param(Reader& in, ParamSummary& param) {
  return read_optional_text(in, param.name) && TypeReader(in).optional_type(param.type) &&
         read_optional_text(in, param.default_value) && in.flag(param.varargs);
}

bool read_params(Reader& in, std::vector<ParamSummary>& params) { return read_list(in, params, read_param); }

// Positional and keyword parameters are two lists of the same shape, as are the curly and where
// parameters. Swapping the two reads of either pair would still decode without an error but
// exchange their contents.
bool read_method(Reader& in, MethodSignature& method) {
  return read_params(in, method.params) && read_params(in, method.kwparams) &&
         TypeReader(in).types(method.curly_params) && TypeReader(in).types(method.where_params) &&
         TypeReader(in).optional_type(method.return_type) && in.flag(method.has_arguments) &&
         read_doc(in, method.doc) && read_location(in, method.location);
}

bool read_function(Reader& in, FunctionSummary& function) {
  return in.text(function.name) && read_optional(in, function.qualifier, read_texts) &&
         read_list(in, function.signatures, read_method) && read_doc(in, function.doc);
}

// The numbers match kind.index() on the writing side. An abstract type has nothing after its
// number, a struct has its mutable flag, and a primitive type has its optional bits text.
bool read_type_kind(Reader& in, TypeDefKind& kind) {
  uint32_t index = 0;
  if (!in.varint32(index)) return false;
  switch (index) {
    case 0: return in.flag(kind.emplace<StructKind>().is_mutable);
    case 1: kind.emplace<AbstractKind>(); return true;
    case 2: return read_optional_text(in, kind.emplace<PrimitiveKind>().bits);
    default: return false;
  }
}

bool read_field(Reader& in, FieldSummary& field) {
  return in.text(field.name) && TypeReader(in).optional_type(field.type) &&
         read_optional_text(in, field.default_value) && read_doc(in, field.doc);
}

bool read_type(Reader& in, TypeSummary& type) {
  return in.text(type.name) && read_type_kind(in, type.kind) && TypeReader(in).types(type.type_params) &&
         TypeReader(in).optional_type(type.supertype) && read_list(in, type.fields, read_field) &&
         read_doc(in, type.doc) && read_location(in, type.location);
}

bool read_global(Reader& in, GlobalSummary& global) {
  return in.text(global.name) && read_optional_text(in, global.value) && read_doc(in, global.doc) &&
         read_location(in, global.location) && read_texts(in, global.alias_path);
}

bool read_macro(Reader& in, MacroSummary& macro) {
  return in.text(macro.name) && read_params(in, macro.params) && read_doc(in, macro.doc) &&
         read_location(in, macro.location);
}

// `public` is a number here, not a flag byte: 0 or 1.
bool read_name(Reader& in, NameEntry& entry) {
  uint32_t public_only = 0;
  if (!in.text(entry.name) || !in.varint32(public_only) || public_only > 1) return false;
  entry.public_only = public_only == 1;
  return read_location(in, entry.location);
}

bool read_using(Reader& in, UsingSummary& entry) {
  return in.varint32(entry.relative_level) && read_texts(in, entry.path);
}

bool read_import(Reader& in, ImportSummary& entry) {
  return in.text(entry.name) && in.text(entry.source_name) && in.varint32(entry.relative_level) &&
         read_texts(in, entry.path) && read_location(in, entry.location) && in.flag(entry.is_import);
}

// The depth is 0 for a root module and one more for each level of submodules. The fields read
// before the submodules are gathered in one condition, so a failure there returns before any
// recursion.
bool read_module(Reader& in, ModuleSummary& module, uint32_t depth) {
  bool read = in.text(module.name) && in.flag(module.is_bare) && read_location(in, module.location) &&
              read_doc(in, module.doc) && read_list(in, module.names, read_name) &&
              read_list(in, module.functions, read_function) && read_list(in, module.types, read_type) &&
              read_list(in, module.globals, read_global) && read_list(in, module.macros, read_macro);
  if (!read) return false;
  // Deep nesting within the limit may still outgrow a small thread stack.
  auto read_submodule = [depth](Reader& r, ModuleSummary& submodule) {
    // A module at depth MAX_CACHE_NESTING may hold no submodules. Writer::enter draws the same
    // line, so whatever nesting the writer accepts can be read back.
    return depth < MAX_CACHE_NESTING && with_stack_room([&] { return read_module(r, submodule, depth + 1); });
  };
  return read_list(in, module.submodules, read_submodule) && read_list(in, module.usings, read_using) &&
         read_texts(in, module.imported_names) && read_list(in, module.imports, read_import) &&
         in.flag(module.computed_names) && in.flag(module.runs_dynamic_code);
}

// The number selects the alternative, which is created in place and then filled. The numbers must
// stay in step with issue.index() as written by write_package, and the field order with
// IssueWriter.
bool read_issue(Reader& in, HarvestIssue& issue) {
  uint32_t index = 0;
  if (!in.varint32(index)) return false;
  switch (index) {
    case 0: return in.path(issue.emplace<MissingEntry>().path);
    case 1: {
      auto& failed = issue.emplace<ReadFailed>();
      return in.path(failed.path) && in.text(failed.message);
    }
    case 2: return in.path(issue.emplace<AlreadyIncluded>().path);
    case 3: {
      auto& unresolved = issue.emplace<UnresolvedInclude>();
      return in.text(unresolved.text) && in.path(unresolved.including_file);
    }
    case 4: {
      auto& errors = issue.emplace<ParseErrors>();
      return in.path(errors.path) && in.varint(errors.count);
    }
    default: return false;
  }
}

// A repeated key replaces the earlier entry.
bool read_includes(Reader& in, std::map<std::filesystem::path, std::vector<std::string>>& includes) {
  uint64_t count = 0;
  if (!in.varint(count)) return false;
  // Nothing is reserved for the count, and each turn uses up input, so a count that is too large
  // simply runs into the end of the bytes and fails.
  for (uint64_t i = 0; i < count; ++i) {
    std::filesystem::path file;
    std::vector<std::string> modules;
    if (!in.path(file) || !read_texts(in, modules)) return false;
    includes.insert_or_assign(std::move(file), std::move(modules));
  }
  return true;
}

bool read_package(Reader& in, PackageSummary& package) {
  return in.text(package.package) && read_module(in, package.root, 0) &&
         read_list(in, package.files, [](Reader& r, std::filesystem::path& file) { return r.path(file); }) &&
         read_includes(in, package.includes) && read_list(in, package.issues, read_issue) &&
         read_list(in, package.computed_files, [](Reader& r, std::filesystem::path& file) { return r.path(file); }) &&
         read_list(in, package.dynamic_modules,
                   [](Reader& r, std::vector<std::string>& module) { return read_texts(r, module); }) &&
         read_list(in, package.extensions, [](Reader& r, ModuleSummary& module) {
           // An extension is the root of its own module tree, so its depth starts again at 0.
           return with_stack_room([&] { return read_module(r, module, 0); });
         });
}

}  // namespace

// The format number and the stamp are handed back uncompared, so a caller that depends on them
// must check them itself. A failure anywhere gives no value at all, and a partly filled summary
// never gets out.
std::optional<DecodedCacheFile> decode_cache_file(std::string_view bytes) {
  Reader in(bytes);
  DecodedCacheFile decoded;
  if (!in.varint32(decoded.format) || !in.text(decoded.stamp) || !read_package(in, decoded.summary))
    return std::nullopt;
  return decoded;
}

}  // namespace quelm::env
