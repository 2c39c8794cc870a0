# A new stock number on a first run: its fields one after another, a store line's
# figures, F9, then F2 on the screen offering more; the item is found at once after.
source "$(dirname "$0")/lib.sh"

start_inventory
wait_for_main_menu
send F2
wait_for 5 30 "Enter Stock #"
type_text b7
send Enter
wait_for 1 44 "? "
expect_text 1 1 "   Stock #  B7"
type_text BOLT
send Enter
wait_for 3 14 "? "
type_text ab
send Enter
wait_for 3 34 "? "
type_text x1
send Enter
wait_for 3 55 "? "
type_text 1.5
send Enter
wait_for 1 5 "Enter Line Number Of Location? "
type_text 1
send Enter
wait_for 24 1 "F9  Select next location            F10to Menu"
send F1
type_text 4
send Enter
send F3
type_text 6
send Enter
send F10
wait_for 24 20 "<Space Bar> For Next Page"
expect_text 1 1 "F1 Stock #  B7             F2  Description  BOLT"
expect_text 3 1 "F3 Cat. Code AB    F4 Manuf. Code X1     F5 Cost Price \$   1.50"
expect_text 8 1 "\$   4.00|   0 |           | 1  6     0    0   6    0     0  "
expect_text 16 62 "             "  # F8 and F10 do not leave a new item
expect_text 19 62 "F9 Make Changes"

send F10
send F9
wait_for 10 4 "F1 For More New Stock Numbers           F2 To Quit"
expect_colour 10 4 8 10
expect_eq "index entry" "B7            " "$(head -c 14 "$DATA/st-1.DT1")"
expect_eq "file sizes" "18 93 525" \
  "$(wc -c <"$DATA/st-1.DT1" | tr -d ' ') $(wc -c <"$DATA/ST-2.DT1" | tr -d ' ') $(wc -c <"$DATA/STORE-3.DT1" | tr -d ' ')"

send F2
wait_for_main_menu
send F1
wait_for 5 30 "Enter Stock #"
type_text B7
send Enter
wait_for 1 45 "BOLT"
expect_text 8 1 "\$   4.00|   0 |           | 1  6     0    0   6    0     0  "
send F10
wait_for_main_menu
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
