#include "cli/run_command.hpp"

#include "cli/parse_road.hpp"

namespace quelm::cli {
namespace {

// Roads whose implementation is not part of this build end honestly.
RoadOutcome not_available(std::string_view name) { return failure("`{}` is not available in this build", name); }

}  // namespace

RoadOutcome run_command(Cli cli) {
  switch (cli.command.tag()) {
    case Command::Tag::Parse: return run_parse(std::get<Command::Parse>(cli.command.value), cli.quiet);
    case Command::Tag::Format: return not_available("format");
    case Command::Tag::Lint: return not_available("lint");
    case Command::Tag::Lsp: return not_available("lsp");
    case Command::Tag::Debug: return not_available("debug format");
  }
  return not_available("this subcommand");
}

}  // namespace quelm::cli
