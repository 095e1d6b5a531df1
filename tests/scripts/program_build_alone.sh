#!/usr/bin/env bash
# What scripts/quelm builds in a new folder: a temporary folder configured
# through the same function, and the commands of its build from scratch listed
# without running them. Only the program, its libraries and their
# precompiled header may be among their outputs, and the folder may define no
# test or benchmark program at all, so that no later build of it makes one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/setup.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

if ! commands=$(QUELM_BUILD_DRY_RUN=1 quelm_build_program "$dir/build" 2>"$dir/configure.log"); then
  cat "$dir/configure.log" >&2
  fail "configuring the folder or listing its build failed"
  exit 1
fi
outputs=$(grep -o -E ' -o [^ ]+' <<< "$commands" | sed 's/^ -o //' | sort -u)
programs=$(grep -v -E '\.(o|gch)$' <<< "$outputs") || true
[ "$programs" = quelm ] || fail "the build links other programs than quelm: $(echo $programs)"
grep -q -E 'ar qc libquelm_cli\.a ' <<< "$commands" || fail "the program's libraries are not built"
foreign=$(grep -E '^(tests|bench|tools|fuzz)/' <<< "$outputs" | head -3) || true
[ -z "$foreign" ] || fail "objects of tests, benchmarks or tools are compiled: $(echo $foreign)"

# Every program the folder defines, for any later build of it.
defined=$(ninja -C "$dir/build" -t targets all | sed -n 's/^\([^:]*\): CXX_EXECUTABLE_LINKER.*/\1/p')
grep -q -x quelm <<< "$defined" || fail "the folder does not define the program"
unwanted=$(grep -E '(^|/)(test|bench)_' <<< "$defined") || true
[ -z "$unwanted" ] || fail "the folder defines test or benchmark programs: $(echo $unwanted)"
exit $failed
