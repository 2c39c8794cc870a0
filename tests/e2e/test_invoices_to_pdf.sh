# Invoicing to PDF asks no paper question: not before the invoice, not at the page break
# of its 21st item line, not before the cost copy. The terms' F9 leads straight to the
# envelope question, and the job is a PDF with the page break in it.
source "$(dirname "$0")/lib.sh"

# Store lines priced $10.00 with 1 unit sold this month of stock number $1.
sold_lines() {
  local k
  for k in $(seq 1 15); do
    head -c 2 /dev/zero
    printf '\x00\x00\x20\x41'
    le16 20; le16 0; le16 0; le16 20; le16 19; le16 1; le16 1
    printf '%-15s' "$1"
  done
}

{ store_info AB "NORTH STORE"; store_info CD "SOUTH STORE"; } >"$DATA/STRINF.DT2"
for i in $(seq 1 21); do
  n=$(printf 'A%02d' "$i")
  index_entry "$n" "$i" >>"$DATA/st-1.DT1"
  master_record "$n" "ITEM $n" >>"$DATA/ST-2.DT1"
  sold_lines "$n" >>"$DATA/STORE-3.DT1"
done
printf '[printer]\noutput = pdf\n' >"$DATA/inventory.ini"

start_inventory
wait_for_main_menu
send F4
wait_for 16 24 "Invoicing"
send F9
wait_for 17 10 "Enter Line # of Location for Report? "
type_text 1
send Enter
type_text 99
send Enter
wait_for 3 15 "For NORTH STORE"
send F9
wait_for 10 5 "To Print Envelope <ENTER>   OR <SPACE BAR> TO GO ON"
send Space
wait_for 24 1 "Report saved as reports/"
expect_text 24 42 "-invoices.pdf  <any key>"
send Enter
wait_for 16 24 "Invoicing"
send F10
wait_for_main_menu
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"

pdfs=("$DATA"/reports/*-invoices.pdf)
[ -f "${pdfs[0]}" ] || fail "no invoices PDF in reports/: $(ls "$DATA"/reports 2>&1)"
# Items 1 to 20, item 21 with the totals, the cost information.
expect_eq "PDF pages" 3 "$(grep -ac '/Type */Page[^s]' "${pdfs[0]}")"
