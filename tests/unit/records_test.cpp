/*
 * Checks the byte layout of the stock records by encoding them and comparing the result with
 * literal bytes. One group sets single fields and looks at their offsets; another passes raw
 * buffers through decode and then Encoded and expects the same bytes back. No files are touched,
 * and the tests share only the Slice helper.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

// Nothing is bounds-checked: from + n must not exceed b.size().
std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t from, size_t n) {
  return std::vector<uint8_t>(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
}

TEST(Records, FieldsLandAtTheirOffsetsLittleEndian) {
  StoreStockRecord s;
  s.retailPrice = 12.50f;
  s.beginInventory = -2;
  auto sb = Encoded(s);
  // 12.50 as a four-byte float is 0x41480000, so its low byte comes first; -2 in two bytes is
  // 0xFFFE.
  EXPECT_EQ(Slice(sb, 2, 4), Hex("00 00 48 41"));
  EXPECT_EQ(Slice(sb, 6, 2), Hex("FE FF"));

  StockMasterRecord m;
  m.costPrice = 3.25;
  auto mb = Encoded(m);
  EXPECT_EQ(Slice(mb, 49, 8), Hex("00 00 00 00 00 00 0A 40"));

  MovementRecord mv;
  mv.invoiceNumber = 1001;
  mv.toLocation = "SO";
  mv.fromLocation = "NO";
  auto vb = Encoded(mv);
  // Stops the test on a wrong length, before the slices below index into the buffer.
  ASSERT_EQ(vb.size(), 71u);
  EXPECT_EQ(Slice(vb, 4, 4), Hex("E9 03 00 00"));
  EXPECT_EQ(std::string(vb.begin(), vb.begin() + 4), "SONO");
}

TEST(Records, TextFieldRuleCutsOrFillsWithSpaces) {
  struct Case {
    std::string typed;
    std::string stored;
  };
  // The field is 14 bytes wide: 17 letters lose the last three, "7" gains 13 spaces, and empty
  // text becomes all spaces.
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMN"},
      {"7", "7             "},
      {"", "              "},
  };
  for (const Case& c : cases) {
    StockMasterRecord m;
    m.stockNumber = c.typed;
    auto b = Encoded(m);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 14), c.stored) << "typed: " << c.typed;
  }
}

// Zero bytes must not turn into the spaces that assigning empty text gives.
TEST(Records, BlankRecordKeepsZeroBytesThroughDecodeAndEncode) {
  struct Check {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Check checks[] = {
      {"index", Encoded(StockIndexEntry::decode(std::vector<uint8_t>(18).data()))},
      {"master", Encoded(StockMasterRecord::decode(std::vector<uint8_t>(93).data()))},
      {"store", Encoded(StoreStockRecord::decode(std::vector<uint8_t>(35).data()))},
      {"location", Encoded(StoreInfoRecord::decode(std::vector<uint8_t>(147).data()))},
      {"movement", Encoded(MovementRecord::decode(std::vector<uint8_t>(71).data()))},
      {"category", Encoded(CategoryCodeRecord::decode(std::vector<uint8_t>(27).data()))},
      {"manufacturer", Encoded(ManufacturerCodeRecord::decode(std::vector<uint8_t>(28).data()))},
  };
  for (const Check& c : checks) EXPECT_EQ(c.bytes, std::vector<uint8_t>(c.bytes.size())) << c.name;
}

TEST(Records, EveryByteSurvivesDecodeAndEncode) {
  // Reserved fields and odd text bytes come back as they were read.
  auto pattern = [](size_t n) {
    std::vector<uint8_t> b(n);
    // As 37 is odd, no value repeats within 256 bytes, so even in the longest record, 147 bytes, a
    // shifted or swapped byte shows up.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + 11);
    return b;
  };
  // decode gets a pointer without a length, so n must be the record's full size.
  auto round = [&](auto decode, size_t n) {
    auto b = pattern(n);
    return Encoded(decode(b.data())) == b;
  };
  EXPECT_TRUE(round(StockIndexEntry::decode, 18));
  EXPECT_TRUE(round(StockMasterRecord::decode, 93));
  EXPECT_TRUE(round(StoreStockRecord::decode, 35));
  EXPECT_TRUE(round(StoreInfoRecord::decode, 147));
  EXPECT_TRUE(round(MovementRecord::decode, 71));
  EXPECT_TRUE(round(CategoryCodeRecord::decode, 27));
  EXPECT_TRUE(round(ManufacturerCodeRecord::decode, 28));
}

}  // namespace
