// A movement's line laid out from the record's bytes prints what MovementLine's print
// items print from the decoded record, on the printer and on the screen, for the records
// a file may hold: never-written fields, any byte, invoice numbers and quantities at the
// edges of their columns, and a record cut short at the end of a damaged file.
#include "eom/movement_lines.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/printer.h"
#include "model/file_reader.h"
#include "print_lines.h"
#include "support/harness.h"

namespace {

struct Case {
  const char* name;
  std::function<void(MovementRecord&)> change;  // of a usual record
};

MovementRecord Usual() {
  MovementRecord r;
  r.toLocation = "AB";
  r.fromLocation = "CD";
  r.invoiceNumber = 5001;
  r.stockNumber = FieldText("12345-A", 14);
  r.description = FieldText("HAMMER, CLAW, 16 OZ", 35);
  r.quantity = 12;
  r.invoiceDate = "03-15-26";
  return r;
}

// Zero bytes among the bytes next to zero that a test for zero eight bytes at a time
// could take for it (1, 0x7F, 0x80, 0xFF), in turn from `shift`: five values against
// eight bytes a word, so that each falls at every place of a word over the cases.
std::string NearZero(size_t n, size_t shift) {
  static const char values[] = {'\x01', '\x80', '\xFF', '\0', '\x7F'};
  std::string s;
  for (size_t k = 0; k < n; ++k) s += values[(k + shift) % 5];
  return s;
}

void FillNearZero(MovementRecord& r, size_t shift) {
  r.toLocation = NearZero(2, shift);
  r.fromLocation = NearZero(2, shift + 2);
  r.stockNumber = NearZero(14, shift);
  r.description = NearZero(35, shift + 1);
  r.invoiceDate = NearZero(8, shift + 3);
}

const Case Cases[] = {
    {"a usual record", [](MovementRecord&) {}},
    {"never written", [](MovementRecord& r) { r = MovementRecord{}; }},
    {"zero bytes inside every field",
     [](MovementRecord& r) {
       r.toLocation[1] = '\0';
       r.fromLocation[0] = '\0';
       r.stockNumber[0] = r.stockNumber[7] = r.stockNumber[13] = '\0';
       r.description[3] = r.description[14] = r.description[15] = '\0';
       r.invoiceDate[7] = '\0';
     }},
    {"every other byte, high bit and control bytes included",
     [](MovementRecord& r) {
       r.toLocation = AnyBytes(2, 0);
       r.fromLocation = AnyBytes(2, 126);
       r.stockNumber = AnyBytes(14, 7);
       r.description = AnyBytes(35, 120);
       r.invoiceDate = AnyBytes(8, 248);
     }},
    {"zero bytes among bytes next to zero", [](MovementRecord& r) { FillNearZero(r, 0); }},
    {"the same one place on", [](MovementRecord& r) { FillNearZero(r, 1); }},
    {"two places on", [](MovementRecord& r) { FillNearZero(r, 2); }},
    {"three places on", [](MovementRecord& r) { FillNearZero(r, 3); }},
    {"four places on", [](MovementRecord& r) { FillNearZero(r, 4); }},
    {"line ends and form feeds in the text",
     [](MovementRecord& r) { r.description = FieldText("A\r\nB\fC", 35); }},
    {"a nine-digit invoice number, the widest before the stock number",
     [](MovementRecord& r) { r.invoiceNumber = 999999999; }},
    {"a negative one as wide", [](MovementRecord& r) { r.invoiceNumber = -999999999; }},
    {"a ten-digit one, which pushes the stock number to the next line",
     [](MovementRecord& r) { r.invoiceNumber = 1000000000; }},
    {"the lowest invoice number", [](MovementRecord& r) { r.invoiceNumber = INT32_MIN; }},
    {"the highest", [](MovementRecord& r) { r.invoiceNumber = INT32_MAX; }},
    {"zero invoice and quantity",
     [](MovementRecord& r) {
       r.invoiceNumber = 0;
       r.quantity = 0;
     }},
    {"figures either side of four digits",
     [](MovementRecord& r) {
       r.invoiceNumber = 9999;
       r.quantity = -9999;
     }},
    {"and past them",
     [](MovementRecord& r) {
       r.invoiceNumber = -10000;
       r.quantity = 10000;
     }},
    {"a negative invoice number of one digit", [](MovementRecord& r) { r.invoiceNumber = -7; }},
    {"the lowest quantity", [](MovementRecord& r) { r.quantity = INT16_MIN; }},
    {"the highest quantity", [](MovementRecord& r) { r.quantity = INT16_MAX; }},
};

std::vector<uint8_t> BytesOf(const Case& c) {
  MovementRecord r = Usual();
  c.change(r);
  return Encoded(r);
}

// At column 1, as the list prints them, after a line already begun, and after one that
// filled column 80 (the next character wraps).
const std::string Before[] = {"", "xy", std::string(80, 'x')};

TEST(MovementLines, PrintWhatTheItemsPrint) {
  for (const Case& c : Cases) {
    const std::vector<uint8_t> bytes = BytesOf(c);
    for (const std::string& before : Before) {
      const std::string general = PrintedInJob([&](Printer& prn) {
        prn.Text(before);
        MovementLine(prn, MovementRecord::decode(bytes.data()));
        MovementLine(prn, MovementRecord::decode(bytes.data()));
      });
      const std::string fromBytes = PrintedInJob([&](Printer& prn) {
        prn.Text(before);
        MovementLineOf(prn, bytes.data());
        MovementLineOf(prn, bytes.data());
      });
      EXPECT_EQ(fromBytes, general) << c.name << " after " << before.size() << " characters";
    }
  }
}

TEST(MovementLines, ShowOnTheScreenWhatTheItemsShow) {
  for (const Case& c : Cases) {
    const std::vector<uint8_t> bytes = BytesOf(c);
    for (const std::string& before : Before) {
      ScriptedTerminal t1, t2;
      Console general(t1), fromBytes(t2);
      for (Console* con : {&general, &fromBytes}) {
        con->Color(15, 1);
        con->Cls();
        con->At(23, 1).Text(before);
      }
      MovementLine(general, MovementRecord::decode(bytes.data()));
      MovementLineOf(fromBytes, bytes.data());
      for (int row = 1; row <= ScreenRows; ++row)
        EXPECT_EQ(fromBytes.RowText(row), general.RowText(row)) << c.name << ", row " << row;
      EXPECT_EQ(fromBytes.CursorRow(), general.CursorRow()) << c.name;
      EXPECT_EQ(fromBytes.Column(), general.Column()) << c.name;
    }
  }
}

// A file's records as DataFile would read them: a record cut short at the end counts
// when more than half of it is there, its missing bytes zero.
TEST(MovementLines, RecordsOfAFileAreTheDecodedRecords) {
  std::vector<uint8_t> file;
  for (const Case& c : Cases) {
    const std::vector<uint8_t> bytes = BytesOf(c);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  const size_t whole = file.size();
  for (size_t size : {size_t{0}, size_t{35}, size_t{36}, size_t{70}, size_t{71}, size_t{71 * 3 + 35},
                      size_t{71 * 3 + 36}, whole - 1, whole}) {
    const std::vector<uint8_t> bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    const std::vector<MovementRecord> decoded = DecodeRecords<MovementRecord>(bytes);
    const MovementRecords records(bytes);
    ASSERT_EQ(records.size(), decoded.size()) << size << " bytes";
    EXPECT_EQ(records.empty(), decoded.empty()) << size << " bytes";
    for (size_t k = 0; k < records.size(); ++k)
      EXPECT_EQ(MovementRecord::decode(records[k]), decoded[k]) << size << " bytes, record " << k;
  }
}

}  // namespace
