// Formatting requests: Julia documents only, at the width, indentation and
// line ending of the document's configuration. The client's "options" are
// checked and never used: the directory's quelm.toml decides.

#include "protocol/request_params.hpp"
#include "server/request_handlers.hpp"
#include "server/request_support.hpp"

namespace quelm::server {

using enum DocumentKind;

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Formatting>) {
  auto params =
      decoded_or_reply(state, request, protocol::decode_formatting_params(request.params), "invalid formatting params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  format::FormatOptions options = document_config(state, params->uri)->format;
  submit_read_job(state, jobs::Formatting{register_on_document(state, request, *target), options});
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::RangeFormatting>) {
  auto params = decoded_or_reply(state, request, protocol::decode_range_formatting_params(request.params),
                                 "invalid rangeFormatting params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  format::FormatOptions options = document_config(state, params->uri)->format;
  submit_read_job(state, jobs::RangeFormatting{register_on_document(state, request, *target), params->range, options});
}

}  // namespace quelm::server
