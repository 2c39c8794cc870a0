// What the stock screens keep between their steps: which screen the item is on, whether
// it was changed since the last save, its store lines as they are being edited, and where
// the new-stock-number function goes back to.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/file_names.h"
#include "model/save_stock_item.h"
#include "ui/program.h"

// The stock screen shows an existing item (F1 inquiry) or takes a new one (F2).
enum class StockMode { Inquiry, NewItem };

// The stock screen's frame and key labels as last drawn, and what they were drawn from:
// the colour they started from and the store names shown. Only the values change
// from one key to the next, so the frame is drawn again only when one of those does.
struct StockFrame {
  bool drawn = false;
  uint8_t attribute = 0;
  int lines = 0;
  std::array<std::string, ItemStoreLineCount> names;
  ScreenCells cells{};
};

// The whole screen as last drawn over a kept frame, and what its values were drawn from:
// a key that changed none of them puts these cells back as they were.
struct StockValuesShown {
  bool drawn = false;
  StockMode mode = StockMode::Inquiry;
  StockMasterRecord master;
  ItemStoreRecords lines{};
  // Each store line's figures stayed on its own row, so that a line can be drawn again
  // alone over these cells.
  bool linesOnTheirRows = false;
  ScreenCells cells{};
  int row = 1, column = 1;
};

struct StockScreenState {
  StockMode StockScreenMode = StockMode::Inquiry;
  // Something was changed since the last save.
  bool ChangesPending = false;
  // The item's store lines; F9 writes them.
  ItemStoreRecords ItemStoreLines{};
  // The item as the files held it when it was shown or last saved: F9 saves only over
  // that, and refuses when another terminal changed it since.
  ItemOnFile Shown;
  // Where the new-stock-number function goes back to on "M".
  ScreenId NewStockStartScreen = ScreenId::MainMenu;
  StockFrame Frame;
  StockValuesShown Values;
};
