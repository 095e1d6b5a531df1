// Prints what the environment library makes of Julia versions, project files
// and the project around a path, one subcommand per question.
//
//   build/env_dump version TEXT          the version, or `none`
//   build/env_dump project-toml FILE     the project record as JSON, or
//                                        `error: MESSAGE at S..E` (status 1)
//   build/env_dump julia-version PATH    `LOWER UPPER|-`, or `none`
//
// Each subcommand is one function over its arguments, listed in SUBCOMMANDS.

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "env/environment_files.hpp"
#include "env/project_julia_version.hpp"
#include "env/project_toml.hpp"
#include "julia_version/julia_version.hpp"

namespace {

using Json = nlohmann::ordered_json;
using Args = std::span<char* const>;
namespace env = quelm::env;
namespace jv = quelm::julia_version;

int print_line(const std::string& line, int status = 0) {
  std::fputs((line + "\n").c_str(), stdout);
  return status;
}

int version_command(Args args) {
  std::optional<jv::JuliaVersion> version = jv::parse_julia_version(args[0]);
  return print_line(version ? jv::format_version(*version, 3) : "none");
}

Json spanned_json(const env::SpannedText& text) {
  return Json{{"text", text.text}, {"start", text.start}, {"end", text.end}};
}

Json entries_json(const std::vector<env::ProjectEntry>& entries) {
  Json out = Json::array();
  for (const env::ProjectEntry& entry : entries)
    out.push_back({{"key", spanned_json(entry.key)}, {"value", spanned_json(entry.value)}});
  return out;
}

// Scalars as their text; date-times as written.
Json toml_value_json(const env::TomlValue& value) {
  Json out{{"start", value.span.start}, {"end", value.span.end}};
  switch (value.kind) {
    case quelm::toml::ValueKind::String: out["string"] = value.text; break;
    case quelm::toml::ValueKind::Integer: out["integer"] = value.integer.to_decimal(); break;
    case quelm::toml::ValueKind::Float: out["float"] = value.floating; break;
    case quelm::toml::ValueKind::Boolean: out["boolean"] = value.boolean; break;
    case quelm::toml::ValueKind::Array: {
      Json items = Json::array();
      for (const env::TomlValue& item : value.items) items.push_back(toml_value_json(item));
      out["array"] = std::move(items);
      break;
    }
    case quelm::toml::ValueKind::Table: {
      Json entries = Json::object();
      for (const env::TomlEntry& entry : value.entries) entries[entry.key] = toml_value_json(entry.value);
      out["table"] = std::move(entries);
      break;
    }
    default: out["datetime"] = value.text; break;
  }
  return out;
}

Json project_json(const env::ProjectToml& project) {
  Json sources = Json::array();
  for (const env::ProjectSourceEntry& entry : project.sources)
    sources.push_back({{"key", spanned_json(entry.key)}, {"value", toml_value_json(entry.value)}});
  return Json{{"name", project.name ? spanned_json(*project.name) : Json()},
              {"uuid", project.uuid ? spanned_json(*project.uuid) : Json()},
              {"deps", entries_json(project.deps)},
              {"compat", entries_json(project.compat)},
              {"extras", entries_json(project.extras)},
              {"weakdeps", entries_json(project.weakdeps)},
              {"sources", std::move(sources)}};
}

int project_toml_command(Args args) {
  std::filesystem::path path(args[0]);
  quelm::Expected<std::string, env::EnvironmentError> text = env::read_environment_text(path);
  if (!text) return print_line(fmt::format("error: {}", text.error().message), 1);
  quelm::Expected<env::ProjectToml, env::EnvironmentError> project = env::parse_project_toml(path, *text);
  if (!project) {
    const env::EnvironmentError& error = project.error();
    if (!error.span) return print_line(fmt::format("error: {}", error.message), 1);
    return print_line(fmt::format("error: {} at {}..{}", error.message, error.span->start, error.span->end), 1);
  }
  return print_line(project_json(*project).dump(2));
}

int julia_version_command(Args args) {
  std::optional<jv::VersionRange> range = env::project_julia_version(args[0]);
  if (!range) return print_line("none");
  return print_line(fmt::format("{} {}", jv::format_version(range->lower, 3),
                                range->upper ? jv::format_version(*range->upper, 3) : "-"));
}

struct Subcommand {
  std::string_view name;
  std::string_view usage;
  // Exactly this many arguments, or at least `-count` when negative.
  int count;
  int (*run)(Args);
};

// clang-format off
constexpr Subcommand SUBCOMMANDS[] = {
    {"version",       "TEXT", 1, version_command},
    {"project-toml",  "FILE", 1, project_toml_command},
    {"julia-version", "PATH", 1, julia_version_command},
};
// clang-format on

bool count_fits(const Subcommand& subcommand, size_t given) {
  return subcommand.count >= 0 ? given == static_cast<size_t>(subcommand.count)
                               : given >= static_cast<size_t>(-subcommand.count);
}

int usage() {
  std::string text = "usage:\n";
  for (const Subcommand& subcommand : SUBCOMMANDS)
    text += fmt::format("  env_dump {} {}\n", subcommand.name, subcommand.usage);
  std::fputs(text.c_str(), stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  Args args(argv + 2, static_cast<size_t>(argc - 2));
  for (const Subcommand& subcommand : SUBCOMMANDS)
    if (subcommand.name == argv[1]) return count_fits(subcommand, args.size()) ? subcommand.run(args) : usage();
  return usage();
}
