/*
 * Checks the CSV export from end to end: the fixture builds a data folder, ExportCsv reads it and
 * writes stock.csv and movements.csv to a second folder, and the result is parsed back into rows
 * and compared. The call returns success or failure and puts a sentence into the message either
 * way, so the tests compare that as well. For refusals they also look at what is left on disk,
 * since a failed export may neither leave a partial file nor touch what was there.
 */
#include "app/export_csv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "core/storage.h"
#include "support/harness.h"

namespace {

// RFC 4180 rows back into fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // Inside quotes, commas and line ends are data; a doubled quote stands for one quote and a
  // single one closes the field. The doubled one has to be tested first, or its first half would
  // close the field.
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      ++i;
    } else {
      field += c;
    }
  }
  // Text left over here means a last row without its line end, which would otherwise be dropped
  // unnoticed.
  EXPECT_TRUE(row.empty() && field.empty()) << "every row ends with CR LF";
  return rows;
}

// Maps each file name to its bytes, so comparing two snapshots shows a file that was added,
// removed or changed.
std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files[e.path().filename().string()] = ReadFileBytes(e.path().string());
  return files;
}

MovementRecord Move(const std::string& from, const std::string& to, int32_t invoice, const std::string& stock,
                    const std::string& description, int16_t quantity) {
  MovementRecord r;
  r.fromLocation = from;
  r.toLocation = to;
  r.invoiceNumber = invoice;
  r.stockNumber = FieldText(stock, 14);
  r.description = FieldText(description, 35);
  r.quantity = quantity;
  r.invoiceDate = "03-15-26";
  return r;
}

// The data holds the awkward cases: characters beyond ASCII, a comma and quotes in a description,
// a stored total that disagrees with its parts, and a store line without a price. Source and
// target are separate folders, so each can be checked for stray files.
class ExportCsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.Store(1, "AB", "Caf\x82 du Nord").Store(2, "CD", "Harbour Store");
    // The stored total of 99 is not what the export shows: it works out 10 + 5 - 3 = 12. The line
    // in store 2 has price 0 and yields no row.
    fixture.Item(1, "A100", "Bolt, hex \"M8\"", "HW", "ACM", 3.25)
        .Line(1, 1,
              {.price = 19.99f,
               .begin = 10,
               .in = 5,
               .out = 3,
               .total = 99,
               .counted = 11,
               .sold = 1,
               .ytd = 7})
        .Line(1, 2, {.price = 0, .begin = 4});
    fixture.Item(2, "B200", "Cr\x8ame br\x96l\x82", "FD", "", 0.125).Line(2, 2, {.price = 2.5f, .begin = 3});
    fixture.Item(3, "0", "DELETED");
    fixture.Put("ABMVMNT.DT2", 1, Move("AB", "CD", 1001, "A100", "Bolt, hex \"M8\"", 5));
    fixture.Put("CDMVMNT.DT2", 1, Move("AB", "CD", 1001, "A100", "Bolt, hex \"M8\"", 5));
    fixture.Movement(1, Move("CD", "AB", -7, "B200", "Cr\x8ame br\x96l\x82", -2));
  }

  std::vector<std::vector<std::string>> Csv(const std::string& name) {
    auto b = ReadFileBytes(out.File(name));
    return ParseCsv(std::string(b.begin(), b.end()));
  }

  TempDir data, out;
  Fixture fixture{data.path()};
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(ExportCsvTest, StockRowsForEveryPricedStoreLine) {
  auto before = Snapshot(data.path());
  std::string message;
  ASSERT_TRUE(ExportCsv(data.path(), out.path(), message)) << message;
  EXPECT_EQ(message,
            "Wrote " + out.path() + "/stock.csv (2 rows) and " + out.path() + "/movements.csv (3 rows)");
  // The values rest on the computed total: 12 x 3.25 = 39.00 at cost and 12 x 19.99 = 239.88 at
  // retail, with 11 x 3.25 = 35.75 for the count. For the second item 3 x 0.125 = 0.375 rounds to
  // 0.38, while the cost itself keeps its third decimal. The single byte 0x82 in the store name
  // comes out as é.
  EXPECT_EQ(
      Csv("stock.csv"),
      (Rows{{"stock number", "description", "category", "manufacturer", "cost", "store line", "store",
             "store name", "retail price", "beginning", "in", "out", "total", "counted", "sold this month",
             "sold year to date", "value at cost", "counted value at cost", "value at retail"},
            {"A100", "Bolt, hex \"M8\"", "HW", "ACM", "3.25", "1", "AB", "Café du Nord", "19.99", "10", "5",
             "3", "12", "11", "1", "7", "39.00", "35.75", "239.88"},
            {"B200", "Crème brûlé", "FD", "", "0.125", "2", "CD", "Harbour Store", "2.50", "3", "0", "0", "3",
             "0", "0", "0", "0.38", "0.00", "7.50"}}));
  // The parser undoes the quoting, so the raw bytes are checked too: inner quotes are doubled, and
  // a plain field such as HW goes unquoted.
  auto raw = ReadFileBytes(out.File("stock.csv"));
  std::string text(raw.begin(), raw.end());
  EXPECT_NE(text.find("\r\nA100,\"Bolt, hex \"\"M8\"\"\",HW,"), std::string::npos) << text;

  // The same transfer stands in both stores' files and appears twice; each row names its file and
  // record number.
  EXPECT_EQ(Csv("movements.csv"),
            (Rows{{"file", "record", "from", "to", "invoice number", "stock number", "description",
                   "quantity", "date"},
                  {"ABMVMNT.DT2", "1", "AB", "CD", "1001", "A100", "Bolt, hex \"M8\"", "5", "03-15-26"},
                  {"CDMVMNT.DT2", "1", "AB", "CD", "1001", "A100", "Bolt, hex \"M8\"", "5", "03-15-26"},
                  {"MOVEMENT.DT2", "1", "CD", "AB", "-7", "B200", "Crème brûlé", "-2", "03-15-26"}}));

  EXPECT_EQ(Snapshot(data.path()), before) << "no data file created or changed";
  EXPECT_FALSE(FileExists(data.File("CATCD.DT2")));
}

TEST_F(ExportCsvTest, AFailureNamesItAndLeavesNoHalfFile) {
  std::string message;
  EXPECT_FALSE(ExportCsv(data.path(), data.File("ST-2.DT1"), message)) << "the target is a file";
  EXPECT_EQ(message, "A part of the path is not a directory writing " + data.File("ST-2.DT1") + "/stock.csv");
  TempDir empty;
  EXPECT_FALSE(ExportCsv(empty.path(), out.path(), message));
  EXPECT_EQ(message, "no inventory data files in " + empty.path());
  EXPECT_FALSE(FileExists(out.File("stock.csv")));
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
  // A crash left an operation to finish: the figures are not whole until a start has.
  WriteFileBytes(data.File("INVENTRY.JNL"), Hex("49 4E 56 4A"));
  EXPECT_FALSE(ExportCsv(data.path(), out.path(), message));
  EXPECT_EQ(message,
            "An interrupted operation is waiting in INVENTRY.JNL: start the program once to finish it, then "
            "export");
  EXPECT_FALSE(FileExists(out.File("stock.csv")));
}

// Read through the storage seam: something there that is not a readable file is named,
// and nothing is written.
TEST_F(ExportCsvTest, ADataFileThatCannotBeReadIsNamed) {
  // The name still exists, but as a directory, so the export has to report it rather than treat
  // the file as missing.
  std::filesystem::remove(data.File("STRINF.DT2"));
  std::filesystem::create_directory(data.File("STRINF.DT2"));
  std::string message;
  EXPECT_FALSE(ExportCsv(data.path(), out.path(), message));
  EXPECT_EQ(message, "A directory stands in the place of the file reading STRINF.DT2");
  EXPECT_FALSE(FileExists(out.File("stock.csv")));
}

// A cell a spreadsheet would run as a formula is text with an apostrophe in front;
// figures stay plain numbers; money has two decimals and a cost all it needs.
TEST(ExportCsvCells, FormulasAreNeutralisedAndMoneyHasTwoDecimals) {
  TempDir data, out;
  Fixture f(data.path());
  f.Store(1, "=1", "@SUM(A1) STORE").Store(2, "AB", "'quoted");
  struct Case {
    const char* number;
    const char* description;
    double cost;
    float price;
    int16_t begin, counted;
    std::vector<std::string> cells;  // number, description, cost, price, value, counted value, retail value
  };
  // The values use the beginning quantity, since nothing came in or went out: 3 x 195 = 585.00, -2
  // x 0.1 = -0.20. A half rounds up, so 0.125 shows as 0.13, and 1.005 shows as 1.01 although its
  // binary form lies slightly below the half. The stock number -5 is text and gets the apostrophe;
  // the quantity -2 does not.
  const std::vector<Case> cases = {
      {"+1+CMD",
       "=HYPERLINK(\"x\")",
       40,
       195.0f,
       3,
       2,
       {"'+1+CMD", "'=HYPERLINK(\"x\")", "40.00", "195.00", "120.00", "80.00", "585.00"}},
      {"-5", "@here", 0.1, 91.5f, -2, 0, {"'-5", "'@here", "0.10", "91.50", "-0.20", "0.00", "-183.00"}},
      {"A1", "plain", 1.005, 0.125f, 1, 1, {"A1", "plain", "1.005", "0.13", "1.01", "1.01", "0.13"}},
      {"A2", "", 12.5, 420.0f, 0, 0, {"A2", "", "12.50", "420.00", "0.00", "0.00", "0.00"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    int m = static_cast<int>(i) + 1;
    f.Item(m, c.number, c.description, "", "", c.cost)
        .Line(m, 1, {.price = c.price, .begin = c.begin, .counted = c.counted});
  }
  // A second store line for the first item, in the store whose name already starts with an
  // apostrophe. It adds one row right after the first.
  f.Line(1, 2, {.price = 1, .begin = 1});
  f.Movement(1, Move("=1", "AB", -7, "+1+CMD", "@cmd", -2));
  std::string message;
  ASSERT_TRUE(ExportCsv(data.path(), out.path(), message)) << message;
  auto raw = ReadFileBytes(out.File("stock.csv"));
  auto rows = ParseCsv(std::string(raw.begin(), raw.end()));
  ASSERT_EQ(rows.size(), cases.size() + 2);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Row 0 is the header and row 2 is the first item's line in the second store, so case 0 is in
    // row 1 and case 1 in row 3.
    const auto& r = rows[i + 1 + (i > 0 ? 1 : 0)];
    EXPECT_EQ((std::vector<std::string>{r[0], r[1], r[4], r[8], r[16], r[17], r[18]}), cases[i].cells)
        << cases[i].number;
    EXPECT_EQ(r[6], "'=1");
    EXPECT_EQ(r[7], "'@SUM(A1) STORE");
    EXPECT_EQ(r[9], std::to_string(cases[i].begin)) << "a negative figure stays a number";
  }
  EXPECT_EQ(rows[2][7], "''quoted") << "one apostrophe more, which the import takes off";
  raw = ReadFileBytes(out.File("movements.csv"));
  rows = ParseCsv(std::string(raw.begin(), raw.end()));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"MOVEMENT.DT2", "1", "'=1", "AB", "-7", "'+1+CMD", "'@cmd",
                                               "-2", "03-15-26"}));
}

// Links and odd files planted in the target folder: refused with a line, nothing written
// through them or outside, and what stood there is still there as it was.
TEST_F(ExportCsvTest, NothingIsWrittenThroughWhatIsPlantedInTheTarget) {
  TempDir outside;
  const std::vector<uint8_t> precious = Hex("50 52 45 43 49 4F 55 53");
  WriteFileBytes(outside.File("precious"), precious);
  struct Case {
    const char* planted;
    const char* target;  // in `outside`, or "" for a directory in its place
    const char* refused;
  };
  // Both side files and both final names are tried. Writing through a link to the existing file
  // would change it, and writing through the dangling link would create a file outside the target.
  const std::vector<Case> cases = {
      {"stock.csv.part", "precious", "stock.csv.part"},
      {"movements.csv.part", "dangling", "movements.csv.part"},
      {"stock.csv", "precious", "stock.csv"},
      {"movements.csv", "dangling", "movements.csv"},
      {"stock.csv", "", "stock.csv"},
  };
  for (const Case& c : cases) {
    TempDir target;
    std::string planted = target.File(c.planted);
    if (*c.target)
      std::filesystem::create_symlink(outside.File(c.target), planted);
    else
      std::filesystem::create_directory(planted);
    std::string message;
    EXPECT_FALSE(ExportCsv(data.path(), target.path(), message)) << c.planted;
    EXPECT_EQ(message,
              target.File(c.refused) + " is not a regular file: the export does not write through it");
    EXPECT_EQ(ReadFileBytes(outside.File("precious")), precious) << c.planted;
    EXPECT_FALSE(std::filesystem::exists(outside.File("dangling"))) << c.planted;
    // A planted link must still be a link and not have been replaced; in the directory case the
    // target is empty and the expected answer is false.
    EXPECT_EQ(std::filesystem::is_symlink(planted), *c.target != 0) << c.planted;
    // Even when the refusal concerns the movements file, no side file of the stock list may stay
    // behind; only the link planted under that name is excepted.
    EXPECT_FALSE(std::filesystem::exists(target.File("stock.csv.part")) &&
                 !std::filesystem::is_symlink(target.File("stock.csv.part")));
  }
  // A side file an earlier export left behind is a regular file: it is replaced.
  WriteFileBytes(out.File("stock.csv.part"), precious);
  std::string message;
  EXPECT_TRUE(ExportCsv(data.path(), out.path(), message)) << message;
  EXPECT_FALSE(FileExists(out.File("stock.csv.part")));
}

// A writer at work: the export reads nothing it could catch half-way, says so and
// writes nothing.
TEST_F(ExportCsvTest, ARunningWriterIsWaitedForNotRead) {
  WriterLock running;
  std::string message;
  // The lock is taken by this same process, which is why the message below carries our own process
  // number; the export refuses all the same.
  ASSERT_TRUE(running.Take(PosixStorage(), data.path(), "03-15-2026 10:00", message)) << message;
  EXPECT_FALSE(ExportCsv(data.path(), out.path(), message));
  EXPECT_EQ(message, "the data files are in use by process " + std::to_string(::getpid()) +
                         " since 03-15-2026 10:00: export when it has finished");
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

}  // namespace
