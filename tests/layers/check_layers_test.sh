#!/bin/sh
# The layer check passes on a copy of the sources, and fails on the same copy once a file of
# the device-side core includes the assembly above it, or a window folder includes a sibling.
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for folder in platform engine display generator recorder scope apps; do
    if [ -d "$source_dir/$folder" ]; then cp -r "$source_dir/$folder" "$work/"; fi
done
"$source_dir/scripts/check-layers" "$work" || { echo "the unchanged copy fails the check"; exit 1; }

echo '#include "scope/core/scope_core.h"' >> "$work/engine/core/scope_device.h"
if out=$("$source_dir/scripts/check-layers" "$work"); then
    echo "an include of scope/core from engine/core passed the check"; exit 1
fi
echo "$out" | grep -q "engine/core/scope_device.h:.*scope/core/scope_core.h" || { echo "$out"; exit 1; }

sed -i '$d' "$work/engine/core/scope_device.h"
echo '#include "generator/ui/generator_panel_window.h"' >> "$work/recorder/ui/recorder_window.cpp"
if "$source_dir/scripts/check-layers" "$work" >/dev/null; then
    echo "an include between two window folders passed the check"; exit 1
fi
echo ok
