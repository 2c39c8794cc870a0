# The function keys as different terminals send them (xterm, VT220, the Linux console)
# all reach the menu as the same key; a sequence no terminal description knows is dropped
# whole, a lone ESC is a key of its own, and so is an Alt key.
source "$(dirname "$0")/lib.sh"

start_inventory
wait_for_main_menu

for f1 in $'\eOP' $'\e[11~' $'\e[[A'; do
  type_text "$f1"
  wait_for 5 30 "Enter Stock #"
  send Enter
  wait_for 15 25 "STOCK NUMBER NOT FOUND"
  send F10
  wait_for_main_menu
done

for f5 in $'\e[15~' $'\e[[E'; do
  type_text "$f5"
  wait_for_text "Press ENTER to return to the menu" 10
  send Enter
  wait_for_main_menu
done

send Escape
wait_for 20 1 "Key Not Active     Press Any Key To Continue"
send x
wait_for_main_menu

# Alt+letter, Alt+digit: keys without an action, as on the PC.
for alt in M-a M-q M-7; do
  send "$alt"
  wait_for 20 1 "Key Not Active     Press Any Key To Continue"
  send x
  wait_for_main_menu
done

# Had the unknown sequence come through as keys, its "[" would show "Key Not Active"
# and take the F10.
type_text $'\e[99;9~'
type_text $'\e[21~'
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
