/*
 * Generates stores, items and movements from a seed and writes them as a complete set of data
 * files. Each generator starts its own dice from the shape, so calling it again gives the same
 * records; the movements rely on this to name stores and items that are really written.
 * WriteSample tests the shape and the directory first, writes everything in one transaction, then
 * reopens the files and sorts the index. Dice draws come from one running sequence, so adding,
 * removing or reordering a draw changes everything drawn after it.
 */
#include "tools/sample_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

#include "core/datafile.h"
#include "core/transaction.h"
#include "model/data_files.h"
#include "model/file_names.h"
#include "model/inventory.h"
#include "model/stock_index.h"

namespace {

// Plain modulo on the engine's output: the same data set from the same seed with every
// standard library (the distributions may differ between them).
class Dice {
 public:
  explicit Dice(unsigned seed) : engine_(seed) {}
  // Gives 0 to n - 1, so n must be at least 1: zero would divide by zero. An engine output of 37
  // with n 10 gives 7.
  int Below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
  // Both ends are included: Between(10, 99) is 10 plus one of 90 values.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // Chance(67) is true for the draws 0 to 66, 67 in a hundred.
  bool Chance(int percent) { return Below(100) < percent; }
  char Letter() { return static_cast<char>('A' + Below(26)); }
  char Digit() { return static_cast<char>('0' + Below(10)); }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

 private:
  std::mt19937 engine_;
};

const char* const Places[] = {"NORTH MALL",  "RIVERSIDE",   "OLD TOWN",   "HARBOR",     "WESTGATE",
                              "EASTFIELD",   "HILLCREST",   "LAKEVIEW",   "MILL ROAD",  "PINE RIDGE",
                              "SOUTH PLAZA", "MARKET ST",   "CEDAR PARK", "BAYSIDE",    "FAIRVIEW",
                              "GLENWOOD",    "KINGS ROW",   "MEADOWS",    "OAK HOLLOW", "PARKSIDE",
                              "QUARRY",      "STONEBRIDGE", "TWIN OAKS",  "UPTOWN",     "VALLEY",
                              "WILLOWS",     "ASHFORD",     "BROOKSIDE",  "CROSSROADS", "DEPOT"};
const char* const Streets[] = {"MAIN ST",   "ELM AVE",    "FIRST ST", "RIVER RD",
                               "MARKET SQ", "STATION RD", "HIGH ST"};
const char* const Towns[] = {"SPRINGDALE", "FAIRMONT", "GREENVILLE", "MILLBROOK", "CLAYTON", "ASHLAND"};
// Repeats are weights: three picks in four give MARCH.
const char* const Months[] = {"MARCH", "MARCH", "MARCH", "FEBRUARY"};

const char* const Goods[] = {"HAMMER",     "SCREWDRIVER", "PLIERS", "WRENCH",  "DRILL BIT", "SAW BLADE",
                             "PAINT",      "BRUSH",       "ROLLER", "TAPE",    "GLUE",      "HINGE",
                             "LOCK",       "BOLT",        "NUT",    "WASHER",  "NAIL",      "SCREW",
                             "HOSE",       "NOZZLE",      "RAKE",   "SHOVEL",  "BUCKET",    "LADDER",
                             "FLASHLIGHT", "BATTERY",     "CABLE",  "SWITCH",  "OUTLET",    "BULB",
                             "FILTER",     "VALVE",       "PIPE",   "FITTING", "GLOVES",    "GOGGLES"};
const char* const Kinds[] = {"STEEL", "BRASS",   "HEAVY DUTY", "COMPACT",
                             "PRO",   "ECONOMY", "OUTDOOR",    "CLASSIC"};
const char* const Sizes[] = {"SMALL",  "MEDIUM", "LARGE", "1/4 IN", "1/2 IN",
                             "3/4 IN", "10 FT",  "50 FT", "2 PK",   "12 PK"};
// The two empty entries leave about two items in seven without a colour.
const char* const Colours[] = {"", "", "BLACK", "RED", "GREEN", "GREY", "WHITE"};

const char* const Sections[] = {"HARDWARE",  "PAINT",    "GARDEN",    "PLUMBING", "ELECTRICAL", "TOOLS",
                                "FASTENERS", "LIGHTING", "SAFETY",    "CLEANING", "HOUSEWARES", "AUTOMOTIVE",
                                "LUMBER",    "FLOORING", "STORAGE",   "SEASONAL", "PET SUPPLY", "OUTDOOR",
                                "HEATING",   "COOLING",  "ADHESIVES", "ROPE",     "DOORS",      "WINDOWS",
                                "KITCHEN",   "BATH"};
const char* const SectionParts[] = {"", "ACCESSORIES", "PARTS", "SPECIALS", "BULK"};
const char* const MakerFirst[] = {"NORTHFIELD", "IRONWOOD", "BLUE RIVER", "SUMMIT",  "KEYSTONE",
                                  "MERIDIAN",   "ACORN",    "HALLMARK",   "PIONEER", "REDSTONE",
                                  "CRESCENT",   "LIBERTY",  "EVERGREEN",  "GRANITE", "FALCON",
                                  "MAPLE",      "TRIDENT",  "ORCHARD",    "BEACON",  "COPPERLINE"};
const char* const MakerLast[] = {"TOOL CO", "SUPPLY",   "MFG",      "INDUSTRIES", "BRANDS",
                                 "WORKS",   "PRODUCTS", "HARDWARE", "IMPORTS",    "GROUP"};

// Fills with zeros on the left but does not cut: 42 in width 4 gives 0042, while 12345 comes back
// whole. The max keeps a negative count from turning into a huge size.
std::string Padded(int value, int width) {
  std::string s = std::to_string(value);
  return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

// Stock numbers of the shapes shops use: A100, BR-2040, 12-A, X-912, 100-250-7,
// HV-4432-BLK-XL, T10450, 4410 ... none of them "0" and none before it in the index.
std::string StockNumber(Dice& d) {
  std::string s;
  // The shapes without a leading letter start from 10, 100 or 1000, so the first character is a
  // letter or a digit from 1 to 9. Repeats are possible; SampleItems draws again when one turns
  // up.
  switch (d.Below(8)) {
    case 0: s = std::string(1, d.Letter()) + Padded(d.Between(100, 999), 3); break;
    case 1: s = std::string{d.Letter(), d.Letter(), '-'} + Padded(d.Below(10000), 4); break;
    case 2: s = Padded(d.Between(10, 99), 2) + "-" + d.Letter(); break;
    case 3: s = std::string{d.Letter(), '-'} + Padded(d.Below(1000), 3); break;
    case 4: s = Padded(d.Between(100, 999), 3) + "-" + Padded(d.Below(1000), 3) + "-" + d.Digit(); break;
    case 5:
      s = std::string{d.Letter(), d.Letter(), '-'} + Padded(d.Below(10000), 4) + "-" +
          std::string{d.Letter(), d.Letter(), d.Letter(), '-', d.Letter(), d.Letter()};
      break;
    case 6: s = std::string(1, d.Letter()) + Padded(d.Below(100000), 5); break;
    default: s = Padded(d.Between(1000, 9999), 4); break;
  }
  return s;
}

// 25 gives Z, 26 gives AA, 52 gives BA and 701 gives ZZ. From 702 on the pairs would start again
// at AA, which is why Check stops there.
std::string CategoryCode(int i) {  // i from 0: A to Z, then AA, AB, ...
  if (i < 26) return std::string(1, static_cast<char>('A' + i));
  int j = i - 26;
  return std::string{static_cast<char>('A' + j / 26 % 26), static_cast<char>('A' + j % 26)};
}

// The second word changes after each 26 sections: 0 is HARDWARE, 26 is HARDWARE ACCESSORIES. From
// 130 on the names repeat, while the codes stay different.
std::string CategoryName(int i) {
  std::string name = Sections[i % 26];
  const char* part = SectionParts[i / 26 % 5];
  return *part ? name + " " + part : name;
}

// Three digits in base 26, the last changing fastest: 1 gives AAB and 28 gives ABC.
std::string ManufacturerCode(int i) {  // AAA, ABB, ... unique for i below 17576
  return std::string{static_cast<char>('A' + i / 676 % 26), static_cast<char>('A' + i / 26 % 26),
                     static_cast<char>('A' + i % 26)};
}

// Rounds to whole cents, so 12.3456 becomes 12.35.
double Cents(double dollars) { return std::round(dollars * 100.0) / 100.0; }

// The generators do not test these limits themselves and depend on them. One store would leave a
// movement no other store to go to and make Below divide by zero; more deletions than items would
// keep WriteSample's drawing loop running for ever. The code limits are the numbers of different
// codes: 26 + 676 categories and 26 * 26 * 26 manufacturers.
void Check(const SampleShape& s) {
  if (s.items < 1 || s.items > MaxMasterRecord) throw std::invalid_argument("items must be 1 to 2184");
  if (s.stores < 2 || s.stores > 30) throw std::invalid_argument("stores must be 2 to 30");
  if (s.categories < 1 || s.categories > 26 * 27) throw std::invalid_argument("categories must be 1 to 702");
  if (s.manufacturers < 1 || s.manufacturers > 17576)
    throw std::invalid_argument("manufacturers must be 1 to 17576");
  if (s.deleted < 0 || s.deleted >= s.items)
    throw std::invalid_argument("deleted must leave at least one item");
  if (s.loggedMovements < 0 || s.loggedMovements > 32767 || s.closedMovements < 0 ||
      s.closedMovements > 16383)
    throw std::invalid_argument("movements: at most 32767 logged and 16383 closed out");
}

// The store figures of one priced line, in step with each other as the screens keep them.
StoreStockRecord PricedLine(Dice& d, double cost) {
  StoreStockRecord s;
  // The markup runs from 1.30 to 2.19 times the cost.
  s.retailPrice = static_cast<float>(Cents(cost * (1.3 + d.Below(90) / 100.0)));
  s.beginInventory = static_cast<int16_t>(d.Between(0, 60));
  s.quantityIn = static_cast<int16_t>(d.Between(0, 20));
  // Units out are capped by what was there, so the total cannot fall below zero. With 10 at the
  // start, 5 in and 4 out the total is 11; a count of 9 then makes 2 sold this month, and the
  // year's figure is at least that.
  s.quantityOut = static_cast<int16_t>(d.Between(0, std::min(15, s.beginInventory + s.quantityIn)));
  s.totalInventory = static_cast<int16_t>(s.beginInventory + s.quantityIn - s.quantityOut);
  s.countedQuantity = static_cast<int16_t>(std::max(0, s.totalInventory - d.Between(0, 3)));
  s.soldThisMonth = static_cast<int16_t>(s.totalInventory - s.countedQuantity);
  s.soldYearToDate = static_cast<int16_t>(s.soldThisMonth + d.Between(0, 250));
  return s;
}

}  // namespace

// The figures not set here are SampleShape's defaults.
SampleShape LargestSample() {
  SampleShape s;
  s.loggedMovements = 1000;
  s.closedMovements = 3000;
  return s;
}

SampleShape SmallSample() {
  SampleShape s;
  s.items = 60;
  s.stores = 6;
  s.categories = 12;
  s.manufacturers = 15;
  s.loggedMovements = 8;
  s.closedMovements = 40;
  s.deleted = 3;
  s.everyLinePriced = false;
  return s;
}

std::vector<StoreInfoRecord> SampleStores(const SampleShape& shape) {
  // A seed apart from the one SampleItems uses, so a change in how stores are drawn leaves the
  // items as they were.
  Dice d(shape.seed * 7919u + 1);
  std::vector<StoreInfoRecord> stores;
  // Inserting both tests a pair and claims it. Abbreviations have to differ, because movements
  // name their stores by them and each store's movement file is named after one.
  std::set<std::string> taken;
  for (int k = 1; k <= shape.stores; ++k) {
    StoreInfoRecord r;
    std::string place = Places[(k - 1) % 30];
    // The abbreviation from the place's name where free, otherwise any free pair.
    std::string abbreviation = place.substr(0, 2);
    while (!taken.insert(abbreviation).second) abbreviation = std::string{d.Letter(), d.Letter()};
    r.abbreviation = abbreviation;
    // The stock screen shows eleven characters of the name.
    r.name = place;
    r.address1 = "ATTN: STORE MANAGER";
    r.address2 = std::to_string(d.Between(10, 9999)) + " " + d.Pick(Streets);
    r.address3 = d.Pick(Towns);
    r.address4 = "ZIP " + Padded(d.Between(10000, 99999), 5);
    r.currentMonth = d.Pick(Months);
    r.reserved.fill(0);
    stores.push_back(r);
  }
  return stores;
}

// Item m stands at index m - 1 and becomes master record m. Deletions are not applied here;
// WriteSample chooses them later.
std::vector<StockMasterRecord> SampleItems(const SampleShape& shape) {
  Dice d(shape.seed);
  std::set<std::string> numbers;
  std::vector<StockMasterRecord> items;
  // Bounds the single-letter choices when there are fewer than 26 categories. The large category
  // is 7 % letters: H with eight or more, C with five.
  int letters = std::min(shape.categories, 26);
  for (int m = 1; m <= shape.items; ++m) {
    std::string number;
    do number = StockNumber(d);
    while (!numbers.insert(number).second);
    StockMasterRecord r;
    r.stockNumber = number;
    std::string description = std::string(d.Pick(Kinds)) + " " + d.Pick(Goods) + " " + d.Pick(Sizes);
    if (const char* colour = d.Pick(Colours); *colour) description += std::string(" ") + colour;
    r.description = description;
    // Costs run from 0.50 to 250.00.
    r.costPrice = Cents(d.Between(50, 25000) / 100.0);
    r.manufacturerCode = ManufacturerCode(d.Below(shape.manufacturers));
    // Most items in the single-letter categories (the search lists those), one of them
    // large enough for several screens of the listing.
    int category = d.Chance(12) ? 7 % letters : d.Chance(55) ? d.Below(letters) : d.Below(shape.categories);
    r.categoryCode = CategoryCode(category);
    r.reservedNumbers.fill(0);
    r.reservedText1 = "";
    r.reservedText2 = "";
    items.push_back(r);
  }
  return items;
}

// Builds the stores and items again from the shape instead of taking them as arguments. The given
// seed affects only the movements, so two calls with different seeds differ in their movements but
// refer to the same stores and items. An item that WriteSample marks deleted can still appear.
std::vector<MovementRecord> SampleMovements(const SampleShape& shape, int count, unsigned seed) {
  Dice d(seed);
  std::vector<StoreInfoRecord> stores = SampleStores(shape);
  std::vector<StockMasterRecord> items = SampleItems(shape);
  std::vector<MovementRecord> moves;
  for (int i = 0; i < count; ++i) {
    int from = d.Below(shape.stores);
    // Steps 1 to stores - 1 places on from the sender, wrapping round, so the two are never the
    // same. With 6 stores and from 4 the possible results are 5, 0, 1, 2 and 3.
    int to = (from + 1 + d.Below(shape.stores - 1)) % shape.stores;
    const StockMasterRecord& item = items[static_cast<size_t>(d.Below(static_cast<int>(items.size())))];
    MovementRecord r;
    r.toLocation = stores[static_cast<size_t>(to)].abbreviation;
    r.fromLocation = stores[static_cast<size_t>(from)].abbreviation;
    // Numbering starts again at 1001 in each call, so logged and closed movements share invoice
    // numbers.
    r.invoiceNumber = 1001 + i;
    r.stockNumber = item.stockNumber;
    r.description = item.description;
    r.quantity = static_cast<int16_t>(d.Between(1, 12));
    r.reserved.fill(0);
    r.invoiceDate = "03-" + Padded(d.Between(1, 28), 2) + "-26";
    moves.push_back(r);
  }
  return moves;
}

void WriteSample(const std::string& dir, const SampleShape& shape) {
  // Both refusals come before anything is opened, so a bad shape or a directory in use is left as
  // it was.
  Check(shape);
  for (std::string_view name : DataFileName::All)
    if (std::filesystem::exists(std::filesystem::path(dir) / ResolveFileName(dir, std::string(name))))
      throw std::invalid_argument(dir + " already holds data files (" + std::string(name) + ")");

  // Used for deletions, unpriced lines and store figures only; the generators below have dice of
  // their own.
  Dice d(shape.seed * 31u + 7);
  std::vector<StoreInfoRecord> stores = SampleStores(shape);
  std::vector<StockMasterRecord> items = SampleItems(shape);
  Inventory p(dir);
  DataFiles& f = p.files;
  for (DataFile* file : f.all()) file->Open();
  // One transaction for the whole data set: it is there complete, or not at all.
  Transaction writing(p.journal, "sample data");

  for (int k = 1; k <= shape.stores; ++k) f.storeInfo.Write(k, stores[static_cast<size_t>(k - 1)]);
  for (int i = 0; i < shape.categories; ++i) {
    CategoryCodeRecord r;
    r.code = CategoryCode(i);
    r.description = CategoryName(i);
    f.categoryCodes.Write(i + 1, r);
  }
  for (int i = 0; i < shape.manufacturers; ++i) {
    ManufacturerCodeRecord r;
    r.code = ManufacturerCode(i);
    r.description = std::string(MakerFirst[i % 20]) + " " + MakerLast[i / 20 % 10];
    f.manufacturerCodes.Write(i + 1, r);
  }

  // Deleted items are spread over the file, as deletions happen.
  std::set<int> deleted;
  while (static_cast<int>(deleted.size()) < shape.deleted) deleted.insert(1 + d.Below(shape.items));
  // An item has only ItemStoreLineCount store lines, so with 30 stores the later ones get no line.
  // With 6 stores the lines after the sixth stay unpriced.
  int pricedLines = std::min(shape.stores, ItemStoreLineCount);
  for (int m = 1; m <= shape.items; ++m) {
    StockMasterRecord master = items[static_cast<size_t>(m - 1)];
    StockIndexEntry entry;
    entry.stockNumber = master.stockNumber;
    entry.masterRecord = static_cast<int16_t>(m);
    entry.categoryCode = master.categoryCode.substr(0, 2);
    bool gone = deleted.count(m) != 0;
    for (int k = 1; k <= ItemStoreLineCount; ++k) {
      // The chance is drawn only when the tests before it leave the matter open, so a fully priced
      // set spends no draws on it.
      bool priced = !gone && k <= pricedLines && (shape.everyLinePriced || d.Chance(67));
      // An unpriced line is still written, as a default record, because every master must have its
      // full block of store records.
      StoreStockRecord s = priced ? PricedLine(d, master.costPrice) : StoreStockRecord{};
      // Done before the master's number is replaced below, so a deleted item's store records keep
      // the number it had.
      s.stockNumber = FieldText(master.stockNumber, 14) + " ";
      f.storeStock.Write(StoreRecordNumber(m, k), s);
    }
    // The index entry still points to its master record, so every master stays named exactly once.
    // Number and category are cleared in the index; the master keeps its category.
    if (gone) {
      master.stockNumber = "0";
      master.description = "DELETED";
      entry.stockNumber = "0";
      entry.categoryCode = "";
    }
    f.stockMaster.Write(m, master);
    f.stockIndex.Write(m, entry);
  }

  // Record numbers start at 1, hence the increment before use. The differing seed offsets keep the
  // logged movements from being a repeat of the closed ones.
  long n = 0;
  for (const MovementRecord& r : SampleMovements(shape, shape.loggedMovements, shape.seed + 101))
    f.movementLog.Write(++n, r);

  // What earlier close-outs left: every store's file, in arrival order, TO and FROM copies.
  std::map<std::string, std::vector<MovementRecord>> perStore;
  // Creates an empty list for each store, so a store without movements still gets its file opened
  // below.
  for (const StoreInfoRecord& s : stores) perStore[s.abbreviation];
  for (const MovementRecord& r : SampleMovements(shape, shape.closedMovements, shape.seed + 202)) {
    // Sender and receiver differ, so the two copies go to different files.
    perStore[r.toLocation].push_back(r);
    perStore[r.fromLocation].push_back(r);
  }
  for (auto& [abbreviation, moves] : perStore) {
    // These files are opened one by one under the names made from the abbreviations, on the same
    // journal and before the commit, so they belong to the same transaction.
    DataFile file(p.journal, StoreMovementFileName(abbreviation), MovementRecord::Length);
    file.Open();
    for (size_t i = 0; i < moves.size(); ++i) file.Write(static_cast<long>(i + 1), moves[i]);
  }

  // The entries written so far stand in master order, entry m naming master m. The re-sort below
  // runs after this commit and is not part of the transaction.
  writing.Commit();

  // The index as the program's own re-sort leaves it.
  CloseDataFiles(p);
  OpenDataFiles(p);
  LoadTables(p);
  ResortStockIndex(p);
  CloseDataFiles(p);
}
