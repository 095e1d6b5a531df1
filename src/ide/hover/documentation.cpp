// Declarations of summaries and bindings rendered as Markdown, and the
// `@ref` target under a docstring position.

#include "ide/hover/documentation.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "common/invariant.hpp"
#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "ide/binding_kind_label.hpp"
#include "markup/doc_accessors.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

using semantic::ParamSummary;
using semantic::TypeExpr;

// Writes summaries as Julia source text and wraps that text in Markdown together with its
// docstring. The append functions add to one growing string and call each other for nested parts,
// and signatures, type headers and whole declarations are built on them. A declaration is chosen
// by name from a module's macros, types, functions and globals. A binding can also be shown
// without a summary, from its source line and the model's docstrings. Finding an `@ref` target is
// separate: the parsed links are tried first, then the raw text before the cursor.
void append_type(std::string& out, const TypeExpr& type);

void append_type_list(std::string& out, const std::vector<TypeExpr>& types) {
  for (size_t i = 0; i < types.size(); ++i) {
    if (i > 0) out += ", ";
    append_type(out, types[i]);
  }
}

// Visitor over the forms of a type expression. It holds a reference to the caller's string, so
// nested types are written in place, through `append_type`, instead of being built and joined.
struct TypeAppender {
  std::string& out;

  void operator()(const semantic::TypePath& path) const {
    for (size_t i = 0; i < path.segments.size(); ++i) {
      if (i > 0) out += '.';
      out += path.segments[i];
    }
  }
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
  void operator()(const semantic::TypeVar& var) const {
    // Two bounds read as `Int <: T <: Real`, with the name in the middle. A single bound follows
    // the name, as `T <: Real` or `T >: Int`, and an unbounded variable is just `T`.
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

// Every part is optional and the order is that of Julia source: name, type, dots, default. So
// `n::Int = 3` and `xs::Int...` come out as written, and a parameter without a name becomes
// `::Int`.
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
    if (utf8::is_continuation(byte)) continue;
    // Only the first byte of a sequence is counted. An "a", an "é" and a four-byte character take
    // seven bytes but 1 + 1 + 2 = 4 units.
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The result views the summary's own string, so it must not outlive the summary.
std::optional<std::string_view> docstring_of(const std::optional<semantic::SummaryDocstring>& doc) {
  if (!doc) return std::nullopt;
  return std::string_view(doc->text);
}

template <class Record>
const Record* first_named(const std::vector<Record>& records, std::string_view name) {
  // The first of several records with the same name wins. The pointer goes into the vector and
  // holds only while that vector is unchanged.
  auto found = std::ranges::find_if(records, [&](const Record& record) { return record.name == name; });
  return found == records.end() ? nullptr : &*found;
}

std::string macro_code(const semantic::MacroSummary& macro) {
  std::string code = macro.name;
  // A macro without parameters is shown as its bare name, with no empty parentheses.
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

// The kinds whose source line tells more than the name does; other bindings are shown by name
// alone.
bool shows_source_line(semantic::BindingKind kind) {
  return kind == semantic::BindingKind::Function || kind == semantic::BindingKind::Macro ||
         kind == semantic::BindingKind::Type;
}

// The line that holds `offset`, without its line break, trimmed.
std::string_view trimmed_line_at(std::string_view text, uint32_t offset) {
  size_t at = std::min<size_t>(offset, text.size());
  // The search starts one byte before the offset, so an offset on a line break belongs to the line
  // which that break ends. In "a\nbc", offset 1 gives "a" and offset 3 gives "bc". At offset 0
  // there is no earlier byte, and the start is fixed at 0.
  size_t before = text.rfind('\n', at == 0 ? std::string_view::npos : at - 1);
  size_t start = (at == 0 || before == std::string_view::npos) ? 0 : before + 1;
  size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  return unicode::trim_white_space(text.substr(start, end - start));
}

std::optional<std::string_view> first_binding_docstring(const semantic::SemanticModel& model,
                                                        semantic::BindingId binding) {
  // Entries whose text is blank are passed over, so a later docstring of the same binding can
  // still be shown.
  for (const semantic::DocstringEntry& entry : model.docstrings) {
    if (entry.binding != binding || !entry.text) continue;
    std::string_view trimmed = unicode::trim_white_space(entry.text->text);
    if (!trimmed.empty()) return trimmed;
  }
  return std::nullopt;
}

// A finished `[text](@ref target)` link whose target holds the offset.
std::optional<DocRefTarget> ref_link_target_at(const syntax::DocSyntaxNode& root, uint32_t offset) {
  tree::BasicPreorder<syntax::DocSyntaxNode> walk = root.preorder();
  while (walk.advance()) {
    const tree::WalkEvent<syntax::DocSyntaxNode>& event = walk.current();
    // Each node is also reported when the walk leaves it; looking only at Enter examines a link
    // once.
    if (event.kind != tree::WalkKind::Enter || event.item.kind() != syntax::DocKind::LINK) continue;
    std::optional<syntax::DocSyntaxToken> destination =
        syntax::doc_child_token(event.item, syntax::DocKind::LINK_DESTINATION);
    if (!destination) continue;
    std::string_view text = destination->text();
    if (!unicode::trim_white_space_start(text).starts_with('@')) continue;
    if (syntax::link_destination_kind(*destination).kind != syntax::LinkDestinationKind::Ref) continue;
    std::optional<syntax::TextRange> target = syntax::ref_target_range(*destination);
    // The end is inclusive, so a cursor right behind the target's last character still finds it.
    // The test also keeps `offset - target->start` below from wrapping.
    if (!target || !target->contains_inclusive(offset)) continue;
    // Drops the `@ref` word: the destination `@ref Foo.bar` leaves `Foo.bar`.
    std::string_view rest = syntax::split_first_word(unicode::trim_white_space(text)).rest;
    return DocRefTarget{std::string(unicode::trim_white_space(rest)), target->start, target->end,
                        offset - target->start};
  }
  return std::nullopt;
}

// A reference still being typed, "(@ref targ" up to the offset on its line,
// which the markup does not see as a link yet.
std::optional<DocRefTarget> typed_ref_target_at(std::string_view text, uint32_t offset) {
  std::string_view before = text.substr(0, offset);
  size_t line_break = before.find_last_of("\r\n");
  size_t line_start = line_break == std::string_view::npos ? 0 : line_break + 1;
  constexpr std::string_view OPENING = "(@ref";
  // The last opening on the line counts, so earlier finished references do not hide the one being
  // typed.
  size_t opening = before.substr(line_start).rfind(OPENING);
  if (opening == std::string_view::npos) return std::nullopt;
  size_t p = line_start + opening + OPENING.size();
  // White space must follow the opening, which rules out a longer word such as `(@reference` and a
  // cursor directly behind `(@ref`.
  if (p == offset || !unicode::white_space_at(text, p)) return std::nullopt;
  uint32_t depth = 0;
  for (char c : before.substr(p)) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A closing parenthesis with no partner ends the reference, so the cursor is already past
      // it. Balanced pairs belong to the target, as in `(@ref f(x)`.
      if (depth == 0) return std::nullopt;
      --depth;
    }
  }
  std::string_view partial = unicode::trim_white_space_start(before.substr(p));
  auto length = static_cast<uint32_t>(partial.size());
  // The range ends at the cursor, and the cursor's place in the target is the target's length. For
  // "see [a](@ref fo" with offset 15, the target is `fo` from 13 to 15 with the cursor at 2. If
  // only white space was typed, the target is empty and starts at the offset.
  return DocRefTarget{std::string(partial), offset - length, offset, length};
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

// Records where the parameter stands in the label, as a start and end in UTF-16 units. Separators
// must be appended before the call, or they would fall inside the range: in `f(x::Int, y)` the
// ranges are 2 to 8 and 10 to 11.
void append_parameter_label(SignatureLabel& signature, const ParamSummary& parameter) {
  uint32_t start = utf16_units(signature.label);
  append_parameter(signature.label, parameter);
  signature.parameters.emplace_back(start, utf16_units(signature.label));
}

SignatureLabel signature_label(std::string_view name, const semantic::MethodSignature& method) {
  SignatureLabel signature;
  // A rough guess of 16 bytes a parameter to save reallocations; a longer label simply grows.
  signature.label.reserve(name.size() + 16 * (method.params.size() + method.kwparams.size()) + 2);
  signature.label += name;
  signature.label += '(';
  for (size_t i = 0; i < method.params.size(); ++i) {
    if (i > 0) signature.label += ", ";
    append_parameter_label(signature, method.params[i]);
  }
  // Keyword parameters are recorded after the positional ones, so positions in `parameters` follow
  // the label from left to right. With keywords alone the label reads `f(; k)`.
  if (!method.kwparams.empty()) {
    signature.label += "; ";
    for (size_t i = 0; i < method.kwparams.size(); ++i) {
      if (i > 0) signature.label += ", ";
      append_parameter_label(signature, method.kwparams[i]);
    }
  }
  signature.label += ')';
  if (method.return_type) {
    signature.label += "::";
    append_type(signature.label, *method.return_type);
  }
  return signature;
}

std::string render_method_signatures(const semantic::FunctionSummary& function) {
  // The accessor's explicit reference return type keeps it from copying each signature.
  return render_method_lines(function.name, function.signatures.size(),
                             [&](size_t i) -> const semantic::MethodSignature& { return function.signatures[i]; });
}

std::string type_definition_keyword(const semantic::TypeSummary& type) {
  struct Keyword {
    std::string_view operator()(const semantic::StructKind& kind) const {
      return kind.is_mutable ? "mutable struct" : "struct";
    }
    std::string_view operator()(const semantic::AbstractKind&) const { return "abstract type"; }
    std::string_view operator()(const semantic::PrimitiveKind&) const { return "primitive type"; }
  };
  // Only the head is built, without fields or a closing `end`, for example `mutable struct
  // Box{T}`.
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
    // A docstring of nothing but white space adds no separator either.
    if (!trimmed.empty()) {
      markdown += "\n\n---\n\n";
      markdown += trimmed;
    }
  }
  return markdown;
}

const semantic::FunctionSummary* declared_function(const semantic::ModuleSummary& module, std::string_view name) {
  // A function without a qualifier is preferred, so methods that extend another module's function
  // of the same name do not hide the module's own. Only when there is none does the first
  // qualified record serve.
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
  std::optional<std::string_view> docstring = docstring_of(type.doc);
  // The constructors' docstring stands in only when the type has none. `constructors` may be null.
  if (!docstring && constructors) docstring = docstring_of(constructors->doc);
  std::string markdown = julia_code_block(type_definition_keyword(type), docstring);
  if (constructors && !constructors->signatures.empty()) {
    // The blank line before the rule matters: `---` directly under a docstring's last paragraph
    // would turn that paragraph into a Markdown heading.
    markdown += "\n\n---\n\n";
    markdown += julia_code_block(render_method_signatures(*constructors), std::nullopt);
  }
  return markdown;
}

std::optional<std::string> render_declaration(const semantic::ModuleSummary& module, std::string_view name) {
  // Macros are stored with their `@`, so such a name is looked up among them alone and never falls
  // through to the other kinds.
  if (name.starts_with('@')) {
    const semantic::MacroSummary* macro = first_named(module.macros, name);
    if (!macro) return std::nullopt;
    return julia_code_block(macro_code(*macro), docstring_of(macro->doc));
  }
  const semantic::FunctionSummary* function = declared_function(module, name);
  // The type goes before the function because a function record of the same name holds the type's
  // constructors, which are shown below it. `function` may be null here.
  if (const semantic::TypeSummary* type = declared_type(module, name)) return render_type_declaration(*type, function);
  if (function) return julia_code_block(render_method_signatures(*function), docstring_of(function->doc));
  if (const semantic::GlobalSummary* global = first_named(module.globals, name))
    return julia_code_block(global_code(*global), docstring_of(global->doc));
  return std::nullopt;
}

std::string binding_hover_markdown(const semantic::SemanticModel& model, semantic::BindingId binding,
                                   std::string_view text) {
  require(binding < model.bindings.size(), "hover of a binding outside the semantic model");
  const semantic::Binding& record = model.bindings[binding];
  std::string_view declaration = record.name.view();
  if (shows_source_line(record.kind)) {
    // `text` must be the source the model was built from, since the binding's start is an offset
    // into it. A definition over several lines shows just the line that holds its name, and a
    // blank line leaves the name.
    std::string_view line = trimmed_line_at(text, record.start);
    if (!line.empty()) declaration = line;
  }
  std::string markdown = fmt::format("```julia\n{}\n```\n\n*{}*", declaration, binding_kind_label(record.kind));
  if (std::optional<std::string_view> docstring = first_binding_docstring(model, binding)) {
    markdown += "\n\n---\n\n";
    markdown += *docstring;
  }
  return markdown;
}

std::optional<DocRefTarget> doc_ref_target_at(const syntax::DocSyntaxNode& root, std::string_view doc_text,
                                              uint32_t offset) {
  // `substr` would quietly shorten a text for an offset beyond its end, and the typed target's
  // range, counted back from the offset, would then be wrong.
  require(offset <= doc_text.size(), "a docstring offset beyond the docstring's text");
  // The link comes first because it knows the whole target: with the cursor behind `fo` in
  // `[a](@ref foo)` it gives `foo`, while the typed text would give only `fo`.
  if (std::optional<DocRefTarget> linked = ref_link_target_at(root, offset)) return linked;
  return typed_ref_target_at(doc_text, offset);
}

}  // namespace quelm::ide
