/*
 * Checks how message bodies are decoded into requests, notifications and responses, and how these
 * are encoded again. Refused bodies must give the right error code along with whichever id could
 * be recovered, so that an answer can be addressed. Accepted ones are read back through std::get,
 * which throws if the message came out as another kind.
 */
#include "protocol/decode_message.hpp"

#include <string>

#include <gtest/gtest.h>

#include "protocol/error_codes.hpp"

namespace quelm::protocol {
namespace {

// A body that must be refused, with the code expected for it. Rows that leave the id out expect
// none to be reported, even where the body has an "id" member of an unusable type.
struct BadBody {
  std::string body;
  int32_t code;
  // The id the answer carries: the body's when it reads.
  std::optional<RequestId> id = std::nullopt;
};

TEST(DecodeMessage, ClassifiesBadBodies) {
  // PARSE_ERROR rows are not acceptable JSON text, which includes bad UTF-8 and too deep nesting;
  // INVALID_REQUEST rows are JSON that forms no message. 9223372036854775808 is one above the
  // largest int64_t, so it is no usable id. An id is expected back only when a "method" member
  // stands beside it, even one of the wrong type.
  const BadBody cases[] = {
      {"", PARSE_ERROR},
      {"{", PARSE_ERROR},
      {"{\"method\": \"x\",}", PARSE_ERROR},
      {"{\"method\": \"\xff\"}", PARSE_ERROR},          // invalid UTF-8 in a string
      {"{\"method\": \"\xed\xa0\x80\"}", PARSE_ERROR},  // an encoded surrogate
      {"{\"method\": \"x\"} trailing", PARSE_ERROR},
      {std::string(513, '[') + std::string(513, ']'), PARSE_ERROR},
      {"[]", INVALID_REQUEST},
      {"[{\"jsonrpc\": \"2.0\", \"method\": \"x\"}]", INVALID_REQUEST},  // a batch
      {"42", INVALID_REQUEST},
      {"\"text\"", INVALID_REQUEST},
      {"{}", INVALID_REQUEST},
      {"{\"id\": 1.5, \"method\": \"x\"}", INVALID_REQUEST},
      {"{\"id\": true, \"method\": \"x\"}", INVALID_REQUEST},
      {"{\"id\": [1], \"method\": \"x\"}", INVALID_REQUEST},
      {"{\"id\": 9223372036854775808, \"method\": \"x\"}", INVALID_REQUEST},
      {"{\"id\": null, \"method\": \"x\"}", INVALID_REQUEST},
      {"{\"id\": 1, \"method\": 5}", INVALID_REQUEST, RequestId{int64_t{1}}},
      {"{\"id\": \"a\", \"method\": null}", INVALID_REQUEST, RequestId{std::string("a")}},
      {"{\"id\": 1}", INVALID_REQUEST},
      {"{\"id\": 1, \"error\": {\"code\": \"x\", \"message\": \"m\"}}", INVALID_REQUEST},
  };
  for (const BadBody& c : cases) {
    Expected<Message, DecodeError> decoded = decode_message(c.body);
    // Has to stop the test here, since the error read below exists only when decoding failed. The
    // body is cut to 60 bytes because one row is over a thousand brackets long.
    ASSERT_FALSE(decoded.has_value()) << c.body.substr(0, 60);
    EXPECT_EQ(decoded.error().code, c.code) << c.body.substr(0, 60) << ": " << decoded.error().message;
    EXPECT_EQ(decoded.error().id, c.id) << c.body.substr(0, 60);
  }
}

// Params of the wrong kind are the method's to refuse: the request keeps its
// id, so that its answer reaches the client's request.
TEST(DecodeMessage, RequestsWithScalarParamsKeepTheirIds) {
  for (const char* params : {"3", "\"x\"", "true"}) {
    std::string body = std::string(R"({"id": 9, "method": "textDocument/hover", "params": )") + params + "}";
    Expected<Message, DecodeError> decoded = decode_message(body);
    ASSERT_TRUE(decoded.has_value()) << body;
    const Request& request = std::get<Request>(*decoded);
    EXPECT_EQ(request.id, RequestId{int64_t{9}});
    EXPECT_EQ(request.params.dump(), params);
  }
}

TEST(DecodeMessage, NestingUpToTheLimitIsAccepted) {
  // The enclosing object is a level too: 1 + 511 arrays makes 512, which is accepted, while the
  // 513 arrays among the bad bodies are refused.
  std::string body = "{\"method\": \"x\", \"params\": " + std::string(511, '[') + std::string(511, ']') + "}";
  EXPECT_TRUE(decode_message(body).has_value());
  // Brackets inside strings do not count.
  EXPECT_TRUE(decode_message("{\"method\": \"" + std::string(2000, '[') + "\"}").has_value());
}

TEST(DecodeMessage, ReadsTheThreeKindsAndEchoesIds) {
  Expected<Message, DecodeError> request = decode_message(R"({"jsonrpc":"2.0","id":-7,"method":"m","params":{}})");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(std::get<Request>(*request).id, RequestId{int64_t{-7}});
  // The encoded text has its keys in sorted order, whatever order they arrived in.
  EXPECT_EQ(encode_message(*request), R"({"id":-7,"jsonrpc":"2.0","method":"m","params":{}})");

  // A string id stays a string: "07" must not come back as the number 7. This body and the next
  // ones have no "jsonrpc" member and decode all the same, while the encoder writes it.
  Expected<Message, DecodeError> text_id = decode_message(R"({"id":"07","method":"m"})");
  ASSERT_TRUE(text_id.has_value());
  Response answer = success_response(std::get<Request>(*text_id).id, nullptr);
  EXPECT_EQ(encode_message(answer), R"({"id":"07","jsonrpc":"2.0","result":null})");

  Expected<Message, DecodeError> notification = decode_message(R"({"method":"exit"})");
  ASSERT_TRUE(notification.has_value());
  EXPECT_EQ(std::get<Notification>(*notification).method, "exit");

  Expected<Message, DecodeError> response = decode_message(R"({"id":"quelm-1","error":{"code":-1,"message":"no"}})");
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(std::get<Response>(*response).error->code, -1);
}

TEST(EncodeMessage, ReplacesInvalidUtf8AndWritesNullIds) {
  // The byte 0xff cannot occur in UTF-8, so it is written as U+FFFD, the three bytes ef bf bd,
  // instead of making the encoding fail. A missing id is written as null, not left out.
  Response response = error_response(std::nullopt, PARSE_ERROR, "bad \xff byte");
  EXPECT_EQ(encode_message(response),
            "{\"error\":{\"code\":-32700,\"message\":\"bad \xef\xbf\xbd byte\"},\"id\":null,\"jsonrpc\":\"2.0\"}");
}

}  // namespace
}  // namespace quelm::protocol
