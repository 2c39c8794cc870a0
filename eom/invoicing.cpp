// The invoice of a store's month: every carried item with sales this month at the
// store's retail price, 20 lines a page, then the totals with discount, tax, freight and
// the amount due. Amounts are singles, as they always were, so that an invoice reprinted
// today gives the cents it gave then.
#include "eom/invoicing.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/numfmt.h"
#include "eom/invoice_lines.h"
#include "eom/report_framework.h"
#include "ui/function_keys.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"

namespace {

constexpr int LinesPerPage = 20;
// Above this many lines (items and the extras of the totals block) the totals go to a
// page of their own.
constexpr int RoomForTotals = 15;
// The rates are percentages; a hundredth held as a single, as the amounts always were
// computed.
constexpr float Hundredth = 0.01f;

struct InvoiceTerms {
  float freight = 0;
  float taxRate = 0;
  float discountRate = 0;
  std::string invoiceNumber;
  std::string notes;
};

struct InvoiceTotals {
  float pageTotal = 0;
  float invoiceTotal = 0;
  float costTotal = 0;
  int lineCount = 0;
  int pageNumber = 0;
};

// One row per key of the terms dialogue: its label and the term it edits; F9 (no
// action) ends the dialogue.
using TermsKey = KeyRow<void (*)(Console&, InvoiceTerms&)>;

const std::array<TermsKey, 6> TermsKeys = {{
    {.key = Key::F1,
     .label = {10, 1, "F1-"},
     .action = [](Console& con, InvoiceTerms& t) { con.At(10, 31).PromptInput("", t.freight); }},
    {.key = Key::F2,
     .label = {12, 1, "F2-"},
     .action =
         [](Console& con, InvoiceTerms& t) {
           con.At(12, 31).PromptInput("", t.taxRate);
           while (t.taxRate != 0 && t.taxRate < 1) {
             con.Cls();
             con.PromptInput("   Use whole numbers only  i.e.  7.5 instead of .075", t.taxRate);
           }
         }},
    {.key = Key::F3,
     .label = {14, 1, "F3-"},
     .action = [](Console& con, InvoiceTerms& t) { con.At(14, 31).PromptInput("", t.discountRate); }},
    {.key = Key::F4,
     .label = {16, 1, "F4-"},
     .action =
         [](Console& con, InvoiceTerms& t) {
           con.Cls();
           con.At(3, 16).Text("Enter comments or notes for bottom of invoice").LineEnd();
           con.At(4, 1).PromptInput("   ", t.notes);
         }},
    {.key = Key::F5,
     .label = {18, 1, "F5-"},
     .action = [](Console& con, InvoiceTerms& t) { con.At(18, 31).PromptInput("", t.invoiceNumber); }},
    {.key = Key::F9, .label = {22, 1, "F9-"}, .action = nullptr},
}};

void EnterInvoiceTerms(Program& p, int line, InvoiceTerms& terms) {
  Console& con = p.con;
  auto draw = [&] {
    con.Cls();
    Paint(con, Palette::Screen);
    con.At(3, 15).Text("For ").Text(StoreName(p, line)).LineEnd();
    con.At(10, 5).Text("Enter Freight Charges   ").Using(tmpl::Dollars, terms.freight).LineEnd();
    con.At(12, 5).Text("Enter Tax   ").Using(tmpl::Ratio, terms.taxRate).LineEnd();
    con.At(14, 5).Text("Enter Discount   ").Using(tmpl::Ratio, terms.discountRate).LineEnd();
    con.At(16, 5).Text("Enter Notes    ");
    con.At(18, 5).Text("Enter Invoice #    ").Text(terms.invoiceNumber).LineEnd();
    con.At(22, 5).Text("All O.K.").LineEnd();
    con.Color(Colour::LightCyan, Colour::DarkGrey);
    for (const TermsKey& k : TermsKeys) ShowCaption(con, k.label);
  };
  RunKeys(
      con, TermsKeys, draw, [&con] { KeyNotActivePrompt(con); },
      [&](const TermsKey& k) {
        if (!k.action) return true;
        k.action(con, terms);
        return false;
      });
}

void PrintInvoiceHeading(Program& p, int line, const std::string& invoiceNumber, int& pageNumber) {
  Printer& out = p.printer;
  const StoreInfoRecord& store = StoreInfo(p, line);
  out.Tab(64).Text(invoiceNumber).LineEnd();
  out.LineEnd();
  out.Tab(59).Text(p.platform.Today()).LineEnd();
  out.LineEnd();
  out.Tab(10).Field(store.name, 25).Tab(60).Text("NET 10 DAYS").LineEnd();
  // An address line starting with a space is blank; so is one never written (zero bytes).
  // Each printed line starts on a line of its own: the next step to column 10 finds the
  // print position beyond it.
  int blank = 0;
  for (const std::string* address : {&store.address1, &store.address2, &store.address3, &store.address4}) {
    if (address->empty() || (*address)[0] == ' ' || (*address)[0] == '\0') {
      ++blank;
    } else {
      out.Tab(10).Field(*address, 20);
    }
  }
  for (int i = 0; i < blank + 5; ++i) out.LineEnd();
  ++pageNumber;
}

void PageFooter(Program& p, const InvoiceTotals& totals) {
  p.printer.Tab(35).Text("Page ").Number(static_cast<long>(totals.pageNumber));
  p.printer.Tab(62).Text("Page Tot.").Tab(73).Using(tmpl::Money5, totals.pageTotal).LineEnd();
}

void StartNextPage(Program& p, int line, const InvoiceTerms& terms, InvoiceTotals& totals) {
  Console& con = p.con;
  con.Cls();
  if (p.paperPrompts) con.At(15, 10).PromptInput("Start Next Page, <ENTER> when ready");
  PrintInvoiceHeading(p, line, terms.invoiceNumber, totals.pageNumber);
}

void ItemLine(Program& p, const ItemFiles& files, const InvoiceWalk::Entry& e, const InvoiceSale& s,
              InvoiceTotals& totals) {
  ++totals.lineCount;
  const float amount = static_cast<float>(s.sold) * s.retailPrice;
  const InvoiceItem& item = e.item;
  if (!InvoiceItemLineOf(p.printer, item, s.sold, s.retailPrice, amount))
    InvoiceItemLine(p.printer, files.Master(e.masterRecord), s.sold, s.retailPrice, amount);
  totals.pageTotal += amount;
  totals.invoiceTotal += amount;
  totals.costTotal = static_cast<float>(totals.costTotal + static_cast<double>(s.sold) * item.costPrice);
}

void TotalsBlock(Program& p, const InvoiceTerms& terms, const InvoiceTotals& totals) {
  Printer& out = p.printer;
  out.Tab(60).Text(std::string(20, '-')).LineEnd();
  out.Tab(50).Text("Page Tot.").Tab(72).Using(tmpl::Money5, totals.pageTotal).LineEnd();
  out.Tab(47).Text("Invoice Tot.").Tab(72).Using(tmpl::Money5, totals.invoiceTotal).LineEnd();
  float discountAmount = 0;
  if (terms.discountRate != 0) {
    discountAmount = -terms.discountRate * totals.invoiceTotal * Hundredth;
    out.Tab(46).Number(terms.discountRate).Text("% Discount");
    out.Tab(72).Using(tmpl::Money5, discountAmount).LineEnd();
  }
  // On the total before the discount.
  float taxAmount = 0;
  if (terms.taxRate != 0) {
    taxAmount = totals.invoiceTotal * Hundredth * terms.taxRate;
    out.Tab(43).Text("Sales Tax at").Number(terms.taxRate).Text("%");
    out.Tab(72).Using(tmpl::Money5, taxAmount).LineEnd();
  }
  if (terms.freight > 0)
    out.Tab(45).Text("Freight Charges").Tab(72).Using(tmpl::Money5, terms.freight).LineEnd();
  float totalDue = totals.invoiceTotal;
  totalDue += taxAmount;
  totalDue += terms.freight;
  totalDue += discountAmount;
  out.Tab(43).Text("Total Amount Due").Tab(71).Using(tmpl::Dollars5, totalDue).LineEnd();
  out.LineEnd();
  if (terms.notes.size() > 3) out.Text("note: ").Text(terms.notes).LineEnd();
  out.Tab(35).Text("Page ").Number(static_cast<long>(totals.pageNumber)).LineEnd();
}

void PrintInvoiceBody(Program& p, const ItemFiles& files, const InvoiceWalk& walk, int line,
                      const std::vector<InvoiceSale>& sales, const InvoiceTerms& terms,
                      InvoiceTotals& totals) {
  Console& con = p.con;
  for (const InvoiceSale& s : sales) {
    const InvoiceWalk::Entry& e = walk[s.entry];
    // The item in hand while the next sheet of paper is asked for.
    p.CurrentMasterRecord = e.masterRecord;
    ItemLine(p, files, e, s, totals);
    if (totals.lineCount < LinesPerPage) continue;
    PageFooter(p, totals);
    p.printer.FormFeed();
    totals.pageTotal = 0;
    totals.lineCount = 0;
    StartNextPage(p, line, terms, totals);
    con.Cls();
    Paint(con, Palette::Screen);
    con.At(10, 5).Text("SEARCHING RECORDS").LineEnd();
    con.Refresh();
  }
  const bool extras[] = {terms.freight > 0, terms.taxRate > 0, terms.discountRate > 0,
                         terms.notes.size() > 2};
  for (bool extra : extras) totals.lineCount += extra ? 1 : 0;
  if (totals.lineCount > RoomForTotals) {
    PageFooter(p, totals);
    totals.pageTotal = 0;
    p.printer.FormFeed();
    StartNextPage(p, line, terms, totals);
  }
  TotalsBlock(p, terms, totals);
}

// The yellow copy: what the goods cost and what they earned. Freight, tax and discount
// do not enter the profit.
void CostInformation(Program& p, const InvoiceTotals& totals) {
  Console& con = p.con;
  Printer& out = p.printer;
  con.Cls();
  if (p.paperPrompts) con.At(10, 5).PromptInput("Insert Yellow Copy for Cost Information Printout  <ENTER>");
  out.Tab(33).Text("Total Overall Cost of Goods").Tab(68).Using(tmpl::Dollars5, totals.costTotal).LineEnd();
  float profit = 0;
  float profitPercentage = 0;
  if (totals.invoiceTotal != 0) {
    profit = (0 - totals.costTotal) + totals.invoiceTotal;
    profitPercentage = profit / totals.invoiceTotal * 100;
  }
  out.Tab(48).Text("Total Profit").Tab(68).Using(tmpl::Dollars5, profit).LineEnd();
  out.Tab(46).Text("Total % Profit").Tab(68).Using(tmpl::Money, profitPercentage).Text("%").LineEnd();
}

void OfferEnvelope(Program& p, int line) {
  Console& con = p.con;
  con.Cls();
  con.At(10, 5).Text("To Print Envelope <ENTER>   OR <SPACE BAR> TO GO ON");
  if (con.WaitKey() == " ") return;
  con.Cls();
  AddressEnvelope(p, line);
}

// An invoice of a store that sold nothing this month (after the zero-out, say) lists no
// items and is due $ 0.00; it is printed only on the user's word. True to print.
bool ConfirmNothingSold(Program& p, int line, const std::vector<InvoiceSale>& sales) {
  if (!sales.empty()) return true;
  return StoreWarningKey(p, line,
                         {"No units of this store were sold this month: its invoice lists no items.",
                          "After the zero-out, the month's sales are gone."},
                         "Press <P> to print it anyway,   any other key to skip this store", 'P');
}

}  // namespace

void PrintStoreInvoices(Program& p) {
  PrintJob job(p.printer, "invoices");
  Console& con = p.con;
  OrderIndexByCategoryShown(p);
  StoreSelection selection = SelectStoreLines(p);
  if (selection.abandoned) return;
  const ItemFiles files(p);
  const InvoiceWalk walk(p, files);
  const std::vector<std::vector<InvoiceSale>> sales = walk.Sales(
      std::vector<int>(selection.lines.begin() + 1, selection.lines.begin() + 1 + selection.count));
  // Only the notes go on from one store's invoice to the next.
  std::string notes;
  for (int i = 1; i <= selection.count; ++i) {
    const int line = selection.lines[i];
    const std::vector<InvoiceSale>& sold = sales[static_cast<size_t>(i - 1)];
    if (!ConfirmNothingSold(p, line, sold)) continue;
    InvoiceTerms terms;
    terms.notes = notes;
    InvoiceTotals totals;
    EnterInvoiceTerms(p, line, terms);
    notes = terms.notes;
    con.Cls();
    if (p.paperPrompts) con.At(1, 1).PromptInput("Put Printer on Line;   Adjust Paper;  <ENTER> when ready");
    PrintInvoiceHeading(p, line, terms.invoiceNumber, totals.pageNumber);
    con.Cls();
    Paint(con, Palette::Screen);
    con.At(5, 10).Text("SEARCHING FOR PRINTOUT RECORDS").LineEnd();
    con.Refresh();
    PrintInvoiceBody(p, files, walk, line, sold, terms, totals);
    if (const std::optional<int16_t> last = walk.lastMasterRecord()) p.CurrentMasterRecord = *last;
    p.printer.FormFeed();
    CostInformation(p, totals);
    OfferEnvelope(p, line);
  }
}
