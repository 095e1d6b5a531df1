#pragma once
// The records of a semantic model as text, one line per record, in the
// model's table order:
//
//   scope ID KIND S..E parent ID|- name NAME|-
//   binding ID NAME KIND scope ID S..E used|unused
//   ref NAME S..E scope ID Read|Write|ReadWrite [macro] -> ID|-
//   import SEG.SEG|- dots N S..E scope ID using|import [alias A] [names [x, y as z]]
//   export NAME S..E scope ID export|public -> ID|-
//   qualified SEG.SEG S..E scope ID [macro]
//   doc S..E target S..E scope ID form 0|1 -> ID|- text|no-text
//
// semantic_dump prints it, and tests compare records in the same form.

#include <string>
#include <string_view>

#include "semantic/model.hpp"

namespace quelm::semantic {

std::string_view scope_kind_name(ScopeKind kind);
std::string_view binding_kind_name(BindingKind kind);
std::string_view access_name(ReferenceAccess access);

std::string dump_scope(ScopeId id, const Scope& scope);
std::string dump_binding(BindingId id, const Binding& binding);
std::string dump_reference(const Reference& reference);
std::string dump_import(const ImportDecl& import);
std::string dump_export(const ExportDecl& entry);
std::string dump_qualified_read(const QualifiedRead& read);
std::string dump_docstring(const DocstringEntry& entry);

// Every record of the model, each line ended by a newline.
std::string dump_model(const SemanticModel& model);

}  // namespace quelm::semantic
