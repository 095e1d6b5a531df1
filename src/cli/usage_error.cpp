#include "cli/usage_error.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "cli/cli_definition.hpp"
#include "cli/output.hpp"

namespace quelm::cli {

args::ArgError usage_error(std::string_view subcommand, args::ErrorKind kind, std::string_view message) {
  // The definition is not kept after parsing, so it is built again here.
  args::CommandDef command = build_cli_command();
  args::build_command(command, "quelm");
  const args::CommandDef* target = command.find_subcommand(subcommand);
  return args::format_raw_error(target ? *target : command, {kind, std::string(message)});
}

void exit_with_usage_error(std::string_view subcommand, args::ErrorKind kind, std::string_view message) {
  args::ArgError error = usage_error(subcommand, kind, message);
  std::fflush(stdout);
  (void)write_stderr(error.render(stream_colors(STDERR_FILENO)));
  // Roads may call this from worker threads: end at once, without running
  // static destructors under their feet.
  std::_Exit(error.exit_status());
}

}  // namespace quelm::cli
