#!/usr/bin/env bash
# Removes what scripts/setup.sh installed for this user, and nothing else: the files and
# bundles in its manifest, then the folders it created, where they are empty.
set -euo pipefail

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
manifest="$data_home/vantrel/setup-manifest"

if [ ! -f "$manifest" ]; then
    echo "Nothing to remove: no $manifest (setup.sh was not run for this user)"
    exit 0
fi

# Files and bundles first, then folders, deepest first; a folder that holds anything else stays.
grep -v '/$' "$manifest" | while IFS= read -r path; do
    [ -n "$path" ] && rm -rf -- "$path" && echo "Removed $path"
done

listing=$(mktemp)
mv "$manifest" "$listing"
rmdir -- "$(dirname "$manifest")" 2>/dev/null || true

grep '/$' "$listing" | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2- | while IFS= read -r dir; do
    rmdir -- "${dir%/}" 2>/dev/null || true
done

rm -f "$listing"
