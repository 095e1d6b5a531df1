#pragma once
// The records of a model as text, one line each, for the dump tool and for
// tests that compare records:
//
//   scope 1 Function 10..30 parent 0 name -
//   binding 0 f Function scope 0 9..10 used
//   ref x 12..13 scope 1 Read -> 2
//   import A.B dots 0 6..9 scope 0 using alias C names [x, y as z]
//   export @m 7..9 scope 0 export -> 3
//   qualified Base.sin 0..8 scope 0
//   doc 0..5 target 6..10 scope 0 form 0 -> 1 text

#include <span>
#include <string>
#include <string_view>

#include "semantic/model.hpp"

namespace quelm::semantic {

// `A.B`; `-` for an empty path.
std::string joined_path(std::span<const Name> segments);

std::string_view scope_kind_name(ScopeKind kind);
std::string_view binding_kind_name(BindingKind kind);
std::string_view reference_access_name(ReferenceAccess access);

std::string scope_line(const SemanticModel& model, ScopeId id);
std::string binding_line(const SemanticModel& model, BindingId id);
std::string reference_line(const Reference& reference);
std::string import_line(const ImportDecl& record);
std::string export_line(const ExportDecl& entry);
std::string qualified_read_line(const QualifiedRead& read);
std::string docstring_line(const DocstringEntry& entry);

// Every record, table by table in model order, each line ending in "\n".
std::string dump_model(const SemanticModel& model);

}  // namespace quelm::semantic
