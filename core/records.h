// The seven record types of the data files, to the byte.
//
// Text fields are held as std::string. decode() gives every byte of the field as stored
// (a blank record's zero bytes stay zero bytes, distinct from spaces); encode() stores a
// text by the field rule: cut to the width, or filled with spaces on the right. So a
// field read from a file is written back byte for byte, and a field set from typed text
// needs no padding by the caller.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rec {

// Little-endian access; nothing else touches record bytes. The readers are inline: a
// report reads a few fields of every record without decoding the rest.
inline int16_t get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void put16(uint8_t* p, int16_t v);
inline uint32_t getU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t get32(const uint8_t* p);
void put32(uint8_t* p, int32_t v);
inline float getSingle(const uint8_t* p) {
  const uint32_t u = getU32(p);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
void putSingle(uint8_t* p, float v);
inline double getDouble(const uint8_t* p) {
  const uint64_t u = uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32;
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}
void putDouble(uint8_t* p, double v);
std::string getText(const uint8_t* p, size_t width);
// Field rule: first `width` characters, or the text filled with spaces to `width`.
void putText(uint8_t* p, size_t width, std::string_view text);

}  // namespace rec

// The field rule as a value: what a text(n) field holds after storing `text`.
std::string FieldText(std::string_view text, size_t width);
// A text with trailing spaces removed (the comparisons of the index and the lookups).
std::string TrimRight(std::string_view text);
// The same without a copy: a view into `text`.
std::string_view TrimmedRight(std::string_view text);
// Trailing spaces and zero bytes removed.
std::string TrimRightSpacesAndZeros(std::string_view text);
// Letters a to z made capitals, every other byte kept: how stock numbers, codes and
// location abbreviations are taken when typed.
std::string UpperCase(std::string_view text);

// st-1.DT1
// | off | width | type     | field        |
// |   0 |    14 | text(14) | stockNumber  |
// |  14 |     2 | int16    | masterRecord |
// |  16 |     2 | text(2)  | categoryCode |
struct StockIndexEntry {
  static constexpr size_t Length = 18;
  std::string stockNumber = std::string(14, '\0');
  int16_t masterRecord = 0;
  std::string categoryCode = std::string(2, '\0');

  static StockIndexEntry decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
  bool operator==(const StockIndexEntry&) const = default;
};

// ST-2.DT1
// | off | width | type      | field            |
// |   0 |    14 | text(14)  | stockNumber      |
// |  14 |    35 | text(35)  | description      |
// |  49 |     8 | double    | costPrice        |
// |  57 |     4 | text(4)   | manufacturerCode |
// |  61 |     4 | text(4)   | categoryCode     |
// |  65 |    10 | reserved  | reservedNumbers  |
// |  75 |    10 | text(10)  | reservedText1    |
// |  85 |     8 | text(8)   | reservedText2    |
struct StockMasterRecord {
  static constexpr size_t Length = 93;
  std::string stockNumber = std::string(14, '\0');
  std::string description = std::string(35, '\0');
  double costPrice = 0;
  std::string manufacturerCode = std::string(4, '\0');
  std::string categoryCode = std::string(4, '\0');
  std::array<uint8_t, 10> reservedNumbers{};
  std::string reservedText1 = std::string(10, '\0');
  std::string reservedText2 = std::string(8, '\0');

  static StockMasterRecord decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
  bool operator==(const StockMasterRecord&) const = default;
};

// STORE-3.DT1: record (master record - 1) * 15 + store line
// | off | width | type      | field           |
// |   0 |     2 | reserved  | reserved        |
// |   2 |     4 | single    | retailPrice     |
// |   6 |     2 | int16     | beginInventory  |
// |   8 |     2 | int16     | quantityIn      |
// |  10 |     2 | int16     | quantityOut     |
// |  12 |     2 | int16     | totalInventory  |
// |  14 |     2 | int16     | countedQuantity |
// |  16 |     2 | int16     | soldThisMonth   |
// |  18 |     2 | int16     | soldYearToDate  |
// |  20 |    15 | text(15)  | stockNumber     |
struct StoreStockRecord {
  static constexpr size_t Length = 35;
  std::array<uint8_t, 2> reserved{};
  float retailPrice = 0;
  int16_t beginInventory = 0;
  int16_t quantityIn = 0;
  int16_t quantityOut = 0;
  int16_t totalInventory = 0;
  int16_t countedQuantity = 0;
  int16_t soldThisMonth = 0;
  int16_t soldYearToDate = 0;
  std::string stockNumber = std::string(15, '\0');

  static StoreStockRecord decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
  bool operator==(const StoreStockRecord&) const = default;
};

// STRINF.DT2: record k is store line k
// | off | width | type      | field        |
// |   0 |     2 | text(2)   | abbreviation |
// |   2 |    25 | text(25)  | name         |
// |  27 |    20 | text(20)  | address1     |
// |  47 |    20 | text(20)  | address2     |
// |  67 |    20 | text(20)  | address3     |
// |  87 |    20 | text(20)  | address4     |
// | 107 |    10 | text(10)  | currentMonth |
// | 117 |    30 | reserved  | reserved     |
struct StoreInfoRecord {
  static constexpr size_t Length = 147;
  std::string abbreviation = std::string(2, '\0');
  std::string name = std::string(25, '\0');
  std::string address1 = std::string(20, '\0');
  std::string address2 = std::string(20, '\0');
  std::string address3 = std::string(20, '\0');
  std::string address4 = std::string(20, '\0');
  std::string currentMonth = std::string(10, '\0');
  std::array<uint8_t, 30> reserved{};

  static StoreInfoRecord decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
  bool operator==(const StoreInfoRecord&) const = default;
};

// MOVEMENT.DT2 and the per-store movement invoice files. TO comes before FROM.
// | off | width | type      | field         |
// |   0 |     2 | text(2)   | toLocation    |
// |   2 |     2 | text(2)   | fromLocation  |
// |   4 |     4 | int32     | invoiceNumber |
// |   8 |    14 | text(14)  | stockNumber   |
// |  22 |    35 | text(35)  | description   |
// |  57 |     2 | int16     | quantity      |
// |  59 |     4 | reserved  | reserved      |
// |  63 |     8 | text(8)   | invoiceDate   |
struct MovementRecord {
  static constexpr size_t Length = 71;
  std::string toLocation = std::string(2, '\0');
  std::string fromLocation = std::string(2, '\0');
  int32_t invoiceNumber = 0;
  std::string stockNumber = std::string(14, '\0');
  std::string description = std::string(35, '\0');
  int16_t quantity = 0;
  std::array<uint8_t, 4> reserved{};
  std::string invoiceDate = std::string(8, '\0');

  static MovementRecord decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
  bool operator==(const MovementRecord&) const = default;
};

// CATCD.DT2
// | off | width | type      | field       |
// |   0 |     2 | text(2)   | code        |
// |   2 |    25 | text(25)  | description |
struct CategoryCodeRecord {
  static constexpr size_t Length = 27;
  static constexpr size_t CodeWidth = 2;
  std::string code = std::string(CodeWidth, '\0');
  std::string description = std::string(25, '\0');

  static CategoryCodeRecord decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
  bool operator==(const CategoryCodeRecord&) const = default;
};

// MANCD.DT2
// | off | width | type      | field       |
// |   0 |     3 | text(3)   | code        |
// |   3 |    25 | text(25)  | description |
struct ManufacturerCodeRecord {
  static constexpr size_t Length = 28;
  static constexpr size_t CodeWidth = 3;
  std::string code = std::string(CodeWidth, '\0');
  std::string description = std::string(25, '\0');

  static ManufacturerCodeRecord decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
  bool operator==(const ManufacturerCodeRecord&) const = default;
};
