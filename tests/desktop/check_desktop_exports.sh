#!/bin/sh
# Fails unless the desktop library exports exactly the functions of its version script (the
# names between "global:" and "local:") and carries the SONAME libpersianfields-desktop.so.1.
#
#   check_desktop_exports.sh LIBRARY VERSION-SCRIPT
set -eu
lib=$1
map=$2
expected=$(sed -n '/global:/,/local:/p' "$map" | sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\);.*/\1/p' | sort)
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
if [ -z "$expected" ] || [ "$actual" != "$expected" ]; then
  echo "exports of $lib:"; echo "$actual"
  echo "expected:"; echo "$expected"
  exit 1
fi
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')
if [ "$soname" != "libpersianfields-desktop.so.1" ]; then
  echo "SONAME of $lib: '$soname', expected libpersianfields-desktop.so.1"
  exit 1
fi
echo "$lib exports exactly" $expected "as $soname"
