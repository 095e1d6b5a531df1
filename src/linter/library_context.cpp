#include "linter/library_context.hpp"

#include "env/base_exports.hpp"
#include "env/library_index.hpp"

namespace quelm::linter {

// Without a library index names still resolve against the built-in Base and
// Core, so that `println` is Base's and not an unknown name.
LibraryContext builtin_library_context() {
  static const auto lookup = std::make_shared<const env::PackageMapLookup>(env::init_base_exports());
  return {HostKind::Standalone, std::nullopt, lookup, nullptr};
}

// The empty project context is the only one so far: every file is standalone.
LibraryContext library_context(const ProjectContext& /*project*/,
                               const std::optional<std::filesystem::path>& /*path*/) {
  return builtin_library_context();
}

}  // namespace quelm::linter
