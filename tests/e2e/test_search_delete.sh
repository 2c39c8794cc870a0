# The search reached from a stock number that is not found, back and forth with the
# inquiry; then deleting an item: refused while a store prices it, done when none does,
# and after the re-sort its entry heads the index.
source "$(dirname "$0")/lib.sh"

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
index_entry() { printf '%-14s' "$1"; le16 "$2"; printf '%-2s' "$3"; }
# Number, description, category; cost 0, manufacturer XYZ.
master_record() {
  printf '%-14s%-35s' "$1" "$2"
  head -c 8 /dev/zero
  printf '%-4s%-4s' XYZ "$3"
  head -c 10 /dev/zero
  printf '%18s' ''
}
# Number, price bytes, beginning and total inventory.
store_record() {
  head -c 2 /dev/zero
  printf "$2"
  le16 "$3"
  head -c 4 /dev/zero
  le16 "$3"
  head -c 6 /dev/zero
  printf '%-15s' "$1"
}
NO_PRICE='\x00\x00\x00\x00'
FIVE='\x00\x00\xa0\x40'
# The fifteen store lines of an item; "LINE PRICE BEGIN" sets one of them.
store_lines() {
  local number=$1 line=$2 price=$3 begin=$4 k
  for k in $(seq 1 15); do
    if [ "$k" = "$line" ]; then store_record "$number" "$price" "$begin"; else store_record "$number" "$NO_PRICE" 0; fi
  done
}

{
  index_entry 12-A 1 A; index_entry A100 2 A; index_entry A120 3 B
  index_entry B100 4 A; index_entry X-912 5 AB
} >"$DATA/st-1.DT1"
{
  master_record 12-A "HOOKS" A; master_record A100 "NAILS" A; master_record A120 "SCREWS" B
  master_record B100 "BOLTS" A; master_record X-912 "WASHERS" AB
} >"$DATA/ST-2.DT1"
{
  store_lines 12-A 0 "$NO_PRICE" 0; store_lines A100 0 "$NO_PRICE" 0; store_lines A120 0 "$NO_PRICE" 0
  store_lines B100 3 "$NO_PRICE" 12; store_lines X-912 2 "$FIVE" 0
} >"$DATA/STORE-3.DT1"
{ printf '%-2s%-25s' A HARDWARE; printf '%-2s%-25s' B GARDEN; } >"$DATA/CATCD.DT2"

# From the main menu through a number that is not there to the search.
open_search() {
  send F1
  wait_for 5 30 "Enter Stock #"
  type_text zz
  send Enter
  wait_for 15 25 "STOCK NUMBER NOT FOUND"
  send F2
  wait_for 3 3 "Enter most significant 2-5 didgits of stock #"
  wait_for 17 15 "?"
}
# F at the end of a search, and from the inquiry back to the main menu.
search_to_menu() {
  type_text f
  wait_for 5 30 "Enter Stock #"
  send Enter
  wait_for 15 25 "STOCK NUMBER NOT FOUND"
  send F10
  wait_for_main_menu
}

start_inventory
wait_for_main_menu

# Inquiry and search hand over to each other as often as the user likes.
for round in 1 2 3 4 5 6 7 8; do
  open_search
  type_text 12
  send Enter
  wait_for 22 1 "ENTER <F> FOR FULL LENGTH STOCK # SEARCH"
  expect_eq "round $round: the numbers holding 12" "12-A          |A120          |X-912         |" \
    "$(for r in 1 2 3; do text_at "$r" 1 14; printf '|'; done)"
  expect_eq "round $round: nothing after them" "$(printf '%80s' '')" "$(row_text 4)"
  expect_eq "round $round: the second choice line" "ENTER <T> TO TRY ANOTHER SEGMENT SEARCH" "$(text_at 23 1 39)"
  expect_colour 1 1 15 1
  send x
  send t
  wait_for 13 3 "For List of Stock Numbers by Catagory Code Enter <CC>"
  type_text cc
  send Enter
  wait_for 12 3 "Enter Single Letter Code From List at Right"
  wait_for 5 61 "CAT.CODES"
  type_text a
  wait_for 22 1 "ENTER <F> FOR FULL LENGTH STOCK # SEARCH"
  expect_eq "round $round: category A" "12-A          |A100          |B100          |" \
    "$(for r in 1 2 3; do text_at "$r" 1 14; printf '|'; done)"
  expect_eq "round $round: nothing more" "$(printf '%80s' '')" "$(row_text 4)"
  expect_colour 1 1 1 7
  search_to_menu
done

# Still priced in one store: refused, nothing written.
cp "$DATA/st-1.DT1" "$WORK/index.before"
cp "$DATA/ST-2.DT1" "$WORK/master.before"
cp "$DATA/STORE-3.DT1" "$WORK/stores.before"
send F7
wait_for 10 5 "ENTER STOCK NUMBER TO BE DELETED "
wait_for 12 5 "   <ENTER>  TO GO BACK TO MENU? "
type_text x-912
send Enter
wait_for 10 5 "Stock Item Can Not Be Deleted With Retail Price Greater Than 0"
wait_for 12 5 "Return to Main Display and Set Retail Price For All Stores = 0"
wait_for 16 34 "<ENTER> To Continue?"
send Enter
wait_for_main_menu
for f in index:st-1.DT1 master:ST-2.DT1 stores:STORE-3.DT1; do
  cmp -s "$WORK/${f%%:*}.before" "$DATA/${f#*:}" || fail "${f#*:} changed by a refused deletion"
done

# Priced nowhere, though 12 are on hand in store line 3: deleted.
send F7
wait_for 12 5 "   <ENTER>  TO GO BACK TO MENU? "
type_text b100
send Enter
wait_for_main_menu
send F1
wait_for 5 30 "Enter Stock #"
type_text B100
send Enter
wait_for 15 25 "STOCK NUMBER NOT FOUND"
send F10
wait_for_main_menu
send F7
wait_for 12 5 "   <ENTER>  TO GO BACK TO MENU? "
type_text B100
send Enter
wait_for 15 15 "STOCK NUMBER NOT FOUND,  <ENTER> TO CONTINUE? "
send Enter
wait_for_main_menu
send F7
wait_for 12 5 "   <ENTER>  TO GO BACK TO MENU? "
send Enter
wait_for_main_menu

# Searching 0 lists the deleted entry: where it stood until the re-sort, first after it.
search_zero() {
  open_search
  type_text 0
  send Enter
  wait_for 22 1 "ENTER <F> FOR FULL LENGTH STOCK # SEARCH"
  expect_eq "$1" "$2" "$(for r in 1 2 3 4; do text_at "$r" 1 14 | sed 's/ *$//'; printf '|'; done)"
  search_to_menu
}
search_zero "0 before the re-sort" "A100|A120|0||"
send F8
search_zero "0 after the re-sort" "0|A100|A120||"

{
  index_entry 0 4 ''; index_entry 12-A 1 A; index_entry A100 2 A; index_entry A120 3 B
  index_entry X-912 5 AB
} >"$WORK/index.expected"
{
  master_record 12-A "HOOKS" A; master_record A100 "NAILS" A; master_record A120 "SCREWS" B
  master_record 0 "DELETED" A; master_record X-912 "WASHERS" AB
} >"$WORK/master.expected"
{
  store_lines 12-A 0 "$NO_PRICE" 0; store_lines A100 0 "$NO_PRICE" 0; store_lines A120 0 "$NO_PRICE" 0
  store_lines B100 0 "$NO_PRICE" 0; store_lines X-912 2 "$FIVE" 0
} >"$WORK/stores.expected"
for f in index:st-1.DT1 master:ST-2.DT1 stores:STORE-3.DT1; do
  cmp "$WORK/${f%%:*}.expected" "$DATA/${f#*:}" || fail "${f#*:} after the deletion and the re-sort"
done
