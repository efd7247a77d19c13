#!/usr/bin/env bash
# scripts/check-layers on a small tree of its own: each include that goes up the layers is named,
# the relative and same-folder ones too, and one that goes down passes.
#   tests/check_layers_test.sh SOURCE_ROOT
set -euo pipefail
source_root=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/common" "$tree/server" "$tree/backoffice" "$tree/facade" "$tree/app" \
  "$tree/view"
cp "$source_root/scripts/check-layers" "$tree/scripts/"
cd "$tree"
git init -q .

printf '#include "../common/Json.h"\n#include "Json.h"\n' >server/Down.cpp
printf '#include "common/Json.h"\n#include "./Process.h"\n' >app/Down.cpp
if ! scripts/check-layers >out.txt; then
  echo "includes that go down were refused:"
  cat out.txt
  exit 1
fi

printf '#include "../app/Layout.h"\n' >server/Up.cpp
printf '#include "./../view/Controls.h"\n' >app/Up.h
printf '#include "../facade/ProcessNrvMain.h"\n' >backoffice/Codec.cpp
printf '#include "app/ProcessMain.h"\n' >facade/Up.cpp
printf '#include "app/Layout.h"\n' >common/Up.cpp
status=0
scripts/check-layers >out.txt || status=$?
expected=(
  "server/Up.cpp:1 (server connection) includes app/Layout.h (app)"
  "app/Up.h:1 (app) includes view/Controls.h (view)"
  "backoffice/Codec.cpp:1 (backoffice) includes facade/ProcessNrvMain.h (facade)"
  "facade/Up.cpp:1 (facade) includes app/ProcessMain.h (app)"
  "common/Up.cpp:1 (common/entity) includes app/Layout.h (app)"
  "check-layers: 5 include(s) against the layers"
)
failed=0
if [ "$status" -eq 0 ]; then
  echo "check-layers passed a tree with upward includes"
  failed=1
fi
for line in "${expected[@]}"; do
  if ! grep -qF "$line" out.txt; then
    echo "missing from the check's output: $line"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "the check printed:"
  cat out.txt
  exit 1
fi
echo "check-layers: the relative and same-folder includes are judged"
