#include "server/jobs/completion_resolve.hpp"

#include <nlohmann/json.hpp>

#include "common/unicode_text.hpp"
#include "ide/hover/documentation.hpp"
#include "ide/library_lookup.hpp"
#include "server/jobs/completion_json.hpp"

namespace quelm::server {

using namespace ide;
namespace {

const semantic::ModuleSummary* resolve_submodule(const semantic::ModuleSummary& module, std::string_view name) {
  for (const semantic::ModuleSummary& sub : module.submodules) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

template <class Record>
const Record* first_record_named(const std::vector<Record>& records, std::string_view name) {
  for (const Record& record : records) {
    if (record.name == name) return &record;
  }
  return nullptr;
}

std::optional<std::string> summary_docstring_text(const std::optional<semantic::SummaryDocstring>& doc) {
  if (!doc) return std::nullopt;
  std::string_view trimmed = unicode::trim_white_space(doc->text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string function_detail(const semantic::FunctionSummary& function) {
  // `function f end` declares the name without a method.
  if (function.signatures.empty() || !function.signatures.front().has_arguments) return function.name;
  return function.name + signature_label("", function.signatures.front()).label;
}

}  // namespace

ResolvedFields resolve_in_module(const semantic::ModuleSummary& module, std::string_view name) {
  if (name.starts_with("@")) {
    const semantic::MacroSummary* macro = first_record_named(module.macros, name);
    if (!macro) return {};
    return {std::nullopt, summary_docstring_text(macro->doc)};
  }
  // A type before the function of its name (its constructors), as hover
  // shows it: its header, its docstring, else its constructors'.
  const semantic::FunctionSummary* function = first_record_named(module.functions, name);
  if (const semantic::TypeSummary* type = first_record_named(module.types, name)) {
    std::optional<std::string> documentation = summary_docstring_text(type->doc);
    if (!documentation && function) documentation = summary_docstring_text(function->doc);
    return {type_definition_keyword(*type), std::move(documentation)};
  }
  if (function) return {function_detail(*function), summary_docstring_text(function->doc)};
  if (const semantic::GlobalSummary* global = first_record_named(module.globals, name)) {
    std::optional<std::string> detail;
    if (global->value) detail = global->name + " = " + *global->value;
    return {std::move(detail), summary_docstring_text(global->doc)};
  }
  return {};
}

void resolve_completion_item(nlohmann::json& item, const db::DbSnapshot& snapshot) {
  if (!item.is_object()) return;
  auto data_member = item.find("data");
  if (data_member == item.end()) return;
  std::optional<ResolveData> data = resolve_data_from_json(*data_member);
  if (!data || data->module_path.empty()) return;
  std::shared_ptr<const semantic::PackageSummary> package = lookup_library_package(snapshot, data->module_path.front());
  if (!package) return;
  const semantic::ModuleSummary* module = &package->root;
  for (size_t i = 1; module && i < data->module_path.size(); ++i) module = resolve_submodule(*module, data->module_path[i]);
  if (!module) return;
  ResolvedFields fields = resolve_in_module(*module, data->name);
  if (fields.detail) item["detail"] = std::move(*fields.detail);
  if (fields.documentation) item["documentation"] = {{"kind", "markdown"}, {"value", std::move(*fields.documentation)}};
}

}  // namespace quelm::server
