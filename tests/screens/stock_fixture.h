// What the stock screen tests share: the inquiry run from a typed stock number.
#pragma once

#include <optional>
#include <string>

#include "st/screens.h"
#include "support/harness.h"

class StockTest : public ScreenTest {
 protected:
  // A fresh program on the data as the files now hold it.
  void Restart() {
    program = std::make_unique<Program>(con, printer, platform, dir.path());
    Start();
  }
  // Looks up `stock` on main menu F1's screen, then types `keys` on what follows; the
  // screen StockInquiry handed over to, if it did before the keys ran out.
  std::optional<ScreenId> Inquire(const std::string& stock, const std::string& keys = "") {
    std::optional<ScreenId> next;
    Call(stock + "{ENTER}" + keys, [&] { next = StockInquiry(p(), stockState); });
    return next;
  }
  // The stock screens' own state, as one run of the screens keeps it.
  StockScreenState stockState;
};
