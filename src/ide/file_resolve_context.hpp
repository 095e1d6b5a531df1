#pragma once
// The resolution context of a Julia file in the server: its model, the
// snapshot's library, and where the file stands in the workspace: the
// workspace package that owns it with the file's module path in it, or the
// workspace scripts that include it (their programs' modules are where its
// names resolve), or neither. It holds what the context points into, so it
// is made in place and never moved.

#include <optional>
#include <vector>

#include "db/library_lookups.hpp"
#include "semantic/resolution.hpp"

namespace quelm::ide {

class FileResolveContext {
 public:
  FileResolveContext(const semantic::SemanticModel& model, const semantic::LibraryLookup& library,
                     std::optional<db::FileModuleContext> module);
  FileResolveContext(const FileResolveContext&) = delete;
  FileResolveContext& operator=(const FileResolveContext&) = delete;

  const semantic::ResolveContext& get() const { return context_; }
  const std::optional<db::FileModuleContext>& module() const { return module_; }

 private:
  std::optional<db::FileModuleContext> module_;
  semantic::ResolveContext context_;
};

}  // namespace quelm::ide
