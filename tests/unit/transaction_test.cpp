#include "core/transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/datafile.h"
#include "support/harness.h"

namespace {

// A run of changes made inside one transaction must read back, count and finally land
// exactly as the same changes made straight to a file.
TEST(Transaction, ReadsCountsAndCommitsAsPlainWritesWould) {
  struct Step {
    char op;  // w: write record n, t: truncate to n records, a: append
    long n;
    uint8_t fill;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"appends after appends", {{'a', 0, 1}, {'a', 0, 2}, {'a', 0, 3}}},
      {"a write past the end leaves zero records between", {{'w', 6, 4}, {'a', 0, 5}}},
      {"overwrites inside and across runs",
       {{'w', 2, 1}, {'w', 4, 2}, {'w', 3, 3}, {'w', 2, 4}, {'w', 1, 5}}},
      {"cut, then grown again", {{'w', 2, 7}, {'t', 1, 0}, {'a', 0, 8}, {'w', 5, 9}}},
      {"cut below what was on file, twice", {{'t', 2, 0}, {'a', 0, 6}, {'t', 1, 0}, {'w', 3, 2}}},
      {"cut to nothing", {{'t', 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<uint8_t> start;
    for (int i = 0; i < 3 * 5; ++i) start.push_back(static_cast<uint8_t>(0x40 + i));
    WriteFileBytes(dir.File("STAGED.DT2"), start);
    WriteFileBytes(dir.File("PLAIN.DT2"), start);
    Journal journal(PosixStorage(), dir.path());
    DataFile staged(journal, "STAGED.DT2", 5);
    DataFile plain(dir.path(), "PLAIN.DT2", 5);
    staged.Open();
    plain.Open();
    Transaction t(journal, "test");
    for (const Step& s : c.steps) {
      uint8_t record[5] = {s.fill, s.fill, s.fill, s.fill, s.fill};
      for (DataFile* f : {&staged, &plain}) {
        if (s.op == 'w') f->WriteBytes(s.n, record);
        if (s.op == 't') f->Truncate(s.n);
        if (s.op == 'a') f->WriteBytes(f->Count() + 1, record);
      }
      ASSERT_EQ(staged.Count(), plain.Count());
      for (long n = 1; n <= plain.Count() + 1; ++n) {
        uint8_t a[5], b[5];
        staged.ReadBytes(n, a);
        plain.ReadBytes(n, b);
        ASSERT_EQ(std::vector<uint8_t>(a, a + 5), std::vector<uint8_t>(b, b + 5)) << "record " << n;
      }
    }
    EXPECT_EQ(ReadFileBytes(dir.File("STAGED.DT2")), start) << "nothing reaches the file before the commit";
    t.Commit();
    EXPECT_EQ(ReadFileBytes(dir.File("STAGED.DT2")), ReadFileBytes(dir.File("PLAIN.DT2")));
    journal.Close();
    EXPECT_FALSE(FileExists(dir.File(Journal::FileName)));
  }
}

TEST(Transaction, DroppedWithoutCommitChangesNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("A.DT2"), {1, 2, 3, 4, 5});
  Journal journal(PosixStorage(), dir.path());
  DataFile f(journal, "A.DT2", 5);
  f.Open();
  {
    Transaction t(journal, "test");
    uint8_t record[5] = {9, 9, 9, 9, 9};
    f.WriteBytes(2, record);
    DataFile::Remove(journal, "A.DT2", false);
  }
  EXPECT_EQ(ReadFileBytes(dir.File("A.DT2")), std::vector<uint8_t>({1, 2, 3, 4, 5}));
  EXPECT_EQ(f.Count(), 1);
}

}  // namespace

namespace {

// Each growth of the journal makes that commit's sync write the file's length too. Small
// commits grow it a step at a time; a run of commits of some tens of kilobytes (a
// re-sort's) leaves room for several more at each growth; a commit larger than a step
// grows it by what it needs, so that no large run of zero bytes is written for nothing.
TEST(Journal, GrowsInStepsAndLeavesRoomForSeveralMiddleSizedFrames) {
  struct Case {
    const char* name;
    long records;  // per commit, of 100 bytes
    int commits;
    int mostGrowths;
    off_t mostLength;  // of the journal after the last commit
  };
  const Case cases[] = {
      {"small commits", 1, 200, 1, 64 << 10},
      {"commits of about 39 KB", 390, 40, 6, 2 << 20},
      {"commits of about 1 MB", 10000, 3, 3, (3 << 20) + (64 << 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Journal journal(PosixStorage(), dir.path());
    DataFile file(journal, "BIG.DT2", 100);
    file.Open();
    const std::vector<uint8_t> records(static_cast<size_t>(c.records) * 100, 7);
    int growths = 0;
    off_t length = 0;
    for (int k = 0; k < c.commits; ++k) {
      Transaction t(journal, "test");
      file.WriteBytes(1, c.records, records.data());
      t.Commit();
      struct stat st {};
      ASSERT_EQ(::stat(dir.File(Journal::FileName).c_str(), &st), 0);
      if (st.st_size != length) ++growths;
      length = st.st_size;
      EXPECT_EQ(length % (64 << 10), 0);
    }
    EXPECT_LE(growths, c.mostGrowths);
    EXPECT_LE(length, c.mostLength);
  }
}

// A journal of one committed change to A.DT2 (records 1, 2 -> 9s), the file as it was.
std::vector<uint8_t> CommittedJournal(const TempDir& dir) {
  WriteFileBytes(dir.File("A.DT2"), {1, 2, 3, 4, 5});
  std::vector<uint8_t> journal;
  {
    Journal j(PosixStorage(), dir.path());
    DataFile f(j, "A.DT2", 5);
    f.Open();
    uint8_t record[5] = {9, 9, 9, 9, 9};
    f.WriteBytes(2, record);
    journal = ReadFileBytes(dir.File(Journal::FileName));
  }
  // The file grows in steps of zero bytes; the frame is what comes before them.
  while (!journal.empty() && journal.back() == 0) journal.pop_back();
  WriteFileBytes(dir.File("A.DT2"), {1, 2, 3, 4, 5});
  WriteFileBytes(dir.File(Journal::FileName), journal);
  return journal;
}

TEST(JournalReplay, ATornLastFrameIsIgnoredAndWhatCommittedIsApplied) {
  const std::pair<const char*, size_t> tails[] = {{"cut in its header", 9},
                                                  {"cut in its body", 30},
                                                  {"cut in its body, in the room the file grew by", 30}};
  for (auto [name, keep] : tails) {
    SCOPED_TRACE(name);
    TempDir dir;
    std::vector<uint8_t> journal = CommittedJournal(dir);
    std::vector<uint8_t> torn = journal;
    torn.insert(torn.end(), journal.begin(), journal.begin() + static_cast<long>(keep));
    WriteFileBytes(dir.File(Journal::FileName), torn);
    // The same, written where the next commit goes: into the zero bytes the file grew by.
    if (std::string(name).find("room") != std::string::npos) {
      torn.resize(65536);
      WriteFileBytes(dir.File(Journal::FileName), torn);
    }
    Journal j(PosixStorage(), dir.path());
    EXPECT_EQ(j.Recover(), "An interrupted change to A.DT2 was completed");
    EXPECT_EQ(ReadFileBytes(dir.File("A.DT2")), std::vector<uint8_t>({1, 2, 3, 4, 5, 9, 9, 9, 9, 9}));
    EXPECT_FALSE(FileExists(dir.File(Journal::FileName)));
  }
}

TEST(JournalReplay, WhatIsNoJournalOfOursIsRefusedAtOnceAndChangesNothing) {
  const std::pair<const char*, std::function<void(const TempDir&)>> cases[] = {
      {"a pipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.File(Journal::FileName).c_str(), 0600), 0); }},
      {"a link",
       [](const TempDir& d) { ASSERT_EQ(::symlink("A.DT2", d.File(Journal::FileName).c_str()), 0); }},
      {"longer than any run of frames",
       [](const TempDir& d) { ASSERT_EQ(::truncate(d.File(Journal::FileName).c_str(), off_t{1} << 40), 0); }},
      {"a second frame with a byte changed",
       [](const TempDir& d) {
         std::vector<uint8_t> j = ReadFileBytes(d.File(Journal::FileName));
         std::vector<uint8_t> two = j;
         two.insert(two.end(), j.begin(), j.end());
         two[j.size() + 20] ^= 1;
         WriteFileBytes(d.File(Journal::FileName), two);
       }},
  };
  for (auto& [name, plant] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    CommittedJournal(dir);
    if (std::string(name) == "a pipe" || std::string(name) == "a link")
      ::unlink(dir.File(Journal::FileName).c_str());
    plant(dir);
    Journal j(PosixStorage(), dir.path());
    try {
      j.Recover();
      ADD_FAILURE() << "accepted";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()),
                "The journal INVENTRY.JNL is damaged: it was not applied and no file was changed");
    }
    EXPECT_EQ(ReadFileBytes(dir.File("A.DT2")), std::vector<uint8_t>({1, 2, 3, 4, 5}));
  }
}

}  // namespace
