#include "core/wide_sort.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Keys as the re-sort makes them: text bytes from the top, the key's place at the bottom.
std::vector<WideKey> Keys(size_t n, int alphabet, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<WideKey> keys(n);
  for (size_t i = 0; i < n; ++i) {
    WideKey k = 0;
    for (int byte = 0; byte < 14; ++byte) k = k << 8 | static_cast<WideKey>('0' + random() % alphabet);
    keys[i] = k << 16 | i;
  }
  return keys;
}

TEST(WideSort, GivesStdSortsOrder) {
  struct Case {
    size_t n;
    int alphabet;  // 1: every key begins alike, so there is one run
  };
  for (const Case c : {Case{0, 10}, Case{1, 10}, Case{2, 1}, Case{2184, 1}, Case{2184, 3}, Case{2184, 200},
                       Case{65536, 40}}) {
    std::vector<WideKey> keys = Keys(c.n, c.alphabet, static_cast<uint32_t>(c.n + c.alphabet));
    std::vector<WideKey> expected = keys;
    std::sort(expected.begin(), expected.end());
    SortWideKeys(keys);
    EXPECT_EQ(keys, expected) << "n " << c.n << ", alphabet " << c.alphabet;
  }
  // Top bytes at both ends of their range.
  std::vector<WideKey> edges = {~WideKey{0}, WideKey{1}, WideKey{0}, ~WideKey{0} - 1, WideKey{1} << 120};
  std::vector<WideKey> expected = edges;
  std::sort(expected.begin(), expected.end());
  SortWideKeys(edges);
  EXPECT_EQ(edges, expected);
}

}  // namespace
