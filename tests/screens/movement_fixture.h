// The stock movement tests' shop: AB on store line 2 and CD on line 7, and the item
// A100 as master record 4 (index record 1), priced in both stores.
#pragma once

#include <string>

#include "model/stock_index.h"
#include "movement/movement_posting.h"
#include "movement/movement_routine.h"
#include "st/screens.h"
#include "support/harness.h"

class MovementTest : public ScreenTest {
 protected:
  void SetUp() override {
    fixture.Store(2, "AB", "NORTH STORE")
        .Store(7, "CD", "SOUTH STORE")
        .Item(4, "A100", "WIDGET, BLUE", "HW", "ACM", 12.5, 1)
        .Line(4, 2, {.price = 10, .begin = 20, .out = 3})
        .Line(4, 7, {.price = 11, .in = 1});
  }

  // Starts the program on the first call, then runs the movement routine with `keys`.
  // The form's state, kept from visit to visit as the session keeps it.
  MovementForm movement;

  void Visit(const std::string& keys) {
    if (!started_) {
      Start();
      con.Color(15, 1);  // as the main menu leaves it
    }
    started_ = true;
    Call(keys, [&] { MovementRoutine(p(), movement); });
  }

  // The keys of a first movement on the form: stock number, quantity, FROM, TO, invoice.
  static std::string Entry(const std::string& from, const std::string& to,
                           const std::string& quantity = "5") {
    return "a100{ENTER}" + quantity + "{ENTER}" + from + "{ENTER}" + to + "{ENTER}1001{ENTER}";
  }

  struct Spot {
    int row, column;
    std::string text;
    uint8_t attr;
  };
  void ExpectSpots(const std::vector<Spot>& spots) {
    for (const Spot& s : spots) {
      EXPECT_EQ(Text(s.row, s.column, static_cast<int>(s.text.size())), s.text)
          << "row " << s.row << " column " << s.column << "\n"
          << Screen();
      EXPECT_EQ(Attr(s.row, s.column), s.attr) << "row " << s.row << " column " << s.column;
    }
  }

  StoreStockRecord StoreLine(int m, int k) {
    return fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(m, k));
  }
  std::vector<uint8_t> StoreBytes(int m, int k) {
    std::vector<uint8_t> all = Bytes("STORE-3.DT1");
    long at = (StoreRecordNumber(m, k) - 1) * StoreStockRecord::Length;
    return {all.begin() + at, all.begin() + at + StoreStockRecord::Length};
  }

  // The log record of moving `quantity` of A100 on invoice 1001 of 03-15-26.
  static MovementRecord Moved(const std::string& to, const std::string& from, int16_t quantity = 5) {
    MovementRecord r;
    r.toLocation = FieldText(to, 2);
    r.fromLocation = FieldText(from, 2);
    r.invoiceNumber = 1001;
    r.stockNumber = FieldText("A100", 14);
    r.description = FieldText("WIDGET, BLUE", 35);
    r.quantity = quantity;
    r.invoiceDate = "03-15-26";
    return r;
  }
  static std::vector<uint8_t> Records(const std::vector<MovementRecord>& records) {
    std::vector<uint8_t> out;
    for (const MovementRecord& r : records) {
      std::vector<uint8_t> b = Encoded(r);
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }

 private:
  bool started_ = false;
};
