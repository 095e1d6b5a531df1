#pragma once
// What the parser found on the command line, stored by argument id, with the
// chosen subcommand and its own matches. The conversion into records moves
// values out by id and declared type; asking for an id that was not declared,
// or under another type, is a broken invariant.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args/command_def.hpp"

namespace quelm::cli::args {

// Ordered: a value given on the command line outranks a default.
enum class ValueSource : uint8_t { Default, CommandLine };

struct MatchedArg {
  const ArgDef* def = nullptr;
  ValueSource source = ValueSource::Default;
  std::vector<std::string> values;  // as given (bytes), already checked against the kind
};

class ArgMatches {
 public:
  struct Subcommand;

  explicit ArgMatches(const CommandDef& command);
  ArgMatches(ArgMatches&&) noexcept;
  ArgMatches& operator=(ArgMatches&&) noexcept;
  ~ArgMatches();

  const CommandDef& command() const { return *command_; }

  // Parsing side.
  MatchedArg* find(std::string_view id);
  const MatchedArg* find(std::string_view id) const;
  MatchedArg& insert(const ArgDef& def, ValueSource source);
  void replace(const MatchedArg& matched);  // by id, keeping the command's own definition
  std::span<MatchedArg> entries() { return entries_; }
  std::span<const MatchedArg> entries() const { return entries_; }
  void set_subcommand(std::string name, ArgMatches matches);
  ArgMatches* subcommand_matches();
  const std::string* subcommand_name() const;

  // Conversion side: each moves its values out.
  std::optional<bool> take_flag(std::string_view id);
  std::optional<std::filesystem::path> take_path(std::string_view id);
  std::optional<std::vector<std::filesystem::path>> take_paths(std::string_view id);
  std::optional<std::string> take_text(std::string_view id);
  std::optional<std::vector<std::string>> take_texts(std::string_view id);
  std::optional<uint32_t> take_u32(std::string_view id);
  // The index of the value within `values`, which must be the table the
  // argument was declared with.
  std::optional<size_t> take_enum_index(std::string_view id, std::span<const PossibleValue> values);
  // The chosen subcommand, moved out.
  std::optional<Subcommand> take_subcommand();

 private:
  std::vector<std::string> take_values(std::string_view id, ValueKind kind);

  const CommandDef* command_;
  std::vector<MatchedArg> entries_;  // in order of first occurrence
  std::unique_ptr<Subcommand> subcommand_;
};

struct ArgMatches::Subcommand {
  std::string name;
  ArgMatches matches;
};

}  // namespace quelm::cli::args
