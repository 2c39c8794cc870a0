#include "app/dispatcher.h"

#include "app/main_menu.h"
#include "st/screens.h"

ScreenId RunScreen(Program& p, ScreenId id) {
  switch (id) {
    case ScreenId::MainMenu: return MainMenu(p);
    case ScreenId::StockInquiry: return StockInquiry(p);
    case ScreenId::StockSearch: return StockSearch(p);
    case ScreenId::NewStockNumber: return NewStockNumber(p);
    case ScreenId::MoreNewStockNumbers: return MoreNewStockNumbers(p);
    case ScreenId::Exit: break;
  }
  return ScreenId::Exit;
}

void RunScreens(Program& p, ScreenId first) {
  for (ScreenId next = first; next != ScreenId::Exit;) next = RunScreen(p, next);
}
