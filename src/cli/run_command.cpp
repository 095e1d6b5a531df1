/*
 * Dispatches on the command's tag and hands each road its own arguments from the variant. The tag
 * and the variant must agree, since std::get throws std::bad_variant_access otherwise.
 */
#include "cli/run_command.hpp"

#include "cli/debug_format_road.hpp"
#include "cli/format_road.hpp"
#include "cli/lint_road.hpp"
#include "cli/lsp_road.hpp"
#include "cli/parse_road.hpp"
#include "cli/road_setup.hpp"

namespace quelm::cli {

RoadOutcome run_command(Cli cli) {
  switch (cli.command.tag()) {
    case Command::Tag::Parse: return run_parse(std::get<Command::Parse>(cli.command.value), cli.quiet);
    case Command::Tag::Format: return format_road(cli, std::get<Command::Format>(cli.command.value));
    case Command::Tag::Lint: return lint_road(cli, std::get<Command::Lint>(cli.command.value));
    case Command::Tag::Lsp: return lsp_road();
    case Command::Tag::Debug: return run_debug_format(cli, std::get<Command::Debug>(cli.command.value));
  }
  // Reached only when the tag matches no case above.
  return not_available("this subcommand");
}

}  // namespace quelm::cli
