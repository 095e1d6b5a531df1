/*
 * Turns a file model into text by appending to one string: each event becomes a line through the
 * same function that callers can use for a single event, and the definitions and the flag follow.
 */
#include "semantic/script_file_dump.hpp"

#include <fmt/format.h>

#include "common/escape.hpp"
#include "semantic/model_dump.hpp"

namespace quelm::semantic {
namespace {

std::string include_line(const IncludeEdge& edge) {
  return fmt::format("include {} -> {} in {}", display_escaped(edge.literal),
                     edge.target ? display_escaped(edge.target->native()) : std::string("-"),
                     joined_path(edge.module_path));
}

std::string using_line(const UsingEvent& event) {
  return fmt::format("using {} dots {} in {}", joined_path(event.path), event.dots, joined_path(event.module_path));
}

}  // namespace

std::string script_event_line(const ScriptEvent& event) {
  if (const IncludeEdge* edge = std::get_if<IncludeEdge>(&event)) return include_line(*edge);
  // Whatever is not an IncludeEdge is taken as a UsingEvent. `std::get` throws for another
  // alternative, so a new event kind needs its own branch before this line.
  return using_line(std::get<UsingEvent>(event));
}

std::string dump_script_file(const ScriptFile& script) {
  std::string text;
  for (const ScriptEvent& event : script.events) text += script_event_line(event) + "\n";
  // A module without names gets no line here; if it has uses, they show only in the `using` lines
  // above.
  for (const auto& [path, scope] : script.modules)
    for (const Name& name : scope.names)
      fmt::format_to(std::back_inserter(text), "definition {} {}\n", joined_path(path), name.view());
  fmt::format_to(std::back_inserter(text), "incomplete {}\n", script.incomplete ? "yes" : "no");
  return text;
}

}  // namespace quelm::semantic
