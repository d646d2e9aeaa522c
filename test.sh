#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
#   ./test.sh              optimised build with assertions (build/test)
#   ./test.sh --sanitize   AddressSanitizer + UBSan build (build/asan)
#   ./test.sh -R Chess     extra arguments go to ctest
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"
preset=test
if [[ ${1:-} == --sanitize ]]; then
  preset=asan
  shift
fi
scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
cd "build/$preset"
export SDL_AUDIODRIVER=dummy
# Scratch files of the tests stay inside this build folder, so suites of
# several checkouts running at once never meet in /tmp.
export TEST_TMPDIR="$PWD/tmp" TMPDIR="$PWD/tmp"
rm -rf "$TEST_TMPDIR" && mkdir -p "$TEST_TMPDIR"
if [[ $preset == asan ]]; then
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
# One virtual X server for the whole run; GUI tests find it through DISPLAY.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
