#include "core/datafile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/record_view.h"
#include "support/harness.h"

namespace {

// A category file of three and a half records, no byte of them zero.
void WriteThreeAndAHalfRecords(const TempDir& dir) {
  std::vector<uint8_t> bytes(3 * 27 + 13);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  WriteFileBytes(dir.File("CATCD.DT2"), bytes);
}

TEST(DataFile, CountRoundsHalvesToEven) {
  struct Case {
    long long bytes;
    size_t length;
    long count;
  };
  const Case cases[] = {
      {0, 18, 0},  {9, 18, 0},  {27, 18, 2}, {45, 18, 2},  {36, 18, 2},
      {40, 27, 1}, {41, 27, 2}, {71, 71, 1}, {106, 71, 1}, {107, 71, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecordCountFor(c.bytes, c.length), c.count) << c.bytes << " bytes of " << c.length;
}

TEST(DataFile, OpenCreatesEmptyAndReadsZerosBeyondTheEnd) {
  TempDir dir;
  DataFile f(dir.path(), "CATCD.DT2", 27);
  f.Open();
  EXPECT_TRUE(FileExists(dir.File("CATCD.DT2")));
  EXPECT_EQ(f.Count(), 0);
  auto r = f.Read<CategoryCodeRecord>(5);
  EXPECT_EQ(r, CategoryCodeRecord{});
  EXPECT_TRUE(ReadFileBytes(dir.File("CATCD.DT2")).empty()) << "reading must not write";
}

TEST(DataFile, WritesRecordNAtItsOffsetAndAppendsAfterTheCount) {
  TempDir dir;
  DataFile f(dir.path(), "CATCD.DT2", 27);
  f.Open();
  CategoryCodeRecord a;
  a.code = "AB";
  a.description = "First";
  f.Write(2, a);
  auto bytes = ReadFileBytes(dir.File("CATCD.DT2"));
  ASSERT_EQ(bytes.size(), 54u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 27), std::vector<uint8_t>(27));
  EXPECT_EQ(f.Read<CategoryCodeRecord>(2), CategoryCodeRecord::decode(bytes.data() + 27));
  f.Append(a);
  EXPECT_EQ(f.Count(), 3);
  // A partial record counts when more than half is there; appending then follows it.
  WriteFileBytes(dir.File("CATCD.DT2"), std::vector<uint8_t>(41, 1));
  EXPECT_EQ(f.Count(), 2);
  f.Append(a);
  EXPECT_EQ(ReadFileBytes(dir.File("CATCD.DT2")).size(), 81u);
}

TEST(DataFile, ARunOfRecordsReadsAsTheRecordsOneByOne) {
  TempDir dir;
  // The half record and everything after it read as zeros.
  WriteThreeAndAHalfRecords(dir);
  DataFile f(dir.path(), "CATCD.DT2", 27);
  f.Open();
  for (long first : {1L, 2L, 4L, 9L}) {
    std::vector<uint8_t> run(5 * 27, 0xEE), single(27);
    f.ReadBytes(first, 5, run.data());
    for (long i = 0; i < 5; ++i) {
      f.ReadBytes(first + i, single.data());
      EXPECT_EQ(std::vector<uint8_t>(run.begin() + i * 27, run.begin() + (i + 1) * 27), single)
          << "record " << first + i << " of a run from " << first;
    }
  }
  EXPECT_THROW(f.ReadBytes(32767, 2, std::vector<uint8_t>(54).data()), FatalError);
}

TEST(DataFile, UsesAnExistingFileWhoseNameDiffersInCase) {
  TempDir dir;
  WriteFileBytes(dir.File("ST-1.DT1"), std::vector<uint8_t>(36, 'x'));
  DataFile f(dir.path(), "st-1.DT1", 18);
  f.Open();
  EXPECT_EQ(f.Count(), 2);
  EXPECT_FALSE(FileExists(dir.File("st-1.DT1")));
  DataFile::Remove(dir.path(), "st-1.DT1", false);
  EXPECT_FALSE(FileExists(dir.File("ST-1.DT1")));
}

TEST(DataFile, NothingIsCreatedThroughALinkToNowhereNorWhenCreatingIsNotAllowed) {
  TempDir dir;
  ASSERT_EQ(::symlink(dir.File("elsewhere/CATCD.DT2").c_str(), dir.File("CATCD.DT2").c_str()), 0);
  DataFile linked(dir.path(), "CATCD.DT2", 27);
  linked.Open();
  EXPECT_EQ(linked.absent(), "a link to " + dir.File("elsewhere/CATCD.DT2") + ", which does not exist");
  EXPECT_EQ(linked.Count(), 0);
  EXPECT_EQ(linked.Read<CategoryCodeRecord>(1), CategoryCodeRecord{});
  EXPECT_THROW(linked.Write(1, CategoryCodeRecord{}), FatalError);
  EXPECT_FALSE(FileExists(dir.File("elsewhere")));

  DataFile missing(dir.path(), "ST-2.DT1", 93);
  missing.Open(false);
  EXPECT_EQ(missing.absent(), "missing");
  EXPECT_FALSE(FileExists(dir.File("ST-2.DT1")));
  missing.Close();
  missing.Open();  // allowed now: a first run's empty file
  EXPECT_TRUE(missing.absent().empty());
  EXPECT_TRUE(FileExists(dir.File("ST-2.DT1")));

  missing.SetReadOnly(true);
  EXPECT_THROW(missing.Write(1, StockMasterRecord{}), FatalError);
  EXPECT_THROW(missing.Truncate(0), FatalError);
  EXPECT_TRUE(ReadFileBytes(dir.File("ST-2.DT1")).empty());
}

TEST(DataFile, FailuresAreFatalAndNameTheFile) {
  TempDir dir;
  auto failure = [&](auto action) -> std::string {
    try {
      action();
    } catch (const FatalError& e) {
      return e.what();
    }
    return "";
  };

  // What stands in a file's place is named.
  ::mkdir(dir.File("STRINF.DT2").c_str(), 0755);
  EXPECT_EQ(failure([&] { DataFile(dir.path(), "STRINF.DT2", 147).Open(); }),
            "STRINF.DT2 is a directory, not a data file");
  ::mkfifo(dir.File("CATCD.DT2").c_str(), 0644);
  EXPECT_EQ(failure([&] { DataFile(dir.path(), "CATCD.DT2", 27).Open(); }),
            "CATCD.DT2 is a pipe, not a data file");
  ::unlink(dir.File("CATCD.DT2").c_str());

  WriteFileBytes(dir.File("MANCD.DT2"), {});
  ::chmod(dir.File("MANCD.DT2").c_str(), 0444);
  if (::geteuid() != 0) {  // root may write anyway
    EXPECT_EQ(failure([&] { DataFile(dir.path(), "MANCD.DT2", 28).Open(); }),
              "Permission denied in MANCD.DT2");
  }

  // More records than 16-bit record numbers reach: the ones past 32767 cannot be reached.
  WriteFileBytes(dir.File("st-1.DT1"), std::vector<uint8_t>(18 * 32768));
  {
    DataFile big(dir.path(), "st-1.DT1", 18);
    big.Open();
    EXPECT_TRUE(big.Oversized());
    EXPECT_EQ(big.Count(), 32767);
    uint8_t record[18];
    EXPECT_EQ(failure([&] { big.ReadBytes(32768, record); }), "Bad record number 32768 in st-1.DT1");
  }

  EXPECT_NE(failure([&] { DataFile::Remove(dir.path(), "NOMVMNT.DT2", false); }), "");
  EXPECT_EQ(failure([&] { DataFile::Remove(dir.path(), "NOMVMNT.DT2", true); }), "");

  DataFile f(dir.path(), "CATCD.DT2", 27);
  f.Open();
  EXPECT_NE(failure([&] { f.Read<CategoryCodeRecord>(0); }), "");
}

// The view's copy is made without zeroing it first: every byte must come from the read,
// and a write past its end must leave the records between as zeros, as the file has them.
TEST(DataFile, AViewReadsAndGrowsAsTheFile) {
  TempDir dir;
  WriteThreeAndAHalfRecords(dir);
  DataFile f(dir.path(), "CATCD.DT2", 27);
  f.Open();
  {
    // Memory the allocator hands out again holds what was last there: a block of the size
    // the view's copy grows to below, left dirty for it.
    std::vector<uint8_t, DefaultInitialised<uint8_t>> dirty(8 * 27, 0xEE);
  }
  RecordView view(f);
  CategoryCodeRecord a;
  a.code = "AB";
  a.description = "Seventh";
  view.Write(7, a);
  for (long n = 1; n <= 8; ++n)
    EXPECT_EQ(view.Read<CategoryCodeRecord>(n), f.Read<CategoryCodeRecord>(n)) << "record " << n;
  EXPECT_EQ(view.Read<CategoryCodeRecord>(6), CategoryCodeRecord{});
}

}  // namespace
