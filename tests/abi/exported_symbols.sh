#!/bin/sh
# The symbols the shared library exports, demangled, one a line, members
# included: what `nm -D --defined-only -C` lists without addresses and
# symbol types, sorted in the "C" locale, each name once (a constructor's
# or destructor's variants demangle alike).
#   exported_symbols.sh LIBRARY          prints the list of this build
#   exported_symbols.sh LIBRARY LIST     compares it with the file LIST and
#                                        fails, showing the difference, when
#                                        they are not the same
#   exported_symbols.sh --update LIBRARY LIST
#                                        rewrites LIST from this build
# In LIST, lines starting with "#" are comments (kept by --update), and a
# symbol marked " (inline)" may be missing: an interface defined wholly in
# its header has its typeinfo or vtable in the library only where the build
# needs it there (the sanitizers' checks do, an optimised build does not).
set -eu

usage() {
  echo "usage: $0 [--update] LIBRARY [LIST]" >&2
  exit 2
}

update=false
if [ "${1:-}" = "--update" ]; then
  update=true
  shift
  [ $# -eq 2 ] || usage
fi
[ $# -ge 1 ] && [ $# -le 2 ] || usage
library=$1

derive() {
  nm -D --defined-only -C "$library" |
    sed -E 's/^[0-9a-fA-F]* +[A-Za-z] +//' | LC_ALL=C sort -u
}

if [ $# -eq 1 ]; then
  derive
  exit 0
fi
list=$2

actual=$(mktemp)
expected=$(mktemp)
inline=$(mktemp)
trap 'rm -f "$actual" "$expected" "$inline"' EXIT
derive >"$actual"
# The symbols LIST marks as inline, without the mark.
grep -v '^#' "$list" | sed -n 's/ (inline)$//p' | LC_ALL=C sort -u >"$inline"

if $update; then
  {
    grep '^#' "$list"
    # Every symbol of this build, inline marks kept; inline symbols this
    # build lacks stay listed.
    {
      LC_ALL=C comm -23 "$actual" "$inline"
      sed 's/$/ (inline)/' "$inline"
    } | LC_ALL=C sort -u
  } >"$list.new"
  mv "$list.new" "$list"
  echo "$list: $(grep -vc '^#' "$list") symbols"
  exit 0
fi

# The list for this build: the inline symbols it exports, all the others.
{
  grep -v '^#' "$list" | grep -v ' (inline)$' || true
  LC_ALL=C comm -12 "$actual" "$inline"
} | LC_ALL=C sort -u >"$expected"
if ! diff -u --label "listed in $list" --label "exported by $library" \
    "$expected" "$actual"; then
  echo "The exported symbols differ from $list (lines with + are exported" >&2
  echo "but not listed, lines with - are listed but not exported). If the" >&2
  echo "change of the surface is meant, refresh the list from this build:" >&2
  echo "  sh $0 --update $library $list" >&2
  echo "and mark \" (inline)\" a typeinfo or vtable that only some builds" >&2
  echo "export." >&2
  exit 1
fi
echo "exported symbols: $(wc -l <"$actual") as listed"
