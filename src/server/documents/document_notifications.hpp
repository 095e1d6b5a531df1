#pragma once
// The document notifications: open, change, close, save, watched files,
// file renames and configuration changes, decoded and handed to the
// session's documents. Parameters that do not decode drop the notification
// without a trace, but for a change of an open document: the server could no
// longer follow it.

#include "protocol/message.hpp"
#include "server/documents/document_state.hpp"

namespace quelm::server {

// False when the method is none of these.
bool on_document_notification(DocumentState& documents, const protocol::Notification& notification);

}  // namespace quelm::server
