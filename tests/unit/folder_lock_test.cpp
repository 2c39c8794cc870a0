// Several copies of the program on one data folder, here two in one process: the locks
// are held per open file, so two FolderLocks keep each other out as two processes do.
#include "core/folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/datafile.h"
#include "core/transaction.h"
#include "support/harness.h"
#include "testing/fault_storage.h"

namespace {

// One copy as the program starts it: joined, recovered when alone, caught up otherwise.
struct Copy {
  FolderLocks locks;
  Journal journal;
  Copy(Storage& storage, const std::string& dir) : journal(storage, dir) {
    bool alone = false;
    std::string refusal;
    EXPECT_TRUE(locks.Join(PosixStorage(), dir, "12-25-2026 09:00", alone, refusal)) << refusal;
    journal.JoinCopies(locks, alone);
  }
};

void WriteRecords(Journal& journal, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
  Transaction t(journal, "change of two records");
  DataFile f(journal, "A.DT2", 5);
  f.Open();
  f.WriteBytes(1, first.data());
  f.WriteBytes(2, second.data());
  t.Commit();
}

const std::vector<uint8_t> Before = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<uint8_t> Nines = {9, 9, 9, 9, 9}, Sevens = {7, 7, 7, 7, 7};

// A copy's locks alone, joined to the folder.
struct Locks {
  FolderLocks locks;
  explicit Locks(const std::string& dir) {
    bool alone = false;
    std::string refusal;
    EXPECT_TRUE(locks.Join(PosixStorage(), dir, "12-25-2026 09:00", alone, refusal)) << refusal;
    if (alone) locks.Share();
  }
};

// Whether `start` is still waiting a while after it was begun on a thread of its own.
class Waiter {
 public:
  template <class Start>
  explicit Waiter(Start start)
      : thread_([this, start] {
          start();
          done_.store(true);
        }) {}
  ~Waiter() { thread_.join(); }
  bool Waits() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !done_.load();
  }
  bool Ends() {
    for (int i = 0; i < 200 && !done_.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done_.load();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// A commit's writes wait for the reads begun before them, and a read begun while they
// wait or run waits until they are done: readers see the files before the commit or after.
TEST(SeveralCopies, ACommitsWritesAndReadsExcludeEachOther) {
  TempDir dir;
  Locks reader(dir.path()), writer(dir.path()), late(dir.path());
  for (bool writerReads : {false, true}) {
    SCOPED_TRACE(writerReads ? "the writer reads as well" : "the writer does not read");
    if (writerReads) writer.locks.BeginRead();
    reader.locks.BeginRead();
    {
      Waiter apply([&] { writer.locks.BeginApply(); });
      EXPECT_TRUE(apply.Waits()) << "the writes begin while a read is under way";
      // Behind the waiting writer, not beside the first reader.
      Waiter read([&] { late.locks.BeginRead(); });
      bool behind = read.Waits();
      EXPECT_TRUE(behind) << "a new reader keeps the waiting writer out";
      if (!behind) late.locks.EndRead();  // or it would keep it out for good
      reader.locks.EndRead();
      EXPECT_TRUE(apply.Ends());
      if (behind) {
        EXPECT_TRUE(read.Waits()) << "a reader begins during the writes";
      }
      writer.locks.EndApply();
      EXPECT_TRUE(read.Ends());
      if (behind) late.locks.EndRead();
    }
    // A read begun while the writes run waits for their end alone.
    writer.locks.BeginApply();
    {
      Waiter read([&] { reader.locks.BeginRead(); });
      EXPECT_TRUE(read.Waits());
      writer.locks.EndApply();
      EXPECT_TRUE(read.Ends());
    }
    EXPECT_EQ(writer.locks.Reading(), writerReads);
    reader.locks.EndRead();
    if (writerReads) writer.locks.EndRead();
  }
}

TEST(SeveralCopies, WritersTakeTurnsAndAWaiterMayGiveUp) {
  TempDir dir;
  Copy a(PosixStorage(), dir.path()), b(PosixStorage(), dir.path());
  a.journal.BeginTurn();
  int waits = 0;
  std::string holder;
  b.journal.WaitWith(
      [&](const std::string& h) {
        holder = h;
        return ++waits < 3;
      },
      [] {});
  EXPECT_THROW(b.journal.BeginTurn(), GaveUpWaiting);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(holder, "process " + std::to_string(::getpid()));
  a.journal.EndTurn();
  b.journal.BeginTurn();
  // Now the other way round: the first copy's commit waits for the second's turn.
  a.journal.WaitWith([](const std::string&) { return false; }, [] {});
  WriteFileBytes(dir.File("A.DT2"), Before);
  EXPECT_THROW(WriteRecords(a.journal, Nines, Nines), GaveUpWaiting);
  EXPECT_EQ(ReadFileBytes(dir.File("A.DT2")), Before);
  b.journal.EndTurn();
}

TEST(SeveralCopies, EachSeesTheOthersCommitsAndTheyShareOneJournal) {
  TempDir dir;
  WriteFileBytes(dir.File("A.DT2"), Before);
  Copy a(PosixStorage(), dir.path()), b(PosixStorage(), dir.path());
  int movedA = 0, movedB = 0;
  a.journal.OnMoved([&] { ++movedA; });
  b.journal.OnMoved([&] { ++movedB; });
  WriteRecords(a.journal, Nines, Nines);
  b.journal.CatchUp();
  b.journal.CatchUp();
  EXPECT_EQ(movedB, 1) << "once per commit seen";
  EXPECT_EQ(movedA, 0) << "a copy's own commit is no news to it";
  WriteRecords(b.journal, Nines, Sevens);
  a.journal.CatchUp();
  EXPECT_EQ(movedA, 1);
  std::vector<uint8_t> after = {9, 9, 9, 9, 9, 7, 7, 7, 7, 7};
  EXPECT_EQ(ReadFileBytes(dir.File("A.DT2")), after);

  // Both commits are in the one journal, one after the other: a power cut now, and a
  // start on the files as they were, gives both.
  TempDir cut;
  WriteFileBytes(cut.File("A.DT2"), Before);
  WriteFileBytes(cut.File(Journal::FileName), ReadFileBytes(dir.File(Journal::FileName)));
  Journal fresh(PosixStorage(), cut.path());
  EXPECT_EQ(fresh.Recover(), "An interrupted change of two records was completed");
  EXPECT_EQ(ReadFileBytes(cut.File("A.DT2")), after);
}

// What a copy that catches up is told may have changed: the files the commits it missed
// wrote, whatever the case of the name it knows them by; nothing for a checkpoint; every
// file for a commit it finished for a copy that died.
TEST(SeveralCopies, ACatchingUpCopyIsToldWhichFilesMayHaveChanged) {
  TempDir dir;
  WriteFileBytes(dir.File("A.DT2"), Before);
  Copy a(PosixStorage(), dir.path()), b(PosixStorage(), dir.path());
  std::vector<std::string> changed;
  b.journal.OnMoved([&] {
    changed.clear();
    for (const char* name : {"A.DT2", "a.dt2", "B.DT2"})
      if (b.journal.Changed(name)) changed.push_back(name);
  });
  WriteRecords(a.journal, Nines, Nines);
  b.journal.CatchUp();
  EXPECT_EQ(changed, (std::vector<std::string>{"A.DT2", "a.dt2"}));
  a.journal.Checkpoint();
  changed = {"none reported"};
  b.journal.CatchUp();
  EXPECT_TRUE(changed.empty());

  // Cut short at each call in turn, until the first at which its commit had reached the
  // journal and is finished here.
  for (long n = 1; ReadFileBytes(dir.File("A.DT2")) != std::vector<uint8_t>(10, 7); ++n) {
    ASSERT_LT(n, 20);
    FaultStorage faults(dir.path());
    {
      Copy dying(faults, dir.path());
      faults.Arm(n, FaultStorage::Fault::Crash);
      try {
        WriteRecords(dying.journal, Sevens, Sevens);
      } catch (const SimulatedCrash&) {
      }
    }
    b.journal.CatchUp();
  }
  EXPECT_EQ(changed, (std::vector<std::string>{"A.DT2", "a.dt2", "B.DT2"}));
}

// A copy that dies at any call of a commit, beside one that runs on: the survivor sees
// the files before the commit or after it, never between, and can write on.
TEST(SeveralCopies, ACopyThatDiesInACommitLeavesItWholeOrUndoneForTheOthers) {
  bool undone = false, finished = false;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("crash at mutating call " + std::to_string(n));
    TempDir dir;
    WriteFileBytes(dir.File("A.DT2"), Before);
    Copy survivor(PosixStorage(), dir.path());
    FaultStorage faults(dir.path());
    bool fired = false;
    {
      auto dying = std::make_unique<Copy>(faults, dir.path());
      faults.Arm(n, FaultStorage::Fault::Crash);
      try {
        WriteRecords(dying->journal, Nines, Sevens);
      } catch (const SimulatedCrash&) {
      }
      fired = faults.Fired();
    }
    survivor.journal.CatchUp();
    std::vector<uint8_t> now = ReadFileBytes(dir.File("A.DT2"));
    std::vector<uint8_t> after = {9, 9, 9, 9, 9, 7, 7, 7, 7, 7};
    EXPECT_TRUE(now == Before || now == after);
    undone |= now == Before && fired;
    // Cut after its journal was synced and before its writes were done: the survivor
    // finished it.
    finished |= now == after && fired;
    WriteRecords(survivor.journal, Sevens, Sevens);
    EXPECT_EQ(ReadFileBytes(dir.File("A.DT2")), std::vector<uint8_t>(10, 7));
    if (!fired) break;
  }
  EXPECT_TRUE(undone && finished) << "the sweep reached both sides of the commit";
}

TEST(SeveralCopies, TheLastCopyToEndLeavesNoJournal) {
  TempDir dir;
  WriteFileBytes(dir.File("A.DT2"), Before);
  auto a = std::make_unique<Copy>(PosixStorage(), dir.path());
  auto b = std::make_unique<Copy>(PosixStorage(), dir.path());
  WriteRecords(a->journal, Nines, Nines);
  b.reset();
  WriteRecords(a->journal, Sevens, Sevens);
  a.reset();
  EXPECT_FALSE(FileExists(dir.File(Journal::FileName)));
  EXPECT_EQ(ReadFileBytes(dir.File("A.DT2")), std::vector<uint8_t>(10, 7));
}

// The export reads beside the copies, never during a commit's writes, and calls a journal
// that copies are working with no interrupted operation.
TEST(SeveralCopies, TheExportsLockReadsBesideRunningCopies) {
  TempDir dir;
  WriteFileBytes(dir.File("A.DT2"), Before);
  Copy a(PosixStorage(), dir.path());
  WriteRecords(a.journal, Nines, Nines);
  ASSERT_TRUE(FileExists(dir.File(Journal::FileName)));
  ReaderLock reader;
  std::string refusal;
  ASSERT_TRUE(reader.Take(dir.path(), refusal)) << refusal;
  EXPECT_FALSE(reader.Interrupted(Journal::HoldsChanges(dir.path())));
}

// In its write turns a copy knows a data file's length without asking the file. Whatever
// the other copy or this one did in between, the length it goes by is the file's.
TEST(SeveralCopies, EachCopyGoesByTheLengthTheFileHasNow) {
  TempDir dir;
  WriteFileBytes(dir.File("A.DT2"), Before);
  Copy a(PosixStorage(), dir.path()), b(PosixStorage(), dir.path());
  DataFile fa(a.journal, "A.DT2", 5), fb(b.journal, "A.DT2", 5);
  fa.Open();
  fb.Open();
  Journal* journals[] = {&a.journal, &b.journal};
  DataFile* files[] = {&fa, &fb};
  auto commit = [](Journal& j, const std::function<void()>& change) {
    Transaction t(j, "change of a file");
    change();
    t.Commit();
  };
  struct Step {
    const char* what;
    int copy;
    std::function<void(Journal&, DataFile&)> change;
  };
  const Step steps[] = {
      {"three appended", 0,
       [&](Journal& j, DataFile& f) {
         commit(j, [&] {
           for (int k = 0; k < 3; ++k) f.WriteBytes(f.Count() + 1, Nines.data());
         });
       }},
      {"cut to one record", 1, [&](Journal& j, DataFile& f) { commit(j, [&] { f.Truncate(1); }); }},
      {"one record far past the end", 0, [](Journal&, DataFile& f) { f.WriteBytes(7, Sevens.data()); }},
      {"the same bytes written again", 1, [](Journal&, DataFile& f) { f.WriteBytes(7, Sevens.data()); }},
      {"cut to nothing and one record written", 1,
       [&](Journal& j, DataFile& f) {
         commit(j, [&] {
           f.Truncate(0);
           f.WriteBytes(1, Nines.data());
         });
       }},
      {"cut by both in one turn each", 0, [](Journal&, DataFile& f) { f.Truncate(0); }},
      {"replaced while closed, as a restore leaves it", -1,
       [&](Journal&, DataFile&) {
         fa.Close();
         fb.Close();
         WriteFileBytes(dir.File("A.DT2"), std::vector<uint8_t>(13, 4));
         fa.Open();
         fb.Open();
       }},
      {"grown by the other after that", 1, [](Journal&, DataFile& f) { f.WriteBytes(4, Nines.data()); }},
  };
  for (const Step& step : steps) {
    if (step.copy >= 0)
      step.change(*journals[step.copy], *files[step.copy]);
    else
      step.change(a.journal, fa);
    const long long onDisk = static_cast<long long>(ReadFileBytes(dir.File("A.DT2")).size());
    for (int c = 0; c < 2; ++c) {
      // Twice in the turn: the second time from what the first one learnt.
      journals[c]->BeginTurn();
      EXPECT_EQ(files[c]->Bytes(), onDisk) << step.what << ", copy " << c;
      EXPECT_EQ(files[c]->Bytes(), onDisk) << step.what << ", copy " << c << ", again";
      journals[c]->EndTurn();
    }
  }
}

}  // namespace
