# inventory.ini in the data directory: its notice lines on the title screen, a problem
# in it named in one line while the title stays up, then every problem listed until a
# key, the program starting all the same, and the file never written; --check-settings
# lists the same problems without a terminal.
source "$(dirname "$0")/lib.sh"

cat >"$DATA/inventory.ini" <<'INI'
[title]
notice1 = "  Café du Nord, Harbour Road 12"
notice2 = Open Monday to Saturday
[printer]
colour = blue
INI
before=$(md5sum <"$DATA/inventory.ini")

start_inventory
wait_for 17 1 "  Café du Nord, Harbour Road 12" 3
expect_text 18 1 "Open Monday to Saturday"
expect_text 21 1 'inventory.ini line 5: unknown key "colour" in [printer]'
expect_colour 21 1 15 4
expect_colour 17 1 15 1
# Every problem at once, until a key.
wait_for 2 5 "PROBLEMS IN inventory.ini: THE PROGRAM GOES ON WITHOUT THESE LINES" 10
expect_text 4 3 'inventory.ini line 5: unknown key "colour" in [printer]'
send x
wait_for_main_menu 10

send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
expect_eq "inventory.ini unchanged" "$before" "$(md5sum <"$DATA/inventory.ini")"
expect_eq "the data directory" "$(printf '%s\ninventory.ini %s\n' "$FIRST_RUN_FILES" \
  "$(wc -c <"$DATA/inventory.ini")" | LC_ALL=C sort)" "$(dir_listing "$DATA")"

out=$(env -u TERM "$INVENTORY" --data "$DATA" --check-settings </dev/null)
expect_eq "--check-settings status with a problem" 1 $?
expect_eq "--check-settings lists it" 'inventory.ini line 5: unknown key "colour" in [printer]' "$out"
