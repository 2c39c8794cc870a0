# End-to-end helpers: the real binary in tmux on a private socket, keys sent to it, the
# screen read back. Sourced by every test_*.sh, which is run as
#   bash test_x.sh <path to the inventory binary>
# BACK is taken from beside the binary, put first on PATH.
#
# Rows and columns count from 1, as on the program's screens.

set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: bash $0 <path to the inventory binary>" >&2
  exit 2
fi
INVENTORY=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
BIN_DIR=$(dirname "$INVENTORY")

# Character-wise substrings of captured rows (the frames are multibyte in UTF-8).
export LC_ALL=C.UTF-8

WORK=$(mktemp -d)
SOCK="$WORK/tmux.sock"
DATA="$WORK/data"
mkdir "$DATA"

cleanup() {
  local sock
  for sock in "$WORK"/*.sock; do [ -S "$sock" ] && tmux -S "$sock" kill-server 2>/dev/null; done
  # The server may still be taking its socket away.
  rm -rf "$WORK" 2>/dev/null || { sleep 0.2; rm -rf "$WORK"; }
}
trap cleanup EXIT
# A test stopped from outside still takes its tmux server and files with it.
trap 'exit 1' INT TERM HUP PIPE

TMUX_CMD=(tmux -S "$SOCK" -f /dev/null)

# ---- running the program ----

# Starts the program in $DATA (or the directory given) in an 80x25 pane. The pane stays
# after the program ends so that its exit status can be read. INVENTORY_TERM, when set,
# is the terminal type the program is told (tmux's own otherwise); INVENTORY_OPTIONS, when
# set, its command-line options (--read-only).
start_inventory() {
  local dir=${1:-$DATA}
  local term=() options=()
  [ -n "${INVENTORY_TERM:-}" ] && term=(TERM="$INVENTORY_TERM")
  # shellcheck disable=SC2206
  [ -n "${INVENTORY_OPTIONS:-}" ] && options=($INVENTORY_OPTIONS)
  START_MS=$(now_ms)
  # PATH, LANG and TERM go through env: tmux gives a new pane its own PATH and TERM.
  "${TMUX_CMD[@]}" new-session -d -x 80 -y 25 -e LANG=C.UTF-8 -c "$dir" -- \
    env PATH="$BIN_DIR:$PATH" LANG=C.UTF-8 ${term[@]+"${term[@]}"} "$INVENTORY" ${options[@]+"${options[@]}"} \; \
    set-option -g remain-on-exit on ||
    fail "could not start tmux"
}

resize() { "${TMUX_CMD[@]}" resize-window -x "$1" -y "$2"; }

# Ends the tmux server (and the program with it), for a second run in the same test.
stop_inventory() {
  "${TMUX_CMD[@]}" kill-server 2>/dev/null
  sleep 0.1
}

# A fresh, empty data directory in $DATA.
fresh_data_dir() {
  DATA=$(mktemp -d "$WORK/data.XXXXXX")
}

# Keys by tmux name: F1, Enter, Escape, BSpace, ...
send() { "${TMUX_CMD[@]}" send-keys "$@"; }
# Literal text, character by character; also the raw bytes of a key as some terminal
# sends them ($'\e[11~').
type_text() { "${TMUX_CMD[@]}" send-keys -l -- "$1"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Milliseconds since start_inventory.
elapsed_ms() { echo $(($(now_ms) - START_MS)); }

# ---- reading the screen ----

screen_text() { "${TMUX_CMD[@]}" capture-pane -p -N; }
screen_escapes() { "${TMUX_CMD[@]}" capture-pane -p -N -e; }

row_text() { screen_text | sed -n "$1p"; }

# The top-left ROWS x COLS of the screen, for a window larger than the program's.
screen_area() {
  local line
  screen_text | head -n "$1" | while IFS= read -r line; do printf '%s\n' "${line:0:$2}"; done
}

# LEN characters of row ROW from column COL.
text_at() {
  local line
  line=$(row_text "$1")
  printf '%s' "${line:$(($2 - 1)):$3}"
}

show_screen() {
  echo "screen:"
  screen_text | awk '{ printf "%2d|%s|\n", NR, $0 }'
}

# ---- failing ----

fail() {
  echo "FAIL: $*"
  show_screen 2>/dev/null
  exit 1
}

# A difference between two values, shown as a diff.
fail_diff() {
  local what=$1 expected=$2 actual=$3
  echo "FAIL: $what"
  diff -u --label expected --label actual <(printf '%s\n' "$expected") <(printf '%s\n' "$actual")
  show_screen 2>/dev/null
  exit 1
}

expect_eq() {
  [ "$2" = "$3" ] || fail_diff "$1" "$2" "$3"
}

# expect_text ROW COL TEXT: the screen shows TEXT at that place now.
expect_text() {
  expect_eq "row $1, column $2" "$3" "$(text_at "$1" "$2" "${#3}")"
}

# ---- waiting: always for the expected screen, with a timeout ----

# wait_for ROW COL TEXT [SECONDS]: until row ROW shows TEXT from column COL.
wait_for() {
  local row=$1 col=$2 text=$3 seconds=${4:-5}
  local deadline=$(($(now_ms) + seconds * 1000))
  while :; do
    [ "$(text_at "$row" "$col" "${#text}")" = "$text" ] && return 0
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.05
  done
  fail_diff "waited ${seconds}s for row $row, column $col" \
    "row $row col $col: \"$text\"" "row $row col $col: \"$(text_at "$row" "$col" "${#text}")\""
}

# wait_for_text TEXT [SECONDS]: until TEXT appears anywhere on the screen.
wait_for_text() {
  local text=$1 seconds=${2:-5}
  local deadline=$(($(now_ms) + seconds * 1000))
  while :; do
    screen_text | grep -qF -- "$text" && return 0
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.05
  done
  fail "waited ${seconds}s for \"$text\" on the screen"
}

# wait_until WHAT CONDITION: until the shell code CONDITION, run again each time, succeeds;
# for what the screen does not show (a file written by another copy), five seconds at most.
wait_until() {
  local what=$1 condition=$2 deadline=$(($(now_ms) + 5000))
  until eval "$condition"; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "waited 5s for $what"
    sleep 0.02
  done
}

# The main menu is complete once its last box is drawn.
wait_for_main_menu() {
  local seconds=${1:-10}
  wait_for 4 12 "Stock Inquiry,  Update" "$seconds"
  wait_for 17 35 "╚══╝  ╚══╝" "$seconds"
}

# wait_for_exit [SECONDS]: until the program has ended; its exit status goes to EXIT_STATUS.
wait_for_exit() {
  local seconds=${1:-5} dead status signal polls=0
  local deadline=$(($(now_ms) + seconds * 1000))
  while :; do
    # tmux marks the pane dead when the terminal closes, and learns the status a moment
    # later, when it reaps the program.
    IFS=: read -r dead status signal < <("${TMUX_CMD[@]}" display-message -p \
      '#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}')
    [ "$dead" = 1 ] && [ -n "$signal" ] && fail "the program was killed by signal $signal"
    if [ "$dead" = 1 ] && [ -n "$status" ]; then
      EXIT_STATUS=$status
      return 0
    fi
    # Started from a shell that blocks SIGCHLD, the tmux server now and then misses the
    # program's end and leaves it a zombie; another SIGCHLD makes it reap.
    if [ "$dead" = 1 ] && [ $((++polls % 6)) = 0 ]; then
      kill -CHLD "$("${TMUX_CMD[@]}" display-message -p '#{pid}')" 2>/dev/null
    fi
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.05
  done
  fail "waited ${seconds}s for the program to end (pane dead: ${dead:-?}, status: ${status:-none})"
}

# ---- colours ----

# The colour of a cell as the program numbers colours (CGA: 1 blue, 2 green, 4 red,
# +8 bright), read from the escape codes tmux reports: "FG on BG". tmux gives a code
# only where the colour changes, also from one row to the next, so the rows above count.
# A terminal with eight colours shows a bright foreground as bold; that counts as bright.
colour_at() {
  local row=$1 col=$2 screen line i=0 column=0 ch seq codes
  local fg=7 bg=0 bold=0
  screen=$(screen_escapes)
  while IFS= read -r seq; do
    codes=${seq#$'\e['}
    sgr_apply "${codes%m}"
  done < <(printf '%s\n' "$screen" | head -n $((row - 1)) | grep -o $'\e\\[[0-9;]*m')
  line=$(printf '%s\n' "$screen" | sed -n "${row}p")
  while [ $i -lt ${#line} ]; do
    ch=${line:$i:1}
    if [ "$ch" = $'\e' ]; then
      seq=${line:$i}
      seq=${seq%%m*}
      i=$((i + ${#seq} + 1))
      codes=${seq#$'\e['}
      sgr_apply "$codes"
      continue
    fi
    i=$((i + 1))
    case $ch in $'\x0e' | $'\x0f') continue ;; esac
    column=$((column + 1))
    if [ $column -eq "$col" ]; then
      [ "$bold" = 1 ] && [ "$fg" -lt 8 ] && fg=$((fg + 8))
      echo "$(ansi_to_cga "$fg") on $(ansi_to_cga "$bg")"
      return 0
    fi
  done
  echo "none (row $row has fewer than $col columns)"
}

# Folds one SGR parameter list into fg, bg and bold (ANSI numbers; 7 on 0 by default).
sgr_apply() {
  local IFS=';'
  # shellcheck disable=SC2206
  local p=($1) n=0
  [ ${#p[@]} -eq 0 ] && p=(0)
  while [ $n -lt ${#p[@]} ]; do
    local c=${p[$n]:-0}
    case $c in
      0) fg=7 bg=0 bold=0 ;;
      1) bold=1 ;;
      22) bold=0 ;;
      3[0-7]) fg=$((c - 30)) ;;
      39) fg=7 ;;
      4[0-7]) bg=$((c - 40)) ;;
      49) bg=0 ;;
      9[0-7]) fg=$((c - 90 + 8)) ;;
      10[0-7]) bg=$((c - 100 + 8)) ;;
      38 | 48)
        if [ "${p[$((n + 1))]:-}" = 5 ]; then
          [ "$c" = 38 ] && fg=${p[$((n + 2))]} || bg=${p[$((n + 2))]}
          n=$((n + 2))
        fi
        ;;
    esac
    n=$((n + 1))
  done
}

# ANSI numbers red-green-blue from bit 0, CGA blue-green-red: swap bits 0 and 2.
ansi_to_cga() {
  local c=$1
  [ "$c" -gt 15 ] && { echo "$c(256)"; return; }
  echo $(((c & 10) | ((c & 1) << 2) | ((c & 4) >> 2)))
}

# expect_colour ROW COL FG BG, in the program's numbers ("10 on 8" shows as 10 on 0).
expect_colour() {
  local row=$1 col=$2 fg=$3 bg=$(($4 % 8))
  expect_eq "colour at row $row, column $col" "$fg on $bg" "$(colour_at "$row" "$col")"
}

# ---- files ----

# The data directory after a first run, as dir_listing shows it.
FIRST_RUN_FILES="\
CATCD.DT2 0
INVENTRY.LCK
MANCD.DT2 0
MOVEMENT.DT2 0
ST-2.DT1 0
STORE-3.DT1 0
STRINF.DT2 0
st-1.DT1 0"

# What a directory holds, one entry a line in byte order: "name size" for a file,
# "name/" for a folder, the bare name for the lock file (it holds the last holder's
# process number).
dir_listing() {
  local f
  (
    cd "$1" || exit 1
    for f in * .[!.]*; do
      [ -e "$f" ] || continue
      if [ -d "$f" ]; then echo "$f/"; elif [ "$f" = INVENTRY.LCK ]; then echo "$f"; else echo "$f $(wc -c <"$f" | tr -d ' ')"; fi
    done | LC_ALL=C sort
  )
}

# ---- data files, byte by byte ----

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
# Abbreviation, name, address line 1 (may be left out); month MARCH.
store_info() { printf '%-2s%-25s%-20s%60s%-10s' "$1" "$2" "${3:-}" '' MARCH; head -c 30 /dev/zero; }
index_entry() { printf '%-14s' "$1"; le16 "$2"; printf 'HW'; }
# Number, description; cost 12.50.
master_record() {
  printf '%-14s%-35s' "$1" "$2"
  printf '\x00\x00\x00\x00\x00\x00\x29\x40'
  printf '%-4s%-4s' ACM HW
  head -c 10 /dev/zero
  printf '%18s' ''
}
# Fifteen store lines priced $10.00 of stock number $1, beginning inventory 20; units in
# $2, units out $3 and sold this year $4, 0 where left out.
store_lines() {
  local k
  for k in $(seq 1 15); do
    head -c 2 /dev/zero
    printf '\x00\x00\x20\x41'
    le16 20; le16 "${2:-0}"; le16 "${3:-0}"; head -c 6 /dev/zero; le16 "${4:-0}"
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

# Two stores, AB (line 1) and CD (line 2), and two items, A100 and B200, priced in both.
two_stores_two_items() {
  { store_info AB "NORTH STORE"; store_info CD "SOUTH STORE"; } >"$DATA/STRINF.DT2"
  { index_entry A100 1; index_entry B200 2; } >"$DATA/st-1.DT1"
  { master_record A100 "WIDGET, BLUE"; master_record B200 "GADGET"; } >"$DATA/ST-2.DT1"
  { store_lines A100; store_lines B200; } >"$DATA/STORE-3.DT1"
}

# ---- several copies ----

# on_copy NAME COMMAND...: runs a helper of this file (start_inventory, send, wait_for,
# ...) on another copy of the program, in a tmux server of its own named NAME. The
# first copy is the one the helpers drive without it.
on_copy() {
  local saved=("${TMUX_CMD[@]}") status=0
  TMUX_CMD=(tmux -S "$WORK/$1.sock" -f /dev/null)
  shift
  "$@" || status=$?
  TMUX_CMD=("${saved[@]}")
  return $status
}

# The process number of the program in the current pane (start_inventory runs it directly).
program_pid() { "${TMUX_CMD[@]}" display-message -p '#{pane_pid}'; }

# ---- a run cut short ----

# start_under_strace INJECTION [FILE]: starts the program as start_inventory does, under
# strace with one fault injection (-e inject=...); with FILE (a path in $DATA), only the
# calls on that file are touched.
start_under_strace() {
  local wrapper="$WORK/under-strace" only="" syscall=${1%%:*}
  [ -n "${2:-}" ] && only="-P $2"
  # A sanitizer build's leak check cannot run under a tracer: it would end the run with
  # an abort instead of the program's own status.
  printf '#!/bin/sh\nASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec strace -f -o /dev/null %s -e trace=%s -e inject=%s "%s" "$@"\n' \
    "$only" "$syscall" "$1" "$INVENTORY" >"$wrapper"
  chmod +x "$wrapper"
  local real=$INVENTORY
  INVENTORY=$wrapper
  start_inventory
  INVENTORY=$real
}

# start_killed_at N [SYSCALL [FILE]]: starts the program under strace, which kills it with
# SIGKILL at its Nth call of SYSCALL (pwrite64 unless given); with FILE, only the calls on
# that file count.
start_killed_at() { start_under_strace "${2:-pwrite64}:signal=SIGKILL:when=$1" "${3:-}"; }

# start_slow_writes MICROSECONDS FILE: starts the program under strace, which holds each
# write to FILE back that long: a commit's apply that another copy can be shown during.
start_slow_writes() { start_under_strace "pwrite64:delay_enter=$1" "$2"; }

# wait_for_kill [SECONDS]: until the program has died of a signal.
wait_for_kill() {
  local seconds=${1:-10} dead signal polls=0
  local deadline=$(($(now_ms) + seconds * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    IFS=: read -r dead signal < <("${TMUX_CMD[@]}" display-message -p '#{pane_dead}:#{pane_dead_signal}')
    [ "$dead" = 1 ] && [ -n "$signal" ] && return 0
    # As in wait_for_exit: a missed end is reaped on another SIGCHLD.
    if [ "$dead" = 1 ] && [ $((++polls % 6)) = 0 ]; then
      kill -CHLD "$("${TMUX_CMD[@]}" display-message -p '#{pid}')" 2>/dev/null
    fi
    sleep 0.05
  done
  fail "waited ${seconds}s for the program to be killed"
}
