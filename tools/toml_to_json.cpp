// Reads a TOML file (or standard input) and prints it as the tagged JSON of
// the public TOML conformance suite, so the reader can be checked against the
// suite's own runner. On a TOML error it prints the rendered error on
// standard error and exits with status 1.
//
//   build/toml_to_json FILE
//   build/toml_to_json < FILE

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "toml/parser.hpp"
#include "toml/tagged_json.hpp"

namespace {

bool read_all(const char* path, std::string& out) {
  if (path == nullptr || std::string_view(path) == "-") {
    std::ostringstream buffer;
    buffer << std::cin.rdbuf();
    out = buffer.str();
    return !std::cin.bad();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: toml_to_json [FILE]\n";
    return 2;
  }
  const char* path = argc == 2 ? argv[1] : nullptr;
  std::string text;
  if (!read_all(path, text)) {
    std::cerr << "failed to read " << (path ? path : "standard input") << "\n";
    return 2;
  }
  auto document = quelm::toml::parse_document(text);
  if (!document) {
    std::cerr << quelm::toml::render_error(text, document.error()) << "\n";
    return 1;
  }
  std::cout << quelm::toml::to_tagged_json(*document) << "\n";
  return 0;
}
