// The walk every end-of-month listing of a store makes: the whole index in category
// order, group by group, the items the store carries.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "eom/report_framework.h"
#include "eom/report_pages.h"
#include "ui/program.h"

// What the listings of one report's stores share, made when the report begins: the
// index entries that name a record, in the order the index stands then (the category
// order), each with its item's head, cut into groups of one category code with the
// group's name; and room for the figures of the store being listed. Every store of the
// report is listed in that one order, as the item files were read once for all of them,
// also when another terminal's commit reloads the index at a key wait of a screen
// report. The heads are made in the walk's order, and each store's figures are read in
// it before its walk: the walk then reads both one after another rather than each from
// a place far from the last.
struct GroupedListing {
  GroupedListing(const Program& p, const ItemFiles& files);
  struct Entry {
    ItemHead head;
    int16_t master;
    bool headHeld;  // false: the stock master's copy does not hold the record (see ItemFiles::Head)
  };
  struct Group {
    size_t first, end;  // entries[first] up to entries[end - 1]
    std::string name;
  };
  std::vector<Entry> entries;
  std::vector<Group> groups;
  // The entries' master records, and the figures of the store being listed, in the
  // entries' order.
  std::vector<int16_t> masters;
  std::vector<StoreFigures> figures;
  // The page heading of the count sheet of the store being listed.
  KeptPageHeading heading;
};

// Lists store line r.storeLine for r.reportType and output: a "GROUP: "
// heading (or, for a summary on the screen, the column headings) before a group's first
// listed item, the count-sheet line or the summary item step for each carried item, and
// the summary group end after each group. Expects the line counter as the caller left it.
void ListStoreByGroup(Program& p, ReportContext& r, const ItemFiles& files, GroupedListing& listing);
