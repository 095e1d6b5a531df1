#pragma once
// "Did you mean" suggestions: candidates whose Jaro similarity to the given
// text exceeds 0.7 (enough for "bar" to suggest "baz").

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::cli::args {

// Jaro similarity of two texts, compared by character: 0 (nothing in common) to 1 (equal).
double jaro_similarity(std::string_view a, std::string_view b);

// Every similar candidate, the most similar last.
std::vector<std::string> similar_candidates(std::string_view text, std::span<const std::string_view> candidates);

// The most similar candidate, if any is similar enough.
std::optional<std::string> best_match(std::string_view text, std::span<const std::string_view> candidates);

}  // namespace quelm::cli::args
