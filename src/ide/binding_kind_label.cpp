#include "ide/binding_kind_label.hpp"

#include "common/invariant.hpp"

namespace quelm::ide {

// A switch rather than a table by position: a kind added to the enum without
// its label is a compiler warning, and reordering the enum changes nothing.
std::string_view binding_kind_label(semantic::BindingKind kind) {
  using semantic::BindingKind;
  switch (kind) {
    case BindingKind::Global: return "global";
    case BindingKind::Local: return "local";
    case BindingKind::Const: return "const";
    case BindingKind::Parameter: return "parameter";
    case BindingKind::Keyword: return "keyword";
    case BindingKind::LoopVariable: return "loop variable";
    case BindingKind::LetBinding: return "let binding";
    case BindingKind::CatchVariable: return "catch variable";
    case BindingKind::TypeParameter: return "type parameter";
    case BindingKind::Field: return "field";
    case BindingKind::Function: return "function";
    case BindingKind::Macro: return "macro";
    case BindingKind::Type: return "type";
    case BindingKind::Module: return "module";
    case BindingKind::Import: return "import";
  }
  throw InvariantError("unknown binding kind");
}

}  // namespace quelm::ide
