// The figures a benchmark reports of its rounds: the fastest and the median.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

inline double minimum(std::vector<double> v) {
  return *std::min_element(v.begin(), v.end());
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
