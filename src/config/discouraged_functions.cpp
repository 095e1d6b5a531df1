/*
 * Builds the table of discouraged functions and their advice on first request, then hands the same
 * instance to each caller. Callers get a const reference, so the shared table stays as built.
 */
#include "config/discouraged_functions.hpp"

namespace quelm::config {
namespace {

DiscouragedFunctionTable build_builtin_table() {
  const std::string unsafe_advice = "prefer a safe alternative; the caller must guarantee the pointer stays valid";
  // The map sorts by name, so the order of these rows has no effect. A name listed twice would
  // silently keep just one advice.
  return {
      {"exit", "let the caller decide when the process ends"},
      {"cd", "use the `cd(f, dir)` do-block form so the working directory is restored"},
      {"redirect_stdout", "use the `redirect_stdout(f, io)` do-block form"},
      {"redirect_stderr", "use the `redirect_stderr(f, io)` do-block form"},
      {"unsafe_load", unsafe_advice},
      {"unsafe_store!", unsafe_advice},
      {"unsafe_wrap", unsafe_advice},
      {"unsafe_string", unsafe_advice},
      {"pointer_from_objref", unsafe_advice},
      {"unsafe_pointer_to_objref", unsafe_advice},
  };
}

}  // namespace

const DiscouragedFunctionTable& builtin_discouraged_functions() {
  // A function-local static is initialised exactly once, even when several
  // threads arrive first together.
  static const DiscouragedFunctionTable table = build_builtin_table();
  return table;
}

}  // namespace quelm::config
