#pragma once
// The 95th percentile of each run's times over `rounds` rounds in which the
// runs take turns, one after another: a change of the machine's load meets
// all of them alike.

#include <algorithm>
#include <chrono>
#include <vector>

namespace quelm::bench {

template <class... Runs>
std::vector<double> p95s_in_turns(int rounds, Runs&&... runs) {
  std::vector<std::vector<double>> times(sizeof...(Runs));
  for (int round = 0; round < rounds; ++round) {
    size_t i = 0;
    auto time = [&](auto& run) {
      auto start = std::chrono::steady_clock::now();
      run();
      times[i++].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    (time(runs), ...);
  }
  std::vector<double> p95;
  for (std::vector<double>& list : times) {
    std::sort(list.begin(), list.end());
    p95.push_back(list[list.size() * 95 / 100]);
  }
  return p95;
}

}  // namespace quelm::bench
