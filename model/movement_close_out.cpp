#include "model/movement_close_out.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core/datafile.h"
#include "core/transaction.h"
#include "model/data_files.h"
#include "model/file_names.h"
#include "model/movement_posting.h"

namespace {

// Stores whose abbreviation is blank have no movement invoice file.
bool HasMovementFile(const StoreInfoRecord& store) {
  return !store.abbreviation.empty() && static_cast<unsigned char>(store.abbreviation[0]) > 32;
}

std::vector<MovementRecord> ReadLog(const DataFile& log) {
  const int n = log.Count();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(n, 0)) * MovementRecord::Length);
  log.ReadBytes(1, n, bytes.data());
  std::vector<MovementRecord> records;
  records.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i)
    records.push_back(
        MovementRecord::decode(bytes.data() + static_cast<size_t>(i - 1) * MovementRecord::Length));
  return records;
}

// Every file's room is checked before anything is copied, so that a full one stops the
// close-out with the log still whole instead of ending the program half-way. Fills the
// result's StoreFileFull fields and returns false when one has no room.
bool RoomInStoreFiles(const Inventory& inv, CloseOutResult& result) {
  std::map<std::string, long> adding;
  for (const MovementRecord& r : ReadLog(inv.files.movementLog)) {
    for (const std::string* location : {&r.toLocation, &r.fromLocation}) {
      int k = FindStoreLine(inv, *location);
      if (k && HasMovementFile(inv.StoreTable[k]))
        ++adding[StoreMovementFileName(inv.StoreTable[k].abbreviation)];
    }
  }
  for (const auto& [name, count] : adding) {
    long long bytes = std::max(0LL, FileBytesOnDisk(inv.dataDir, name));
    long have = RecordCountFor(bytes, MovementRecord::Length);
    if (have + count <= MaxStoreMovements) continue;
    result.outcome = CloseOutOutcome::StoreFileFull;
    result.fullFile = ResolveFileName(inv.dataDir, name);
    result.held = have;
    result.waiting = count;
    return false;
  }
  return true;
}

}  // namespace

CloseOutResult CloseOutMovements(Inventory& inv) {
  CloseOutResult result;
  if (inv.MovementCount == 0 || !RoomInStoreFiles(inv, result)) return result;
  CloseDataFiles(inv);

  // Each side of a movement is copied once, to the file of the first store with that
  // abbreviation, as posting raised the figures of the first one. Stores that share an
  // abbreviation share its file, and a second copy there would print as a second
  // movement on both stores' lists.
  std::vector<std::unique_ptr<DataFile>> fileOfLine(static_cast<size_t>(inv.StoreCount) + 1);
  // The copies and the deletion of the log are one unit: however the close-out is
  // interrupted, a movement is either still in the log and in no store file, or in the
  // store files and no longer in the log. It can never be copied twice.
  Transaction closeOut(inv.journal, "close-out of movements");
  for (int k = 1; k <= inv.StoreCount && k < static_cast<int>(inv.StoreTable.size()); ++k) {
    const std::string& abbreviation = inv.StoreTable[k].abbreviation;
    if (!HasMovementFile(inv.StoreTable[k])) continue;
    fileOfLine[static_cast<size_t>(k)] =
        std::make_unique<DataFile>(inv.journal, StoreMovementFileName(abbreviation), MovementRecord::Length);
    fileOfLine[static_cast<size_t>(k)]->Open();
  }

  DataFile& log = inv.files.movementLog;
  log.Open();
  std::vector<MovementRecord> records = ReadLog(log);
  for (const MovementRecord& r : records) {
    for (const std::string* location : {&r.toLocation, &r.fromLocation}) {
      if (auto& f = fileOfLine[static_cast<size_t>(FindStoreLine(inv, *location))]) f->Append(r);
    }
  }

  log.Close();
  DataFile::Remove(inv.journal, log.name(), false);
  closeOut.Commit();
  for (auto& f : fileOfLine)
    if (f) f->Close();
  OpenDataFiles(inv);
  result.outcome = CloseOutOutcome::CopiedOut;
  result.copied = static_cast<long>(records.size());
  return result;
}
