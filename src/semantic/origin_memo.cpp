/*
 * Looks up and stores origins under a reader-writer lock, keyed by the summary's address and the
 * name.
 */
#include "semantic/origin_memo.hpp"

#include <mutex>

namespace quelm::semantic {

bool OriginMemo::find(const ModuleSummary& module, std::string_view key, std::optional<PackageSymbol>& answer) const {
  std::shared_lock lock(mutex_);
  auto found = answers_.find(KeyView{&module, key});
  if (found == answers_.end()) return false;
  answer = found->second;
  return true;
}

void OriginMemo::store(const ModuleSummary& module, std::string_view key, const std::optional<PackageSymbol>& answer) {
  std::unique_lock lock(mutex_);
  // A second store for the same key leaves the first answer in place.
  answers_.try_emplace(Key{&module, std::string(key)}, answer);
}

}  // namespace quelm::semantic
