# A month end of store AB: a movement from AB to CD, the movement print-out from the main
# menu (F6), then in the end-of-month menu (F4) the count merge of AB (F2) and its
# zero-out (F4). Afterwards AB's counts are its beginning inventories, its month is new
# and its movement invoice file is gone, CD is as the movement left it, and the backup
# holds the files as they were before the zero-out.
source "$(dirname "$0")/lib.sh"

two_stores_two_items

start_inventory
wait_for_main_menu
TODAY=$(date +%m-%d-%y)

send F3
wait_for 20 1 "Enter Stock #? "
type_text a100
send Enter
wait_for 20 1 "Enter Quantity? "
type_text 5
send Enter
wait_for 20 1 "Enter FROM Location (XX)? "
type_text ab
send Enter
wait_for 20 1 "Enter TO Location (XX)? "
type_text cd
send Enter
wait_for 20 1 "Enter Invoice #? "
type_text 1001
send Enter
wait_for 20 1 "MAKE FUNCTION KEY CHOICE"
send F9
wait_for 20 1 "Movement Complete, Continue With Next Stock # (F3-)"
send F10
wait_for_main_menu

# The print-out of both stores on the screen.
send F6
wait_for 17 10 "Enter Line # of Location for Report? "
type_text 1
send Enter
wait_for 17 10 "Enter Line # of Next Location for Report? "
type_text 2
send Enter
type_text 99
send Enter
wait_for 13 10 "Enter  S  for Screen Output"
type_text s
wait_for 4 1 "Press any Key to Go On"
expect_text 1 1 "  FROM   TO    INV.#   STOCK NUMBER   DESCRIPTION        QUANTITY       DATE"
expect_text 3 1 "   AB    CD    1001      A100           WIDGET, BLUE         5        $TODAY"
expect_colour 3 4 15 1
send Space
wait_for 4 1 "Press any Key to Go On"
expect_text 3 4 "AB    CD    1001"
send Space
wait_for_main_menu

# AB's counts: 12 of A100 (20 + 0 - 5 on the books: 3 sold), 20 of B200.
send F4
wait_for 7 47 "EOM Reset (Zero Out)"
send F2
wait_for_text "<ENTER> To GoTo Menu? "
type_text 1
send Enter
wait_for 13 1 "Stock Number  A100"
type_text 12
send Enter
wait_for 13 1 "Stock Number  B200"
type_text 20
send Enter
wait_for 20 1 "0 items were taken as counted 0 by a bare <ENTER>"
send Enter
wait_for 16 47 "Menu"
expect_eq "A100 in AB sold" 3 "$(figure 1 16)"

# The zero-out of AB.
send F4
wait_for 17 10 "Enter Line # of Location for Report? "
type_text 1
send Enter
type_text 99
send Enter
wait_for 13 45 "<SPACE BAR> To Abort Zero Out"
expect_text 7 1 "NORTH STORE"
send Enter
wait_for 12 15 "Enter New Current Accounting Month "
expect_text 10 15 "End of Month Zero Out For NORTH STORE"
expect_text 14 15 "? "
backup=$(dir_listing "$DATA/backup")
[[ $backup =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}/$ ]] || fail "one backup folder: $backup"
backup=${backup%/}
expect_text 20 15 "Backup taken before zeroing: backup/$backup"
expect_eq "nothing zeroed before the month" 20 "$(figure 1 6)"
type_text APRIL
send Enter
wait_for 10 15 "End of Month Zero Out Complete For NORTH STORE"
expect_eq "zeroed once it says so" 12 "$(figure 1 6)"
send Enter
wait_for 7 47 "EOM Reset (Zero Out)"
send F10
wait_for_main_menu

# A100 in AB (record 1): beginning 12 from the count, the month's figures 0, 3 sold in
# the year; B200 in AB (record 16) from its count of 20; CD (record 2) as the movement
# left it.
for f in "1 6 12" "1 10 0" "1 12 0" "1 14 0" "1 16 0" "1 18 3" "16 6 20" "2 6 20" "2 8 5"; do
  set -- $f
  expect_eq "record $1, offset $2" "$3" "$(figure "$1" "$2")"
done
expect_eq "AB's new month" "APRIL     " "$(dd if="$DATA/STRINF.DT2" bs=1 skip=107 count=10 2>/dev/null)"
expect_eq "CD's month" "MARCH     " "$(dd if="$DATA/STRINF.DT2" bs=1 skip=254 count=10 2>/dev/null)"
expect_eq "the data directory" "\
CATCD.DT2 0
CDMVMNT.DT2 71
INVENTRY.LCK
MANCD.DT2 0
MOVEMENT.DT2 0
ST-2.DT1 186
STORE-3.DT1 1050
STRINF.DT2 294
backup/
st-1.DT1 36" "$(dir_listing "$DATA")"
expect_eq "the backup" "\
ABMVMNT.DT2 71
CATCD.DT2 0
CDMVMNT.DT2 71
MANCD.DT2 0
MOVEMENT.DT2 0
ST-2.DT1 186
STORE-3.DT1 1050
STRINF.DT2 294
st-1.DT1 36" "$(dir_listing "$DATA/backup/$backup")"
expect_eq "the backup's A100 in AB: out 5, count 12" "5 12" \
  "$(od -An -t d2 -j 10 -N 6 "$DATA/backup/$backup/STORE-3.DT1" | awk '{ print $1, $3 }')"

send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
