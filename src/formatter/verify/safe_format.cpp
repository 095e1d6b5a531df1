#include "formatter/core/parse_memory.hpp"
#include "formatter/format.hpp"
#include "formatter/verify/verify_format.hpp"

namespace quelm::format {

FormatResult format_source_safe(std::string_view text, const FormatOptions& options) {
  Expected<VerifiedInput, VerifyError> input = verify_input(text);
  if (!input) return std::unexpected(FormatError(std::move(input.error())));
  return_parse_memory(text);
  FormatResult output = format_tree(input->parse.root, options);
  if (!output) return output;
  // The input's tree goes before the output's is built: what is compared
  // views the input text.
  release_tree(*input);
  if (std::optional<VerifyError> failure = compare_output(*input, *output))
    return std::unexpected(FormatError(std::move(*failure)));
  return output;
}

}  // namespace quelm::format
