# An empty stock index beside a filled stock master: the start-up check names it before
# the menu, R goes on read-only, writing functions say why and do not start, and the
# files keep every byte.
source "$(dirname "$0")/lib.sh"

head -c 186 /dev/zero | tr '\0' 'M' >"$DATA/ST-2.DT1"
head -c 1050 /dev/zero >"$DATA/STORE-3.DT1"
: >"$DATA/st-1.DT1"
# The data files, without the writer's lock file, which every run holds.
data_sums() { (cd "$DATA" && md5sum -- $(ls | grep -vx INVENTRY.LCK)); }
before=$(data_sums)

start_inventory
wait_for 2 5 "THE DATA FILES ARE DAMAGED: A CHANGE NOW COULD DESTROY DATA" 10
expect_text 4 3 "st-1.DT1 is empty, but ST-2.DT1 holds 2 items"
expect_colour 2 5 15 4
expect_text 22 5 "R    Go on read-only: look up, search and print; nothing is written"
expect_text 23 5 "F10  Leave the program"

send r
wait_for_main_menu
for key in F2 F3 F7 F8; do
  send "$key"
  wait_for 24 1 "Read-only: the data files are damaged, nothing is written.   Press Any Key"
  send x
  wait_for_main_menu
done
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
expect_eq "the data files" "$before" "$(data_sums)"

# Leaving at the check: status 2, and still nothing created.
stop_inventory
start_inventory
wait_for 23 5 "F10  Leave the program" 10
send F10
wait_for_exit
expect_eq "exit status" 2 "$EXIT_STATUS"
expect_eq "the data files" "$before" "$(data_sums)"
