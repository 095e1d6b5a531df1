#pragma once
// The texts of a path of names (`Base.Iterators` as {"Base", "Iterators"}),
// as module lookups and summaries take them.

#include <span>
#include <string>
#include <vector>

#include "semantic/name.hpp"

namespace quelm::ide {

inline std::vector<std::string> name_texts(std::span<const semantic::Name> names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const semantic::Name& name : names) out.emplace_back(name.view());
  return out;
}

}  // namespace quelm::ide
