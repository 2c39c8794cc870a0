// The walk every end-of-month listing of a store makes: the whole index in category
// order, group by group, the items the store carries.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "eom/report_framework.h"
#include "ui/program.h"

// What the listings of one report's stores share, made when the report begins: the
// index entries that name a record, in the order the index stands then (the category
// order), cut into groups of one category code with the group's name, every item's head
// made; and room for the figures of the store being listed. Every store of the report is
// listed in that one order, as the item files were read once for all of them, also when
// another terminal's commit reloads the index at a key wait of a screen report.
struct GroupedListing {
  GroupedListing(const Program& p, const ItemFiles& files);
  struct Group {
    size_t first, end;  // masters[first] up to masters[end - 1]
    std::string name;
  };
  std::vector<int16_t> masters;
  std::vector<Group> groups;
  std::vector<StoreFigures> figures;
};

// Lists store line r.storeLine for r.reportType and output: a "GROUP: "
// heading (or, for a summary on the screen, the column headings) before a group's first
// listed item, the count-sheet line or the summary item step for each carried item, and
// the summary group end after each group. Expects the line counter as the caller left it.
void ListStoreByGroup(Program& p, ReportContext& r, const ItemFiles& files, GroupedListing& listing);
