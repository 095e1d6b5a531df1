/*
 * Finds the shortest scope that holds a text offset, either by a linear scan or through a prebuilt
 * index. The constructor sweeps the scope boundaries in ascending order with a heap of open scopes
 * and stores two answers per boundary, one for the boundary itself and one for the gap after it. A
 * query then only searches the boundaries. Both ways must break ties alike, so a change to one
 * needs the same change in the other.
 */
#include "semantic/scope_index.hpp"

#include <algorithm>
#include <queue>

#include "semantic/model.hpp"

namespace quelm::semantic {

// Needs at least one scope, since `scopes[0]` is read at once. The `<=` below lets a later scope
// of equal length replace an earlier one.
ScopeId innermost_scope_by_scan(std::span<const Scope> scopes, uint32_t offset) {
  ScopeId best = 0;
  uint32_t best_length = scopes[0].end - scopes[0].start;
  for (ScopeId id = 0; id < scopes.size(); ++id) {
    const Scope& scope = scopes[id];
    if (offset < scope.start || offset > scope.end) continue;
    uint32_t length = scope.end - scope.start;
    if (length <= best_length) {
      best = id;
      best_length = length;
    }
  }
  return best;
}

namespace {

struct Candidate {
  uint32_t length;
  ScopeId id;
  uint32_t end;
};

// The heap's top is the best candidate: shortest, then latest.
struct WorseCandidate {
  bool operator()(const Candidate& a, const Candidate& b) const {
    if (a.length != b.length) return a.length > b.length;
    return a.id < b.id;
  }
};

using CandidateHeap = std::priority_queue<Candidate, std::vector<Candidate>, WorseCandidate>;

// Scopes that no longer hold `offset` are dropped only when they reach the top.
ScopeId best_holding(CandidateHeap& heap, uint32_t offset, bool end_included) {
  while (!heap.empty() && (end_included ? heap.top().end < offset : heap.top().end <= offset)) heap.pop();
  return heap.empty() ? 0 : heap.top().id;
}

}  // namespace

ScopeIndex::ScopeIndex(std::span<const Scope> scopes) : scope_count_(static_cast<uint32_t>(scopes.size())) {
  if (scopes.empty()) return;
  const uint32_t root_length = scopes[0].end - scopes[0].start;
  std::vector<ScopeId> by_start;
  by_start.reserve(scopes.size());
  for (ScopeId id = 0; id < scopes.size(); ++id) {
    // With a root of 0 to 10, a scope of 5 to 20 is left out here, as its length 15 exceeds 10.
    if (scopes[id].end - scopes[id].start <= root_length) by_start.push_back(id);
  }
  std::ranges::sort(by_start, {}, [&](ScopeId id) { return scopes[id].start; });
  points_.reserve(2 * by_start.size());
  for (ScopeId id : by_start) {
    points_.push_back(scopes[id].start);
    points_.push_back(scopes[id].end);
  }
  std::ranges::sort(points_);
  points_.erase(std::ranges::unique(points_).begin(), points_.end());

  at_point_.resize(points_.size());
  after_point_.resize(points_.size());
  CandidateHeap heap;
  size_t next = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    const uint32_t point = points_[i];
    for (; next < by_start.size() && scopes[by_start[next]].start == point; ++next) {
      const Scope& scope = scopes[by_start[next]];
      heap.push({scope.end - scope.start, by_start[next], scope.end});
    }
    // The order matters: the first call keeps scopes that end at this point, the second pops them
    // for good. With a root 0 to 10 and a scope 3 to 7, point 7 answers the scope and the gap
    // after it the root.
    at_point_[i] = best_holding(heap, point, true);
    after_point_[i] = best_holding(heap, point, false);
  }
}

ScopeId ScopeIndex::innermost(uint32_t offset) const {
  auto above = std::ranges::upper_bound(points_, offset);
  // Offsets before the first point, and any offset in an empty index, get scope 0.
  if (above == points_.begin()) return 0;
  size_t i = static_cast<size_t>(above - points_.begin()) - 1;
  return points_[i] == offset ? at_point_[i] : after_point_[i];
}

}  // namespace quelm::semantic
