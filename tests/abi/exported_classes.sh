#!/bin/sh
# Lists the classes and free functions whose symbols the shared library
# exports, one a line, from `nm -D --defined-only -C`: a member's symbol
# counts for its class, a typeinfo or vtable for the class it names, any
# other symbol as itself.
#   exported_classes.sh LIBRARY          prints the list
#   exported_classes.sh LIBRARY EXPECTED compares it with the file EXPECTED
#                                        and fails, showing the difference,
#                                        when they are not the same
# In EXPECTED, lines starting with "#" are comments, and a class marked
# " (inline)" may be missing: an interface defined wholly in its header has
# its typeinfo in the library only where the build needs it there (the
# sanitizers' checks do, an optimised build does not).
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 LIBRARY [EXPECTED]" >&2
  exit 2
fi
library=$1

derive() {
  nm -D --defined-only -C "$library" | awk '
    # The name after the address and the symbol type.
    {
      name = $0
      sub(/^[0-9a-fA-F]* *[A-Za-z] /, "", name)
    }
    # Names that stand for a class as a whole.
    sub(/^(typeinfo name for|typeinfo for|vtable for|VTT for|construction vtable for) /, "", name) {
      print "class " name
      next
    }
    {
      sub(/^(non-virtual thunk to|virtual thunk to|guard variable for) /, "", name)
      gsub(/\[abi:[^]]*\]/, "", name)
      # Drop the parameter list: the last bracketed group and what follows.
      depth = 0
      for (i = length(name); i > 0; --i) {
        c = substr(name, i, 1)
        if (c == ")") ++depth
        else if (c == "(" && --depth == 0) break
      }
      if (i > 0) name = substr(name, 1, i - 1)
      # Split off the last component, outside template brackets.
      depth = 0
      cut = 0
      for (i = 1; i < length(name); ++i) {
        c = substr(name, i, 1)
        if (c == "<") ++depth
        else if (c == ">") --depth
        else if (depth == 0 && substr(name, i, 2) == "::") cut = i
      }
      if (cut == 0) { print "symbol " name; next }
      owner = substr(name, 1, cut - 1)
      # An owner without "::" is a namespace: the symbol is a free function.
      if (owner ~ /::/) print "class " owner
      else print "function " name
    }' | LC_ALL=C sort -u
}

if [ $# -eq 1 ]; then
  derive
  exit 0
fi

actual=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$actual" "$expected"' EXIT
derive >"$actual"
# The expected list for this build: the inline classes it exports, all the
# others.
grep -v '^#' "$2" | while IFS= read -r line; do
  case $line in
    *" (inline)")
      name=${line% (inline)}
      if grep -qxF "$name" "$actual"; then echo "$name"; fi ;;
    *) echo "$line" ;;
  esac
done | LC_ALL=C sort -u >"$expected"
if ! diff -u "$expected" "$actual"; then
  echo "The exported classes differ from $2 (lines with + are exported but" >&2
  echo "not listed, lines with - are listed but not exported). If the change" >&2
  echo "of the surface is meant, update the list; the script prints it for" >&2
  echo "this build: sh $0 $library" >&2
  exit 1
fi
echo "exported classes: $(wc -l <"$actual") as listed"
