/*
 * Finds the known names closest to a given text by Jaro similarity. `similar_candidates` scores
 * each candidate, drops those at or below the threshold and sorts the rest from worst to best;
 * `best_match` relies on that order and takes the last.
 */
#include "cli/args/suggest.hpp"

#include <algorithm>

#include "common/utf8.hpp"

namespace quelm::cli::args {
namespace {

constexpr double THRESHOLD = 0.7;

std::vector<char32_t> characters(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    utf8::Decoded decoded = utf8::decode(text, i);
    // A byte that does not decode counts as one replacement character and advances by one, so the
    // loop always ends.
    out.push_back(decoded.length == 0 ? U'\uFFFD' : decoded.code_point);
    i += decoded.length == 0 ? 1 : decoded.length;
  }
  return out;
}

}  // namespace

double jaro_similarity(std::string_view a_text, std::string_view b_text) {
  std::vector<char32_t> a = characters(a_text), b = characters(b_text);
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  if (a.size() == 1 && b.size() == 1) return a[0] == b[0] ? 1.0 : 0.0;

  size_t window = std::max(a.size(), b.size()) / 2;
  window = window > 0 ? window - 1 : 0;
  std::vector<bool> b_used(b.size(), false);
  std::vector<char32_t> a_matched;
  for (size_t i = 0; i < a.size(); ++i) {
    size_t low = i > window ? i - window : 0;
    size_t high = std::min(b.size(), i + window + 1);
    for (size_t j = low; j < high; ++j) {
      if (!b_used[j] && a[i] == b[j]) {
        b_used[j] = true;
        a_matched.push_back(a[i]);
        break;
      }
    }
  }
  // Also keeps the final formula from dividing by zero.
  if (a_matched.empty()) return 0.0;
  size_t transpositions = 0, k = 0;
  for (size_t j = 0; j < b.size(); ++j) {
    if (!b_used[j]) continue;
    if (b[j] != a_matched[k]) ++transpositions;
    ++k;
  }
  double m = static_cast<double>(a_matched.size());
  // A swapped pair shows up as two mismatches, hence the halving. For "bar" and "baz" two
  // characters match in order: (2/3 + 2/3 + 1) / 3 = 0.78, above the threshold.
  double t = static_cast<double>(transpositions / 2);
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - t) / m) / 3.0;
}

std::vector<std::string> similar_candidates(std::string_view text, std::span<const std::string_view> candidates) {
  std::vector<std::pair<double, std::string_view>> scored;
  for (std::string_view candidate : candidates) {
    double score = jaro_similarity(text, candidate);
    if (score > THRESHOLD) scored.emplace_back(score, candidate);
  }
  // Equal scores keep the order of the candidates, so `best_match` picks the later of two equally
  // good ones.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (const auto& [score, candidate] : scored) out.emplace_back(candidate);
  return out;
}

std::optional<std::string> best_match(std::string_view text, std::span<const std::string_view> candidates) {
  std::vector<std::string> similar = similar_candidates(text, candidates);
  if (similar.empty()) return std::nullopt;
  return similar.back();
}

}  // namespace quelm::cli::args
