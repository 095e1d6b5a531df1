#include "cli/cst_dump.hpp"

#include "syntax/debug_form.hpp"

namespace quelm::cli {

void print_cst_node(const syntax::SyntaxNode& root, std::string& out) { out += syntax::debug_dump(root); }

}  // namespace quelm::cli
