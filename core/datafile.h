// One fixed-length record file. Every byte the program writes to a data file goes
// through here, and every failure becomes a FatalError naming the failure and the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/failure_text.h"
#include "core/platform.h"
#include "core/storage.h"
#include "core/transaction.h"

// The record count of `bytes` by the counting rule: length / record length rounded to
// the nearest whole number, halves to the even neighbour.
long RecordCountFor(long long bytes, size_t recordLength);

// The name under which `name` exists in `dir`: the exact name when present, otherwise a
// name that differs only in letter case (files copied from old machines are upper case),
// otherwise `name` itself.
std::string ResolveFileName(const std::string& dir, const std::string& name);

// Every call goes through the Storage of its journal. Inside a transaction, writes are
// staged and reads see them (core/transaction.h); a write with no transaction open is
// one of its own, so even a lone record never tears.
class DataFile {
 public:
  DataFile(Journal& journal, std::string name, size_t recordLength);
  // Straight to the files of `dir` with no journal: for tools and test fixtures that
  // build files, never for the program's own writes.
  DataFile(std::string dir, std::string name, size_t recordLength);
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Opens for reading and writing, creating the file empty when it does not exist and
  // mayCreate allows it. Nothing is ever created through a link that points nowhere:
  // the file then stays absent, and so does a missing file that may not be created.
  // An absent file counts 0 records and reads as zero bytes; writing it is fatal.
  void Open(bool mayCreate = true);
  // Opens a file that may be missing: then it is created by the commit that first writes
  // it, so that an operation cut short leaves no empty file behind. Journal only.
  void OpenOrCreateAtCommit();
  // After OpenOrCreateAtCommit: the file exists after the commit, empty if nothing else
  // was written to it.
  void CreateAtCommit();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Open on a file that another process has removed since (a close-out's log).
  bool Unnamed() const { return fd_ >= 0 && !storage_->Named(fd_); }
  // Why an opened file is not there ("missing", "a link to ... that does not exist"),
  // empty when it is.
  const std::string& absent() const { return absent_; }
  // The file's length in bytes (0 when absent).
  long long Bytes() const;
  // A read-only file refuses every write with a fatal message: the last guard behind
  // the screens, which refuse writes before they start.
  void SetReadOnly(bool on) { readOnly_ = on; }

  // Records in the file by the counting rule, at most 32767: every record number is a
  // signed 16-bit value, so records past that cannot be reached.
  int16_t Count() const;
  // More records than record numbers reach: damage the start-up check names.
  bool Oversized() const;

  // Record n (from 1); what lies beyond the end of the file reads as zero bytes.
  void ReadBytes(long n, uint8_t* out) const;
  // Records first to first + count - 1 in one call (a close-out reads the whole log).
  void ReadBytes(long first, long count, uint8_t* out) const;
  void WriteBytes(long n, const uint8_t* bytes);
  // Records first to first + count - 1 in one call, staged as one run (a rewritten
  // index, a store file zeroed whole).
  void WriteBytes(long first, long count, const uint8_t* bytes);

  template <class R>
  R Read(long n) const {
    uint8_t buf[R::Length];
    ReadBytes(n, buf);
    return R::decode(buf);
  }
  template <class R>
  void Write(long n, const R& r) {
    uint8_t buf[R::Length];
    r.encode(buf);
    WriteBytes(n, buf);
  }
  // Appends copies of `source`'s records (indices from 0; `sourceRecords` holds its
  // records as they are on disk). The journal then names the copies instead of holding
  // their bytes again.
  void AppendCopies(const DataFile& source, const uint8_t* sourceRecords,
                    const std::vector<uint32_t>& records);
  // Shortens the file to its first n records.
  void Truncate(long n);
  // Writes record Count() + 1.
  template <class R>
  void Append(const R& r) {
    Write(Count() + 1, r);
  }

  const std::string& name() const { return name_; }
  const std::string& dir() const { return dir_; }
  size_t recordLength() const { return length_; }

  // Deletes the file (by its resolved name). A missing file is fatal unless missingOk.
  // With a journal the deletion is part of the open transaction.
  static void Remove(Journal& journal, const std::string& name, bool missingOk);
  static void Remove(const std::string& dir, const std::string& name, bool missingOk);

 private:
  std::string path() const;
  [[noreturn]] void Fail(int err) const;
  void CheckOpen() const;
  off_t FileLength() const;
  // The length on disk, not counting what the open transaction staged.
  off_t DiskLength() const;
  void ReadFile(off_t at, uint8_t* out, size_t n) const;
  // The transaction's state of this file, staging it first; opens one when none is.
  template <class Change>
  void Stage(const char* what, Change change);
  // The open transaction's state of this file, or null when it has none.
  StagedFile* Staged() const;
  Storage* storage_;
  Journal* journal_ = nullptr;
  mutable StagedFile* staged_ = nullptr;
  mutable unsigned long stagedGeneration_ = 0;
  void CheckWritable() const;
  std::string dir_;
  std::string name_;
  size_t length_;
  int fd_ = -1;
  std::string absent_;
  bool readOnly_ = false;
  bool createAtCommit_ = false;
};

// The length of dir/name in bytes (by its resolved name), -1 when there is none.
long long FileBytesOnDisk(const std::string& dir, const std::string& name);
