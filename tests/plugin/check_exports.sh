#!/bin/sh
# Lists the exports of a built plug-in (objdump -p for the DLL, nm -D for the shared object) and
# fails unless they are exactly the nine entry points, undecorated. For the DLL it also checks
# that it is PE32+ for x86-64 and imports nothing beyond the system's own DLLs.
set -eu
lib=$1
expected="ContentCompareFilesW
ContentGetDefaultSortOrder
ContentGetDetectString
ContentGetSupportedField
ContentGetSupportedFieldFlags
ContentGetValueW
ContentSetDefaultParams
ContentSetValueW
ContentStopGetValueW"

case "$lib" in
  *.dll)
    dump=$(x86_64-w64-mingw32-objdump -p "$lib")
    echo "$dump" | grep -q 'Magic.*20b' || { echo "not PE32+"; exit 1; }
    echo "$dump" | grep -q 'file format pei-x86-64' || { echo "not x86-64"; exit 1; }
    # The name table: rows "[ n] Name" between "[Ordinal/Name Pointer] Table" and the next blank line.
    actual=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
             sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*\([^[:space:]]*\).*/\1/p' | sort)
    imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    for dll in $imports; do
      case "$dll" in
        kernel32.dll|user32.dll|version.dll|advapi32.dll|msvcrt.dll|ntdll.dll|api-ms-win-*) ;;
        *) echo "imports a DLL that does not ship with Windows: $dll"; exit 1 ;;
      esac
    done
    ;;
  *)
    actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
    ;;
esac

if [ "$actual" != "$expected" ]; then
  echo "exports of $lib:"; echo "$actual"
  echo "expected:"; echo "$expected"
  exit 1
fi
echo "$lib exports exactly the nine entry points"
