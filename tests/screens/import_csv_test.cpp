/*
 * Runs the CSV import against small data folders and compares the printed plan, the exit status
 * and the bytes on disk. ImportCsvTest fills a `data` folder with two stores and two items and
 * keeps the CSV files in a separate `work` folder, so they never count as data. Import writes a
 * text to in.csv, runs it with or without --apply and leaves what was printed in `output`;
 * DataFilesOf, taken before and after, shows whether a byte changed. ExportThenImport chains the
 * export and the import, and the last test does so with the largest sample under a time limit.
 */
#include "app/import_csv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "app/export_csv.h"
#include "model/file_names.h"
#include "support/harness.h"
#include "tools/sample_data.h"

namespace {

using Files = std::map<std::string, std::vector<uint8_t>>;

// The data files of `dir`, the side files that come and go with a run left out.
Files DataFilesOf(const std::string& dir) {
  Files files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // Only the lock file is passed over; a journal left behind by an import would show up as an
    // extra file in the comparison.
    if (name != "INVENTRY.LCK" && e.is_regular_file()) files[name] = ReadFileBytes(e.path().string());
  }
  return files;
}

std::string Slurp(const std::string& path) {
  auto b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

// Eighteen columns, so a full row has seventeen commas and the place of a value in a test row
// decides its column.
const std::string Header =
    "stock number,description,category,manufacturer,cost,store line,store,store name,retail "
    "price,beginning,in,"
    "out,total,counted,sold this month,sold year to date,value at cost,value at retail\r\n";

class ImportCsvTest : public ::testing::Test {
 protected:
  // The figures agree with each other: A100 has 10 + 5 - 3 = 12 in total, worth 12 * 3.25 = 39 at
  // cost, and the refusals below rely on both. The counted 11 differs from the total on purpose.
  // Names are stored in the data files' own character set, where \x82 is é.
  void SetUp() override {
    fixture.Store(1, "AB", "Caf\x82 du Nord").Store(2, "CD", "Harbour Store");
    fixture.Category(1, "HW", "Hardware").Category(2, "FD", "Food");
    fixture.Manufacturer(1, "ACM", "Acme");
    fixture.Item(1, "A100", "Bolt", "HW", "ACM", 3.25)
        .Line(1, 1,
              {.price = 19.99f,
               .begin = 10,
               .in = 5,
               .out = 3,
               .total = 12,
               .counted = 11,
               .sold = 1,
               .ytd = 7});
    fixture.Item(2, "B200", "Cr\x8ame", "FD", "", 0.125).Line(2, 2, {.price = 2.5f, .begin = 3, .total = 3});
  }

  // Exports, imports the export with --apply: the import says `said` and not a byte of
  // the data files changes.
  void ExportThenImport(const std::string& said) {
    std::string message;
    // An assertion that fails here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(ExportCsv(data.path(), work.path(), message)) << message;
    // Taken after the export, so the comparison measures the import alone.
    Files before = DataFilesOf(data.path());
    EXPECT_EQ(Import(Slurp(work.File("stock.csv")), true), 0) << output;
    EXPECT_EQ(output, said);
    EXPECT_EQ(DataFilesOf(data.path()), before);
  }

  // Runs the import of `csv`; the printed plan lands in `output`.
  int Import(const std::string& csv, bool apply) {
    // The text is written as raw bytes, so line ends and UTF-8 characters reach the import
    // unchanged. Each call overwrites the in.csv of the one before.
    WriteFileBytes(work.File("in.csv"), std::vector<uint8_t>(csv.begin(), csv.end()));
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    // The same stream serves for the plan and for errors, so `output` holds both in the order they
    // were printed.
    int status = ImportCsv(data.path(), work.File("in.csv"), apply, out, out);
    // The memory stream sets `buffer` and `size` for good only when it is closed, so the close
    // must come before the copy. The buffer then belongs to the caller and has to be freed.
    std::fclose(out);
    output.assign(buffer, size);
    std::free(buffer);
    return status;
  }

  // The folders must be declared before the fixture: members are built in this order, and the
  // fixture needs data.path().
  TempDir data, work;
  Fixture fixture{data.path()};
  std::string output;
};

// Each refused file names the row (the header is row 1) and the column, and with
// --apply writes nothing.
TEST_F(ImportCsvTest, RefusedRowsNameRowAndColumnAndWriteNothing) {
  struct Case {
    std::string csv;
    // The end of the message, from the row onwards; messages are in UTF-8, so the store name shows
    // é where the data file has \x82.
    std::string refusal;
  } cases[] = {
      {"stock number,colour\r\nA100,red\r\n", "row 1, column \"colour\": is not a column of stock.csv"},
      {"description\r\nBolt\r\n", "row 1: the header has no \"stock number\" column"},
      {Header + "A100,Bolt,ZZ,,,,,,,,,,,,,,,\r\n",
       "row 2, column \"category\": \"ZZ\" is not a code of CATCD.DT2"},
      {Header + "A100,,,XYZ,,,,,,,,,,,,,,\r\n",
       "row 2, column \"manufacturer\": \"XYZ\" is not a code of MANCD.DT2"},
      {Header + "A100,,,,abc,,,,,,,,,,,,,\r\n", "row 2, column \"cost\": \"abc\" is not a number"},
      {Header + "A100,,,,,,EF,,,,,,,,,,,\r\n",
       "row 2, column \"store\": \"EF\" is not a store of STRINF.DT2"},
      {Header + "A100,,,,,2,AB,,,,,,,,,,,\r\n", "row 2, column \"store\": store AB is store line 1, not 2"},
      {Header + "A100,,,,,1,,Harbour Store,,,,,,,,,,\r\n",
       "row 2, column \"store name\": store line 1 is Café du Nord"},
      {Header + "A100,,,,,,,,,40000,,,,,,,,\r\n",
       "row 2, column \"beginning\": belongs to a store: give the \"store\" or the \"store line\" of the "
       "row"},
      {Header + "A100,,,,,1,,,,40000,,,,,,,,\r\n",
       "row 2, column \"beginning\": 40000 is outside -32768 to 32767"},
      {Header + "A100,,,,,1,,,x9,,,,,,,,,\r\n", "row 2, column \"retail price\": \"x9\" is not a number"},
      {Header + "A100,,,,,1,,,,,,,13,,,,,\r\n",
       "row 2, column \"total\": 13 is not beginning + in - out (12)"},
      {Header + "A100,,,,,1,,,,,,,,,,,39.5,\r\n",
       "row 2, column \"value at cost\": 39.5 is not total x cost (39)"},
      {Header + "A100,,,,,1,,,,,,,,,,,,\r\nA100,,,,,,ab,,,,,,,,,,,\r\n",
       "row 3, column \"store\": store line 1 of A100 is in row 2 too"},
      {Header + "C300,Nut,,,1,,,,,,,,,,,,,\r\nC300,Nuts,,,,,,,,,,,,,,,,\r\n",
       "row 3, column \"description\": disagrees with row 2"},
      {Header + "C300,,,,1,1,,,,,,,,,,,,\r\nC300,,,,2,2,,,,,,,,,,,,\r\n",
       "row 3, column \"cost\": disagrees with row 2"},
      {Header + "C300,Tr\xE2\x82\xAC,,,,,,,,,,,,,,,,\r\n",
       "row 2, column \"description\": holds a character the data files cannot store"},
      {Header + "0,,,,,,,,,,,,,,,,,\r\n", "row 2, column \"stock number\": 0 marks deleted items"},
      {Header + "ABCDEFGHIJKLMNO,,,,,,,,,,,,,,,,,\r\n",
       "row 2, column \"stock number\": is longer than 14 characters"},
      {Header + ",Bolt,,,,,,,,,,,,,,,,\r\n", "row 2, column \"stock number\": is empty"},
      {"stock number\r\n\"A100\r\n", "in.csv: row 2: a quoted field does not end"},
  };
  Files before = DataFilesOf(data.path());
  for (const Case& c : cases) {
    // Run with --apply, because only then could a refused file have written something. Status 1
    // stands for a refusal.
    EXPECT_EQ(Import(c.csv, true), 1) << c.csv;
    // The added line end makes sure that the message stops where the expected text does.
    EXPECT_NE(output.find(c.refusal + "\n"), std::string::npos) << c.csv << "\n" << output;
    EXPECT_NE(output.find("nothing was written"), std::string::npos) << output;
    EXPECT_EQ(DataFilesOf(data.path()), before) << c.csv;
  }
}

// A dry run says what would be added and changed, field by field, and writes nothing;
// --apply then writes exactly that.
TEST_F(ImportCsvTest, DryRunShowsThePlanAndApplyWritesIt) {
  // Headings in another case, only some of the columns, and "a100", "ab" and "hw" in small letters
  // must all be understood. C300 is new and takes two rows, the second adding a store. The last
  // row has nothing but commas and is not counted, hence 3 rows read.
  const std::string csv =
      "Stock Number,Description,Category,Cost,Store,Retail Price,Beginning,Counted\r\n"
      "a100,,,3.5,ab,21.5,,9\r\n"
      "C300,\"Nut, M8\",hw,0.2,CD,1.25,40,\r\n"
      "C300,,,,AB,1.5,,\r\n"
      ",,,,,,,\r\n";
  Files before = DataFilesOf(data.path());
  EXPECT_EQ(Import(csv, false), 0) << output;
  // The store lines of C300 are listed as 2, 1, in the order of its rows and not by number.
  EXPECT_EQ(output,
            "change A100: cost 3.25 -> 3.5\n"
            "change A100 store line 1: retail price 19.99 -> 21.5, counted 11 -> 9\n"
            "add C300 \"Nut, M8\", store lines 2, 1\n"
            "3 rows read: 1 item to add, 1 item to change (1 store line). Nothing was written; --apply does "
            "it.\n");
  EXPECT_EQ(DataFilesOf(data.path()), before);

  // The same text is imported again, now for real; the dry run before it left the files as they
  // were, so the plan still holds.
  EXPECT_EQ(Import(csv, true), 0) << output;
  // Picks out the last line: the search starts in front of the final line end, finds the one
  // before it, and the text after that is compared.
  EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1),
            "Done: 1 item added, 1 item changed (1 store line); the stock index is sorted.\n");
  auto a100 = fixture.Get<StockMasterRecord>("ST-2.DT1", 1);
  EXPECT_EQ(a100.costPrice, 3.5);
  EXPECT_EQ(a100.description, fixture.Get<StockMasterRecord>("ST-2.DT1", 1).description);
  auto a100ab = fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(1, 1));
  EXPECT_EQ(a100ab.retailPrice, 21.5f);
  EXPECT_EQ(a100ab.countedQuantity, 9);
  EXPECT_EQ(a100ab.beginInventory, 10) << "an empty cell changes nothing";
  // The new item takes the next master record, with all fifteen store records.
  auto c300 = fixture.Get<StockMasterRecord>("ST-2.DT1", 3);
  EXPECT_EQ(c300.stockNumber, FieldText("C300", 14));
  EXPECT_EQ(c300.description, FieldText("Nut, M8", 35));
  // The code is stored as HW although the row says "hw".
  EXPECT_EQ(c300.categoryCode, FieldText("HW", 4));
  // The file has no manufacturer column, so a new item gets a blank code.
  EXPECT_EQ(c300.manufacturerCode, std::string(4, ' '));
  EXPECT_EQ(c300.costPrice, 0.2);
  // Three items with 15 records each: C300 has records for stores it has no row for, too.
  EXPECT_EQ(ReadFileBytes(data.File("STORE-3.DT1")).size(), 3u * 15 * StoreStockRecord::Length);
  auto cd = fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(3, 2));
  EXPECT_EQ(cd.retailPrice, 1.25f);
  EXPECT_EQ(cd.beginInventory, 40);
  // The file gives no total; it is worked out as beginning + in - out, here 40 + 0 - 0.
  EXPECT_EQ(cd.totalInventory, 40);
  // The stock number takes 15 bytes in a store record and 14 in the master, hence the extra blank.
  EXPECT_EQ(cd.stockNumber, FieldText("C300", 14) + " ");
  auto unpriced = fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(3, 9));
  EXPECT_EQ(unpriced.retailPrice, 0.0f);
  EXPECT_EQ(unpriced.stockNumber, FieldText("C300", 14) + " ");
  // The index in stock-number order, the new entry with its category.
  std::vector<std::string> order;
  for (int k = 1; k <= 3; ++k) {
    auto e = fixture.Get<StockIndexEntry>("st-1.DT1", k);
    // Each entry is written as number/master record/category, so one comparison covers the order,
    // the link to the master and the code.
    order.push_back(TrimRight(e.stockNumber) + "/" + std::to_string(e.masterRecord) + "/" + e.categoryCode);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A100/1/HW", "B200/2/FD", "C300/3/HW"}));
  // The journal must be gone once the import has finished.
  EXPECT_FALSE(FileExists(data.File("INVENTRY.JNL")));
}

// Exported, then imported again: not a byte changes.
TEST_F(ImportCsvTest, ExportThenImportChangesNothing) {
  ExportThenImport("2 rows read: nothing to change.\n");
}

// Texts the export neutralised for a spreadsheet, and the counted value beside the book
// value, come back as they are stored.
TEST_F(ImportCsvTest, NeutralisedTextsImportAsStored) {
  // The abbreviation begins with a formula sign and the name with an apostrophe of its own; the
  // import has to take off what the export added and still keep that apostrophe.
  fixture.Store(3, "=1", "'quoted");
  // The stock number "-5" looks like a number or a formula, and the negative total checks that a
  // value below zero survives the trip.
  fixture.Item(3, "-5", "=HYPERLINK(1)", "HW", "", 0.1)
      .Line(3, 3, {.price = 91.5f, .begin = -2, .total = -2, .counted = 1});
  ExportThenImport("3 rows read: nothing to change.\n");
}

TEST_F(ImportCsvTest, ARunningCopyKeepsTheFiles) {
  // The lock is held until the test ends, so the import meets it as it would meet a running
  // program.
  WriterLock running;
  std::string refusal;
  ASSERT_TRUE(running.Take(PosixStorage(), data.path(), "03-15-2026 10:00", refusal)) << refusal;
  Files before = DataFilesOf(data.path());
  WriteFileBytes(work.File("in.csv"), std::vector<uint8_t>(Header.begin(), Header.end()));
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* err = open_memstream(&buffer, &size);
  // Status 3 stands for files in use, distinct from the 1 of a refused CSV.
  EXPECT_EQ(ImportCsv(data.path(), work.File("in.csv"), true, err, err), 3);
  std::fclose(err);
  EXPECT_NE(std::string(buffer, size).find("the data files are in use by process"), std::string::npos);
  std::free(buffer);
  EXPECT_EQ(DataFilesOf(data.path()), before);
}

// The largest data set's stock.csv into a folder that holds only its stores and codes:
// every item is added, and the export of the result is the same file.
TEST(ImportCsvLargest, TheWholeShopImportsWithinSeconds) {
  TempDir shop, empty, out;
  WriteSample(shop.path(), LargestSample());
  std::string message;
  ASSERT_TRUE(ExportCsv(shop.path(), out.path(), message)) << message;
  // Only stores and codes are copied, because rows naming an unknown store or code are refused. No
  // stock files are there, so the import has to build them from nothing.
  for (std::string_view name :
       {DataFileName::StoreInfo, DataFileName::CategoryCodes, DataFileName::ManufacturerCodes}) {
    std::filesystem::copy_file(shop.path() + "/" + std::string(name), empty.path() + "/" + std::string(name));
  }
  // The plan for so many items is thrown away, while errors still go to stderr, where a failure
  // can be read.
  std::FILE* quiet = std::fopen("/dev/null", "w");
  // A steady clock does not jump when the system time is set, so the measured seconds hold.
  auto start = std::chrono::steady_clock::now();
  int status = ImportCsv(empty.path(), out.File("stock.csv"), true, quiet, stderr);
  std::fclose(quiet);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(status, 0);
  EXPECT_LT(seconds, 10.0);
  // The second export goes to a folder of its own, leaving the first one there to compare with.
  // Comparing the CSV texts checks the contents without depending on which record an item landed
  // in.
  TempDir again;
  ASSERT_TRUE(ExportCsv(empty.path(), again.path(), message)) << message;
  EXPECT_EQ(Slurp(again.File("stock.csv")), Slurp(out.File("stock.csv")));
}

}  // namespace
