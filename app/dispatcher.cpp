#include "app/dispatcher.h"

#include "app/main_menu.h"
#include "st/screens.h"

ScreenId RunScreen(Session& s, ScreenId id) {
  Program& p = s.p;
  switch (id) {
    case ScreenId::MainMenu: return MainMenu(s);
    case ScreenId::StockInquiry: return StockInquiry(p, s.stock);
    case ScreenId::StockSearch: return StockSearch(p);
    case ScreenId::NewStockNumber: return NewStockNumber(p, s.stock);
    case ScreenId::MoreNewStockNumbers: return MoreNewStockNumbers(p, s.stock);
    case ScreenId::Exit: break;
  }
  return ScreenId::Exit;
}

void RunScreens(Program& p, ScreenId first) {
  Session s(p);
  for (ScreenId next = first; next != ScreenId::Exit;) next = RunScreen(s, next);
}
