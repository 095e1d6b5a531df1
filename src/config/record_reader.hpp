#pragma once
// Reading a table, or an array in positional form, into a record.
//
// A record declares its fields in order, each with its key, how an absent
// key is filled, and the reader of its value:
//
//   constexpr std::array RAW_JULIA_FIELDS = {
//       optional_field<&RawJulia::version, read_string>("version"),
//   };
//   ReadResult<RawJulia> read_raw_julia(const ConfigValue& value) {
//     return read_record(value, "RawJulia", RAW_JULIA_FIELDS);
//   }
//
// The rules, alike for TOML and JSON:
// - A table's entries are met in ascending byte order of their keys. A key
//   that names no field ends the read with "unknown field `{}`, expected
//   {keys in declaration order}", at the key. A value that fails ends the
//   read; its key goes in front of the key path and, if the error has no
//   range yet, it takes the value's. So the one failure reported is the first
//   in that order, and a nested failure is met when its key is reached.
// - After the last entry, a missing optional field stays empty and a
//   missing defaulted field takes its default.
// - An array is the positional form: its elements are the fields in
//   declaration order. A defaulted field may be missing from the end; a
//   missing optional one gives "invalid length {n}, expected struct {Name}
//   with {N} elements". TOML drops extra elements unread; JSON refuses an
//   array longer than the fields with "fewer elements in array".
// - In JSON a null for an optional field means the field is absent.
// - Any other value gives "invalid type: {found}, expected struct {Name}". A
//   TOML date-time is a table of its marker key, so it gives the
//   unknown-field message naming the marker.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "config/config_value.hpp"

namespace quelm::config {

enum class FieldPresence : uint8_t {
  // Absent from a table: no value. Required in the positional form.
  Optional,
  // Absent from a table or from the end of a positional array: the default.
  Defaulted,
};

template <class Record>
struct Field {
  std::string_view key;
  FieldPresence presence;
  ReadStatus (*read)(Record& record, const ConfigValue& value);
  // Null: the member keeps the value it has in a default-made record.
  void (*set_default)(Record& record);
};

namespace detail {

template <class M>
struct MemberPointer;
template <class R, class T>
struct MemberPointer<T R::*> {
  using record = R;
  using type = T;
};
template <auto Member>
using RecordOf = typename MemberPointer<decltype(Member)>::record;

template <auto Member, auto Reader>
ReadStatus read_member(RecordOf<Member>& record, const ConfigValue& value) {
  auto read = Reader(value);
  if (!read) return std::unexpected(std::move(read.error()));
  record.*Member = std::move(*read);
  return {};
}

template <auto Member, auto MakeDefault>
void set_member_default(RecordOf<Member>& record) {
  record.*Member = MakeDefault();
}

struct FieldInfo {
  std::string_view key;
  FieldPresence presence;
};

// Receives the fields of the record being read.
class FieldSink {
 public:
  virtual ReadStatus read(uint32_t field, const ConfigValue& value) = 0;
  virtual void set_default(uint32_t field) = 0;

 protected:
  ~FieldSink() = default;
};

ReadStatus read_fields(const ConfigValue& value, std::string_view record_name, std::span<const FieldInfo> fields,
                       FieldSink& sink);

}  // namespace detail

// A field of type std::optional<T>, read by `Reader` (a function
// `ReadResult<T>(const ConfigValue&)`).
template <auto Member, auto Reader>
constexpr Field<detail::RecordOf<Member>> optional_field(std::string_view key) {
  return {key, FieldPresence::Optional, &detail::read_member<Member, Reader>, nullptr};
}

// A field with a default: the member's value in a default-made record, or
// what `MakeDefault()` returns (say, a copy of a built-in table).
template <auto Member, auto Reader, auto MakeDefault = nullptr>
constexpr Field<detail::RecordOf<Member>> defaulted_field(std::string_view key) {
  if constexpr (std::is_null_pointer_v<decltype(MakeDefault)>)
    return {key, FieldPresence::Defaulted, &detail::read_member<Member, Reader>, nullptr};
  else
    return {key, FieldPresence::Defaulted, &detail::read_member<Member, Reader>,
            &detail::set_member_default<Member, MakeDefault>};
}

// Reads `value` into a new Record; `record_name` is the name in "struct
// {name}". Records have at most 64 fields.
template <class Record, size_t N>
ReadResult<Record> read_record(const ConfigValue& value, std::string_view record_name,
                               const std::array<Field<Record>, N>& fields) {
  static_assert(N > 0 && N <= 64);
  struct Sink final : detail::FieldSink {
    Record record{};
    const std::array<Field<Record>, N>* fields;
    ReadStatus read(uint32_t field, const ConfigValue& v) override { return (*fields)[field].read(record, v); }
    void set_default(uint32_t field) override {
      if ((*fields)[field].set_default != nullptr) (*fields)[field].set_default(record);
    }
  } sink;
  sink.fields = &fields;
  std::array<detail::FieldInfo, N> info;
  for (size_t i = 0; i < N; ++i) info[i] = {fields[i].key, fields[i].presence};
  ReadStatus status = detail::read_fields(value, record_name, info, sink);
  if (!status) return std::unexpected(std::move(status.error()));
  return std::move(sink.record);
}

}  // namespace quelm::config
