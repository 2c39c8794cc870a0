# A window smaller than 80x24 shows a notice instead of the screen and takes no keys;
# made large enough again, it shows the screen as it was, at the top left.
source "$(dirname "$0")/lib.sh"

start_inventory
wait_for_main_menu
menu=$(screen_text)

resize 70 20
wait_for_text "Please make this window at least 80 x 24"
send F10  # the screen cannot be seen: not acted on
sleep 0.3
resize 100 30
wait_for_main_menu
expect_eq "the menu in a larger window" "$menu" "$(screen_area 25 80)"
expect_eq "below the screen" "$(printf '%100s' '')" "$(row_text 26)"

resize 80 25
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
