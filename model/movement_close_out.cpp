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
#include "model/write_turn.h"

namespace {

// Stores whose abbreviation is blank have no movement invoice file.
bool HasMovementFile(const StoreInfoRecord& store) {
  return !store.abbreviation.empty() && static_cast<unsigned char>(store.abbreviation[0]) > 32;
}

// One movement invoice file and the log records that go to it, in log order.
struct Destination {
  std::unique_ptr<DataFile> file;
  std::vector<uint32_t> records;
};

}  // namespace

CloseOutResult CloseOutMovements(Inventory& inv) {
  WriteTurn turn(inv);
  CloseOutResult result;
  if (inv.MovementCount == 0) return result;

  DataFile& log = inv.files.movementLog;
  const int n = std::max<int>(log.Count(), 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(n) * MovementRecord::Length);
  log.ReadBytes(1, n, bytes.data());

  // Each side of a movement is copied once, to the file of the first store with that
  // abbreviation, as posting raised the figures of the first one. Stores that share an
  // abbreviation share its file, and a second copy there would print as a second
  // movement on both stores' lists. Files whose names differ only in case are one file.
  std::map<std::string, Destination> files;
  std::vector<Destination*> ofLine(inv.StoreTable.size());
  for (int k = 1; k <= inv.StoreCount && k < static_cast<int>(inv.StoreTable.size()); ++k) {
    if (!HasMovementFile(inv.StoreTable[k])) continue;
    std::string name = ResolveFileName(inv.dataDir, StoreMovementFileName(inv.StoreTable[k].abbreviation));
    Destination& d = files[name];
    if (!d.file) {
      d.file = std::make_unique<DataFile>(inv.journal, name, MovementRecord::Length);
      d.file->OpenOrCreateAtCommit();
    }
    ofLine[static_cast<size_t>(k)] = &d;
  }
  std::map<std::string, Destination*> byLocation;  // as logged
  for (int i = 0; i < n; ++i) {
    MovementRecord r = MovementRecord::decode(bytes.data() + static_cast<size_t>(i) * MovementRecord::Length);
    for (const std::string* location : {&r.toLocation, &r.fromLocation}) {
      auto [it, added] = byLocation.try_emplace(*location, nullptr);
      if (added) it->second = ofLine[static_cast<size_t>(FindStoreLine(inv, *location))];
      if (it->second) it->second->records.push_back(static_cast<uint32_t>(i));
    }
  }

  // Every file's room is checked before anything is copied, so that a full one stops the
  // close-out with the log still whole instead of ending the program half-way.
  for (auto& [name, d] : files) {
    long have = RecordCountFor(d.file->Bytes(), MovementRecord::Length);
    long count = static_cast<long>(d.records.size());
    if (have + count <= MaxStoreMovements) continue;
    result.outcome = CloseOutOutcome::StoreFileFull;
    result.fullFile = name;
    result.held = have;
    result.waiting = count;
    return result;
  }

  CloseDataFiles(inv);
  // The copies and the deletion of the log are one unit: however the close-out is
  // interrupted, a movement is either still in the log and in no store file, or in the
  // store files and no longer in the log. It can never be copied twice. A store file
  // that did not exist is created by the commit, so a cut-short close-out leaves none.
  Transaction closeOut(inv.journal, "close-out of movements");
  log.Open();
  for (auto& [name, d] : files) {
    d.file->AppendCopies(log, bytes.data(), d.records);
    // Every store with an abbreviation has its file, whether or not anything moved.
    d.file->CreateAtCommit();
  }
  log.Close();
  DataFile::Remove(inv.journal, log.name(), false);
  closeOut.Commit();
  for (auto& [name, d] : files) d.file->Close();
  OpenDataFiles(inv);
  result.outcome = CloseOutOutcome::CopiedOut;
  result.copied = n;
  return result;
}
