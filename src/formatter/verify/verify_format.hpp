#pragma once
// The safe mode's checks, on either side of the formatting: what it learns of
// the input before formatting, and the comparison of a formatted text with
// it. The first failing check decides.

#include <optional>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "formatter/verify/source_facts.hpp"
#include "formatter/verify/verify_projection.hpp"
#include "formatter/verify_error.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {

// A clean parse of the input, projected, with its character literals, `var`
// identifiers and comments. The views point into the caller's input text.
struct VerifiedInput {
  syntax::ParseResult parse;
  VerifyProjection projection;
  SourceFacts facts;
};

// InputParseErrors or InputNotProjectable, or the input ready to compare.
Expected<VerifiedInput, VerifyError> verify_input(std::string_view text);
// Lets the input's tree go, once it is formatted; the comparison does not
// need it.
void release_tree(VerifiedInput& input);

// Why `output` is not the input's program with the input's comments: its
// parse errors, a projection that cannot be compared, a changed program or
// changed comments. None when it is.
std::optional<VerifyError> compare_output(const VerifiedInput& input, std::string_view output);

}  // namespace quelm::format
