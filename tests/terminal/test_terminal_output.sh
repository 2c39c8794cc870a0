# What the backend puts on a real terminal, compared cell by cell (characters, colours,
# attributes, the cursor) with curses's own drawing of the same cells, over a table of
# awkward screens (tests/terminal/screen_replay.cpp), on terminals of several kinds, in
# UTF-8 and in the C locale, in windows larger and smaller than the screen.
#   bash test_terminal_output.sh <path to screen_replay>
source "$(dirname "$0")/../e2e/lib.sh"
REPLAY=$INVENTORY

# TERM, locale, columns, rows. xterm-256color has sixteen colours, xterm eight (bright as
# bold), vt100 none; ansi has automatic margins without the newline glitch and no way to
# switch them off, so its bottom-right cell is written by inserting (in the C locale its
# line characters are code page bytes, which tmux cannot show).
CASES="\
xterm-256color C.UTF-8 80 25
xterm-256color C 80 25
xterm C.UTF-8 80 25
xterm C 80 25
vt100 C.UTF-8 80 25
vt100 C 80 25
ansi C.UTF-8 80 25
screen C 80 25
xterm-256color C.UTF-8 100 30
xterm C 80 24
xterm-256color C.UTF-8 70 20"

# The pane as tmux holds it: every cell with its attributes, and where the cursor is.
pane_state() {
  "${TMUX_CMD[@]}" capture-pane -p -e -N -t "$1" | "$REPLAY" cells || fail "$1: a capture that cannot be read"
  "${TMUX_CMD[@]}" display-message -p -t "$1" 'cursor #{cursor_x},#{cursor_y}'
}

# Until the pane has shown step N and holds still.
settled_state() {
  local target=$1 dir=$2 n=$3 before after deadline=$(($(now_ms) + 5000))
  while [ ! -e "$dir/shown.$n" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "$target: step $n never shown"
    sleep 0.02
  done
  before=$(pane_state "$target")
  while :; do
    sleep 0.1
    after=$(pane_state "$target")
    [ "$after" = "$before" ] && break
    before=$after
    [ "$(now_ms)" -lt "$deadline" ] || fail "$target: step $n does not settle"
  done
  printf '%s\n' "$after"
}

STEPS=5
while read -r term locale cols rows; do
  what="TERM=$term $locale ${cols}x$rows"
  for side in ours curses; do
    mkdir -p "$WORK/$side"
    rm -f "$WORK/$side"/*
    "${TMUX_CMD[@]}" new-session -d -s "$side" -x "$cols" -y "$rows" -- \
      env TERM="$term" LANG="$locale" LC_ALL="$locale" "$REPLAY" "$side" "$WORK/$side" \; \
      set-option -g remain-on-exit on || fail "could not start tmux"
  done
  for n in $(seq 0 $((STEPS - 1))); do
    ours=$(settled_state ours "$WORK/ours" "$n")
    curses=$(settled_state curses "$WORK/curses" "$n")
    expect_eq "$what, screen $n: ours against curses" "$curses" "$ours"
    touch "$WORK/ours/next.$n" "$WORK/curses/next.$n"
  done
  "${TMUX_CMD[@]}" kill-server 2>/dev/null
  sleep 0.1
done <<<"$CASES"
