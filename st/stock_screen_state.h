// What the stock screens keep between their steps: which screen the item is on, whether
// it was changed since the last save, its store lines as they are being edited, and where
// the new-stock-number function goes back to.
#pragma once

#include "model/save_stock_item.h"
#include "ui/program.h"

// The stock screen shows an existing item (F1 inquiry) or takes a new one (F2).
enum class StockMode { Inquiry, NewItem };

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
};
