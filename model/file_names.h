// The names of the data files, and the record numbers that tie the item files together.
// Every program and tool that reads or writes the files takes the names from here, so
// that an old copy of the program, BACK and the export all see the same set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace DataFileName {
inline constexpr std::string_view StockIndex = "st-1.DT1";
inline constexpr std::string_view StockMaster = "ST-2.DT1";
inline constexpr std::string_view StoreStock = "STORE-3.DT1";
inline constexpr std::string_view StoreInfo = "STRINF.DT2";
inline constexpr std::string_view MovementLog = "MOVEMENT.DT2";
inline constexpr std::string_view CategoryCodes = "CATCD.DT2";
inline constexpr std::string_view ManufacturerCodes = "MANCD.DT2";
// The seven, in the order they are opened.
inline constexpr std::array<std::string_view, 7> All = {
    StockIndex, StockMaster, StoreStock, StoreInfo, MovementLog, CategoryCodes, ManufacturerCodes};
// What every per-store movement invoice file's name ends in.
inline constexpr std::string_view MovementFileSuffix = "MVMNT.DT2";
}  // namespace DataFileName

// The movement invoice file of a store: its two abbreviation characters, spaces kept,
// and "MVMNT.DT2". Bytes that cannot stand in a file name ("/", zero, control
// characters) become "_", so the name never leaves the data directory.
std::string StoreMovementFileName(const std::string& abbreviation);
// A name a store's movement invoice file can have: two characters and "MVMNT.DT2", in
// any letter case.
bool IsStoreMovementFileName(std::string_view name);

// A name of the program's own in the data directory, in any letter case: the seven
// data files, every store's movement file, the journal and its pending copy, the lock,
// the settings, and the backup and report folders. Nothing else may write there.
bool IsProgramFileName(std::string_view name);

// Store records are numbered with 16 bits: item 2184's last one is record 32760.
constexpr int16_t MaxMasterRecord = 2184;

// Every item has fifteen store lines, the first fifteen stores.
constexpr int ItemStoreLineCount = 15;

// (m - 1) * 15 + k: the STORE-3.DT1 record of item m on store line k.
inline long StoreRecordNumber(long m, long k) { return (m - 1) * ItemStoreLineCount + k; }

// The name of the program's own file in `dir` that the open file `fd` is (through a link
// of either kind), or empty: what a printer file must never be written into.
std::string ProgramFileOpenAs(const std::string& dir, int fd);
