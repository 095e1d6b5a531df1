#pragma once
// Values that a road hands over to live until the process ends. Releasing a
// large syntax tree walks all of it, which costs a good part of a parse, and
// the process is about to end anyway. What is kept stays reachable from a
// static, so leak checkers count it as in use.

#include <utility>
#include <vector>

namespace quelm::cli {

// Keeps `value`, never to be destroyed.
template <class T>
void keep_until_exit(T value) {
  static auto* kept = new std::vector<T>();
  kept->push_back(std::move(value));
}

}  // namespace quelm::cli
