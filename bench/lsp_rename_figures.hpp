#pragma once
// bench_lsp's rename figures: the corpus as one workspace (its packages
// harvested over the built-in Base and Core, every file in the database),
// warm (one request of each kind before the rounds), then the read jobs as
// a read worker runs them, one thread, 200 rounds taking turns:
//
//   rename-p95 X ms (N edits    rename of `pkgerror` from Operations.jl,
//   in M files)                 answered with every workspace file's edits
//   rename-vs-refs X.XXx        against the references job at the same
//                               position in the same rounds (aim: at most 2x)
//   will-rename-p95 X ms (...)  willRenameFiles for the folder move
//                               Pkg.jl/src/Resolve -> Pkg.jl/src/Resolver
//   will-rename-vs-parse X.XXx  against parse_source of Operations.jl (aim:
//                               at most 1x: only files whose includes move
//                               are read)

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "lsp_turn_timing.hpp"
#include "protocol/message.hpp"
#include "server/channels.hpp"
#include "server/jobs/read_jobs.hpp"
#include "syntax/parse.hpp"
#include "text/line_index.hpp"
#include "text/uri.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

constexpr int RENAME_ROUNDS = 200;

inline void rename_figures(const std::filesystem::path& corpus, const std::filesystem::path& largest,
                           const std::string& text) {
  size_t at = text.find("pkgerror(");
  std::optional<text::Uri> uri = text::path_to_file_uri(largest);
  if (at == std::string::npos || !uri) {
    std::printf("skipped rename figures: no pkgerror in %s\n", largest.c_str());
    return;
  }
  text::LineIndex index(text);
  text::LinePosition position = text::offset_to_position(index, at, text::PositionEncoding::Utf16);
  protocol::LspPosition cursor{static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)};
  auto database = std::make_unique<db::AnalysisDatabase>();
  db::apply_library_index(*database, tools::workspace_index(corpus));
  database->set_file_text(largest, std::make_shared<const std::string>(text));
  auto document = std::make_shared<const server::OpenDocument>(text);
  auto outbound = make_channel<server::OutboundMessage>();
  size_t answers = 0;
  nlohmann::json last;
  auto run = [&](server::ReadJob job) {
    server::execute_read_job(database->clone("bench"), std::move(job), text::PositionEncoding::Utf16);
    while (std::optional<server::OutboundMessage> message = outbound.receiver.try_recv().value) {
      ++answers;
      if (auto* response = std::get_if<protocol::Response>(&message->value)) last = std::move(response->result);
    }
  };
  // "N edits in M files" of the last answer.
  auto edit_counts = [&] {
    size_t edits = 0, files = 0;
    if (last.is_object() && last.contains("changes")) {
      for (const auto& [uri, list] : last["changes"].items()) edits += list.size(), ++files;
    }
    return std::to_string(edits) + " edits in " + std::to_string(files) + " files";
  };
  auto responder = [&] { return server::Responder(protocol::RequestId{int64_t{1}}, outbound.sender); };
  auto on_document = [&] { return server::jobs::OnDocument{responder(), largest, document}; };
  std::filesystem::path pkg = corpus / "Pkg.jl";
  auto rename_round = [&] { run(server::jobs::Rename{on_document(), uri->text(), cursor, "pkgerrxr"}); };
  auto refs_round = [&] { run(server::jobs::References{on_document(), uri->text(), cursor, true}); };
  auto will_rename_round = [&] {
    std::vector<protocol::FileRename> renames = {
        {text::path_to_file_uri(pkg / "src/Resolve")->text(), text::path_to_file_uri(pkg / "src/Resolver")->text()}};
    run(server::jobs::WillRenameFiles{responder(), std::move(renames), {}});
  };
  size_t sink = 0;
  auto parse_round = [&] { sink += syntax::parse_source(text).errors.size(); };
  // Warm: the models, the reference index and the include edges.
  rename_round();
  std::string rename_counts = edit_counts();
  refs_round();
  will_rename_round();
  std::string will_rename_counts = edit_counts();
  std::vector<double> p95 = p95s_in_turns(RENAME_ROUNDS, parse_round, rename_round, refs_round, will_rename_round);
  double parse = p95[0], rename = p95[1], refs = p95[2], will_rename = p95[3];
  std::printf("rename-p95 %.2f ms (%s)\nrename-vs-refs %.2fx\n", rename, rename_counts.c_str(), rename / refs);
  std::printf("will-rename-p95 %.2f ms (%s)\nwill-rename-vs-parse %.2fx\n", will_rename, will_rename_counts.c_str(),
              will_rename / parse);
  if (answers == 0 || sink == static_cast<size_t>(-1)) std::printf("(nothing answered)\n");
}

}  // namespace quelm::bench
