#!/usr/bin/env bash
# Installs what is missing, builds, and runs the test suite.
#   ./test.sh                   the whole suite in the optimised build with
#                               assertions (build/test)
#   ./test.sh --sanitize-label  the tests labelled `sanitize` in the
#                               AddressSanitizer + UBSan build (build/asan),
#                               which builds only what they run
#   ./test.sh --both            the first, then the second
#   ./test.sh --sanitize        the whole suite in the AddressSanitizer + UBSan build
#   ./test.sh -R Chess          extra arguments go to ctest (in every pass)
# A pass whose label or filter selects no test fails, as one whose tests fail.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"
mode=plain
case ${1:-} in
  --sanitize) mode=sanitize; shift ;;
  --sanitize-label) mode=label; shift ;;
  --both) mode=both; shift ;;
esac
scripts/install-deps.sh

export SDL_AUDIODRIVER=dummy
# The compiler cache (cmake/VornalBuild.cmake) keys on paths inside the
# checkout, so a clone in any folder finds what another one compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

# run <preset> <build target or ""> <ctest arguments...>
run() {
  local preset=$1 target=$2
  shift 2
  cmake --preset "$preset" >/dev/null || return
  cmake --build --preset "$preset" ${target:+--target "$target"} || return
  (
    cd "build/$preset"
    if [[ $preset == asan ]]; then
      export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    fi
    # Scratch files of the tests stay inside this build folder, so suites
    # of several checkouts running at once never meet in /tmp.
    export TEST_TMPDIR="$PWD/tmp" TMPDIR="$PWD/tmp"
    rm -rf "$TEST_TMPDIR" && mkdir -p "$TEST_TMPDIR"
    # ctest starts the tests it knows to be long first, from the times of
    # the last run in this folder. A new folder (CI's fresh clone) has none,
    # so it takes the times kept in .ci/ (.ci/ctest-costs); without them the
    # longest tests, declared last, ran last, one core idle meanwhile.
    seed_costs "$preset"
    # One virtual X server per pass; GUI tests find it through DISPLAY. A
    # pass that selects no test fails (.ci/ctest-pass).
    with_x_server "$here/.ci/ctest-pass" -j "$(nproc)" "$@"
  )
}

# seed_costs <preset>: the times of the tests, for ctest's order, where the
# build folder has none of its own yet.
seed_costs() {
  local costs=Testing/Temporary/CTestCostData.txt kept="$here/.ci/ctest-costs.$1.txt"
  if [[ ! -f $costs && -f $kept ]]; then
    mkdir -p Testing/Temporary
    cp "$kept" "$costs"
  fi
}

# with_x_server <command...>: runs the command with DISPLAY naming an Xvfb of
# its own, whose number the server chooses itself (-displayfd). xvfb-run -a
# guesses a free number, and suites of several checkouts started together
# could take the same one: when one ended, the other's tests lost their
# display. -noreset: the server does not start over each time its last
# client leaves, which between one test program and the next it often does,
# so a test that connects at that moment never meets a server going down.
with_x_server() {
  local fifo status=0 xpid display=""
  fifo=$(mktemp -u "$TEST_TMPDIR/xvfb.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>"$TEST_TMPDIR/xvfb.log" &
  xpid=$!
  read -r -t 30 display <"$fifo" || true
  rm -f "$fifo"
  if [[ -z $display ]]; then
    echo "test.sh: Xvfb did not start:" >&2
    cat "$TEST_TMPDIR/xvfb.log" >&2
    kill "$xpid" 2>/dev/null
    return 1
  fi
  DISPLAY=":$display" "$@" || status=$?
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null || true
  return "$status"
}

case $mode in
  plain) run test "" "$@" ;;
  # The label's programs run case by case in the whole suite, so not also
  # as one process each (sanitize.*).
  sanitize) run asan "" -E '^sanitize[.]' "$@" ;;
  label) run asan sanitize_tests -L sanitize "$@" ;;
  both)
    status=0
    run test "" "$@" || status=$?
    echo "== The tests labelled sanitize, under AddressSanitizer and UBSan (build/asan)"
    run asan sanitize_tests -L sanitize "$@" || status=$?
    exit $status
    ;;
esac
