# Two copies on the same files: both run, and the first's close-out goes on beside the
# second. A run killed in the middle of a close-out or a re-sort leaves an operation that
# the next start finishes, and says so.
source "$(dirname "$0")/lib.sh"

TODAY=$(date +%m-%d-%y)
shop() {
  { store_info AB "NORTH STORE"; store_info CD "SOUTH STORE"; } >"$DATA/STRINF.DT2"
  { index_entry B200 2; index_entry A100 1; } >"$DATA/st-1.DT1"
  { master_record A100 "WIDGET, BLUE"; master_record B200 "GADGET"; } >"$DATA/ST-2.DT1"
  { store_lines A100; store_lines B200; } >"$DATA/STORE-3.DT1"
  { movement_record CD AB 1001 A100 "WIDGET, BLUE" 5 "$TODAY"
    movement_record CD AB 1001 B200 GADGET 2 "$TODAY"; } >"$DATA/MOVEMENT.DT2"
}
close_out() {
  send F3
  wait_for 20 1 "Enter Stock #? "
  type_text zz
  send Enter
  wait_for_text "Enter <M> for Menu"
  type_text m
  send Enter
}
bytes() { od -An -tx1 -v "$1" | tr -d ' \n'; }
# After a close-out ($1 says which): each store's file holds its movement once, the log is empty.
expect_copied_once() {
  for store in AB CD; do
    expect_eq "$store's movements, $1" "$LOG" "$(bytes "$DATA/${store}MVMNT.DT2")"
  done
  expect_eq "the log, $1" 0 "$(wc -c <"$DATA/MOVEMENT.DT2" | tr -d ' ')"
}

# ---- two copies ----
shop
LOG=$(bytes "$DATA/MOVEMENT.DT2")
start_inventory
wait_for_main_menu
on_copy second start_inventory
on_copy second wait_for_main_menu
# The first copy goes on beside the second: its close-out copies each movement once.
close_out
wait_for_main_menu
expect_copied_once "beside a second copy"
on_copy second send F10
on_copy second wait_for_exit
expect_eq "the second copy's status" 0 "$EXIT_STATUS"
send F10
wait_for_exit
expect_eq "the first copy's status" 0 "$EXIT_STATUS"
stop_inventory
on_copy second stop_inventory
expect_eq "nothing left to recover after two copies" "INVENTRY.LCK" \
  "$(cd "$DATA" && ls INVENTRY.* | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"

# ---- killed in a close-out: before its journal is whole, then after it ----
# Killed at the journal's first write, or at the first write of a store's movement file
# (the journal is whole by then).
for at in INVENTRY.JNL ABMVMNT.DT2; do
  fresh_data_dir
  shop
  LOG=$(bytes "$DATA/MOVEMENT.DT2")
  start_killed_at 1 pwrite64 "$DATA/$at"
  wait_for_main_menu
  close_out
  wait_for_kill
  stop_inventory
  start_inventory
  if [ $at = ABMVMNT.DT2 ]; then
    wait_for_text "An interrupted close-out of movements was completed, press any key" 10
    expect_colour 22 1 15 1
    send Space
  fi
  wait_for_main_menu
  if [ $at = INVENTRY.JNL ]; then
    expect_eq "the log of a close-out that never committed" "$LOG" "$(bytes "$DATA/MOVEMENT.DT2")"
    expect_eq "store files of a close-out that never committed" "" "$(cat "$DATA"/??MVMNT.DT2 2>/dev/null)"
    close_out
    wait_for_main_menu
  fi
  # Closing out again finds nothing left to copy.
  close_out
  wait_for_main_menu
  expect_copied_once "killed at the first write of $at"
  send F10
  wait_for_exit
  stop_inventory
done

# ---- killed in a re-sort, after its journal committed ----
fresh_data_dir
shop
start_killed_at 1 pwrite64 "$DATA/st-1.DT1"
wait_for_main_menu
send F8
wait_for_kill
stop_inventory
expect_eq "no side file but the lock and the journal" "INVENTRY.JNL INVENTRY.LCK" \
  "$(cd "$DATA" && ls INVENTRY.* | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
start_inventory
wait_for_text "An interrupted stock index re-sort was completed, press any key" 10
send Space
wait_for_main_menu
expect_eq "the index after the re-sort" "$(bytes <(index_entry A100 1; index_entry B200 2))" "$(bytes "$DATA/st-1.DT1")"
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
