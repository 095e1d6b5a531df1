// The answer of signature help from a callee and the argument under the
// cursor: up to 10 signatures, each with its active parameter, and the
// signature that fits the call best.

#include <algorithm>

#include "common/unicode_text.hpp"
#include "ide/declaration/declaration.hpp"
#include "ide/signature_help/signature_help.hpp"

namespace quelm::ide {
namespace {

uint32_t as_count(size_t n) { return static_cast<uint32_t>(n); }

bool has_splat(const semantic::MethodSignature& method) {
  return std::ranges::any_of(method.params, [](const semantic::ParamSummary& p) { return p.varargs; });
}

// The positional parameter that argument `index` lands on: a splat takes
// every argument from its place on, the last parameter any beyond it.
std::optional<uint32_t> positional_active(const semantic::MethodSignature& method, uint32_t index) {
  if (method.params.empty()) return std::nullopt;
  auto splat = std::ranges::find_if(method.params, [](const semantic::ParamSummary& p) { return p.varargs; });
  uint32_t cap =
      splat != method.params.end() ? as_count(splat - method.params.begin()) : as_count(method.params.size() - 1);
  return std::min(index, cap);
}

// The keyword parameter written with that name; a file's parameters are
// named by their whole text (`verbose = false`), so the written name's
// leading identifier is compared.
std::optional<uint32_t> keyword_active(const semantic::MethodSignature& method, std::string_view name) {
  if (method.kwparams.empty()) return std::nullopt;
  uint32_t positional = as_count(method.params.size());
  for (size_t i = 0; i < method.kwparams.size(); ++i) {
    const std::optional<std::string>& written = method.kwparams[i].name;
    if (written && parameter_match_name(*written) == name) return positional + as_count(i);
  }
  return positional;
}

std::optional<uint32_t> method_active_parameter(const semantic::MethodSignature& method,
                                                const ArgumentPosition& position) {
  if (const auto* positional = std::get_if<PositionalArgument>(&position)) {
    return positional_active(method, positional->index);
  }
  if (const auto* keyword = std::get_if<KeywordArgument>(&position)) return keyword_active(method, keyword->name);
  if (method.kwparams.empty()) return std::nullopt;
  return as_count(method.params.size());
}

bool fits(const semantic::MethodSignature& method, const ArgumentPosition& position) {
  if (const auto* positional = std::get_if<PositionalArgument>(&position)) {
    return method.params.size() > positional->index || has_splat(method);
  }
  return !method.kwparams.empty();
}

}  // namespace

std::optional<SignatureHelp> signature_information(const CalleeSignatures& callee, const ArgumentPosition& position) {
  if (callee.methods.empty()) return std::nullopt;
  std::optional<std::string> documentation;
  if (callee.docstring) {
    std::string_view trimmed = unicode::trim_white_space(*callee.docstring);
    if (!trimmed.empty()) documentation = std::string(trimmed);
  }
  size_t shown = std::min(callee.methods.size(), MOST_SIGNATURES);
  SignatureHelp help;
  help.signatures.reserve(shown);
  for (size_t i = 0; i < shown; ++i) {
    const semantic::MethodSignature& method = callee.methods[i];
    SignatureLabel label = signature_label(callee.name, method);
    help.signatures.push_back(SignatureInformation{std::move(label.label), documentation, std::move(label.parameters),
                                                   method_active_parameter(method, position)});
  }
  for (size_t i = 0; i < shown; ++i) {
    if (!fits(callee.methods[i], position)) continue;
    help.active_signature = as_count(i);
    break;
  }
  help.active_parameter = help.signatures[help.active_signature].active_parameter;
  return help;
}

}  // namespace quelm::ide
