# F10 ends the program with status 0, and so does "D", whose key code is F10's.
source "$(dirname "$0")/lib.sh"

for key in F10 D; do
  fresh_data_dir
  start_inventory
  wait_for_main_menu
  send "$key"
  wait_for_exit
  expect_eq "exit status after $key" 0 "$EXIT_STATUS"
  stop_inventory
done
