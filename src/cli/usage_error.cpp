#include "cli/usage_error.hpp"

#include "cli/cli_definition.hpp"

namespace quelm::cli {

args::ArgError usage_error(std::string_view subcommand, args::ErrorKind kind, std::string_view message) {
  // The definition is not kept after parsing, so it is built again here.
  args::CommandDef command = build_cli_command();
  args::build_command(command, "quelm");
  const args::CommandDef* target = command.find_subcommand(subcommand);
  return args::format_raw_error(target ? *target : command, {kind, std::string(message)});
}

}  // namespace quelm::cli
