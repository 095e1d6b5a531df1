/*
 * Forwards the tree and the sink to the syntax library's streaming dump.
 */
#include "cli/cst_dump.hpp"

namespace quelm::cli {

bool print_cst_node(const syntax::SyntaxNode& root, const syntax::TextSink& out) {
  return syntax::stream_debug_dump(root, out);
}

}  // namespace quelm::cli
