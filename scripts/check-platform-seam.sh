#!/usr/bin/env bash
# Fails, naming file and line, when code above platform/ includes a header
# of the windowing, sound or GL libraries, directly or through one of the
# platform-internal headers that do (tests may reach behind the seam).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
folders=(app display ui board enginelink coaching scenario views training adventure online program)
# Platform headers that include those libraries are platform-internal.
internal=()
for h in platform/*.h; do
  if grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|GLES|EGL/)' "$h"; then
    internal+=("${h}")
  fi
done
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|GLES|EGL/)'
for h in "${internal[@]}"; do
  pattern+="|^[[:space:]]*#[[:space:]]*include[[:space:]]*\"${h//./\\.}\""
done
bad=0
for folder in "${folders[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r hit; do
    echo "check-platform-seam: $hit" >&2
    bad=1
  done < <(find "$folder" -name tests -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r grep -EHn "$pattern" || true)
done
if ((bad)); then
  echo "check-platform-seam: only platform/ may include SDL, GL or ${internal[*]}" >&2
  exit 1
fi
echo "check-platform-seam: ${folders[*]} stay above the platform layer"
