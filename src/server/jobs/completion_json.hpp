#pragma once
// The JSON of completion items, written straight to text once: each item
// with only the members it fills, its resolve data as
// {"module_path": [...], "name": ...}. A lone "\" gives 2,550 items, too
// many to build as JSON values first.

#include <optional>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ide/completion/completion_item.hpp"

namespace quelm::server {

// The items as the text of a JSON array, in order, each with a "sortText"
// of its place (zero-padded to one width), so that a client that sorts by
// it keeps that order.
std::string completion_items_text(std::span<const ide::CompletionItem> items);

}  // namespace quelm::server
