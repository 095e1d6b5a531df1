/*
 * Looks up the reference for the first name of a dotted read and tells whether it is bound to a
 * plain value.
 */
#include "ide/dotted_receiver.hpp"

#include <algorithm>

namespace quelm::ide {

const semantic::Reference* receiver_reference_at(const semantic::SemanticModel& model,
                                                 const semantic::QualifiedRead& read, uint32_t offset) {
  // Past this test the path has a first name to compare.
  if (read.path.empty() || read.is_macro) return nullptr;
  // References are sorted by start: the receiver's starts where the read does.
  auto first = std::ranges::lower_bound(model.references, read.start, {}, &semantic::Reference::start);
  // Only the end is checked against the offset, so callers must not pass one before `read.start`.
  for (auto it = first; it != model.references.end() && it->start == read.start; ++it) {
    if (it->name == read.path.front() && !it->is_macro) return offset <= it->end ? &*it : nullptr;
  }
  return nullptr;
}

bool receiver_is_value(const semantic::SemanticModel& model, const semantic::Reference& receiver) {
  if (!receiver.binding) return false;
  semantic::BindingKind kind = model.bindings.at(*receiver.binding).kind;
  return kind != semantic::BindingKind::Module && kind != semantic::BindingKind::Import;
}

}  // namespace quelm::ide
