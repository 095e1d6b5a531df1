#include "common/invariant.hpp"
#include "parser/validation.hpp"

namespace quelm {

// The post-parse checks land with their own change; until then they add nothing.
void run_post_parse_checks(const SyntaxNode&, std::vector<ParseError>&) {}
std::string parse_and_reconstruct(std::string_view text) { return parse_source(text).root.text(); }

}  // namespace quelm
