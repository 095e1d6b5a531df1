/*
 * Stores the module, then builds the context from that stored copy.
 */
#include "ide/file_resolve_context.hpp"

namespace quelm::ide {

// Member order matters: `module_` must stay declared before `context_`.
FileResolveContext::FileResolveContext(const semantic::SemanticModel& model, const semantic::LibraryLookup& library,
                                       std::optional<db::FileModuleContext> module)
    : module_(std::move(module)), context_(db::file_resolve_context(model, library, module_)) {}

}  // namespace quelm::ide
