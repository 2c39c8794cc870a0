# A first run in an empty directory: the title screen for about four seconds, then the
# main menu, and the seven data files created empty.
source "$(dirname "$0")/lib.sh"

start_inventory
wait_for 5 17 " FILE LOADING AND INITIALIZATION IN PROGRESS " 3
wait_for 15 34 " Version 1.5 " 1
wait_for_main_menu 10
took=$(elapsed_ms)
[ "$took" -ge 3500 ] || fail "the main menu came after $took ms; the title stays at least 4 s"
[ "$took" -le 9000 ] || fail "the main menu came only after $took ms"

send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"

expect_eq "the data directory after the first run" "$FIRST_RUN_FILES" "$(dir_listing "$DATA")"
