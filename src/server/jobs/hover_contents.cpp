/*
 * Wraps hover Markdown as an object of kind and value, converting the text first when plain text
 * is wanted.
 */
#include "server/jobs/hover_contents.hpp"

#include "ide/hover/markdown_plain_text.hpp"

namespace quelm::server {

using namespace ide;

nlohmann::json hover_contents(std::string markdown, bool plain_text) {
  if (plain_text) return {{"kind", "plaintext"}, {"value", markdown_plain_text(markdown)}};
  return {{"kind", "markdown"}, {"value", std::move(markdown)}};
}

}  // namespace quelm::server
