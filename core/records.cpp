/*
 * Converts between the fixed-length byte records of the data files and the structs that hold them,
 * and provides the text trimming, padding and capitalising that go with them. Each decode reads
 * fields at fixed offsets through the rec helpers, and the matching encode writes the same
 * offsets, so the two must change together. Nothing here keeps state or checks a buffer's size:
 * the caller supplies at least Length bytes.
 */
#include "core/records.h"

#include <cstring>

namespace rec {

// The unsigned copy makes the shift work on plain bits for negative values too: -2 becomes 0xFFFE
// and is stored as FE FF.
void put16(uint8_t* p, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

// Shifting fixes the byte order whatever the machine's own order is: 0x12345678 is stored as 78 56
// 34 12.
static void putU32(uint8_t* p, uint32_t u) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t get32(const uint8_t* p) { return static_cast<int32_t>(getU32(p)); }
void put32(uint8_t* p, int32_t v) { putU32(p, static_cast<uint32_t>(v)); }

// The bit pattern is stored unrounded. memcpy is used because reading a float through an integer
// pointer is undefined in C++.
void putSingle(uint8_t* p, float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  putU32(p, u);
}

// The low half goes first, which is the order getDouble joins them in.
void putDouble(uint8_t* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  putU32(p, static_cast<uint32_t>(u));
  putU32(p + 4, static_cast<uint32_t>(u >> 32));
}

// The explicit width keeps zero bytes in the string instead of ending it at the first one.
std::string getText(const uint8_t* p, size_t width) {
  return std::string(reinterpret_cast<const char*>(p), width);
}

// Exactly `width` bytes are written, so no old byte of the field survives. An empty text therefore
// stores spaces, not zero bytes.
void putText(uint8_t* p, size_t width, std::string_view text) {
  for (size_t i = 0; i < width; ++i) p[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

}  // namespace rec

// As many characters are replaced as are put in, so the result keeps its width: for width 3,
// "ABCDE" gives "ABC" and "A" gives "A" with two spaces.
std::string FieldText(std::string_view text, size_t width) {
  std::string out(width, ' ');
  out.replace(0, std::min(width, text.size()), text.substr(0, width));
  return out;
}

// Empty or all-space text gives an empty view. Zero bytes are not trimmed, so a blank record's
// field does not come out empty here.
std::string_view TrimmedRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string TrimRight(std::string_view text) { return std::string(TrimmedRight(text)); }

// The length 2 is needed because the set contains a zero byte, which would otherwise end the
// literal after the space.
std::string TrimRightSpacesAndZeros(std::string_view text) {
  size_t end = text.find_last_not_of(std::string_view(" \0", 2));
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

using namespace rec;

// The braces fill the members in declaration order. Swapping the two strings in the struct would
// still compile but would mix up the fields.
StockIndexEntry StockIndexEntry::decode(const uint8_t* b) {
  // Made from the fields at once: the index is decoded whole at every load and re-sort.
  return {getText(b + 0, 14), get16(b + 14), getText(b + 16, 2)};
}

void StockIndexEntry::encode(uint8_t* b) const {
  putText(b + 0, 14, stockNumber);
  put16(b + 14, masterRecord);
  putText(b + 16, 2, categoryCode);
}

StockMasterRecord StockMasterRecord::decode(const uint8_t* b) {
  StockMasterRecord r;
  r.stockNumber = getText(b + 0, 14);
  r.description = getText(b + 14, 35);
  r.costPrice = getDouble(b + 49);
  r.manufacturerCode = getText(b + 57, 4);
  r.categoryCode = getText(b + 61, 4);
  // Reserved bytes are copied raw so that encode can put them back unchanged.
  std::memcpy(r.reservedNumbers.data(), b + 65, 10);
  r.reservedText1 = getText(b + 75, 10);
  r.reservedText2 = getText(b + 85, 8);
  return r;
}

void StockMasterRecord::encode(uint8_t* b) const {
  putText(b + 0, 14, stockNumber);
  putText(b + 14, 35, description);
  putDouble(b + 49, costPrice);
  putText(b + 57, 4, manufacturerCode);
  putText(b + 61, 4, categoryCode);
  std::memcpy(b + 65, reservedNumbers.data(), 10);
  putText(b + 75, 10, reservedText1);
  putText(b + 85, 8, reservedText2);
}

StoreStockRecord StoreStockRecord::decode(const uint8_t* b) {
  StoreStockRecord r;
  std::memcpy(r.reserved.data(), b + 0, 2);
  r.retailPrice = getSingle(b + 2);
  r.beginInventory = get16(b + 6);
  r.quantityIn = get16(b + 8);
  r.quantityOut = get16(b + 10);
  r.totalInventory = get16(b + 12);
  r.countedQuantity = get16(b + 14);
  r.soldThisMonth = get16(b + 16);
  r.soldYearToDate = get16(b + 18);
  // This field is 15 wide, against 14 in the index and master records, so a 14-character number
  // encoded here gains a trailing space; trim before comparing.
  r.stockNumber = getText(b + 20, 15);
  return r;
}

void StoreStockRecord::encode(uint8_t* b) const {
  std::memcpy(b + 0, reserved.data(), 2);
  putSingle(b + 2, retailPrice);
  put16(b + 6, beginInventory);
  put16(b + 8, quantityIn);
  put16(b + 10, quantityOut);
  put16(b + 12, totalInventory);
  put16(b + 14, countedQuantity);
  put16(b + 16, soldThisMonth);
  put16(b + 18, soldYearToDate);
  putText(b + 20, 15, stockNumber);
}

StoreInfoRecord StoreInfoRecord::decode(const uint8_t* b) {
  StoreInfoRecord r;
  r.abbreviation = getText(b + 0, 2);
  r.name = getText(b + 2, 25);
  r.address1 = getText(b + 27, 20);
  r.address2 = getText(b + 47, 20);
  r.address3 = getText(b + 67, 20);
  r.address4 = getText(b + 87, 20);
  r.currentMonth = getText(b + 107, 10);
  std::memcpy(r.reserved.data(), b + 117, 30);
  return r;
}

void StoreInfoRecord::encode(uint8_t* b) const {
  putText(b + 0, 2, abbreviation);
  putText(b + 2, 25, name);
  putText(b + 27, 20, address1);
  putText(b + 47, 20, address2);
  putText(b + 67, 20, address3);
  putText(b + 87, 20, address4);
  putText(b + 107, 10, currentMonth);
  std::memcpy(b + 117, reserved.data(), 30);
}

MovementRecord MovementRecord::decode(const uint8_t* b) {
  MovementRecord r;
  r.toLocation = getText(b + 0, 2);
  r.fromLocation = getText(b + 2, 2);
  r.invoiceNumber = get32(b + 4);
  r.stockNumber = getText(b + 8, 14);
  r.description = getText(b + 22, 35);
  r.quantity = get16(b + 57);
  std::memcpy(r.reserved.data(), b + 59, 4);
  r.invoiceDate = getText(b + 63, 8);
  return r;
}

void MovementRecord::encode(uint8_t* b) const {
  putText(b + 0, 2, toLocation);
  putText(b + 2, 2, fromLocation);
  put32(b + 4, invoiceNumber);
  putText(b + 8, 14, stockNumber);
  putText(b + 22, 35, description);
  put16(b + 57, quantity);
  std::memcpy(b + 59, reserved.data(), 4);
  putText(b + 63, 8, invoiceDate);
}

CategoryCodeRecord CategoryCodeRecord::decode(const uint8_t* b) {
  CategoryCodeRecord r;
  r.code = getText(b + 0, 2);
  r.description = getText(b + 2, 25);
  return r;
}

void CategoryCodeRecord::encode(uint8_t* b) const {
  putText(b + 0, 2, code);
  putText(b + 2, 25, description);
}

ManufacturerCodeRecord ManufacturerCodeRecord::decode(const uint8_t* b) {
  ManufacturerCodeRecord r;
  // The code is 3 wide here but 4 in StockMasterRecord, so padding must be trimmed before the two
  // are compared.
  r.code = getText(b + 0, 3);
  r.description = getText(b + 3, 25);
  return r;
}

void ManufacturerCodeRecord::encode(uint8_t* b) const {
  putText(b + 0, 3, code);
  putText(b + 3, 25, description);
}

// Each sum is the last field's offset plus its width. The numbers are separate from those in
// decode and encode, so a layout change must update both.
static_assert(StockIndexEntry::Length == 14 + 2 + 2);
static_assert(StockMasterRecord::Length == 85 + 8);
static_assert(StoreStockRecord::Length == 20 + 15);
static_assert(StoreInfoRecord::Length == 117 + 30);
static_assert(MovementRecord::Length == 63 + 8);
static_assert(CategoryCodeRecord::Length == 2 + 25);
static_assert(ManufacturerCodeRecord::Length == 3 + 25);
