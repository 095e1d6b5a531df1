#pragma once
// Building a Registry from the packages one registry lists, and merging
// registries into one answer.

#include <vector>

#include "env/registry_loader.hpp"

namespace quelm::env {

// The packages ordered by UUID; of two with the same UUID (two spellings of
// one UUID among the keys) the later one wins.
Registry make_registry(std::vector<RegistryPackage> packages);

// Adds the packages of `registry` to `into`: a package new to it comes with
// its name, and each package's versions become the union of both sets.
void merge_registry(Registry& into, const Registry& registry);

}  // namespace quelm::env
