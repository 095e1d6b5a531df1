/*
 * Keeps the diagnostics lists by URI and joins them, in a fixed order, into the one list a publish
 * sends.
 */
#include "server/documents/stored_diagnostics.hpp"

#include <utility>

namespace quelm::server {

namespace {

const DiagnosticList* find_list(const StoredDiagnostics::Map& map, std::string_view uri) {
  // `Map` has no transparent hash, so a lookup needs a real string.
  auto found = map.find(std::string(uri));
  return found == map.end() ? nullptr : &found->second;
}

void append(DiagnosticList& out, const DiagnosticList* list) {
  if (list) out.insert(out.end(), list->begin(), list->end());
}

}  // namespace

DiagnosticList StoredDiagnostics::union_for(std::string_view uri) const {
  DiagnosticList out;
  append(out, find_list(lint, uri));
  append(out, find_list(include, uri));
  const DiagnosticList* edited = find_list(edited_project, uri);
  // A stored edited list replaces the loader's, which describes the file on disk; without one the
  // loader's list counts again.
  append(out, edited ? edited : find_list(project, uri));
  return out;
}

void StoredDiagnostics::forget_document(const std::string& uri) {
  lint.erase(uri);
  edited_project.erase(uri);
}

void StoredDiagnostics::store_or_remove(Map& map, const std::string& uri, DiagnosticList list) {
  if (list.empty())
    map.erase(uri);
  else
    map.insert_or_assign(uri, std::move(list));
}

}  // namespace quelm::server
