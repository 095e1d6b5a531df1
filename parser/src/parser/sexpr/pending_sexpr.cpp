// Constructs whose projection lands with its own change: until then they are
// written as "(unsupported KIND)", which consumers read as "not faithful".

#include "parser/sexpr/projector.hpp"

namespace quelm::sexpr {

std::string Projector::if_expr(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::while_expr(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::for_expr(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::let_expr(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::try_expr(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::do_expr(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::begin_block(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::quote_expr(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::typegroup(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::return_expr(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::jump(std::string_view, const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::declaration(std::string_view, const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::const_stmt(const SyntaxNode& n) { return unsupported(n.kind()); }
void Projector::append_missing_end_marks(const SyntaxNode&, Texts&) {}
std::string Projector::body_block(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::signature(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::struct_def(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::abstract_def(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::primitive_def(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::module_def(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::export_stmt(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::public_stmt(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::import_stmt(std::string_view, const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::import_path(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::import_alias(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::quote_symbol(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::function_def(std::string_view, const SyntaxNode& n) { return unsupported(n.kind()); }

}  // namespace quelm::sexpr
