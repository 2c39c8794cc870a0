# A month end of one store: F4 opens the end-of-month menu; the count sheet is printed,
# the counts are merged, the end-of-month summary is read on the screen, and F10 goes
# back to the main menu. Then the store records and PRINTER.TXT hold what was done.
source "$(dirname "$0")/lib.sh"

# The figures of STORE-3.DT1 record N: total, count, sold, sold year to date.
figures() { od -An -t d2 -j $((($1 - 1) * 35 + 12)) -N 8 "$DATA/STORE-3.DT1" | xargs; }

{ store_info AB "NORTH STORE" "1 MAIN STREET"; store_info CD "SOUTH STORE" "2 HIGH STREET"; } >"$DATA/STRINF.DT2"
printf '%-2s%-25s' HW HARDWARE >"$DATA/CATCD.DT2"
{ index_entry B200 2; index_entry A100 1; } >"$DATA/st-1.DT1"
{ master_record A100 "WIDGET, BLUE"; master_record B200 "GADGET"; } >"$DATA/ST-2.DT1"
{ store_lines A100 3 3 4; store_lines B200 3 3 4; } >"$DATA/STORE-3.DT1"
TODAY=$(date +%m-%d-%Y)

start_inventory
wait_for_main_menu

send F4
wait_for 16 47 "Menu"
expect_text 4 12 "Print EOM Count Sheets"
expect_text 13 47 "Print Movement Invoice Summary"
expect_text 16 35 "║F9║  ║F0║"
expect_colour 4 12 15 1
expect_colour 4 36 10 8

# The count sheet of store 1.
send F1
wait_for 17 10 "Enter Line # of Location for Report? "
expect_text 4 1 "# 1 NORTH STORE               MARCH"
expect_text 5 1 "# 2 SOUTH STORE               MARCH"
type_text 1
send Enter
wait_for 4 30 "Selected"
expect_colour 4 30 14 1
type_text 99
send Enter
wait_for 15 10 "Put Printer on Line;   Adjust Paper;  <ENTER> when ready? "
send Enter
wait_for 16 47 "Menu"

# The counts: 15 of A100, 20 of B200 (in category order, then stock-number order).
send F2
wait_for_text "<ENTER> To GoTo Menu? "
type_text 1
send Enter
wait_for 13 1 "Stock Number  A100                Descrip.  WIDGET, BLUE"
expect_text 12 11 "FOR NORTH STORE"
expect_text 18 1 '$  10.00    4                  20    3    3   20   0     0'
expect_colour 14 1 4 8
type_text 15
send Enter
wait_for 13 1 "Stock Number  B200"
type_text 20
send Enter
wait_for 20 1 "0 items were taken as counted 0 by a bare <ENTER>"
send Enter
wait_for 16 47 "Menu"
expect_eq "A100 on store 1: total, count, sold, year to date" "20 15 5 9" "$(figures 1)"
expect_eq "B200 on store 1" "20 20 0 4" "$(figures 16)"
expect_eq "A100 on store 2 is not touched" "0 0 0 4" "$(figures 2)"

# The end-of-month summary on the screen.
send F3
wait_for 17 10 "Enter Line # of Location for Report? "
type_text 1
send Enter
type_text 99
send Enter
wait_for 13 10 "Enter  S  for Screen Output"
type_text s
wait_for_text "Press any Key to Go On"
expect_text 2 3 "Group HARDWARE               For NORTH STORE              Sales For MARCH"
expect_text 7 1 "A100      WIDGET, BLUE     20   3   3    20     5     15   9      10.00   12.50"
expect_text 8 1 "B200      GADGET           20   3   3    20     0     20   4      10.00   12.50"
expect_text 10 20 'Group Total Value of Inventory on Hand  $ 437.50'
expect_text 11 33 'Cost Value of Goods Sold  $  62.50'
expect_text 12 39 "Margin of Profit  -25 %"
expect_colour 7 1 8 7
send Enter
wait_for 5 33 "Report Summary"
expect_text 7 20 "Total Value of Inventory on Hand     437.50"
expect_text 9 28 'Cost Value of Goods Sold   $  62.50'
expect_text 11 28 "Average Margon of Profit   -25  %"
send Enter
wait_for 16 47 "Menu"

send F10
wait_for_main_menu

# The count sheet as printed. A printed line from COLUMN TEXT pairs, ended by CR LF.
line() {
  local out=""
  while [ $# -gt 0 ]; do
    while [ ${#out} -lt $(($1 - 1)) ]; do out+=" "; done
    out+=$2
    shift 2
  done
  printf '%s\r\n' "$out"
}
rule=$(printf '%80s' '' | tr ' ' _)
{
  line 5 "$(printf '%-25s' "NORTH STORE")" 31 "End Of Month Inventory Report" 69 "$TODAY"
  line 5 "$(printf '%-20s' "1 MAIN STREET")" 39 "Count Sheet"
  line 5 "$(printf '%20s' '')"
  line 5 "$(printf '%20s' '')" 38 "Sales For MARCH     " 70 "Page  1 "
  line 5 "$(printf '%20s' '')"
  line 1 ""
  line 1 "$rule"
  line 1 Stock 60 "Store  Sold"
  line 1 Number 12 "Description          Start  In  Out  Total Sold Count  YTD  Retail"
  line 1 "$rule"
  line 1 ""
  line 5 "GROUP: $(printf '%-25s' HARDWARE)"
  line 1 ""
  line 1 A100 11 "WIDGET, BLUE        " 33 " 20 " 39 " 3 " 44 " 3 " 49 " 20 " 55 " 0 " 60 _____ 66 " 4 " 72 "  10.00"
  line 1 B200 11 "GADGET              " 33 " 20 " 39 " 3 " 44 " 3 " 49 " 20 " 55 " 0 " 60 _____ 66 " 4 " 72 "  10.00"
  printf '\f'
} >"$WORK/expected"
cmp -s "$WORK/expected" "$DATA/PRINTER.TXT" ||
  fail_diff "PRINTER.TXT" "$(od -c "$WORK/expected")" "$(od -c "$DATA/PRINTER.TXT")"
expect_eq "the data directory" "\
CATCD.DT2 27
INVENTRY.LCK
MANCD.DT2 0
MOVEMENT.DT2 0
PRINTER.TXT $(wc -c <"$WORK/expected" | tr -d ' ')
ST-2.DT1 186
STORE-3.DT1 1050
STRINF.DT2 294
st-1.DT1 36" "$(dir_listing "$DATA")"
expect_eq "the index file keeps its order" "B200" "$(head -c 4 "$DATA/st-1.DT1")"

send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
