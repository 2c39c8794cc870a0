# The month end as a newcomer types it, with its guards: Esc at the abort question
# changes nothing; a store whose counts were never merged is skipped on ENTER and zeroed
# only on YES; the merge goes back an item with B and counts its bare ENTERs; a merged
# store is zeroed with no extra question, and what is called complete survives the
# terminal closing right after.
source "$(dirname "$0")/lib.sh"

two_stores_two_items

start_inventory
wait_for_main_menu
send F4
wait_for 7 47 "EOM Reset (Zero Out)"

zero_out_store() {
  send F4
  wait_for 17 10 "Enter Line # of Location for Report? "
  type_text "$1"
  send Enter
  type_text 99
  send Enter
  wait_for 13 45 "<SPACE BAR> To Abort Zero Out"
}

# Esc at the abort question aborts.
zero_out_store 1
send Escape
wait_for 7 47 "EOM Reset (Zero Out)"
[ -e "$DATA/backup" ] && fail "Esc took a backup: the zero-out went on"

# AB was never merged: ENTER at the question skips it.
zero_out_store 1
send Enter
wait_for 10 5 "The counts of this store were not merged since its last zero-out."
expect_text 8 5 "FOR NORTH STORE"
expect_text 11 5 "Zeroing it out now, its stock becomes the counted quantities,"
send Enter
wait_for 7 47 "EOM Reset (Zero Out)"
expect_eq "AB skipped: A100's beginning" 20 "$(figure 1 6)"

# The merge of AB: 12 of A100, B takes it back, 15 it is; a bare ENTER for B200.
send F2
wait_for_text "<ENTER> To GoTo Menu? "
type_text 1
send Enter
wait_for 13 1 "Stock Number  A100"
expect_text 3 1 "Enter <B> to go back to the item before and count it again"
type_text 12
send Enter
wait_for 13 1 "Stock Number  B200"
type_text b
send Enter
wait_for 13 1 "Stock Number  A100"
type_text 15
send Enter
wait_for 13 1 "Stock Number  B200"
send Enter
wait_for 20 1 "1 item was taken as counted 0 by a bare <ENTER>"
expect_eq "A100: total, count, sold, year to date" "20 15 5 5" \
  "$(for o in 12 14 16 18; do figure 1 $o; done | xargs)"
expect_eq "B200: counted 0, all sold" "20 0 20 20" "$(for o in 12 14 16 18; do figure 16 $o; done | xargs)"
send Enter
wait_for 7 47 "EOM Reset (Zero Out)"

# Merged now: no extra question, the month, then complete; the terminal closes there.
zero_out_store 1
send Enter
wait_for 12 15 "Enter New Current Accounting Month "
expect_text 10 15 "End of Month Zero Out For NORTH STORE"
type_text APRIL
send Enter
wait_for 10 15 "End of Month Zero Out Complete For NORTH STORE"
stop_inventory
expect_eq "A100 in AB starts at its count" 15 "$(figure 1 6)"
expect_eq "AB's new month" "APRIL     " "$(dd if="$DATA/STRINF.DT2" bs=1 skip=107 count=10 2>/dev/null)"

# After the restart AB is guarded again (its counts are cleared); CD, never merged,
# goes on YES.
start_inventory
wait_for_main_menu
send F4
wait_for 7 47 "EOM Reset (Zero Out)"
zero_out_store 2
send Enter
wait_for 8 5 "FOR SOUTH STORE"
type_text YES
send Enter
wait_for 12 15 "Enter New Current Accounting Month "
type_text MAY
send Enter
wait_for 10 15 "End of Month Zero Out Complete For SOUTH STORE"
send Enter
wait_for 7 47 "EOM Reset (Zero Out)"
expect_eq "CD's month" "MAY       " "$(dd if="$DATA/STRINF.DT2" bs=1 skip=254 count=10 2>/dev/null)"
expect_eq "CD's A100 starts at its count of 0" 0 "$(figure 2 6)"
send F10
wait_for_main_menu
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
