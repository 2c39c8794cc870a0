# The manual page renders without a warning from groff (what man uses) and mandoc's
# lint, carries the project's version, and documents exactly the options --help lists.
source "$(dirname "$0")/lib.sh"

PAGE=$BUILD/inventory.1
[ -f "$PAGE" ] || fail "no manual page at $PAGE"

expect_eq "groff -man -ww" "" "$(groff -man -ww -z "$PAGE" 2>&1)"
expect_eq "mandoc -T lint" "" "$(mandoc -T lint "$PAGE" 2>&1)"

expect_eq "the version in the page's footer" "inventory $VERSION" \
  "$(sed -n 's/^\.TH INVENTORY 1 [^ ]* "\([^"]*\)".*/\1/p' "$PAGE")"

# The long options as the help lists them and as the page's OPTIONS section does.
from_help=$("$INVENTORY" --help | grep -oE -- '^ +--[a-z][a-z-]*' | tr -d ' ' | LC_ALL=C sort)
from_page=$(groff -man -T ascii -P -cbou "$PAGE" | sed -n '/^OPTIONS$/,/^[A-Z]/{/^       -/p}' |
  grep -oE -- '--[a-z][a-z-]*' | LC_ALL=C sort -u)
expect_eq "the options of the page against --help" "$from_help" "$from_page"
