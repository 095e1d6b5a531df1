/*
 * Builds from a seed one byte string that mixes valid and broken language-server traffic, plus the
 * records a client needs to judge the replies. `hostile_stream` makes a fresh Generator, whose
 * `run` opens four documents, calls `one` as often as asked and opens the documents again. `one`
 * draws a kind of message, and the helper for it appends bytes to `out_`, through `lsp_frame`
 * where a frame is wanted. Requests also record their ids, for the client in `out_` and for later
 * cancellations in `live_`. The random choices share one engine, so the order and number of draws
 * shape the whole stream.
 */
#include "hostile_messages.hpp"

#include <array>
#include <limits>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

namespace quelm::testing {
namespace {

using nlohmann::json;

constexpr uint32_t MAX_U32 = std::numeric_limits<uint32_t>::max();

// The length is written by hand: a number above the count of entries would leave null pointers at
// the end, and `good_params` builds a std::string from the picked entry. A method that
// `good_params` does not name gets a textDocument and a position, so check there when adding one.
constexpr std::array<const char*, 28> METHODS = {"textDocument/hover",
                                                 "textDocument/signatureHelp",
                                                 "textDocument/documentHighlight",
                                                 "textDocument/rename",
                                                 "textDocument/prepareCallHierarchy",
                                                 "textDocument/documentSymbol",
                                                 "textDocument/foldingRange",
                                                 "textDocument/semanticTokens/full",
                                                 "textDocument/semanticTokens/full/delta",
                                                 "textDocument/rangeFormatting",
                                                 "textDocument/codeAction",
                                                 "textDocument/inlayHint",
                                                 "workspace/symbol",
                                                 "workspace/willRenameFiles",
                                                 "callHierarchy/incomingCalls",
                                                 "typeHierarchy/supertypes",
                                                 "typeHierarchy/subtypes",
                                                 "textDocument/completion",
                                                 "textDocument/definition",
                                                 "textDocument/formatting",
                                                 "textDocument/references",
                                                 "textDocument/documentLink",
                                                 "textDocument/prepareRename",
                                                 "textDocument/selectionRange",
                                                 "completionItem/resolve",
                                                 "textDocument/diagnostic",
                                                 "textDocument/prepareTypeHierarchy",
                                                 "callHierarchy/outgoingCalls"};

const char* const JULIA_URI = "file:///hostile/work/a.jl";
// The order matters: `open_all` opens indexes 0 to 3, and `document_notification` takes 4 or 5 to
// address a document that no didOpen names.
constexpr std::array<const char*, 6> URIS = {JULIA_URI,
                                             "file:///hostile/work/Project.toml",
                                             "file:///hostile/work/Manifest.toml",
                                             "file:///hostile/work/other.toml",
                                             "file:///hostile/work/never.jl",
                                             "untitled:never"};

// Serves a single run: `run` moves `out_` away, while the ids, the version and `live_` would carry
// on from where they stood.
class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  HostileStream run(uint32_t messages) {
    open_all();
    // Counts calls of `one`, not frames: a framing fault writes the fault and a frame after it,
    // and a reopening writes four frames.
    for (out_.messages = 0; out_.messages < messages; ++out_.messages) one();
    // A didClose drawn in the loop may have hit the Julia document; without this second round
    // `julia_uri` could name a closed one.
    open_all();
    out_.julia_uri = JULIA_URI;
    return std::move(out_);
  }

 private:
  // Uniform over 0 to below - 1. `below` must not be 0, because the subtraction would wrap and
  // allow the full 32-bit range, far outside any table.
  uint32_t pick(uint32_t below) { return std::uniform_int_distribution<uint32_t>(0, below - 1)(random_); }
  bool coin() { return pick(2) == 0; }

  uint32_t coordinate() {
    switch (pick(4)) {
      case 0: return MAX_U32;
      case 1: return MAX_U32 - pick(3);
      // Even numbers over the full range: the largest draw, 2147483647, doubles to 4294967294 and
      // still fits in 32 bits.
      case 2: return pick(1u << 31) * 2;
      default: return pick(4);
    }
  }
  json position() { return {{"line", coordinate()}, {"character", coordinate()}}; }
  // Both ends are drawn independently, so the end may lie before the start.
  json range() { return {{"start", position()}, {"end", position()}}; }
  const char* uri() { return URIS[pick(URIS.size())]; }
  json item() { return {{"name", "f"}, {"kind", 12}, {"uri", uri()}, {"range", range()}, {"selectionRange", range()}}; }

  void raw(const std::string& bytes) { out_.bytes += bytes; }
  void framed(const json& body) { raw(lsp_frame(body.dump())); }
  void notify(const char* method, json params) {
    framed({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }
  void request(const char* method, json params) {
    // Number and text ids share one counter, so 100 may be followed by "h101" and no id comes
    // twice. The sets hold the dumped form, in which a text id keeps its quotes.
    json id = coin() ? json(next_id_) : json("h" + std::to_string(next_id_));
    ++next_id_;
    out_.request_ids.insert(id.dump());
    live_.push_back(id);
    // Must come before the frame is built, which moves `params` away. Null is left out here: it is
    // no scalar for this set, though it is still sent as "params": null.
    if (!params.is_structured() && !params.is_null()) out_.scalar_params_ids.insert(id.dump());
    framed({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
  }

  // A method that is not served, or one that is no text (answered -32600,
  // with the request's id all the same).
  void unknown_method() {
    switch (pick(3)) {
      case 0: request("textDocument/unknown", json::object()); break;
      case 1: request("$/unknownRequest", json::object()); break;
      default: {
        // The "m" prefix keeps these ids apart from those of `request`. They are not added to
        // `live_`, so `cancel` does not pick them.
        json id = "m" + std::to_string(next_id_++);
        out_.request_ids.insert(id.dump());
        const std::array<json, 3> methods = {json(5), json(nullptr), json::array({"textDocument/hover"})};
        framed({{"jsonrpc", "2.0"}, {"id", id}, {"method", methods[pick(methods.size())]}, {"params", json::object()}});
      }
    }
  }

  void open(const char* uri, const std::string& text) {
    // One version counter serves all documents, so a reopened document gets a higher version than
    // it had before. The TOML texts are sent with the language id "julia" too.
    notify("textDocument/didOpen",
           {{"textDocument", {{"uri", uri}, {"languageId", "julia"}, {"version", ++version_}, {"text", text}}}});
  }
  void open_all() {
    open(URIS[0], "module M\nf(x) = x + 1\nimport Foo\nend\n");
    open(URIS[1], "name = \"M\"\n[deps]\nFoo = \"7876af07-990d-54b4-ab0e-23690620f79a\"\n");
    open(URIS[2], "[[deps.Foo]]\npath = \"../foo\"\n");
    open(URIS[3], "x = 1\n");
  }

  // The well-formed parameters of a method, positions anywhere.
  json good_params(const char* method) {
    std::string m = method;
    json doc = {{"textDocument", {{"uri", uri()}}}};
    if (m == "workspace/symbol") return {{"query", "f"}};
    if (m == "workspace/willRenameFiles")
      return {{"files", {{{"oldUri", uri()}, {"newUri", "file:///hostile/work/b.jl"}}}}};
    if (m.starts_with("callHierarchy/") || m.starts_with("typeHierarchy/")) return {{"item", item()}};
    if (m == "completionItem/resolve")
      return {{"label", "f"}, {"data", coin() ? json({{"module_path", {"Base"}}, {"name", "f"}}) : json(7)}};
    // `update` returns nothing, so the comma operator runs it first and then yields `doc`.
    if (m == "textDocument/diagnostic") return doc.update({{"previousResultId", "x"}}), doc;
    if (m == "textDocument/rename") doc["newName"] = coin() ? "g" : "1bad";
    if (m == "textDocument/references") doc["context"] = {{"includeDeclaration", coin()}};
    if (m == "textDocument/selectionRange") doc["positions"] = {position(), position()};
    if (m == "textDocument/semanticTokens/full/delta") doc["previousResultId"] = "r";
    if (m == "textDocument/codeAction")
      doc["context"] = {{"diagnostics", json::array()}, {"only", coin() ? json({"refactor"}) : json({"quickfix"})}};
    // The missing first letter lets one test match both "formatting" and "rangeFormatting".
    if (m.ends_with("ormatting")) doc["options"] = {{"tabSize", 4}, {"insertSpaces", true}};
    // Three methods take a range. The else branch gives a position to what remains, such as hover
    // or rename, after leaving out the methods that work on a whole document or have their own
    // fields.
    if (m == "textDocument/rangeFormatting" || m == "textDocument/codeAction" || m == "textDocument/inlayHint")
      doc["range"] = range();
    else if (m != "textDocument/documentSymbol" && m != "textDocument/foldingRange" &&
             m != "textDocument/documentLink" && m != "textDocument/formatting" &&
             !m.starts_with("textDocument/semantic") && m != "textDocument/selectionRange")
      doc["position"] = position();
    return doc;
  }

  json wrong_params() {
    const std::array<json, 9> wrongs = {
        json(),
        json::array(),
        json("x"),
        json(3),
        json::object(),
        json{{"textDocument", {{"uri", 5}}}},
        json{{"textDocument", {{"uri", "no scheme"}}}, {"position", {{"line", -1}, {"character", 0}}}},
        json{{"textDocument", {{"uri", "file:///a%zz"}}}, {"range", "r"}},
        json{
            {"item", {{"name", 1}}}, {"label", json::array()}, {"position", {{"line", 4294967296}, {"character", 0}}}}};
    return wrongs[pick(wrongs.size())];
  }

  std::string junk() {
    std::string bytes(pick(40), '\0');
    for (char& c : bytes) c = static_cast<char>(pick(256));
    return bytes;
  }

  void framing_fault() {
    switch (pick(6)) {
      case 0: raw(junk()); break;
      case 1: raw("Content-Length: x\r\n\r\n"); break;
      case 2: raw("Content-Length: -3\r\n\r\nabc"); break;
      case 3: raw("Content-Type: text/plain\r\n\r\n"); break;
      case 4: raw("Content-Length: 4294967296\r\n\r\n"); break;
      default: raw("garbage header line\r\n\r\n"); break;
    }
    // A frame that ends the fault, so the next message is read whole.
    raw(lsp_frame("{}"));
  }

  void bad_body() {
    // The frame length is right, so the fault lies in the body alone. The table is built in full
    // on each call, so `junk` uses up random draws even when another body is picked; making it
    // lazy would change the stream of a given seed.
    const std::array<std::string, 8> bodies = {"{",        "[1,2", "nul", "\"unterminated", "{\"jsonrpc\":\"2.0\",}",
                                               "\xff\xfe", "",     junk()};
    raw(lsp_frame(bodies[pick(bodies.size())]));
  }

  // These bodies parse as JSON but hold no method. No id is recorded, as none of them carries one.
  void non_message() {
    const std::array<json, 6> bodies = {json::array(),
                                        json(1),
                                        json("text"),
                                        json(nullptr),
                                        json{{"jsonrpc", "2.0"}},
                                        json{{"jsonrpc", "2.0"}, {"result", 1}}};
    framed(bodies[pick(bodies.size())]);
  }

  // A fraction, a boolean, an object, an array and null in place of an id. They stay out of
  // `request_ids`, so the rule of one response per recorded id does not cover them.
  void invalid_id() {
    const std::array<json, 5> ids = {json(1.5), json(true), json::object(), json::array(), json(nullptr)};
    framed({{"jsonrpc", "2.0"},
            {"id", ids[pick(ids.size())]},
            {"method", "textDocument/hover"},
            {"params", json::object()}});
  }

  void cancel() {
    // The emptiness test also guards `pick` against 0. Invented ids start at 1000000000, far above
    // a counter that starts at 100. `live_` is not pruned, so the same id can be cancelled twice.
    json id = (coin() || live_.empty()) ? json(1000000000 + pick(1000)) : live_[pick(live_.size())];
    notify("$/cancelRequest", {{"id", id}});
  }

  void document_notification() {
    const char* target = coin() ? URIS[4 + pick(2)] : uri();
    switch (pick(5)) {
      case 0:
        notify("textDocument/didChange", {{"textDocument", {{"uri", target}, {"version", ++version_}}},
                                          {"contentChanges", {{{"range", range()}, {"text", "x"}}}}});
        break;
      case 1:
        // Version 0 is lower than any version the counter hands out, and the change has no range,
        // so it offers a whole new text.
        notify("textDocument/didChange",
               {{"textDocument", {{"uri", target}, {"version", 0}}}, {"contentChanges", {{{"text", "f(x) = 2\n"}}}}});
        break;
      case 2: notify("textDocument/didClose", {{"textDocument", {{"uri", target}}}}); break;
      case 3: notify("textDocument/didSave", {{"textDocument", {{"uri", target}}}}); break;
      default: open_all(); break;
    }
  }

  void one() {
    // Cases 0 to 7 have one chance in ten each; 8 and 9 both fall to the default, which gives
    // well-formed requests two in ten.
    switch (pick(10)) {
      case 0: framing_fault(); break;
      case 1: bad_body(); break;
      case 2: non_message(); break;
      case 3: invalid_id(); break;
      case 4: unknown_method(); break;
      case 5: request(METHODS[pick(METHODS.size())], wrong_params()); break;
      case 6: cancel(); break;
      case 7: document_notification(); break;
      default: {
        const char* method = METHODS[pick(METHODS.size())];
        request(method, good_params(method));
      }
    }
  }

  // The engine gives the same numbers everywhere for a seed, but std::uniform_int_distribution is
  // left to the standard library, so streams may differ between libraries.
  std::mt19937 random_;
  HostileStream out_;
  std::vector<json> live_;
  int64_t next_id_ = 100;
  int32_t version_ = 0;
};

}  // namespace

// The length counts bytes, not characters, as the protocol asks: "{}" becomes "Content-Length: 2",
// an empty line and the two bytes.
std::string lsp_frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

HostileStream hostile_stream(uint32_t seed, uint32_t messages) { return Generator(seed).run(messages); }

}  // namespace quelm::testing
