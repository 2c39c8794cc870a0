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

// The heading as one lead and tail around the page number (see KeptPageHeading), from
// its kept lines and the characters of its page line, which printed `pageNumber`; left
// empty when a line was not kept or the page line does not end in its number.
void KeepWhole(KeptPageHeading& kept, const std::string& page, long pageNumber) {
  kept.lead.clear();
  kept.tail.clear();
  char number[NumberRoom];
  const std::string_view item(number, NumberItemInto(number, pageNumber));
  if (!kept.made || !page.ends_with(item)) return;
  for (int k = 0; k < 3; ++k) kept.lead += kept.lines[k] + "\r\n";
  kept.lead.append(page, 0, page.size() - item.size());
  kept.pageColumn = page.size() - item.size() + 1;
  kept.tail = "\r\n" + kept.lines[3] + "\r\n\r\n" + Rule + "\r\n" + kept.lines[4] + "\r\n" + kept.lines[5] +
              "\r\n" + Rule + "\r\n";
}

}  // namespace

void CountSheetHeading(Program& p, ReportContext& r, KeptPageHeading* kept) {
  std::string today = p.platform.Today();
  Printer& out = p.printer;
  ++r.pageNumber;
  const bool fromKept = kept != nullptr && kept->made && kept->storeLine == r.storeLine &&
                        kept->today == today && out.Column() == 1;
  const StoreInfoRecord& s = StoreInfo(p, r.storeLine);
  auto pageLine = [&](std::string_view month, std::string* chars = nullptr) {
    return PrintLineOf(
        out,
        [&](auto& line) {
          line.Tab(5).Field(s.address3, 20).Tab(38).Text("Sales For ").Text(month);
          line.Tab(70).Text("Page ").Number(static_cast<long>(r.pageNumber)).LineEnd();
        },
        chars);
  };
  if (fromKept && !kept->lead.empty()) {
    // The page number is the one thing that changes from page to page: it stands where
    // the kept page line had its number, while it ends before column 80 as there.
    if (char* at = out.LinesRoom(kept->lead.size() + NumberRoom + kept->tail.size())) {
      std::memcpy(at, kept->lead.data(), kept->lead.size());
      const size_t number = NumberItemInto(at + kept->lead.size(), static_cast<long>(r.pageNumber));
      if (kept->pageColumn + number <= 80) {
        std::memcpy(at + kept->lead.size() + number, kept->tail.data(), kept->tail.size());
        out.LinesWritten(kept->lead.size() + number + kept->tail.size());
        r.lineCounter += 10;
        return;
      }
    }
  }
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
  std::string page;
  const bool pageMade = pageLine(month, &page);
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
    KeepWhole(*kept, pageMade ? page : std::string(), static_cast<long>(r.pageNumber));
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
  auto titles = [](auto& line) { line.Text("Stock").Tab(53).Text("Store").Tab(60).Text("Sold").LineEnd(); };
  auto columns = [](auto& line) {
    line.Text("Number").Tab(12).Text("Description").Tab(26);
    line.Text("Start  In  Out Total  Sold  Cnt   YTD    Retail  Cost").LineEnd();
  };
  // Printed at the top of every page: the four lines as one piece from column 1 (each
  // line as its items print it there), otherwise each line in one piece where it can.
  static const std::string whole = [&] {
    PrintLine stock, number;
    titles(stock);
    columns(number);
    return Rule + "\r\n" + std::string(stock.Chars()) + "\r\n" + std::string(number.Chars()) + "\r\n" + Rule +
           "\r\n";
  }();
  if (char* room = out.LinesRoom(whole.size())) {
    std::memcpy(room, whole.data(), whole.size());
    out.LinesWritten(whole.size());
  } else {
    out.Text(Rule).LineEnd();
    PrintLineOf(out, titles);
    PrintLineOf(out, columns);
    out.Text(Rule).LineEnd();
  }
  r.lineCounter += 6;
  Paint(con, Palette::Screen);
  con.At(15, 10).Text("SEARCHING FOR PRINTOUT RECORDS");
}

void SummaryColumnHeadings(Program& p, ReportContext& r) {
  SummaryColumnHeadings(p, r, r.output == ReportOutput::Screen ? HeadingForm::Screen : HeadingForm::Printer);
}

void GroupHeadingItems(PrintTarget& out, std::string_view name) {
  out.LineEnd();
  PrintLineOf(out, [&](auto& line) { line.Tab(5).Text("GROUP: ").Text(name).LineEnd(); });
  out.LineEnd();
}

size_t GroupHeadingQuickly(char* room, std::string_view name) {
  return ColumnLines(room)
      .Blank()
      .Line([&](ColumnLine& line) { line.Text(5, "GROUP: ").Text(name); })
      .Blank()
      .Length();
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
