#pragma once
// Constants that stand for modules in qualified names:
//
//   const HT = WebPkg          HT.decode(x)      reads WebPkg.decode
//   const S = WebPkg.Streams   S.Stream          reads WebPkg.Streams.Stream
//
// The file's model records each `const A = M.Sub` of a global scope; a
// qualified name whose first name is such a constant, as the scope of the
// read sees it, is read with the constant's path in its place. Whether the
// path names a module is left to whoever follows it: a constant of any
// other value leads nowhere.

#include <span>
#include <vector>

#include "semantic/model.hpp"
#include "semantic/resolution.hpp"

namespace quelm::semantic {

// The alias record of the binding; null when the binding is no alias.
const ModuleAlias* module_alias_of(const SemanticModel& model, BindingId binding);

// The path as read from `scope`, its first name replaced by what the
// alias it names stands for (also through an alias of an alias); none when
// the first name is no alias there.
std::optional<std::vector<Name>> expand_module_alias(const SemanticModel& model, std::span<const Name> path,
                                                     ScopeId scope);

// The same for a path given as texts (a typed prefix `HT.`).
std::optional<std::vector<std::string>> expand_module_alias(const SemanticModel& model,
                                                            std::span<const std::string> path, ScopeId scope);

// The same in the file's place: a first name the file leaves free may be an
// alias that another file of its module defines, in the package module's
// summary or in the host modules of the scripts that include the file
// (when every host that defines it agrees). The path is read in that module,
// which is the file's own.
std::optional<std::vector<Name>> expand_module_alias(const ResolveContext& context, std::span<const Name> path,
                                                     ScopeId scope);
std::optional<std::vector<std::string>> expand_module_alias(const ResolveContext& context,
                                                            std::span<const std::string> path, ScopeId scope);

}  // namespace quelm::semantic
