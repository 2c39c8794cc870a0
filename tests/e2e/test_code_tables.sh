# The data codes menu end to end: a new store location and a category code added to an
# empty CATCD.DT2 (where it becomes line 2), both seen in their lists, and the files
# holding exactly the bytes the editors wrote.
source "$(dirname "$0")/lib.sh"

start_inventory
wait_for_main_menu

send F9
wait_for 3 1 "F1- Store Codes"
expect_text 3 40 "F2-  Group/Catagory Codes"
expect_text 5 1 "F3- Manufacturer Codes"
expect_text 11 40 "F10- MENU"
expect_colour 3 1 10 8  # a key label
expect_colour 3 5 15 9  # a caption

# A new location on an empty STRINF.DT2.
send F1
wait_for 21 30 "ENTER 0 FOR NEW LOCATION? "
expect_text 20 30 "ENTER LINE NUMBER TO CHANGE"
expect_text 24 25 "ENTER <99> FOR MENU"
type_text 0
send Enter
wait_for 3 20 "For Line Number  1 Start New Location Record"
wait_for 17 5 "Menu   (Abandon Changes Not Saved)"
expect_colour 5 1 10 8
send F1
wait_for 5 17 "? XXXXXXXXXXXXX"
type_text "Main Street Hardware"
send Enter
wait_for 5 12 "NAME-Main Street Hardware"
send F2
wait_for 6 19 "? "
type_text MS
send Enter
wait_for 6 5 "Abreviation-  MS  "
send F9
wait_for 3 1 "F1- Store Codes"

send F1
wait_for 21 30 "ENTER 0 FOR NEW LOCATION? "
expect_text 4 1 "# 1 Main Street Hardware"
type_text 99
send Enter
wait_for 3 1 "F1- Store Codes"

# A category code on an empty CATCD.DT2: the blank line 1 is listed, 0 adds line 2.
send F2
wait_for 7 45 "ENTER <0> FOR NEW CODE CAT.? "
expect_text 2 1 "   # 1  "
type_text 0
send Enter
wait_for 8 10 "Enter  Letter Cat. Code? "
expect_text 6 10 "For Line Number  2 "
type_text HW
send Enter
wait_for 10 10 "Enter Description? XXX"
type_text Hardware
send Enter
wait_for 7 5 "<ENTER> For Menu,  Enter <C> to Add More Codes? "
expect_text 5 5 "Changes Complete"
type_text C
send Enter
wait_for 7 45 "ENTER <0> FOR NEW CODE CAT.? "
expect_text 3 1 "   # 2   HW  Hardware"
type_text 99
send Enter
wait_for 3 1 "F1- Store Codes"

send F10
wait_for_main_menu
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"

expect_eq "STRINF.DT2" \
  "$( { printf 'MSMain Street Hardware     '; head -c 120 /dev/zero; } | od -An -tx1)" \
  "$(od -An -tx1 "$DATA/STRINF.DT2")"
expect_eq "CATCD.DT2" \
  "$( { head -c 27 /dev/zero; printf 'HWHardware                 '; } | od -An -tx1)" \
  "$(od -An -tx1 "$DATA/CATCD.DT2")"
