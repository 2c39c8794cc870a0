# Looking an item up, changing its description, saving it and looking it up again: the
# stock screen as the terminal shows it, and the saved record in ST-2.DT1.
source "$(dirname "$0")/lib.sh"

# One store, one item A100 (master record 1) priced 2.50 on store line 1 with beginning
# inventory 10, 5 in, 3 out and 7 sold this year.
int16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
printf '%-2s%-25s%-80s%-10s' NO 'NORTH STORE' '' JANUARY >"$DATA/STRINF.DT2"
head -c 30 /dev/zero >>"$DATA/STRINF.DT2"
{ printf '%-14s' A100; int16 1; printf AB; } >"$DATA/st-1.DT1"
{
  printf '%-14s%-35s' A100 'WIDGET, BLUE'
  printf '\x00\x00\x00\x00\x00\x00\x0a\x40'  # cost 3.25
  printf '%-4s%-4s' XYZ AB
  head -c 10 /dev/zero
  printf '%18s' ''
} >"$DATA/ST-2.DT1"
for line in $(seq 1 15); do
  head -c 2 /dev/zero
  if [ "$line" = 1 ]; then
    printf '\x00\x00\x20\x40'  # 2.50
    for figure in 10 5 3 0 0 0 7; do int16 $figure; done
  else
    head -c 18 /dev/zero
  fi
  printf '%-15s' A100
done >"$DATA/STORE-3.DT1"

start_inventory
wait_for_main_menu
send F1
wait_for 5 30 "Enter Stock #"
type_text a100
send Enter
wait_for 24 20 "<Space Bar> For Next Page"

expect_text 1 1 "F1 Stock #  A100           F2  Description  WIDGET, BLUE"
expect_text 3 1 "F3 Cat. Code AB    F4 Manuf. Code XYZ    F5 Cost Price \$   3.25"
expect_text 4 1 "════════════════════════════════════════════════════════════════════════════════"
expect_text 8 1 "\$   2.50|   7 |NORTH STORE| 1  10    5    3   12   0     0  "
expect_text 9 1 "        |     |           |"
expect_text 23 1 " SOLD YTD  7 "
expect_text 16 62 "F8 Enter Next"
expect_text 23 62 "Changes Not Stored"
expect_colour 1 1 10 8    # key label
expect_colour 1 4 15 1    # field name
expect_colour 1 13 1 7    # value
expect_colour 8 1 15 14   # the figures of a store line
expect_colour 8 9 3 6     # separator
expect_colour 8 16 11 1   # store name
expect_colour 24 20 14 1

send F2
wait_for 1 44 "? "
type_text "RED WIDGET"
send Enter
wait_for 1 45 "RED WIDGET   "
send F9
wait_for 1 45 "RED WIDGET   "
wait_for 24 20 "<Space Bar> For Next Page"
send F10
wait_for_main_menu

send F1
wait_for 5 30 "Enter Stock #"
type_text A100
send Enter
wait_for 24 20 "<Space Bar> For Next Page"
expect_text 1 44 " RED WIDGET                         "
expect_text 8 1 "\$   2.50|   7 |NORTH STORE| 1  10    5    3   12   0     0  "

expect_eq "the saved description" "RED WIDGET                         " "$(head -c 49 "$DATA/ST-2.DT1" | tail -c 35)"
expect_eq "the saved total of store line 1" "0c00" "$(od -An -tx1 -j12 -N2 "$DATA/STORE-3.DT1" | tr -d ' ')"
expect_eq "fifteen store records" 525 "$(wc -c <"$DATA/STORE-3.DT1" | tr -d ' ')"

send F10
wait_for_main_menu
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
