// Constructs whose projection lands with its own change: until then they are
// written as "(unsupported KIND)", which consumers read as "not faithful".

#include "parser/sexpr/projector.hpp"

namespace quelm::sexpr {

std::string Projector::literal(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::char_atom(const SyntaxToken& t) { return unsupported(t.kind()); }
std::string Projector::string_literal(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::cmd_literal(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::interpolation(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::interpolation_content(const SyntaxNode& n, bool) { return unsupported(n.kind()); }
std::string Projector::macro_call(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::macro_name(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::broadcast_macro_call(const SyntaxNode& n) { return unsupported(n.kind()); }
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
std::string Projector::bracketed_list(std::string_view, const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::matrix(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::typed_matrix(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::bracescat(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::generator(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::comprehension(std::string_view, const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::typed_comprehension(const SyntaxNode& n) { return unsupported(n.kind()); }
std::string Projector::iteration(const SyntaxNode& n) { return unsupported(n.kind()); }

}  // namespace quelm::sexpr
