# Two movements of one invoice from AB to CD, posted with F9 and closed out with F10:
# the store figures rise at once, and after the close-out both stores' movement invoice
# files hold the two records in posting order while MOVEMENT.DT2 is empty again.
source "$(dirname "$0")/lib.sh"

# A figure of the STORE-3.DT1 record N at byte OFFSET: 8 units in, 10 units out.
figure() { od -An -t d2 -j $((($1 - 1) * 35 + $2)) -N 2 "$DATA/STORE-3.DT1" | tr -d ' '; }

{ store_info AB "NORTH STORE"; store_info CD "SOUTH STORE"; } >"$DATA/STRINF.DT2"
{ index_entry A100 1; index_entry B200 2; } >"$DATA/st-1.DT1"
{ master_record A100 "WIDGET, BLUE"; master_record B200 "GADGET"; } >"$DATA/ST-2.DT1"
{ store_lines A100; store_lines B200; } >"$DATA/STORE-3.DT1"

start_inventory
wait_for_main_menu
TODAY=$(date +%m-%d-%y)

send F3
wait_for 20 1 "Enter Stock #? "
expect_text 1 30 "STOCK MOVEMENT ROUTINE"
expect_text 3 58 "F4- $TODAY"
expect_colour 1 30 15 1
expect_colour 3 58 10 8
type_text a100
send Enter
wait_for 20 1 "Enter Quantity? "
expect_text 7 21 "A100          "
expect_text 8 21 "WIDGET, BLUE"
expect_text 10 68 '$   12.50'
expect_colour 7 21 4 7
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
expect_text 5 1 "  F1- FROM: AB       F2- TO: CD"
expect_text 8 62 "  1001 "
expect_text 10 1 "    F5-   Quantity-  5 "

send F9
wait_for 20 1 "Movement Complete, Continue With Next Stock # (F3-)"
expect_text 21 1 "or any other Function Key Action as needed"
expect_text 10 21 " 0 "
expect_eq "AB units out after the first posting" 5 "$(figure 1 10)"
expect_eq "CD units in after the first posting" 5 "$(figure 2 8)"

# The next item of the same invoice needs only F3 and F9.
send F3
wait_for 20 1 "Enter Stock #? "
type_text b200
send Enter
wait_for 20 1 "Enter Quantity? "
type_text 2
send Enter
wait_for 20 1 "MAKE FUNCTION KEY CHOICE"
expect_text 8 21 "GADGET     "
send F9
wait_for 20 1 "Movement Complete, Continue With Next Stock # (F3-)"
expect_eq "B200: AB units out" 2 "$(figure 16 10)"
expect_eq "B200: CD units in" 2 "$(figure 17 8)"
expect_eq "the log before the close-out" 142 "$(wc -c <"$DATA/MOVEMENT.DT2" | tr -d ' ')"

send F10
wait_for_main_menu

{
  movement_record CD AB 1001 A100 "WIDGET, BLUE" 5 "$TODAY"
  movement_record CD AB 1001 B200 GADGET 2 "$TODAY"
} >"$WORK/expected"
cmp -s "$WORK/expected" "$DATA/ABMVMNT.DT2" || fail "ABMVMNT.DT2: $(od -c "$DATA/ABMVMNT.DT2" | head)"
cmp -s "$WORK/expected" "$DATA/CDMVMNT.DT2" || fail "CDMVMNT.DT2: $(od -c "$DATA/CDMVMNT.DT2" | head)"
expect_eq "the data directory" "\
ABMVMNT.DT2 142
CATCD.DT2 0
CDMVMNT.DT2 142
INVENTRY.LCK
MANCD.DT2 0
MOVEMENT.DT2 0
ST-2.DT1 186
STORE-3.DT1 1050
STRINF.DT2 294
st-1.DT1 36" "$(dir_listing "$DATA")"

send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
