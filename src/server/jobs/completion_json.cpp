#include "server/jobs/completion_json.hpp"

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "protocol/json_text.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using protocol::append_json_number;
using protocol::append_json_string;

// Most items fit: label, kind and detail of a name, or the few more
// members of an escape.
constexpr size_t BYTES_PER_ITEM = 160;

void append_position(std::string& out, const protocol::LspPosition& position) {
  out += R"({"character":)";
  append_json_number(out, position.character);
  out += R"(,"line":)";
  append_json_number(out, position.line);
  out += '}';
}

void append_text_edit(std::string& out, const protocol::TextEdit& edit) {
  out += R"({"newText":)";
  append_json_string(out, edit.new_text);
  out += R"(,"range":{"end":)";
  append_position(out, edit.range.end);
  out += R"(,"start":)";
  append_position(out, edit.range.start);
  out += "}}";
}

void append_resolve_data(std::string& out, const ResolveData& data) {
  out += R"({"module_path":[)";
  for (size_t i = 0; i < data.module_path.size(); ++i) {
    if (i > 0) out += ',';
    append_json_string(out, data.module_path[i]);
  }
  out += R"(],"name":)";
  append_json_string(out, data.name);
  out += '}';
}

// The "sortText" member of each item in turn: its place in the answer,
// zero-padded to one width, so that clients that order items by it keep
// the server's order. The digits are counted up in place, one append per
// item.
class SortTexts {
 public:
  explicit SortTexts(size_t count) {
    size_t width = 1;
    for (size_t last = count > 0 ? count - 1 : 0; last >= 10; last /= 10) ++width;
    text_.append(width, '0');
    text_ += '"';
  }

  void append_next(std::string& out) {
    out += text_;
    for (size_t at = text_.size() - 2; at >= PREFIX.size(); --at) {
      if (text_[at] != '9') {
        ++text_[at];
        return;
      }
      text_[at] = '0';
    }
  }

 private:
  static constexpr std::string_view PREFIX = R"(,"sortText":")";
  std::string text_{PREFIX};
};

// The members in sorted order, as JSON objects write them.
void append_item(std::string& out, const CompletionItem& item, SortTexts& sort_texts) {
  out += '{';
  if (item.data) {
    out += R"("data":)";
    append_resolve_data(out, *item.data);
    out += ',';
  }
  if (item.detail) {
    out += R"("detail":)";
    append_json_string(out, *item.detail);
    out += ',';
  }
  if (item.documentation) {
    out += R"("documentation":{"kind":"markdown","value":)";
    append_json_string(out, *item.documentation);
    out += "},";
  }
  if (item.filter_text) {
    out += R"("filterText":)";
    append_json_string(out, *item.filter_text);
    out += ',';
  }
  out += R"("kind":)";
  append_json_number(out, static_cast<int>(item.kind));
  out += R"(,"label":)";
  append_json_string(out, item.label);
  sort_texts.append_next(out);
  if (item.text_edit) {
    out += R"(,"textEdit":)";
    append_text_edit(out, *item.text_edit);
  }
  out += '}';
}

}  // namespace

std::string completion_items_text(std::span<const CompletionItem> items) {
  std::string out;
  out.reserve(2 + items.size() * BYTES_PER_ITEM);
  out += '[';
  SortTexts sort_texts(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    append_item(out, items[i], sort_texts);
  }
  out += ']';
  return out;
}

}  // namespace quelm::server
