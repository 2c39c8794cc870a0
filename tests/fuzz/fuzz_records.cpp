// Every record type read from any bytes writes back the same bytes, and a text stored
// in a field reads back as the field rule made it.
#include <cstring>
#include <string>

#include "core/records.h"
#include "fuzz_support.h"

namespace {

template <class R>
void RoundTrip(const uint8_t* data, size_t size) {
  if (size < R::Length) return;
  R r = R::decode(data);
  uint8_t out[R::Length];
  r.encode(out);
  Expect(std::memcmp(out, data, R::Length) == 0);
  Expect(R::decode(out) == r || r != r);  // a NaN field is unequal even to itself
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RoundTrip<StockIndexEntry>(data, size);
  RoundTrip<StockMasterRecord>(data, size);
  RoundTrip<StoreStockRecord>(data, size);
  RoundTrip<StoreInfoRecord>(data, size);
  RoundTrip<MovementRecord>(data, size);
  RoundTrip<CategoryCodeRecord>(data, size);
  RoundTrip<ManufacturerCodeRecord>(data, size);

  // Typed text into a field and back.
  std::string text(reinterpret_cast<const char*>(data), size);
  StockMasterRecord m;
  m.stockNumber = text;
  m.description = text;
  uint8_t bytes[StockMasterRecord::Length];
  m.encode(bytes);
  StockMasterRecord back = StockMasterRecord::decode(bytes);
  Expect(back.stockNumber == FieldText(text, 14));
  Expect(back.description == FieldText(text, 35));
  Expect(UpperCase(text).size() == text.size());
  Expect(TrimRight(text).size() <= text.size());
  return 0;
}
