# The options: --help, the usage for an unknown option, and the CSV export, which runs
# without a terminal and leaves the data files as they were.
source "$(dirname "$0")/lib.sh"

out=$("$INVENTORY" --help)
expect_eq "--help status" 0 $?
expect_eq "--help first line" "usage: inventory [--data DIR] [--read-only | --export-csv DIR | --import-csv FILE [--apply]] [--help] [--version]" "$(head -n 1 <<<"$out")"

err=$("$INVENTORY" --colour 2>&1 >/dev/null)
expect_eq "unknown option status" 2 $?
expect_eq "unknown option message" "inventory: unknown option --colour
usage: inventory [--data DIR] [--read-only | --export-csv DIR | --import-csv FILE [--apply]] [--help] [--version]" "$err"

# A first run's files and one logged movement: AB to CD, 5 of A100, invoice 1001.
for f in st-1.DT1 ST-2.DT1 STORE-3.DT1 STRINF.DT2 CATCD.DT2 MANCD.DT2; do : >"$DATA/$f"; done
{
  printf 'CDAB\xe9\x03\x00\x00A100          '
  printf '%-35s' 'Bolt, hex "M8"'
  printf '\x05\x00\x00\x00\x00\x0003-15-26'
} >"$DATA/MOVEMENT.DT2"
before=$(dir_listing "$DATA"; cat "$DATA"/* | md5sum)

# No terminal at all: no TERM, input and output not a terminal.
msg=$(env -u TERM "$INVENTORY" --data "$DATA" --export-csv "$WORK/csv" </dev/null 2>&1)
expect_eq "export status" 0 $?
expect_eq "export message" "Wrote $WORK/csv/stock.csv (0 rows) and $WORK/csv/movements.csv (1 rows)" "$msg"
expect_eq "movements.csv" $'file,record,from,to,invoice number,stock number,description,quantity,date\r
MOVEMENT.DT2,1,AB,CD,1001,A100,"Bolt, hex ""M8""",5,03-15-26\r' "$(cat "$WORK/csv/movements.csv")"
expect_eq "the data files after the export" "$before" "$(dir_listing "$DATA"; cat "$DATA"/* | md5sum)"

msg=$("$INVENTORY" --data "$WORK/nowhere" --export-csv "$WORK/csv2" 2>&1)
expect_eq "export from a missing directory" 1 $?
expect_eq "its message" "inventory: File not found: $WORK/nowhere" "$msg"
