#pragma once
// The "contents" of a hover answer: the Markdown as it is, or as plain text
// for a client that asked for plain text.

#include <string>

#include <nlohmann/json.hpp>

namespace quelm::server {

nlohmann::json hover_contents(std::string markdown, bool plain_text);

}  // namespace quelm::server
