// JSON text written directly must read back as the JSON values' own text:
// the same escapes, the same replacement of bytes that are not UTF-8, and
// a success response written around its result text.

#include "protocol/json_text.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "protocol/message.hpp"

namespace quelm::protocol {
namespace json_text_test {

std::string json_text_of(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

TEST(JsonText, EscapesStringsAsTheJsonValuesDo) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"println", R"("println")"},
      {"", R"("")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"α 😄", "\"α 😄\""},
      {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
      {"cut \xe2\x82", "\"cut \xef\xbf\xbd\""},
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // an encoded surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_text_of(c.text), c.written) << c.text;
    EXPECT_EQ(json_text_of(c.text),
              nlohmann::json(c.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        << c.text;
  }
}

TEST(JsonText, WritesNumbers) {
  std::string out;
  for (int64_t value : {int64_t{0}, int64_t{-7}, int64_t{4294967295}}) {
    append_json_number(out, value);
    out += ' ';
  }
  EXPECT_EQ(out, "0 -7 4294967295 ");
}

TEST(JsonText, SuccessResponsesWrapTheirResultText) {
  Response written = success_response_text(RequestId{std::string("07")}, R"([{"label":"x"}])");
  EXPECT_EQ(encode_message(written), R"({"id":"07","jsonrpc":"2.0","result":[{"label":"x"}]})");
  EXPECT_EQ(response_result(written), nlohmann::json::parse(R"([{"label":"x"}])"));

  Response value = success_response(RequestId{int64_t{3}}, {{"b", 1}, {"a", "\xff"}});
  EXPECT_EQ(encode_message(value), "{\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{\"a\":\"\xef\xbf\xbd\",\"b\":1}}");
  EXPECT_EQ(response_result(value), value.result);
}

}  // namespace json_text_test
}  // namespace quelm::protocol
