#!/usr/bin/env bash
# Which layer may include which: each check compiles one include with the
# include folders a layer's target gets, and the header must be found, or
# must not be.
#
# Usage: layers_test.sh COMPILER CHECKS...
# Each check is four words: a layer's name, its include folders joined by
# "|", the header, and "found" or "missing".
set -uo pipefail
compiler="$1"
shift
failures=0
while [ "$#" -ge 4 ]; do
    layer="$1" folders="$2" header="$3" want="$4"
    shift 4
    flags=()
    IFS='|' read -r -a dirs <<<"$folders"
    for d in "${dirs[@]}"; do [ -n "$d" ] && flags+=("-I$d"); done
    out=$(printf '#include %s\n' "$header" | "$compiler" -std=c++20 -fPIC -fsyntax-only "${flags[@]}" -x c++ - 2>&1)
    status=$?
    if [ "$status" -eq 0 ]; then got=found
    elif grep -qF "${header//[\"<>]/}: No such file or directory" <<<"$out"; then got=missing
    else got="broken: $(head -3 <<<"$out")"
    fi
    if [ "$got" = "$want" ]; then
        echo "ok   $layer: $header $got"
    else
        echo "FAIL $layer: $header $got, wanted $want"
        failures=$((failures + 1))
    fi
done
echo "$failures failed"
[ "$failures" -eq 0 ]
