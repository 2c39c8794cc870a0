# make install into a DESTDIR puts exactly these files in place, each as it is in the
# source or the build; the installed binary knows its version; make uninstall takes
# exactly those away again and leaves what was there before.
source "$(dirname "$0")/lib.sh"

ROOT=$WORK/root
mkdir -p "$ROOT/usr/local/bin" "$ROOT/usr/local/share/doc/other"
echo "#!/bin/sh" >"$ROOT/usr/local/bin/other-tool"
chmod 755 "$ROOT/usr/local/bin/other-tool"
echo "another program's notes" >"$ROOT/usr/local/share/doc/other/notes"
before=$(tree_listing "$ROOT")

install_into "$ROOT"
expect_eq "the installed files" "\
d 755 usr
d 755 usr/local
d 755 usr/local/bin
f 755 usr/local/bin/inventory
f 755 usr/local/bin/other-tool
d 755 usr/local/libexec
d 755 usr/local/libexec/inventory
f 755 usr/local/libexec/inventory/BACK
d 755 usr/local/share
d 755 usr/local/share/doc
d 755 usr/local/share/doc/inventory
f 644 usr/local/share/doc/inventory/README.md
f 644 usr/local/share/doc/inventory/inventory.ini
d 755 usr/local/share/doc/other
f 644 usr/local/share/doc/other/notes
d 755 usr/local/share/man
d 755 usr/local/share/man/man1
f 644 usr/local/share/man/man1/inventory.1" "$(tree_listing "$ROOT")"

for pair in "libexec/inventory/BACK $SOURCE/scripts/BACK" \
  "share/doc/inventory/README.md $SOURCE/README.md" \
  "share/doc/inventory/inventory.ini $SOURCE/doc/inventory.ini" \
  "share/man/man1/inventory.1 $BUILD/inventory.1"; do
  set -- $pair
  cmp -s "$ROOT/usr/local/$1" "$2" || fail "$1 is not a copy of $2"
done

out=$("$ROOT/usr/local/bin/inventory" --version)
expect_eq "--version status" 0 $?
expect_eq "--version" "inventory $VERSION" "$out"

uninstall_from "$ROOT"
# The folders that hold other programs' files too stay; the program's own go.
expected=$(printf '%s\n' "$before" "d 755 usr/local/libexec" "d 755 usr/local/share/man" \
  "d 755 usr/local/share/man/man1" | LC_ALL=C sort -k3)
expect_eq "after the uninstall" "$expected" "$(tree_listing "$ROOT")"
