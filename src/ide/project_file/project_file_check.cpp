/*
 * Runs the environment's syntax check over the editor text and converts each finding to the
 * client's form; the line index is built only when there is something to place, so a text without
 * findings costs no indexing.
 */
#include "ide/project_file/project_file_check.hpp"

#include "env/project_diagnostics.hpp"
#include "ide/diagnostics/diagnostic_conversion.hpp"

namespace quelm::ide {

std::vector<protocol::LspDiagnostic> project_file_diagnostics(const std::filesystem::path& path, std::string_view text,
                                                              text::PositionEncoding encoding) {
  std::vector<env::ProjectDiagnostic> found = env::check_project_file_syntax(path, text);
  std::vector<protocol::LspDiagnostic> out;
  if (found.empty()) return out;
  text::LineIndex index(text);
  for (const env::ProjectDiagnostic& diagnostic : found)
    out.push_back(project_diagnostic_to_lsp(diagnostic, index, encoding));
  return out;
}

}  // namespace quelm::ide
