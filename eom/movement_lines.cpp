#include "eom/movement_lines.h"

#include <algorithm>
#include <cstring>

#include "core/datafile.h"
#include "core/print_line.h"

namespace {

// The fields' places in a movement record (the table above MovementRecord).
constexpr size_t ToAt = 0, FromAt = 2, InvoiceAt = 4, StockNumberAt = 8, DescriptionAt = 22, QuantityAt = 57,
                 DateAt = 63;

// The columns of the line (from 1) and the widths printed there.
constexpr int FromColumn = 4, ToColumn = 10, InvoiceColumn = 15, StockNumberColumn = 26,
              DescriptionColumn = 41, QuantityColumn = 61, DateColumn = 71;
constexpr size_t LocationWidth = 2, StockNumberWidth = 14, DescriptionWidth = 15, DateWidth = 8;
constexpr size_t LineLength = DateColumn - 1 + DateWidth;

constexpr char Blanks[80 + 1] =
    "                                                                                ";

// Eight bytes of a text field with every zero byte made a space (a field never written
// holds zero bytes, printed as spaces): per byte, the high bit of ((b & 0x7F) + 0x7F) | b
// is clear only for zero, and 0x80 >> 2 is a space. Done on the bytes as they are
// loaded, before they are stored into the line.
uint64_t Shown8(const uint8_t* p) {
  constexpr uint64_t Lows = 0x7F7F7F7F7F7F7F7FULL, Highs = 0x8080808080808080ULL;
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w | (~(((w & Lows) + Lows) | w) & Highs) >> 2;
}

// A field of 8 to 16 bytes from the record into the line at `column`, as two words
// that overlap where the width is less than 16.
void Put(char* line, int column, const uint8_t* field, size_t width) {
  const uint64_t first = Shown8(field), last = Shown8(field + width - 8);
  std::memcpy(line + column - 1, &first, 8);
  std::memcpy(line + column - 1 + width - 8, &last, 8);
}

// A two-byte field.
void Put2(char* line, int column, const uint8_t* field) {
  const auto shown = [](uint8_t c) { return static_cast<char>(c == 0 ? ' ' : c); };
  line[column - 1] = shown(field[0]);
  line[column] = shown(field[1]);
}

// A number print item at `at`, its length: below 10000 as the word of the table, whose
// blanks after the item fall where the line has blanks already.
size_t NumberAt(char* at, long value) {
  if (ColumnLine::WordsInOrder && value > -10000 && value < 10000) {
    const uint64_t word = ColumnLine::NumberWord(value);
    std::memcpy(at, &word, 8);
    // The sign's place, the digits, the space.
    return numfmt_detail::DigitCount(static_cast<unsigned long long>(value < 0 ? -value : value)) + 2;
  }
  return NumberItemInto(at, value);
}

// The line's LineLength characters into `line` (room for 80), true when they stand for
// the items: when the invoice number leaves room for the stock number. The widest
// quantity item (" -32768 ") ends before the date's column.
bool LaidOut(char* line, const uint8_t* record) {
  static_assert(LineLength <= 80 && sizeof Blanks - 1 == 80);
  std::memcpy(line, Blanks, 80);
  const size_t invoice =
      NumberAt(line + InvoiceColumn - 1, static_cast<long>(rec::get32(record + InvoiceAt)));
  if (InvoiceColumn + static_cast<int>(invoice) > StockNumberColumn) return false;
  NumberAt(line + QuantityColumn - 1, static_cast<long>(rec::get16(record + QuantityAt)));
  Put2(line, FromColumn, record + FromAt);
  Put2(line, ToColumn, record + ToAt);
  Put(line, StockNumberColumn, record + StockNumberAt, StockNumberWidth);
  Put(line, DescriptionColumn, record + DescriptionAt, DescriptionWidth);
  Put(line, DateColumn, record + DateAt, DateWidth);
  return true;
}

// Room for the line, and for a number item too wide for its place.
constexpr size_t RoomForLine = 80 + NumberRoom;

}  // namespace

void MovementLine(PrintTarget& target, const MovementRecord& r) {
  PrintLineOf(target, [&](auto& out) {
    out.Tab(FromColumn).Field(r.fromLocation, LocationWidth);
    out.Tab(ToColumn).Field(r.toLocation, LocationWidth);
    out.Tab(InvoiceColumn).Number(static_cast<long>(r.invoiceNumber));
    out.Tab(StockNumberColumn).Field(r.stockNumber, StockNumberWidth);
    out.Tab(DescriptionColumn).Field(r.description, DescriptionWidth);
    out.Tab(QuantityColumn).Number(static_cast<long>(r.quantity));
    out.Tab(DateColumn).Field(r.invoiceDate, DateWidth).LineEnd();
  });
}

void MovementLineOf(PrintTarget& out, const uint8_t* record) {
  char line[RoomForLine];
  if (out.Column() == 1 && LaidOut(line, record)) {
    out.Text(std::string_view(line, LineLength)).LineEnd();
    return;
  }
  MovementLine(out, MovementRecord::decode(record));
}

void MovementLineOf(Printer& out, const uint8_t* record) {
  if (char* line = out.LineRoom(RoomForLine); line && LaidOut(line, record)) {
    out.LineWritten(LineLength);
    return;
  }
  MovementLine(out, MovementRecord::decode(record));
}

MovementRecords::MovementRecords(const std::vector<uint8_t>& bytes) : bytes_(bytes.data()) {
  count_ = static_cast<size_t>(RecordCountFor(static_cast<long long>(bytes.size()), MovementRecord::Length));
  whole_ = std::min(count_, bytes.size() / MovementRecord::Length);
  if (count_ > whole_) {
    const size_t from = whole_ * MovementRecord::Length;
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), last_);
  }
}
