#!/usr/bin/env bash
# Fails when a header of the platform layer defines an object-like macro named like a function.
#   NoFunctionMacros.sh <folder>...   (default: every platform/*/include)
#
# Such a macro renames every identifier of that name in each file that includes the header, the
# members of the program's own classes too (a LoadImage member would quietly become LoadImageA in
# some files and not in others). The layer gives each text function its one A-suffixed name;
# function-like macros (MAKEINTRESOURCEA(i), RGB) and constants in capitals stay allowed.
set -uo pipefail

folders=("$@")
if [[ ${#folders[@]} -eq 0 ]]; then
  folders=("$(dirname "$0")"/../../*/include)
fi

# A name holding a lower-case letter, not followed by "(": an object-like macro in function style.
camel='^[[:space:]]*#[[:space:]]*define[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[a-z][A-Za-z0-9_]*([[:space:]]|$)'
# NAME defined as NAMEA: the alias of a function or function-like macro in capitals.
alias='^[[:space:]]*#[[:space:]]*define[[:space:]]+([A-Za-z_][A-Za-z0-9_]*)[[:space:]]+\1A[[:space:]]*$'

# Markers the class library's declarations carry ("afx_msg void OnPaint();"): empty, they rename
# nothing and take no function's name.
allowed='#[[:space:]]*define[[:space:]]+afx_msg[[:space:]]*$'

found=$(grep -rnE --include='*.h' -e "$camel" -e "$alias" "${folders[@]}" | grep -vE "$allowed")
if [[ -n $found ]]; then
  echo "object-like macros named like functions (call the A-suffixed function instead):"
  echo "$found"
  exit 1
fi
echo "no object-like macro named like a function in: ${folders[*]}"
