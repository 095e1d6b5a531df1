#pragma once
// bench_lsp's figures of names that cross module boundaries, over a package
// of 400 files written to a temporary folder: the entry file declares and
// exports `f`, each of 200 sub-modules imports it (`using ..Gen: f`), uses
// it and includes one more file that uses it again. Warm (one request of
// each kind first), then the read jobs as a read worker runs them, one
// thread, 100 rounds taking turns:
//
//   import-refs-p95 X ms (N)     references of `f` from the entry file: N
//                                locations in every file (aim: under 50 ms)
//   import-rename-p95 X ms (N)   its rename, N edits (aim: under 50 ms)
//   import-hover-p95 X ms        hover of `f` in an included file, whose
//                                module has it from the import (aim: 10 ms)
//   import-def-p95 X ms          its definition: the declaration and the
//                                import (aim: under 10 ms)

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "lsp_turn_timing.hpp"
#include "protocol/message.hpp"
#include "server/channels.hpp"
#include "server/jobs/read_jobs.hpp"
#include "text/line_index.hpp"
#include "text/uri.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

constexpr int IMPORT_ROUNDS = 100;
constexpr int IMPORT_MODULES = 200;

struct GeneratedFile {
  std::filesystem::path path;
  std::string text;
};

// The package's 400 files, written below `root`.
inline std::vector<GeneratedFile> write_import_package(const std::filesystem::path& root) {
  std::vector<GeneratedFile> files;
  std::string entry = "module Gen\nexport f\n\"Doc of f.\"\nf(x) = x\n";
  for (int i = 0; i < IMPORT_MODULES; ++i) entry += fmt::format("include(\"m{}.jl\")\n", i);
  entry += "end\n";
  files.push_back({root / "src/Gen.jl", entry});
  for (int i = 0; i < IMPORT_MODULES; ++i) {
    files.push_back(
        {root / fmt::format("src/m{}.jl", i),
         fmt::format("module M{}\nusing ..Gen: f\ng{}(x) = f(x) + 1\ninclude(\"i{}.jl\")\nend\n", i, i, i)});
    if (i + 1 < IMPORT_MODULES)
      files.push_back({root / fmt::format("src/i{}.jl", i), fmt::format("h{}(x) = f(x) * f(2x)\n", i)});
  }
  std::filesystem::create_directories(root / "src");
  std::ofstream(root / "Project.toml") << "name = \"Gen\"\nuuid = \"00000000-0000-4000-8000-00000000a001\"\n";
  for (const GeneratedFile& file : files) std::ofstream(file.path) << file.text;
  return files;
}

inline protocol::LspPosition position_of_text(const std::string& text, size_t at) {
  text::LineIndex index(text);
  text::LinePosition position = text::offset_to_position(index, at, text::PositionEncoding::Utf16);
  return {static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)};
}

inline void import_figures() {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / fmt::format("quelm-bench-imports-{}", getpid());
  std::filesystem::remove_all(folder);
  std::vector<GeneratedFile> files = write_import_package(folder / "Gen");
  auto database = std::make_unique<db::AnalysisDatabase>();
  db::apply_library_index(*database, tools::workspace_index(folder));
  for (const GeneratedFile& file : files)
    database->set_file_text(file.path, std::make_shared<const std::string>(file.text));
  const GeneratedFile& entry = files.front();
  const GeneratedFile& included = files[2];
  auto entry_document = std::make_shared<const server::OpenDocument>(entry.text);
  auto included_document = std::make_shared<const server::OpenDocument>(included.text);
  std::string entry_uri = text::path_to_file_uri(entry.path)->text();
  std::string included_uri = text::path_to_file_uri(included.path)->text();
  protocol::LspPosition at_entry = position_of_text(entry.text, entry.text.find("f(x)"));
  protocol::LspPosition at_included = position_of_text(included.text, included.text.find("f(x)"));
  auto outbound = make_channel<server::OutboundMessage>();
  nlohmann::json last;
  auto run = [&](server::ReadJob job) {
    server::execute_read_job(database->clone("bench"), std::move(job), text::PositionEncoding::Utf16);
    while (std::optional<server::OutboundMessage> message = outbound.receiver.try_recv().value) {
      if (auto* response = std::get_if<protocol::Response>(&message->value)) last = std::move(response->result);
    }
  };
  auto responder = [&] { return server::Responder(protocol::RequestId{int64_t{1}}, outbound.sender); };
  auto on_entry = [&] { return server::jobs::OnDocument{responder(), entry.path, entry_document}; };
  auto on_included = [&] { return server::jobs::OnDocument{responder(), included.path, included_document}; };
  auto refs_round = [&] { run(server::jobs::References{on_entry(), entry_uri, at_entry, true}); };
  auto rename_round = [&] { run(server::jobs::Rename{on_entry(), entry_uri, at_entry, "ff"}); };
  auto hover_round = [&] { run(server::jobs::Hover{on_included(), at_included}); };
  auto def_round = [&] { run(server::jobs::Definition{on_included(), included_uri, at_included}); };
  refs_round();
  size_t refs = last.is_array() ? last.size() : 0;
  rename_round();
  size_t edits = 0;
  if (last.is_object() && last.contains("changes"))
    for (const auto& [uri, list] : last["changes"].items()) edits += list.size();
  hover_round();
  bool hovered = last.is_object();
  def_round();
  size_t targets = last.is_array() ? last.size() : last.is_object() ? 1 : 0;
  std::vector<double> p95 = p95s_in_turns(IMPORT_ROUNDS, refs_round, rename_round, hover_round, def_round);
  std::printf("import-refs-p95 %.2f ms (%zu in %zu files)\n", p95[0], refs, files.size());
  std::printf("import-rename-p95 %.2f ms (%zu edits)\n", p95[1], edits);
  std::printf("import-hover-p95 %.2f ms%s\n", p95[2], hovered ? "" : " (no hover)");
  std::printf("import-def-p95 %.2f ms (%zu locations)\n", p95[3], targets);
  std::filesystem::remove_all(folder);
}

}  // namespace quelm::bench
