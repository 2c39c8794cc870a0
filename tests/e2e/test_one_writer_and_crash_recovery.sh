# One writer: a second copy on the same files is turned away with one line and touches
# nothing, while the first goes on. A run killed in the middle of a close-out or a
# re-sort leaves an operation that the next start finishes, and says so.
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

# ---- two copies ----
shop
start_inventory
wait_for_main_menu
BEFORE=$(cd "$DATA" && md5sum ./*.DT*)
SECOND=(tmux -S "$WORK/second.sock" -f /dev/null)
# The shell waits a moment after the program: tmux shows a dead pane's last output only
# now and then.
"${SECOND[@]}" new-session -d -x 80 -y 25 -c "$DATA" -- sh -c '"$0"; s=$?; sleep 1; exit $s' "$INVENTORY" \; \
  set-option -g remain-on-exit on
SECOND_ROW=
for _ in $(seq 100); do
  SECOND_ROW=$("${SECOND[@]}" capture-pane -p | sed -n 1p)
  [ -n "$SECOND_ROW" ] && break
  sleep 0.05
done
SECOND_STATUS=
for i in $(seq 100); do
  SECOND_STATUS=$("${SECOND[@]}" display-message -p '#{pane_dead_status}')
  [ -n "$SECOND_STATUS" ] && break
  [ $((i % 6)) = 0 ] && kill -CHLD "$("${SECOND[@]}" display-message -p '#{pid}')" 2>/dev/null
  sleep 0.05
done
"${SECOND[@]}" kill-server
expect_eq "the second copy's status" 3 "$SECOND_STATUS"
PID=$("${TMUX_CMD[@]}" display-message -p '#{pane_pid}')
case "$SECOND_ROW" in
  "inventory: the data files are in use by process $PID since "[0-9][0-9]-[0-9][0-9]-20[0-9][0-9]" "[0-9][0-9]:[0-9][0-9]) ;;
  *) fail "the second copy said: $SECOND_ROW" ;;
esac
expect_eq "the files after the second copy" "$BEFORE" "$(cd "$DATA" && md5sum ./*.DT*)"
# The first copy goes on: its close-out copies each movement once.
close_out
wait_for_main_menu
expect_eq "AB's movements" 142 "$(wc -c <"$DATA/ABMVMNT.DT2" | tr -d ' ')"
send F10
wait_for_exit
expect_eq "the first copy's status" 0 "$EXIT_STATUS"
stop_inventory

# ---- killed in a close-out: before its journal is whole, then after it ----
# Write calls of a run: 1 the lock file's holder line, 2 the journal, 3 on the data files.
for at in 2 3; do
  fresh_data_dir
  shop
  LOG=$(bytes "$DATA/MOVEMENT.DT2")
  start_killed_at $at
  wait_for_main_menu
  close_out
  wait_for_kill
  stop_inventory
  start_inventory
  if [ $at = 3 ]; then
    wait_for_text "An interrupted close-out of movements was completed, press any key" 10
    expect_colour 21 1 15 1
    send Space
  fi
  wait_for_main_menu
  if [ $at = 2 ]; then
    expect_eq "the log of a close-out that never committed" "$LOG" "$(bytes "$DATA/MOVEMENT.DT2")"
    expect_eq "store files of a close-out that never committed" "" "$(cat "$DATA"/??MVMNT.DT2 2>/dev/null)"
    close_out
    wait_for_main_menu
  fi
  # Closing out again finds nothing left to copy.
  close_out
  wait_for_main_menu
  for store in AB CD; do
    expect_eq "$store's movements, killed at write $at" "$LOG" "$(bytes "$DATA/${store}MVMNT.DT2")"
  done
  expect_eq "the log, killed at write $at" 0 "$(wc -c <"$DATA/MOVEMENT.DT2" | tr -d ' ')"
  send F10
  wait_for_exit
  stop_inventory
done

# ---- killed in a re-sort, after its journal committed ----
fresh_data_dir
shop
start_killed_at 3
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
