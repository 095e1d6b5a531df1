/*
 * Stores the matches of one command level as a flat list searched by argument id, with the chosen
 * subcommand's matches nested below it. Parsing fills the list through find, insert and replace;
 * conversion then empties it through the take functions. Those share take_values, which checks the
 * id and kind against the command and erases the entry it reads, so a second read of the same id
 * gives nothing.
 */
#include "cli/args/arg_matches.hpp"

#include <charconv>

#include <fmt/format.h>

#include "common/invariant.hpp"

namespace quelm::cli::args {

ArgMatches::ArgMatches(const CommandDef& command) : command_(&command) {}
// Defaulted outside the class body because unique_ptr needs the complete Subcommand to destroy it,
// and Subcommand holds an ArgMatches, so it can only be defined after the class.
ArgMatches::ArgMatches(ArgMatches&&) noexcept = default;
ArgMatches& ArgMatches::operator=(ArgMatches&&) noexcept = default;
ArgMatches::~ArgMatches() = default;

MatchedArg* ArgMatches::find(std::string_view id) {
  for (MatchedArg& entry : entries_)
    if (entry.def->id == id) return &entry;
  return nullptr;
}

const MatchedArg* ArgMatches::find(std::string_view id) const {
  for (const MatchedArg& entry : entries_)
    if (entry.def->id == id) return &entry;
  return nullptr;
}

// Does not look for an existing entry, so callers try find first. The reference points into the
// vector and is valid only until the next insert.
MatchedArg& ArgMatches::insert(const ArgDef& def, ValueSource source) {
  entries_.push_back({&def, source, {}});
  return entries_.back();
}

void ArgMatches::replace(const MatchedArg& matched) {
  const ArgDef* own = command_->find_arg(matched.def->id);
  require(own != nullptr, "a propagated value names an argument of the command");
  // The values are copied, not moved, because the same resolved entry is written to several
  // levels.
  MatchedArg copy{own, matched.source, matched.values};
  if (MatchedArg* existing = find(matched.def->id)) {
    *existing = std::move(copy);
  } else {
    entries_.push_back(std::move(copy));
  }
}

void ArgMatches::set_subcommand(std::string name, ArgMatches matches) {
  subcommand_ = std::make_unique<Subcommand>(Subcommand{std::move(name), std::move(matches)});
}

ArgMatches* ArgMatches::subcommand_matches() { return subcommand_ ? &subcommand_->matches : nullptr; }

const std::string* ArgMatches::subcommand_name() const { return subcommand_ ? &subcommand_->name : nullptr; }

// A declared argument that was not matched gives an empty vector, which the callers turn into
// nullopt.
std::vector<std::string> ArgMatches::take_values(std::string_view id, ValueKind kind) {
  const ArgDef* def = command_->find_arg(id);
  if (!def) invariant_failed(fmt::format("argument `{}` is not declared on `{}`", id, command_->name));
  if (def->kind != kind)
    invariant_failed(fmt::format("argument `{}` of `{}` is read under another type", id, command_->name));
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->def->id != id) continue;
    // The values are moved out first, since erase destroys the entry or overwrites it with the
    // next one.
    std::vector<std::string> values = std::move(it->values);
    entries_.erase(it);
    return values;
  }
  return {};
}

std::optional<bool> ArgMatches::take_flag(std::string_view id) {
  std::vector<std::string> values = take_values(id, ValueKind::Flag);
  if (values.empty()) return std::nullopt;
  return values.back() == "true";
}

std::optional<std::filesystem::path> ArgMatches::take_path(std::string_view id) {
  std::vector<std::string> values = take_values(id, ValueKind::Path);
  if (values.empty()) return std::nullopt;
  // Takes the first value and drops the others; take_paths is the one for arguments that append.
  return std::filesystem::path(std::move(values.front()));
}

std::optional<std::vector<std::filesystem::path>> ArgMatches::take_paths(std::string_view id) {
  std::vector<std::string> values = take_values(id, ValueKind::Path);
  if (values.empty()) return std::nullopt;
  std::vector<std::filesystem::path> paths;
  paths.reserve(values.size());
  for (std::string& value : values) paths.emplace_back(std::move(value));
  return paths;
}

std::optional<std::string> ArgMatches::take_text(std::string_view id) {
  std::vector<std::string> values = take_values(id, ValueKind::Text);
  if (values.empty()) return std::nullopt;
  return std::move(values.front());
}

std::optional<std::vector<std::string>> ArgMatches::take_texts(std::string_view id) {
  std::vector<std::string> values = take_values(id, ValueKind::Text);
  if (values.empty()) return std::nullopt;
  return values;
}

std::optional<uint32_t> ArgMatches::take_u32(std::string_view id) {
  std::vector<std::string> values = take_values(id, ValueKind::U32);
  if (values.empty()) return std::nullopt;
  // The parser accepted the text as a number in range, with an optional sign
  // ("-0" is in range too).
  std::string_view text = values.front();
  // from_chars rejects a plus sign, and a minus for unsigned types, so the sign goes first: "+7"
  // is read as "7", and "-0" as "0".
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  uint32_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  require(error == std::errc() && end == text.data() + text.size(), "a matched number parses");
  return number;
}

std::optional<size_t> ArgMatches::take_enum_index(std::string_view id, std::span<const PossibleValue> values) {
  const ArgDef* def = command_->find_arg(id);
  // Compares the tables by address, not content, so an equal copy of the table also fails. An
  // undeclared id passes here and is reported by take_values.
  if (def && def->kind == ValueKind::Enum && def->possible_values.data() != values.data())
    invariant_failed(fmt::format("argument `{}` of `{}` is read as another enumeration", id, command_->name));
  std::vector<std::string> found = take_values(id, ValueKind::Enum);
  if (found.empty()) return std::nullopt;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i].name == found.front()) return i;
  invariant_failed(fmt::format("argument `{}` holds a value outside its enumeration", id));
}

std::optional<ArgMatches::Subcommand> ArgMatches::take_subcommand() {
  if (!subcommand_) return std::nullopt;
  Subcommand taken = std::move(*subcommand_);
  // Moving the content out leaves the pointer set; the reset makes a second call return nullopt.
  subcommand_.reset();
  return taken;
}

}  // namespace quelm::cli::args
