# The main menu as the terminal shows it: frames in the PC's line characters, labels and
# captions in their colours, and a key without a function answered and taken back.
source "$(dirname "$0")/lib.sh"

start_inventory
wait_for_main_menu

expect_text 3 35 "╔══╗"
expect_text 4 35 "║F1║"
expect_text 5 35 "╚══╝"
expect_text 16 41 "║F0║"  # the tenth box
# The frame covers the last character of the caption.
expect_text 13 22 "Delete Stock ║F7║"
expect_colour 4 36 10 8  # the label "F1"
expect_colour 3 35 1 8   # its frame
expect_colour 4 12 15 1  # a caption

menu=$(screen_text)
send Enter
wait_for 20 1 "Key Not Active     Press Any Key To Continue"
expect_eq "row 4 under the message" "$(printf '%80s' '')" "$(row_text 4)"
send x
wait_for_main_menu
expect_eq "the menu after the message" "$menu" "$(screen_text)"

# A terminal with eight colours shows the bright label in bold.
stop_inventory
INVENTORY_TERM=screen
start_inventory
wait_for_main_menu
expect_text 4 35 "║F1║"
expect_colour 4 36 10 8
expect_colour 4 12 15 1
