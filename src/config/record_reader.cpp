/*
 * Matches a table or an array against a list of field keys without knowing the record's type.
 * Values and defaults go out through a FieldSink by field index, and the sink calls the typed
 * reader for that index. A failure stops the walk at once and leaves the sink partly filled, so
 * its record is to be used only after success.
 */
#include "config/record_reader.hpp"

#include <vector>

#include "config/messages.hpp"
#include "config/value_errors.hpp"

namespace quelm::config::detail {

namespace {

// A null for a defaulted field is not absence: it goes on to the field's reader.
bool absent_in_json(const ConfigValue& value, FieldPresence presence) {
  return value.from_json() && presence == FieldPresence::Optional && value.kind() == ValueKind::Null;
}

ReadError unknown_field(const ConfigEntry& entry, std::span<const FieldInfo> fields) {
  std::vector<std::string_view> keys;
  keys.reserve(fields.size());
  for (const FieldInfo& field : fields) keys.push_back(field.key);
  // The key is already in the path and the range is the key's own, so the caller returns this
  // error without under_key.
  return ReadError{unknown_field_message(entry.key, keys), entry.key_span, {std::string(entry.key)}};
}

ReadStatus read_table(const ConfigValue& value, std::span<const FieldInfo> fields, FieldSink& sink) {
  // One bit per field index, which is why a record is limited to 64 fields.
  uint64_t seen = 0;
  auto visit = [&](const ConfigEntry& entry) -> ReadStatus {
    uint32_t index = 0;
    while (index < fields.size() && fields[index].key != entry.key) ++index;
    if (index == fields.size()) return std::unexpected(unknown_field(entry, fields));
    seen |= uint64_t{1} << index;
    if (absent_in_json(entry.value, fields[index].presence)) return {};
    ReadStatus status = sink.read(index, entry.value);
    // The path grows from the inside out: a bad value below `functions` leaves the inner read as
    // [functions], then becomes [discouraged-function, functions] one table up.
    if (!status) return std::unexpected(under_key(std::move(status.error()), entry.key, entry.value.span()));
    return {};
  };
  ReadStatus status = value.for_each_entry(visit);
  if (!status) return status;
  // Defaults wait until the walk has succeeded. A missing optional field needs no call, as its
  // member is still empty.
  for (uint32_t i = 0; i < fields.size(); ++i)
    if ((seen & (uint64_t{1} << i)) == 0 && fields[i].presence == FieldPresence::Defaulted) sink.set_default(i);
  return {};
}

ReadStatus read_positional(const ConfigValue& value, std::string_view record_name, std::span<const FieldInfo> fields,
                           FieldSink& sink) {
  uint32_t length = value.size();
  for (uint32_t i = 0; i < fields.size(); ++i) {
    if (i >= length) {
      if (fields[i].presence == FieldPresence::Optional)
        return invalid_length(value, length, positional_record_text(record_name, fields.size()));
      sink.set_default(i);
      continue;
    }
    ConfigValue element = value.element(i);
    // A null still takes up its position, so the elements after it keep their fields.
    if (absent_in_json(element, fields[i].presence)) continue;
    ReadStatus status = sink.read(i, element);
    if (!status) {
      // An element has no key, so only the range is filled in and the path stays as it is.
      if (!status.error().span) status.error().span = element.span();
      return status;
    }
  }
  // TOML drops what follows the last field; JSON refuses it.
  if (value.from_json() && length > fields.size()) return invalid_length(value, length, EXPECTED_FEWER_ELEMENTS);
  return {};
}

}  // namespace

ReadStatus read_fields(const ConfigValue& value, std::string_view record_name, std::span<const FieldInfo> fields,
                       FieldSink& sink) {
  switch (value.kind()) {
    case ValueKind::Table: return read_table(value, fields, sink);
    case ValueKind::Array: return read_positional(value, record_name, fields, sink);
    default: return invalid_type(value, record_text(record_name));
  }
}

}  // namespace quelm::config::detail
