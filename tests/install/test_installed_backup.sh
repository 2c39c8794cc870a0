# The installed program runs its own BACK from libexec with nothing put on PATH by hand,
# wherever it is installed; a BACK on PATH comes first; without either, the screen lists
# the program's folder among those searched.
source "$(dirname "$0")/lib.sh"

INSTALL_WORK=$WORK
ROOT=$INSTALL_WORK/root
install_into "$ROOT" /opt/shop
source "$SOURCE/tests/e2e/lib.sh" "$ROOT/opt/shop/bin/inventory"
trap 'cleanup; rm -rf "$INSTALL_WORK"' EXIT

mkdir "$WORK/shop-bin"
cat >"$WORK/shop-bin/BACK" <<'SH'
#!/bin/sh
echo "THE SHOP'S OWN BACKUP"
read -r _
SH
chmod +x "$WORK/shop-bin/BACK"

search="$WORK/shop-bin:/usr/bin:/bin"
PATH=$search start_inventory
wait_for_main_menu

send F5
wait_for_text "THE SHOP'S OWN BACKUP"
send Enter
wait_for_main_menu

rm "$WORK/shop-bin/BACK"
send F5
wait_for_text "DATA BACKUP of $DATA"
wait_for_text "Press ENTER to return to the menu"
send Enter
wait_for_main_menu

rm "$ROOT/opt/shop/libexec/inventory/BACK"
send F5
wait_for_text "BACK was not found"
listed=$(for row in $(seq 11 20); do text_at "$row" 7 72; done | tr -d '\n' | sed 's/ *$//')
expect_eq "the directories searched" "$BIN_DIR:$search:$ROOT/opt/shop/libexec/inventory" "$listed"
send x
wait_for_main_menu
send F10
wait_for_exit
expect_eq "exit status" 0 "$EXIT_STATUS"
