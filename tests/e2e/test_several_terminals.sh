# Several copies of the program on one data folder, each in a tmux server of its own: a
# read-only counter beside a writer, a writer waiting for another's turn and giving up,
# a save refused because another terminal changed the item, and two new items at once.
source "$(dirname "$0")/lib.sh"

two_stores_two_items
store_info EF "EAST STORE" >>"$DATA/STRINF.DT2"

# A100 on the stock screen, in the copy the helpers drive now.
inquire_a100() {
  send F1
  wait_for 5 30 "Enter Stock #"
  type_text a100
  send Enter
  wait_for 24 20 "<Space Bar> For Next Page"
}
# A100's figures in AB, CD and EF (rows 8 to 10) on its stock screen.
a100_lines() { printf '%s\n%s\n%s' "$(text_at 8 1 60)" "$(text_at 9 1 60)" "$(text_at 10 1 60)"; }
# A movement of QUANTITY A100 from AB to TO (CD unless given), from the main menu; it
# commits at F9.
move_a100() {
  send F3
  wait_for 20 1 "Enter Stock #? "
  type_text a100
  send Enter
  wait_for 20 1 "Enter Quantity? "
  type_text "$1"
  send Enter
  wait_for 20 1 "Enter FROM Location (XX)? "
  type_text ab
  send Enter
  wait_for 20 1 "Enter TO Location (XX)? "
  type_text "${2:-cd}"
  send Enter
  wait_for 20 1 "Enter Invoice #? "
  type_text 1001
  send Enter
  wait_for 20 1 "MAKE FUNCTION KEY CHOICE"
}

# ---- a read-only counter beside a writer ----
start_inventory
wait_for_main_menu
INVENTORY_OPTIONS=--read-only on_copy counter start_inventory
on_copy counter wait_for_main_menu
on_copy counter send F8
on_copy counter wait_for 24 1 "Read-only terminal: nothing is written here.   Press Any Key"
on_copy counter expect_colour 24 1 15 4
on_copy counter send Space
on_copy counter wait_for 24 1 "$(printf '%80s' '')"
on_copy counter send F1
on_copy counter wait_for 5 30 "Enter Stock #"
on_copy counter type_text a100
move_a100 5
send F9
wait_for 20 1 "Movement Complete, Continue With Next Stock # (F3-)"
on_copy counter send Enter
on_copy counter wait_for 24 20 "<Space Bar> For Next Page"
expect_eq "the counter's A100 after the posting" "\
\$  10.00|   0 |NORTH STORE| 1  20    0    5   15   0     0  
\$  10.00|   0 |SOUTH STORE| 2  20    5    0   25   0     0  
\$  10.00|   0 |EAST STORE | 3  20    0    0   20   0     0  " "$(on_copy counter a100_lines)"

# A commit's apply held back at its write to the movement log, after the store file has
# its part: the counter looking A100 up meanwhile waits until the commit is whole.
send F10
wait_for_main_menu
send F10
wait_for_exit
stop_inventory
start_slow_writes 1000000 "$DATA/MOVEMENT.DT2"
wait_for_main_menu
on_copy counter send F10
on_copy counter wait_for_main_menu
on_copy counter send F1
on_copy counter wait_for 5 30 "Enter Stock #"
on_copy counter type_text a100
move_a100 5 ef
log_size() { wc -c <"$DATA/MOVEMENT.DT2" | tr -d ' '; }
send F9
wait_until "the posting's store records" '[ "$(figure 1 10)" = 10 ]'
expect_eq "the log while the store file has the posting" 0 "$(log_size)"
on_copy counter send Enter
on_copy counter wait_for 24 20 "<Space Bar> For Next Page"
expect_eq "the log once the counter shows A100" 71 "$(log_size)"
expect_eq "the counter's A100 after the posting's apply" "\
\$  10.00|   0 |NORTH STORE| 1  20    0    10  10   0     0  
\$  10.00|   0 |SOUTH STORE| 2  20    5    0   25   0     0  
\$  10.00|   0 |EAST STORE | 3  20    5    0   25   0     0  " "$(on_copy counter a100_lines)"
on_copy counter send F10
on_copy counter wait_for_main_menu
on_copy counter send F10
on_copy counter wait_for_exit
send F10
wait_for_main_menu
send F10
wait_for_exit
stop_inventory
on_copy counter stop_inventory

# ---- a writer waiting for another's turn ----
fresh_data_dir
two_stores_two_items
{ index_entry B200 2; index_entry A100 1; } >"$DATA/st-1.DT1"
files() { (cd "$DATA" && for f in *.DT?; do echo "$f $(od -An -tx1 -v "$f" | tr -d ' \n')"; done); }
start_inventory
wait_for_main_menu
on_copy office start_inventory
on_copy office wait_for_main_menu
menu=$(on_copy office screen_text)
before=$(files)
# BACK waits for ENTER while the first copy holds its turn.
send F5
wait_for_text "Press ENTER to return to the menu" 10
on_copy office send F8
on_copy office wait_for 24 1 "Waiting for another terminal (process $(program_pid)) ... Esc to give up"
on_copy office expect_colour 24 1 15 4
# Giving up puts the menu back and writes nothing.
on_copy office send Escape
on_copy office wait_for_main_menu
expect_eq "the menu after giving up" "$menu" "$(on_copy office screen_text)"
expect_eq "the files after giving up" "$before" "$(files)"
# Once the first copy's turn ends, the re-sort goes through.
send Enter
wait_for_main_menu
on_copy office send F8
sorted=$(od -An -tx1 <(index_entry A100 1; index_entry B200 2))
wait_until "the index re-sorted" '[ "$sorted" = "$(od -An -tx1 "$DATA/st-1.DT1")" ]'
on_copy office wait_for_main_menu

# ---- a save refused: the item was changed at another terminal ----
inquire_a100
on_copy office inquire_a100
send F5
wait_for 3 55 "? "
type_text 9.75
send Enter
wait_for 3 42 "F5 Cost Price \$   9.75"
send F9
wait_for 24 20 "<Space Bar> For Next Page"
# The second copy's change of the description, saved with F9.
office_renames() {
  on_copy office send F2
  on_copy office wait_for 1 44 "? "
  on_copy office type_text "RED WIDGET"
  on_copy office send Enter
  on_copy office wait_for 1 45 "RED WIDGET   "
  on_copy office send F9
}
office_renames
on_copy office wait_for 24 1 "Changed at another terminal: not saved   Press Any Key"
on_copy office expect_colour 24 1 15 4
master() { od -An -c -j 14 -N 35 "$DATA/ST-2.DT1" | tr -d ' \n'; od -An -tx1 -j 49 -N 8 "$DATA/ST-2.DT1" | tr -d ' \n'; }
a_save=$(master)
# Its description and its cost, 9.75 as a little-endian double.
expect_eq "A100 as the first copy saved it" "WIDGET,BLUE0000000000802340" "$a_save"
on_copy office send Space
on_copy office wait_for 24 20 "<Space Bar> For Next Page"
on_copy office expect_text 1 44 " WIDGET, BLUE "
on_copy office expect_text 3 42 "F5 Cost Price \$   9.75"
# Shown as it now is, the item saves at the next F9.
office_renames
wait_until "the second copy's save" '[ "$(master)" = REDWIDGET0000000000802340 ]'
on_copy office wait_for 24 20 "<Space Bar> For Next Page"
on_copy office expect_text 24 1 "$(printf '%19s' '')"

# ---- two new items at once ----
# New stock number NUMBER up to its F9.
new_item() {
  send F2
  wait_for 5 30 "Enter Stock #"
  type_text "$1"
  send Enter
  wait_for 1 44 "? "
  type_text BOLT
  send Enter
  wait_for 3 14 "? "
  type_text hw
  send Enter
  wait_for 3 34 "? "
  type_text acm
  send Enter
  wait_for 3 55 "? "
  type_text 1.5
  send Enter
  wait_for 1 5 "Enter Line Number Of Location? "
  type_text 1
  send Enter
  wait_for 24 1 "F9  Select next location            F10to Menu"
  send F10
  wait_for 19 62 "F9 Make Changes"
}
# The first copy's server is tmux.sock.
for copy in tmux office; do
  on_copy "$copy" send F10
  on_copy "$copy" wait_for_main_menu
done
new_item C1
on_copy office new_item D2
send F9
on_copy office send F9
wait_for 10 4 "F1 For More New Stock Numbers           F2 To Quit"
on_copy office wait_for 10 4 "F1 For More New Stock Numbers           F2 To Quit"
expect_eq "file sizes after two new items" "72 372 2100" \
  "$(wc -c <"$DATA/st-1.DT1" | tr -d ' ') $(wc -c <"$DATA/ST-2.DT1" | tr -d ' ') $(wc -c <"$DATA/STORE-3.DT1" | tr -d ' ')"
# The two numbers in the index with master records 3 and 4, one each.
entries=$(for k in 0 1 2 3; do
  printf '%s %s\n' "$(dd if="$DATA/st-1.DT1" bs=1 skip=$((k * 18)) count=14 2>/dev/null | tr -d ' ')" \
    "$(od -An -t d2 -j $((k * 18 + 14)) -N 2 "$DATA/st-1.DT1" | tr -d ' ')"
done | grep -v '^[AB]' | LC_ALL=C sort -k2)
expect_eq "the new items' master records" "3 4" "$(awk '{ print $2 }' <<<"$entries" | xargs)"
expect_eq "the new items' numbers" "C1 D2" "$(awk '{ print $1 }' <<<"$entries" | LC_ALL=C sort | xargs)"
for copy in tmux office; do
  on_copy "$copy" send F2
  on_copy "$copy" wait_for_main_menu
  on_copy "$copy" send F10
  on_copy "$copy" wait_for_exit
  expect_eq "exit status ($copy.sock)" 0 "$EXIT_STATUS"
done
