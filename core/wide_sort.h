// Sorting 128-bit numbers that all differ, as the re-sort's keys do (each carries its
// place in its low bits): first into runs by the top byte, in one counting pass, then
// each run sorted alone. Numbers that all differ have one order only, so the result is
// std::sort's; the runs cut the comparisons, as stock numbers begin with a few characters.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

using WideKey = unsigned __int128;

inline void SortWideKeys(std::vector<WideKey>& keys) {
  constexpr int Shift = 120;
  std::array<size_t, 257> starts{};
  for (const WideKey k : keys) ++starts[static_cast<size_t>(k >> Shift) + 1];
  // One run holding everything is sorted where it is.
  if (std::any_of(starts.begin() + 1, starts.end(), [&](size_t n) { return n == keys.size(); })) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  std::vector<WideKey> runs(keys.size());
  std::array<size_t, 256> next{};
  std::copy(starts.begin(), starts.end() - 1, next.begin());
  for (const WideKey k : keys) runs[next[static_cast<size_t>(k >> Shift)]++] = k;
  for (size_t b = 0; b < 256; ++b)
    std::sort(runs.begin() + static_cast<std::ptrdiff_t>(starts[b]),
              runs.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]));
  keys.swap(runs);
}
