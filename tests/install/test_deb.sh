# make deb: the Debian package's control fields (its dependencies worked out from the
# binary), its files below /usr with their owners and modes, no maintainer scripts (so
# removing or purging it runs nothing and leaves every data folder alone), and what it
# unpacks: the stripped binary of the project's version and the compressed documents.
source "$(dirname "$0")/lib.sh"

arch=$(dpkg --print-architecture)
cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log"; fail "cpack failed"; }
DEB=$WORK/out/inventory_${VERSION}_$arch.deb
[ -f "$DEB" ] || fail "no $DEB: $(ls "$WORK/out")"

field() { dpkg-deb -f "$DEB" "$1"; }
expect_eq "Package" inventory "$(field Package)"
expect_eq "Version" "$VERSION" "$(field Version)"
expect_eq "Architecture" "$arch" "$(field Architecture)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is not a name and an address: $(field Maintainer)"
# dpkg-shlibdeps names the package of each library the binary links, with the lowest
# version its symbols need.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//')
for lib in libc6 libcairo2 libinih1 libncursesw6; do
  grep -qE "^$lib \(>= [^)]+\)$" <<<"$depends" || fail "Depends lacks $lib (>= ...): $(field Depends)"
done

expect_eq "the package's files" "\
-rwxr-xr-x root/root ./usr/bin/inventory
-rwxr-xr-x root/root ./usr/libexec/inventory/BACK
-rw-r--r-- root/root ./usr/share/doc/inventory/README.md.gz
-rw-r--r-- root/root ./usr/share/doc/inventory/inventory.ini
-rw-r--r-- root/root ./usr/share/man/man1/inventory.1.gz" \
  "$(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort -k3)"
expect_eq "the package's folders" "$(dpkg-deb -c "$DEB" | awk '$1 ~ /^d/ { print $1, $2 }' | sort -u)" \
  "drwxr-xr-x root/root"
expect_eq "the control archive" "./control
./md5sums" "$(dpkg-deb --ctrl-tarfile "$DEB" | tar -t | grep -vx '\./' | LC_ALL=C sort)"

dpkg-deb -x "$DEB" "$WORK/unpacked"
usr=$WORK/unpacked/usr
expect_eq "the unpacked binary's version" "inventory $VERSION" "$("$usr/bin/inventory" --version)"
file -b "$usr/bin/inventory" | grep -q ', stripped' || fail "the binary is not stripped: $(file -b "$usr/bin/inventory")"
cmp -s "$usr/libexec/inventory/BACK" "$SOURCE/scripts/BACK" || fail "BACK differs from scripts/BACK"
gzip -dc "$usr/share/man/man1/inventory.1.gz" | cmp -s - "$BUILD/inventory.1" || fail "the manual page differs"
gzip -dc "$usr/share/doc/inventory/README.md.gz" | cmp -s - "$SOURCE/README.md" || fail "README.md differs"
