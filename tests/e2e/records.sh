# Data-file records written byte for byte, for the journeys that start from a shop.
# Sourced after lib.sh.

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
store_info() { printf '%-2s%-25s%80s%-10s' "$1" "$2" '' MARCH; head -c 30 /dev/zero; }
index_entry() { printf '%-14s' "$1"; le16 "$2"; printf 'HW'; }
# Number, description; cost 12.50.
master_record() {
  printf '%-14s%-35s' "$1" "$2"
  printf '\x00\x00\x00\x00\x00\x00\x29\x40'
  printf '%-4s%-4s' ACM HW
  head -c 10 /dev/zero
  printf '%18s' ''
}
# Fifteen store lines priced $10.00, beginning inventory 20, counted COUNT (default 0).
store_lines() {
  local k
  for k in $(seq 1 15); do
    head -c 2 /dev/zero
    printf '\x00\x00\x20\x41'
    le16 20
    head -c 6 /dev/zero
    le16 "${2:-0}"
    head -c 4 /dev/zero
    printf '%-15s' "$1"
  done
}
# TO, FROM, invoice, number, description, quantity, date.
movement_record() {
  printf '%-2s%-2s' "$1" "$2"
  le32 "$3"
  printf '%-14s%-35s' "$4" "$5"
  le16 "$6"
  head -c 4 /dev/zero
  printf '%-8s' "$7"
}
# A figure of the STORE-3.DT1 record N at byte OFFSET.
figure() { od -An -t d2 -j $((($1 - 1) * 35 + $2)) -N 2 "$DATA/STORE-3.DT1" | tr -d ' '; }
