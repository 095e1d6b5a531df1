// Declarations of module summaries as every feature shows them: the record
// a name picks, and its text.

#include "ide/declaration/declaration.hpp"

#include <algorithm>

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

using semantic::ParamSummary;
using semantic::TypeExpr;

// Declared ahead because the list helper and the visitor below call it while it calls the visitor,
// which is how nested types are rendered.
void append_type(std::string& out, const TypeExpr& type);

void append_type_list(std::string& out, const std::vector<TypeExpr>& types) {
  for (size_t i = 0; i < types.size(); ++i) {
    if (i > 0) out += ", ";
    append_type(out, types[i]);
  }
}

// One overload for each form a type expression can take, all appending to the caller's string, so
// nested parts need no temporary strings.
struct TypeAppender {
  std::string& out;

  // Segments "Base" and "RefValue" give "Base.RefValue".
  void operator()(const semantic::TypePath& path) const {
    for (size_t i = 0; i < path.segments.size(); ++i) {
      if (i > 0) out += '.';
      out += path.segments[i];
    }
  }
  // The base is itself a type expression, so it goes through the recursion as well. Braces are
  // written even without arguments.
  void operator()(const semantic::TypeApplied& applied) const {
    append_type(out, *applied.base);
    out += '{';
    append_type_list(out, applied.args);
    out += '}';
  }
  void operator()(const semantic::TypeUnion& type_union) const {
    out += "Union{";
    append_type_list(out, type_union.members);
    out += '}';
  }
  void operator()(const semantic::TypeTuple& tuple) const {
    out += "Tuple{";
    append_type_list(out, tuple.elements);
    out += '}';
  }
  // Both bounds give "Int <: T <: Real", an upper one alone "T <: Real", a lower one alone "T >:
  // Int", and none just "T".
  void operator()(const semantic::TypeVar& var) const {
    if (var.lower && var.upper) {
      append_type(out, **var.lower);
      out += " <: ";
      out += var.name;
      out += " <: ";
      append_type(out, **var.upper);
      return;
    }
    out += var.name;
    if (var.upper) {
      out += " <: ";
      append_type(out, **var.upper);
    } else if (var.lower) {
      out += " >: ";
      append_type(out, **var.lower);
    }
  }
  void operator()(const semantic::TypeRaw& raw) const { out += raw.text; }
};

// Type expressions nest only as deep as the source that was summarised,
// whose parse has a nesting limit.
void append_type(std::string& out, const TypeExpr& type) { std::visit(TypeAppender{out}, type.value); }

// Each part is optional and the order is fixed: name, type, dots, default. A parameter without a
// name reads "::Int", one with a default "x::Int = 1".
void append_parameter(std::string& out, const ParamSummary& parameter) {
  if (parameter.name) out += *parameter.name;
  if (parameter.type) {
    out += "::";
    append_type(out, *parameter.type);
  }
  // `strs::Vararg{String, N}` is variadic as written.
  if (parameter.varargs && !(parameter.type && semantic::is_vararg_type(*parameter.type))) out += "...";
  if (parameter.default_value) {
    out += " = ";
    out += *parameter.default_value;
  }
}

// UTF-16 code units: one per character, two for one outside the Basic
// Multilingual Plane (a four-byte sequence).
uint32_t utf16_units(std::string_view text) {
  uint32_t units = 0;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // Only the first byte of a sequence counts: "aα🍕" is seven bytes but 1 + 1 + 2 = 4 units.
    if (utf8::is_continuation(byte)) continue;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The view points into the summary's own text, so it must not outlive the summary.
std::optional<std::string_view> docstring_of(const std::optional<semantic::SummaryDocstring>& doc) {
  if (!doc) return std::nullopt;
  return std::string_view(doc->text);
}

// A blank docstring counts as none: a type's constructors then lend theirs.
std::optional<std::string_view> trimmed_docstring_of(const std::optional<semantic::SummaryDocstring>& doc) {
  std::optional<std::string_view> text = docstring_of(doc);
  // Trimming only tests for blankness here; the text goes back untrimmed, and callers trim it when
  // they use it.
  if (!text || unicode::trim_white_space(*text).empty()) return std::nullopt;
  return text;
}

// A type's docstring, else its constructors'.
std::optional<std::string_view> type_docstring(const semantic::TypeSummary& type,
                                               const semantic::FunctionSummary* constructors) {
  std::optional<std::string_view> own = trimmed_docstring_of(type.doc);
  // The constructors' text is not tested for blankness, so a caller may still get a blank
  // docstring and has to check.
  if (!own && constructors) return docstring_of(constructors->doc);
  return own;
}

template <class Record>
const Record* first_named(const std::vector<Record>& records, std::string_view name) {
  // Among records of the same name the first in order wins. The result points into the vector and
  // is null when nothing matches.
  auto found = std::ranges::find_if(records, [&](const Record& record) { return record.name == name; });
  return found == records.end() ? nullptr : &*found;
}

std::string macro_code(const semantic::MacroSummary& macro) {
  std::string code = macro.name;
  // The name already holds its "@", since lookups compare it with the sign included. Without
  // parameters it stands alone, with no empty parentheses.
  if (macro.params.empty()) return code;
  code += '(';
  for (size_t i = 0; i < macro.params.size(); ++i) {
    if (i > 0) code += ", ";
    append_parameter(code, macro.params[i]);
  }
  code += ')';
  return code;
}

std::string global_code(const semantic::GlobalSummary& global) {
  if (!global.value) return global.name;
  return global.name + " = " + *global.value;
}

}  // namespace

std::string render_type_expr(const TypeExpr& type) {
  std::string out;
  append_type(out, type);
  return out;
}

std::string parameter_label(const ParamSummary& parameter) {
  std::string out;
  append_parameter(out, parameter);
  return out;
}

// Records where the parameter lies in the label, as a start and an exclusive end. In "f(x::Int,
// y)" the ranges are 2 to 8 and 10 to 11, so separators belong to no parameter. The separator must
// be appended before this call.
void append_parameter_label(SignatureLabel& signature, const ParamSummary& parameter) {
  // Measured in UTF-16 units, not bytes: with a name such as "α" the byte length would put the
  // range one too far right.
  uint32_t start = utf16_units(signature.label);
  append_parameter(signature.label, parameter);
  signature.parameters.emplace_back(start, utf16_units(signature.label));
}

// The ranges follow the order of the label, positional parameters first, so keyword parameter i is
// at index params.size() + i.
SignatureLabel signature_label(std::string_view name, const semantic::MethodSignature& method) {
  SignatureLabel signature;
  // Only an estimate to save reallocations; a longer label still grows as needed.
  signature.label.reserve(name.size() + 16 * (method.params.size() + method.kwparams.size()) + 2);
  signature.label += name;
  signature.label += '(';
  for (size_t i = 0; i < method.params.size(); ++i) {
    if (i > 0) signature.label += ", ";
    append_parameter_label(signature, method.params[i]);
  }
  if (!method.kwparams.empty()) {
    // Written even when no positional parameter precedes it, which gives "f(; k = 1)". The
    // semicolon is what marks the rest as keywords.
    signature.label += "; ";
    for (size_t i = 0; i < method.kwparams.size(); ++i) {
      if (i > 0) signature.label += ", ";
      append_parameter_label(signature, method.kwparams[i]);
    }
  }
  signature.label += ')';
  // Comes after the closing parenthesis and outside every recorded range.
  if (method.return_type) {
    signature.label += "::";
    append_type(signature.label, *method.return_type);
  }
  return signature;
}

std::string render_method_signatures(const semantic::FunctionSummary& function) {
  // The lambda spells out its reference return type; with a deduced one it would copy a whole
  // signature at each call.
  return render_method_lines(function.name, function.signatures.size(),
                             [&](size_t i) -> const semantic::MethodSignature& { return function.signatures[i]; });
}

// Returns the whole head of the definition, not just the keyword: "mutable struct Node{T} <:
// AbstractNode{T}".
std::string type_definition_keyword(const semantic::TypeSummary& type) {
  struct Keyword {
    std::string_view operator()(const semantic::StructKind& kind) const {
      return kind.is_mutable ? "mutable struct" : "struct";
    }
    std::string_view operator()(const semantic::AbstractKind&) const { return "abstract type"; }
    std::string_view operator()(const semantic::PrimitiveKind&) const { return "primitive type"; }
  };
  std::string header(std::visit(Keyword{}, type.kind));
  header += ' ';
  header += type.name;
  // A head written over several lines reads as one: `struct Censored{D <: Distribution, T <: Real}`.
  if (!type.type_params.empty()) {
    header += '{';
    append_type_list(header, type.type_params);
    header += '}';
  }
  if (type.supertype) {
    header += " <: ";
    append_type(header, *type.supertype);
  }
  return header;
}

std::string julia_code_block(std::string_view code, std::optional<std::string_view> docstring) {
  std::string markdown = "```julia\n";
  markdown += code;
  markdown += "\n```";
  if (docstring) {
    std::string_view trimmed = unicode::trim_white_space(*docstring);
    // A blank docstring adds no rule either, so the block does not end in a separator with nothing
    // under it.
    if (!trimmed.empty()) {
      markdown += "\n\n---\n\n";
      markdown += trimmed;
    }
  }
  return markdown;
}

const semantic::FunctionSummary* declared_function(const semantic::ModuleSummary& module, std::string_view name) {
  // A record without a qualifier is preferred, even when a qualified one of the same name stands
  // earlier. Only when there is none does the first record of that name serve.
  auto own = std::ranges::find_if(module.functions, [&](const semantic::FunctionSummary& function) {
    return function.name == name && !function.qualifier;
  });
  if (own != module.functions.end()) return &*own;
  return first_named(module.functions, name);
}

const semantic::TypeSummary* declared_type(const semantic::ModuleSummary& module, std::string_view name) {
  return first_named(module.types, name);
}

std::string render_type_declaration(const semantic::TypeSummary& type, const semantic::FunctionSummary* constructors) {
  std::string markdown = julia_code_block(type_definition_keyword(type), type_docstring(type, constructors));
  if (constructors && !constructors->signatures.empty()) {
    // The blank line before the dashes matters: directly under a line of docstring text, Markdown
    // would read them as a heading underline.
    markdown += "\n\n---\n\n";
    // No docstring is passed, because the first block already shows the constructors' text when
    // the type has none of its own.
    markdown += julia_code_block(render_method_signatures(*constructors), std::nullopt);
  }
  return markdown;
}

// The order settles shared names: a type comes before a function, and a function before a global.
// The result holds pointers into the module summary, which must outlive it.
std::optional<Declaration> pick_declaration(const semantic::ModuleSummary& module, std::string_view name) {
  // A name with "@" is looked up among macros only and never falls through to the other kinds.
  if (name.starts_with('@')) {
    const semantic::MacroSummary* macro = first_named(module.macros, name);
    if (!macro) return std::nullopt;
    return Declaration{macro};
  }
  const semantic::FunctionSummary* function = declared_function(module, name);
  // A function of the same name is taken as the type's constructors and travels with it; the
  // pointer is null when there is none, so users of the declaration must test it.
  if (const semantic::TypeSummary* type = declared_type(module, name))
    return Declaration{TypeDeclaration{type, function}};
  if (function) return Declaration{function};
  if (const semantic::GlobalSummary* global = first_named(module.globals, name)) return Declaration{global};
  return std::nullopt;
}

// Gives the full Markdown, with every method and the docstring, where declaration_line gives one
// plain line. Both visit the same four alternatives, so a new kind of declaration needs an
// overload in each visitor here and below.
std::string render_declaration(const Declaration& declaration) {
  struct Render {
    std::string operator()(const semantic::MacroSummary* macro) const {
      return julia_code_block(macro_code(*macro), docstring_of(macro->doc));
    }
    std::string operator()(const TypeDeclaration& type) const {
      return render_type_declaration(*type.type, type.constructors);
    }
    std::string operator()(const semantic::FunctionSummary* function) const {
      return julia_code_block(render_method_signatures(*function), docstring_of(function->doc));
    }
    std::string operator()(const semantic::GlobalSummary* global) const {
      return julia_code_block(global_code(*global), docstring_of(global->doc));
    }
  };
  return std::visit(Render{}, declaration);
}

std::optional<std::string> render_declaration(const semantic::ModuleSummary& module, std::string_view name) {
  std::optional<Declaration> declaration = pick_declaration(module, name);
  if (!declaration) return std::nullopt;
  return render_declaration(*declaration);
}

// Nothing is returned where a line would add no more than the name: for a macro, and for a global
// without a recorded value.
std::optional<std::string> declaration_line(const Declaration& declaration) {
  struct Line {
    std::optional<std::string> operator()(const semantic::MacroSummary*) const { return std::nullopt; }
    std::optional<std::string> operator()(const TypeDeclaration& type) const {
      return type_definition_keyword(*type.type);
    }
    std::optional<std::string> operator()(const semantic::FunctionSummary* function) const {
      // `function f end` declares the name without a method.
      if (function->signatures.empty() || !function->signatures.front().has_arguments) return function->name;
      // Only the first method is shown. The label is built with an empty name and the name put in
      // front, giving "f(x::Int)"; the parameter ranges are discarded, as they would not count the
      // name.
      return function->name + signature_label("", function->signatures.front()).label;
    }
    std::optional<std::string> operator()(const semantic::GlobalSummary* global) const {
      if (!global->value) return std::nullopt;
      return global_code(*global);
    }
  };
  return std::visit(Line{}, declaration);
}

// Unlike the views it starts from, the result is a trimmed copy, so it stays valid after the
// summary is released. A blank docstring gives nothing, like a missing one.
std::optional<std::string> declaration_docstring(const Declaration& declaration) {
  struct Docstring {
    std::optional<std::string_view> operator()(const semantic::MacroSummary* macro) const {
      return docstring_of(macro->doc);
    }
    std::optional<std::string_view> operator()(const TypeDeclaration& type) const {
      return type_docstring(*type.type, type.constructors);
    }
    std::optional<std::string_view> operator()(const semantic::FunctionSummary* function) const {
      return docstring_of(function->doc);
    }
    std::optional<std::string_view> operator()(const semantic::GlobalSummary* global) const {
      return docstring_of(global->doc);
    }
  };
  // The visitor's views point into the summary and not into the visitor, so they remain usable
  // after it is gone.
  std::optional<std::string_view> docstring = std::visit(Docstring{}, declaration);
  if (!docstring) return std::nullopt;
  std::string_view trimmed = unicode::trim_white_space(*docstring);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace quelm::ide
