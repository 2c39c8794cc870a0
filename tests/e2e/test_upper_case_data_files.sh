# Data files copied from an old machine keep their spelling: ST-1.DT1 in upper case and
# catcd.dt2 in lower case are used as they are, and no second file is made.
source "$(dirname "$0")/lib.sh"

{ printf 'A100          '; printf '\001\000AB'; } >"$DATA/ST-1.DT1"
head -c 27 /dev/zero | tr '\0' ' ' >"$DATA/catcd.dt2"
cp "$DATA/ST-1.DT1" "$WORK/ST-1.before"

start_inventory
wait_for_main_menu
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"

expect_eq "the data directory" "\
INVENTRY.LCK
MANCD.DT2 0
MOVEMENT.DT2 0
ST-1.DT1 18
ST-2.DT1 0
STORE-3.DT1 0
STRINF.DT2 0
catcd.dt2 27" "$(dir_listing "$DATA")"
cmp -s "$WORK/ST-1.before" "$DATA/ST-1.DT1" || fail "ST-1.DT1 was changed"
