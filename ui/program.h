// The screens' state: the data they work on, the console, printer and platform, and what
// the screens of several areas share. One value of this struct is passed by reference to
// every screen; nothing else holds mutable state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/platform.h"
#include "core/printer.h"
#include "core/records.h"
#include "model/inventory.h"

// The screens that hand over to one another. A screen that hands over returns the next
// one to the dispatcher loop instead of calling it, so going back and forth leaves the
// stack where it was.
enum class ScreenId {
  MainMenu,
  StockInquiry,
  StockSearch,
  NewStockNumber,
  MoreNewStockNumbers,
  Exit,
};

// What the screens work with: the data (Inventory) and the devices they show and print
// on, with the state that several areas' screens share.
struct Program : Inventory {
  // Tests pass a FaultStorage to fail or cut short any file call.
  Program(Console& console, Printer& printer, Platform& platform, std::string dataDir,
          Storage& storage = PosixStorage());
  ~Program();

  Console& con;
  Printer& printer;
  Platform& platform;

  // The two notice lines of the title screen, each shown 80 characters wide.
  std::string noticeLine1;
  std::string noticeLine2;
  // What is wrong in inventory.ini, in one line under the notices; empty when nothing.
  std::string settingsProblem;
  // Whether printing stops to let paper be changed: only when the printer file stands
  // in for a line printer.
  bool paperPrompts = true;
  // Every problem of inventory.ini, each naming its line, for the list after the title.
  std::vector<std::string> settingsProblems;

  int16_t CurrentMasterRecord = 0;
  int16_t IndexPosition = 0;
  bool StockNotFound = false;
  std::string StockKey;

  // The item on the stock screens.
  StockMasterRecord CurrentMaster;

  void TablesReloaded() override;

 private:
  // While another terminal holds the write lock: its process on row 24, Esc gives up.
  bool WaitForTurn(const std::string& holder);
  void TurnTaken();
  int pausedReads_ = 0;
  // The key wait under way found its key typed and kept the reads (see the constructor).
  bool readsKept_ = false;
  bool waiting_ = false;
  ScreenCells beforeWait_{};
  int waitRow_ = 1, waitColumn_ = 1;
};
