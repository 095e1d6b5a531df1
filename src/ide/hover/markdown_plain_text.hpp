#pragma once
// Markdown as a client that shows plain text reads it: the same words and
// code without the markup's own signs (fences, emphasis marks, backticks,
// heading marks, rules, link destinations).

#include <string>
#include <string_view>

namespace quelm::ide {

// The text with its markup taken out: a fenced block keeps its code without
// the fence lines, a link its text, a table its rows as written. Lines lose
// trailing blanks, at most one empty line stands in a row, and the text
// neither starts nor ends with a line break.
std::string markdown_plain_text(std::string_view markdown);

}  // namespace quelm::ide
