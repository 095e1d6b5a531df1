#pragma once
// The innermost scope at a position without a pass over every scope.
//
// The answer is defined by the plain scan (innermost_scope_by_scan): among
// the scopes whose range holds the offset, ends included, the shortest; of
// equal lengths the later one, since it was opened inside the earlier. A
// scope longer than the root is never the answer, and an offset outside
// every scope gets the root. The index splits the text at every scope
// boundary into points and the gaps between them; the answer is constant on
// each, so one sweep computes them all and a query is a binary search.

#include <cstdint>
#include <span>
#include <vector>

namespace quelm::semantic {

struct Scope;
using ScopeId = uint32_t;

ScopeId innermost_scope_by_scan(std::span<const Scope> scopes, uint32_t offset);

class ScopeIndex {
 public:
  ScopeIndex() = default;
  explicit ScopeIndex(std::span<const Scope> scopes);

  // How many scopes the index was built over: a model whose table has another
  // size (a model built by hand) is answered by the scan.
  uint32_t scope_count() const { return scope_count_; }
  ScopeId innermost(uint32_t offset) const;

 private:
  std::vector<uint32_t> points_;      // every scope start and end, ascending, once each
  std::vector<ScopeId> at_point_;     // the answer at points_[i]
  std::vector<ScopeId> after_point_;  // the answer strictly between points_[i] and points_[i + 1]
  uint32_t scope_count_ = 0;
};

}  // namespace quelm::semantic
