// Prints what the environment library makes of Julia versions, project files
// and the project around a path, one subcommand per question.
//
//   build/env_dump version TEXT          the version, or `none`
//   build/env_dump project-toml FILE     the project record as JSON, or
//                                        `error: MESSAGE at S..E` (status 1)
//   build/env_dump julia-version PATH    `LOWER UPPER|-`, or `none`
//   build/env_dump builtin               per built-in module `M exports E public P bare yes|no`:
//                                        exported and public-only names
//   build/env_dump scripts ENTRY...      per program `program ENTRY incomplete
//                                        yes|no` and `file PATH in MOD.PATH|-`
//                                        per file and module path, then
//                                        `unreadable PATH: MESSAGE` per read
//                                        error; or `error: MESSAGE` (status 1)
//   build/env_dump env START             the environment resolved from START
//                                        and the process environment:
//                                        `depot PATH` per depot, `project PATH
//                                        source SOURCE`, `name NAME|- uuid
//                                        UUID|-`, `manifest PATH|-`, `package
//                                        NAME UUID VERSION|- SOURCE DIR|-` per
//                                        package, `installation ROOT version V`
//                                        or `installation -`; or `no
//                                        environment`; or `error: PATH:
//                                        MESSAGE` (status 1)
//   build/env_dump check-project START   `CODE S..E error|warning MESSAGE` per
//                                        diagnostic of that environment's
//                                        project (a resolution error as its
//                                        toml-syntax diagnostic)
//   build/env_dump check-file PATH       the same for the syntax check of an
//                                        environment file
//   build/env_dump index START [--cache ROOT | --no-cache]
//                                        the library index of the environment
//                                        around START (cached under ROOT, by
//                                        default where `lint` caches): per
//                                        package `package NAME files F
//                                        functions N types T names E issues I
//                                        root DIR|-`, then `workspace NAME` and
//                                        `dep NAME VERSION|- SOURCE` lines and
//                                        `index: P packages, W workspaces, D
//                                        deps`; or `no environment`; or `error:
//                                        PATH: MESSAGE` (status 1)
//   build/env_dump registries [DEPOT...] -- UUID=NAME...
//                                        the versions the depots' registries
//                                        know (no depot: those of the process
//                                        environment): `package NAME UUID
//                                        V1 V2 ...` per wanted package found,
//                                        by UUID, versions ascending
//   build/env_dump rewrite-compat VALUE TARGET
//                                        the new value of `x = VALUE` that
//                                        admits TARGET, quotes included, or
//                                        `none`
//   build/env_dump dependency-entries FILE
//                                        `deps|weakdeps|extras NAME KS..KE
//                                        VS..VE` per dependency entry of a
//                                        project file, in text order
//   build/env_dump manifest-paths FILE   `NAME PATH S..E` per manifest entry
//                                        with a path, in text order
//
// Each subcommand is one function over its arguments, listed in SUBCOMMANDS.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "common/thread.hpp"
#include "env/base_exports.hpp"
#include "env/compat_rewrite.hpp"
#include "env/environment.hpp"
#include "env/environment_files.hpp"
#include "env/library_cache.hpp"
#include "env/library_index.hpp"
#include "env/project_diagnostics.hpp"
#include "env/project_entries.hpp"
#include "env/project_julia_version.hpp"
#include "env/project_scope.hpp"
#include "env/project_toml.hpp"
#include "env/registry_loader.hpp"
#include "julia_version/compat.hpp"
#include "julia_version/julia_version.hpp"
#include "text/path.hpp"
#include "toml/parser.hpp"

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

int builtin_command(Args) {
  for (const auto& [name, package] : env::init_base_exports()) {
    const std::vector<quelm::semantic::NameEntry>& names = package->root.names;
    auto public_only = std::ranges::count_if(names, &quelm::semantic::NameEntry::public_only);
    print_line(fmt::format("{} exports {} public {} bare {}", name, names.size() - public_only, public_only,
                           package->root.is_bare ? "yes" : "no"));
  }
  return 0;
}

std::string script_programs_text(const env::ProjectScope& scope, const env::ScriptDiscovery& discovery) {
  using quelm::text::display_path;
  std::string out;
  for (const auto& program : scope.programs) {
    out += fmt::format("program {} incomplete {}\n", display_path(program->entry), program->incomplete ? "yes" : "no");
    for (const auto& [path, module_paths] : program->file_module_paths) {
      for (const quelm::semantic::HostPath& module_path : module_paths) {
        out += fmt::format("file {} in {}\n", display_path(path),
                           module_path.empty() ? "-" : fmt::format("{}", fmt::join(module_path, ".")));
      }
    }
  }
  for (const auto& [path, read] : discovery.files) {
    if (!read.file) out += fmt::format("unreadable {}: {}\n", display_path(path), read.error);
  }
  return out;
}

// Discovery parses deep files recursively, so it runs on a large stack.
int scripts_command(Args args) {
  std::vector<std::filesystem::path> entries(args.begin(), args.end());
  int status = 0;
  quelm::run_with_large_stack([&] {
    env::ScriptDiscovery discovery = env::discover_script_includes(entries);
    quelm::Result<env::ProjectScope> scope = env::check_script_entry_points(entries, discovery);
    if (!scope) {
      status = print_line("error: " + scope.error(), 1);
      return;
    }
    std::fputs(script_programs_text(*scope, discovery).c_str(), stdout);
  });
  return status;
}

using quelm::text::display_path;
using EnvironmentResult = quelm::Expected<std::optional<env::Environment>, env::EnvironmentError>;

EnvironmentResult resolve_from(const char* start) {
  return env::resolve_environment(env::read_julia_env(std::filesystem::path(start)));
}

std::string_view source_name(env::ProjectSource source) {
  constexpr std::string_view NAMES[] = {"Explicit", "Upward", "DefaultEnvironment"};
  return NAMES[static_cast<size_t>(source)];
}

std::string_view package_source_name(env::PackageSource source) {
  constexpr std::string_view NAMES[] = {"TreeHash", "LocalPath", "StandardLibrary"};
  return NAMES[static_cast<size_t>(source)];
}

std::string optional_path(const std::optional<std::filesystem::path>& path) { return path ? display_path(*path) : "-"; }

std::string environment_text(const env::Environment& environment) {
  std::string out;
  for (const auto& depot : environment.depots) out += fmt::format("depot {}\n", display_path(depot));
  out += fmt::format("project {} source {}\n", display_path(environment.project_file),
                     source_name(environment.project_source));
  out += fmt::format("name {} uuid {}\n", environment.project_name.value_or("-"),
                     environment.project_uuid ? env::format_uuid(*environment.project_uuid) : "-");
  out += fmt::format("manifest {}\n", optional_path(environment.manifest_file));
  for (const env::ManifestPackage& package : environment.packages) {
    out += fmt::format("package {} {} {} {} {}\n", package.name, env::format_uuid(package.uuid),
                       package.version.value_or("-"), package_source_name(package.source), optional_path(package.dir));
  }
  const auto& installation = environment.installation;
  if (!installation) return out + "installation -\n";
  return out + fmt::format("installation {} version {}\n", display_path(installation->root_dir), installation->version);
}

int environment_error(const env::EnvironmentError& error) {
  return print_line(fmt::format("error: {}: {}", display_path(error.path), error.message), 1);
}

int env_command(Args args) {
  EnvironmentResult result = resolve_from(args[0]);
  if (!result) return environment_error(result.error());
  if (!*result) return print_line("no environment");
  std::fputs(environment_text(**result).c_str(), stdout);
  return 0;
}

int print_diagnostics(const std::vector<env::ProjectDiagnostic>& diagnostics) {
  for (const env::ProjectDiagnostic& d : diagnostics) {
    print_line(fmt::format("{} {}..{} {} {}", d.code, d.start, d.end,
                           d.severity == env::Severity::Error ? "error" : "warning", d.message));
  }
  return 0;
}

// The file's text, or empty when it cannot be read.
std::string text_or_empty(const std::filesystem::path& path) {
  return env::read_environment_text(path).value_or(std::string());
}

int check_project_command(Args args) {
  EnvironmentResult result = resolve_from(args[0]);
  if (!result) {
    const env::EnvironmentError& error = result.error();
    return print_diagnostics({env::toml_syntax_diagnostic(error.path, text_or_empty(error.path), error)});
  }
  if (!*result) return print_line("no environment");
  quelm::Expected<std::string, env::EnvironmentError> text = env::read_environment_text((*result)->project_file);
  if (!text) return environment_error(text.error());
  return print_diagnostics(env::check_project(**result, *text));
}

int check_file_command(Args args) {
  std::filesystem::path path(args[0]);
  quelm::Expected<std::string, env::EnvironmentError> text = env::read_environment_text(path);
  if (!text) return environment_error(text.error());
  return print_diagnostics(env::check_project_file_syntax(path, *text));
}

int usage();

std::string library_index_text(const env::LibraryIndex& index) {
  std::string out;
  for (const auto& [name, package] : index.packages) {
    const quelm::semantic::ModuleSummary& root = package->root;
    auto dir = index.roots.find(name);
    out += fmt::format("package {} files {} functions {} types {} names {} issues {} root {}\n", name,
                       package->files.size(), root.functions.size(), root.types.size(), root.names.size(),
                       package->issues.size(), dir == index.roots.end() ? "-" : display_path(dir->second));
  }
  for (const std::string& name : index.workspaces) out += fmt::format("workspace {}\n", name);
  for (const auto& [name, dep] : index.deps)
    out += fmt::format("dep {} {} {}\n", name, dep.version.value_or("-"), package_source_name(dep.source));
  return out + fmt::format("index: {} packages, {} workspaces, {} deps\n", index.packages.size(),
                           index.workspaces.size(), index.deps.size());
}

// The start folder as `lint` takes it: absolute, a file's folder for a file.
std::filesystem::path start_folder(const std::filesystem::path& start) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(start, error).lexically_normal();
  if (error) return start;
  if (!std::filesystem::is_directory(absolute, error) && absolute.has_parent_path()) return absolute.parent_path();
  return absolute;
}

std::optional<std::filesystem::path> index_cache_dir(Args options) {
  if (options.empty()) {
    std::optional<std::filesystem::path> root = env::library_cache_dir();
    return root ? std::optional(env::versioned_cache_dir(*root)) : std::nullopt;
  }
  if (std::string_view(options[0]) == "--no-cache") return std::nullopt;
  return env::versioned_cache_dir(options[1]);
}

// Workspace packages are harvested on this thread, which recurses on deep files.
int index_command(Args args) {
  Args options = args.subspan(1);
  bool usable = options.empty() || (options.size() == 1 && std::string_view(options[0]) == "--no-cache") ||
                (options.size() == 2 && std::string_view(options[0]) == "--cache");
  if (!usable) return usage();
  int status = 0;
  quelm::run_with_large_stack([&] {
    auto resolved = env::resolve_environment(env::read_julia_env(start_folder(args[0])));
    if (!resolved) {
      status = environment_error(resolved.error());
      return;
    }
    if (!*resolved) {
      print_line("no environment");
      return;
    }
    env::LibraryIndex index = env::build_library_index(std::span(&**resolved, 1), index_cache_dir(options));
    std::fputs(library_index_text(index).c_str(), stdout);
  });
  return status;
}

// Depots before "--", wanted packages after it.
int registries_command(Args args) {
  auto separator = std::ranges::find(args, std::string_view("--"));
  if (separator == args.end()) return usage();
  std::vector<std::filesystem::path> depots(args.begin(), separator);
  if (depots.empty()) depots = env::depot_paths(env::read_julia_env(std::filesystem::current_path()));
  env::WantedPackages wanted;
  for (auto it = separator + 1; it != args.end(); ++it) {
    std::string_view pair(*it);
    size_t equals = pair.find('=');
    std::optional<env::Uuid> uuid = env::parse_uuid(pair.substr(0, equals));
    if (equals == std::string_view::npos || !uuid) return print_line(fmt::format("error: not UUID=NAME: {}", pair), 1);
    wanted.insert_or_assign(*uuid, std::string(pair.substr(equals + 1)));
  }
  env::RegistryCache cache;
  std::unique_lock lock(cache.mutex);
  env::Registry registry = env::load_registries(cache, lock, depots, wanted);
  for (const env::RegistryPackage& package : registry.packages) {
    std::string line = fmt::format("package {} {}", package.name, env::format_uuid(package.uuid));
    for (const jv::JuliaVersion& version : package.versions) line += fmt::format(" {}", jv::format_version(version, 3));
    print_line(line);
  }
  return 0;
}

int rewrite_compat_command(Args args) {
  std::string document = fmt::format("x = {}", args[0]);
  quelm::toml::DocumentResult parsed = quelm::toml::parse_document(std::string_view(document));
  const quelm::toml::Entry* entry = parsed ? parsed->find(parsed->root(), "x") : nullptr;
  if (!entry || parsed->kind(entry->value) != quelm::toml::ValueKind::String)
    return print_line("error: the value is not a TOML string", 1);
  std::string_view value = parsed->string(entry->value);
  std::optional<jv::CompatSpec> spec = jv::parse_compat_spec(value);
  std::optional<jv::JuliaVersion> target = jv::parse_julia_version(args[1]);
  if (!spec) return print_line("error: the value is not a compat specifier", 1);
  if (!target) return print_line("error: the target is not a version", 1);
  quelm::text::LineIndex lines(document);
  quelm::toml::Span span = parsed->span(entry->value);
  env::CompatEntryContext context{*spec, value, span.start, span.end, lines};
  std::optional<env::CompatEdit> edit = env::rewrite_compat_entry(context, *target);
  return print_line(edit ? edit->new_text : "none");
}

std::optional<std::string> read_or_print_error(const char* file) {
  quelm::Expected<std::string, env::EnvironmentError> text = env::read_environment_text(file);
  if (text) return std::move(*text);
  environment_error(text.error());
  return std::nullopt;
}

int dependency_entries_command(Args args) {
  std::optional<std::string> text = read_or_print_error(args[0]);
  if (!text) return 1;
  constexpr std::string_view TABLES[] = {"deps", "weakdeps", "extras"};
  for (const env::DependencyEntry& entry : env::collect_project_dependency_entries(*text)) {
    print_line(fmt::format("{} {} {}..{} {}..{}", TABLES[static_cast<size_t>(entry.table)], entry.name, entry.key_start,
                           entry.key_end, entry.value_start, entry.value_end));
  }
  return 0;
}

int manifest_paths_command(Args args) {
  std::optional<std::string> text = read_or_print_error(args[0]);
  if (!text) return 1;
  for (const env::ManifestPathEntry& entry : env::manifest_path_entries(*text))
    print_line(fmt::format("{} {} {}..{}", entry.name, entry.path, entry.start, entry.end));
  return 0;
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
    {"builtin",       "",     0, builtin_command},
    {"scripts",       "ENTRY...", -1, scripts_command},
    {"env",           "START", 1, env_command},
    {"check-project", "START", 1, check_project_command},
    {"check-file",    "PATH", 1, check_file_command},
    {"index",         "START [--cache ROOT | --no-cache]", -1, index_command},
    {"registries",    "[DEPOT...] -- UUID=NAME...", -1, registries_command},
    {"rewrite-compat", "VALUE TARGET", 2, rewrite_compat_command},
    {"dependency-entries", "FILE", 1, dependency_entries_command},
    {"manifest-paths", "FILE", 1, manifest_paths_command},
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
