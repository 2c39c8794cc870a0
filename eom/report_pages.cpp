#include "eom/report_pages.h"

#include <cstring>

#include "core/numfmt.h"
#include "core/print_line.h"
#include "eom/report_framework.h"
#include "ui/palette.h"

namespace {

const std::string Rule(80, '_');

}  // namespace

namespace {

void BreakPage(Program& p, ReportContext& r, KeptPageHeading* kept) {
  r.lineCounter = 0;
  if (r.output == ReportOutput::Screen) {
    p.con.WaitAnyKey();
    Paint(p.con, Palette::Form);
    p.con.Cls();
    SummaryColumnHeadings(p, r, HeadingForm::Screen);
    return;
  }
  p.printer.FormFeed();
  if (r.reportType == ReportContext::Type::CountSheet) {
    CountSheetHeading(p, r, kept);
  } else {
    SummaryColumnHeadings(p, r, HeadingForm::Printer);
  }
}

}  // namespace

void PageCheck(Program& p, ReportContext& r, KeptPageHeading* kept) {
  if (PagePast(r)) BreakPage(p, r, kept);
}

namespace {

// One heading line (see PrintLineOf), its characters kept in `kept` when given; `made`
// false when they could not be.
template <class Layout>
void HeadingLine(Printer& out, Layout layout, std::string* kept, bool& made) {
  if (!PrintLineOf(out, layout, kept)) made = false;
}

// A kept line as HeadingLine printed it.
void KeptLine(Printer& out, const std::string& line) {
  if (char* room = out.LineRoom(line.size())) {
    std::memcpy(room, line.data(), line.size());
    out.LineWritten(line.size());
    return;
  }
  out.Text(line);
  out.LineEnd();
}

}  // namespace

void CountSheetHeading(Program& p, ReportContext& r, KeptPageHeading* kept) {
  std::string today = p.platform.Today();
  Printer& out = p.printer;
  ++r.pageNumber;
  const bool fromKept = kept != nullptr && kept->made && kept->storeLine == r.storeLine &&
                        kept->today == today && out.Column() == 1;
  const StoreInfoRecord& s = StoreInfo(p, r.storeLine);
  auto pageLine = [&](std::string_view month) {
    PrintLineOf(out, [&](auto& line) {
      line.Tab(5).Field(s.address3, 20).Tab(38).Text("Sales For ").Text(month);
      line.Tab(70).Text("Page ").Number(static_cast<long>(r.pageNumber)).LineEnd();
    });
  };
  if (fromKept) {
    for (int k = 0; k < 3; ++k) KeptLine(out, kept->lines[k]);
    pageLine(kept->month);
    KeptLine(out, kept->lines[3]);
    out.LineEnd();
    out.Text(Rule).LineEnd();
    KeptLine(out, kept->lines[4]);
    KeptLine(out, kept->lines[5]);
    out.Text(Rule).LineEnd();
    r.lineCounter += 10;
    return;
  }
  const std::string name = StoreName(p, r.storeLine), month = StoreMonth(p, r.storeLine);
  // A store's sheets have hundreds of pages: each line of the heading goes to the printer
  // in one piece where it can, and with `kept` the lines the same on every page are kept.
  bool made = kept != nullptr;
  auto keep = [&](int k) { return kept != nullptr ? &kept->lines[k] : nullptr; };
  HeadingLine(
      out,
      [&](auto& line) {
        line.Tab(5).Text(name).Tab(31).Text("End Of Month Inventory Report");
        line.Tab(69).Text(today).LineEnd();
      },
      keep(0), made);
  HeadingLine(
      out, [&](auto& line) { line.Tab(5).Field(s.address1, 20).Tab(39).Text("Count Sheet").LineEnd(); },
      keep(1), made);
  HeadingLine(
      out, [&](auto& line) { line.Tab(5).Field(s.address2, 20).LineEnd(); }, keep(2), made);
  pageLine(month);
  HeadingLine(
      out, [&](auto& line) { line.Tab(5).Field(s.address4, 20).LineEnd(); }, keep(3), made);
  out.LineEnd();
  out.Text(Rule).LineEnd();
  HeadingLine(
      out, [&](auto& line) { line.Text("Stock").Tab(60).Text("Store  Sold").LineEnd(); }, keep(4), made);
  HeadingLine(
      out,
      [&](auto& line) {
        line.Text("Number")
            .Tab(12)
            .Text("Description          Start  In  Out  Total Sold Count  YTD  Retail")
            .LineEnd();
      },
      keep(5), made);
  out.Text(Rule).LineEnd();
  r.lineCounter += 10;
  if (kept != nullptr) {
    kept->made = made;
    kept->storeLine = r.storeLine;
    kept->today = std::move(today);
    kept->month = month;
  }
}

void SummaryColumnHeadings(Program& p, ReportContext& r, HeadingForm form) {
  Console& con = p.con;
  if (form == HeadingForm::Screen) {
    con.LineEnd();
    Paint(con, Palette::Form);
    con.Tab(3).Text("Group ").Field(r.groupName, 20).Text("   For ").Text(StoreName(p, r.storeLine));
    con.Text("Sales For ").Text(StoreMonth(p, r.storeLine));
    con.Text(Rule).LineEnd();
    con.Text("Stock").Tab(53).Text("Store").Tab(60).Text("Sold").LineEnd();
    con.Text("Number").Tab(12).Text("Description").Tab(26);
    con.Text("Start  In Out  Total  Sold  Cnt   YTD    Retail  Cost").LineEnd();
    con.Text(Rule);
    r.lineCounter += 5;
    return;
  }
  Printer& out = p.printer;
  // Printed at the top of every page: each line in one piece where it can.
  out.Text(Rule).LineEnd();
  PrintLineOf(out,
              [](auto& line) { line.Text("Stock").Tab(53).Text("Store").Tab(60).Text("Sold").LineEnd(); });
  PrintLineOf(out, [](auto& line) {
    line.Text("Number").Tab(12).Text("Description").Tab(26);
    line.Text("Start  In  Out Total  Sold  Cnt   YTD    Retail  Cost").LineEnd();
  });
  out.Text(Rule).LineEnd();
  r.lineCounter += 6;
  Paint(con, Palette::Screen);
  con.At(15, 10).Text("SEARCHING FOR PRINTOUT RECORDS");
}

void SummaryColumnHeadings(Program& p, ReportContext& r) {
  SummaryColumnHeadings(p, r, r.output == ReportOutput::Screen ? HeadingForm::Screen : HeadingForm::Printer);
}

bool CountSheetColumns(ColumnLine& line, const ItemHead& head, const StoreFigures& s, long total) {
  line.Text(1, {head.chars, 30});
  line.Number(33, long{s.beginInventory}).Number(39, long{s.quantityIn});
  line.Number(44, long{s.quantityOut}).Number(49, total);
  line.Number(55, long{s.soldThisMonth}).Text(60, "_____");
  line.Number(66, long{s.soldYearToDate}).Using(72, tmpl::Money, s.retailPrice);
  return line.Fits();
}

bool SummaryColumns(ColumnLine& line, const ItemHead& head, const StoreFigures& s, long total) {
  line.Text(1, {head.chars, 25});
  line.Number(27, long{s.beginInventory}).Number(32, long{s.quantityIn});
  line.Number(36, long{s.quantityOut}).Number(41, total);
  line.Number(48, long{s.soldThisMonth}).Number(54, long{s.countedQuantity});
  line.Number(59, long{s.soldYearToDate});
  line.Using(64, tmpl::Money5, s.retailPrice).Using(tmpl::Money5, head.costPrice);
  return line.Fits();
}

namespace {

// A printed line goes straight into the printer's room when the item's head is at hand
// and its figures fit their columns; otherwise, and on the screen, item by item.
template <class Columns, class Items>
void ItemLine(Program& p, ReportContext& r, const ItemFiles& files, int16_t m, Columns columns, Items items) {
  if (r.output == ReportOutput::Printer)
    if (const ItemHead* head = files.Head(m))
      if (char* room = p.printer.LineRoom(ColumnLine::Room)) {
        ColumnLine line(room);
        if (columns(line, *head)) {
          p.printer.LineWritten(line.Length());
          ++r.lineCounter;
          PageCheck(p, r);
          return;
        }
      }
  const StockMasterRecord& master = files.Master(m);
  PrintLineOf(ReportTarget(p, r), [&](auto& out) { items(out, master); });
  ++r.lineCounter;
  PageCheck(p, r);
}

}  // namespace

void CountSheetItemLine(Program& p, ReportContext& r, const ItemFiles& files, int16_t m,
                        const StoreFigures& s, long total) {
  ItemLine(
      p, r, files, m,
      [&](ColumnLine& line, const ItemHead& head) { return CountSheetColumns(line, head, s, total); },
      [&](auto& out, const StockMasterRecord& master) { CountSheetItems(out, master, s, total); });
}

void SummaryItemLine(Program& p, ReportContext& r, const ItemFiles& files, int16_t m, const StoreFigures& s,
                     long total) {
  ItemLine(
      p, r, files, m,
      [&](ColumnLine& line, const ItemHead& head) { return SummaryColumns(line, head, s, total); },
      [&](auto& out, const StockMasterRecord& master) { SummaryItems(out, master, s, total); });
}
