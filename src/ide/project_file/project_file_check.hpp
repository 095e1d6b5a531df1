#pragma once
// The syntax check of an open project file or manifest, on its editor text,
// in the client's form: none or one diagnostic.

#include <filesystem>
#include <string_view>
#include <vector>

#include "protocol/lsp_diagnostic.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

std::vector<protocol::LspDiagnostic> project_file_diagnostics(const std::filesystem::path& path, std::string_view text,
                                                              text::PositionEncoding encoding);

}  // namespace quelm::ide
