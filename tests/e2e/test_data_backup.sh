# F5 runs BACK from the PATH: the data files, movement invoice files included, are
# copied into backup/<date>-<time>/, and after ENTER the menu is back as it was.
source "$(dirname "$0")/lib.sh"

head -c 71 /dev/zero | tr '\0' 'M' >"$DATA/ABMVMNT.DT2"
echo "not a data file" >"$DATA/notes.txt"

start_inventory
wait_for_main_menu
menu=$(screen_text)
send F5
wait_for_text "Press ENTER to return to the menu" 10
wait_for_text "8 files, 71 bytes saved in" 1

folders=$(dir_listing "$DATA/backup")
[[ $folders =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}/$ ]] ||
  fail_diff "one backup folder named <YYYY-MM-DD>-<HHMMSS>" "2026-03-15-093000/" "$folders"
# The lock file belongs to the running program, not to the data it saves.
expect_eq "the backup folder" "$(printf '%s\n' "ABMVMNT.DT2 71" "$FIRST_RUN_FILES" | grep -vx INVENTRY.LCK | LC_ALL=C sort)" \
  "$(dir_listing "$DATA/backup/${folders%/}")"
cmp -s "$DATA/ABMVMNT.DT2" "$DATA/backup/${folders%/}/ABMVMNT.DT2" || fail "ABMVMNT.DT2 copied wrongly"

send Enter
wait_for_main_menu
expect_eq "the menu after the backup" "$menu" "$(screen_text)"
