/*
 * Parses and projects the input before formatting, then does the same to the formatted text and
 * compares the results. The value from verify_input feeds compare_output, which reads its
 * projection and facts but not its parse, so release_tree may run between the two. The input text
 * has to stay alive until then, since the facts are views into it.
 */
#include "formatter/verify/verify_format.hpp"

#include <string>
#include <utility>

#include "formatter/core/parse_memory.hpp"
#include "sexpr/sexpr.hpp"

namespace quelm::format {

Expected<VerifiedInput, VerifyError> verify_input(std::string_view text) {
  syntax::ParseResult parse = syntax::parse_source(text);
  if (!parse.errors.empty())
    return std::unexpected(VerifyError{VerifyErrorKind::InputParseErrors, std::move(parse.errors)});
  std::optional<VerifyProjection> projection = project_for_verify(parse);
  if (!projection) return std::unexpected(VerifyError{VerifyErrorKind::InputNotProjectable, {}});
  SourceFacts facts = collect_source_facts(parse.root, text);
  return VerifiedInput{std::move(parse), std::move(*projection), std::move(facts)};
}

// The local takes over the parse and frees it on return; the projection and the facts stay usable.
void release_tree(VerifiedInput& input) { syntax::ParseResult released = std::move(input.parse); }

std::optional<VerifyError> compare_output(const VerifiedInput& input, std::string_view output) {
  // Both outlive the block: the projection owns a copy of its tokens, and the facts view the
  // output text, not the tree.
  std::optional<VerifyProjection> projection;
  SourceFacts facts;
  {
    syntax::ParseResult parse = syntax::parse_source(output);
    if (!parse.errors.empty()) return VerifyError{VerifyErrorKind::OutputParseErrors, std::move(parse.errors)};
    facts = collect_source_facts(parse.root, output);
    std::string text = sexpr::to_sexpr(parse.root, parse.errors);
    // The tree goes before its projection is read back, so that the two
    // are never held at once.
    parse = {};
    projection = VerifyProjection::from_text(text);
  }
  // The trees' memory goes back before the canonical trees take theirs.
  return_parse_memory(output);
  if (!projection) return VerifyError{VerifyErrorKind::OutputNotProjectable, {}};
  // Differing atoms settle the matter before any canonical tree is built.
  if (facts.atoms != input.facts.atoms || !projections_agree(input.projection, *projection))
    return VerifyError{VerifyErrorKind::ProgramChanged, {}};
  if (!comments_equal(input.facts.comments, facts.comments)) return VerifyError{VerifyErrorKind::CommentsChanged, {}};
  return std::nullopt;
}

}  // namespace quelm::format
