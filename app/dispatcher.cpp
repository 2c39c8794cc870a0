#include "app/dispatcher.h"

#include "app/main_menu.h"
#include "model/write_turn.h"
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
  for (ScreenId next = first; next != ScreenId::Exit;) {
    // Each screen starts from the tables as the files now are.
    CatchUp(p);
    try {
      next = RunScreen(s, next);
    } catch (const GaveUpWaiting&) {
      // The wait was given up before anything was written: the screen starts again.
    }
  }
}
