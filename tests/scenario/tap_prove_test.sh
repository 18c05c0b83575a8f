#!/usr/bin/env bash
# corvane-run's TAP read by prove, as a CI job would: a passing scenario passes, a failing one
# fails with its step named, and the file-less --expect-serial run is TAP too.
set -uo pipefail
run=$1
rom=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

cat >"$work/pass.yaml" <<'YAML'
name: switches
version: 1
steps:
  - wait-serial: "P4=F0 P2=FF"
  - set-control: { part-id: sw2, control: pressed, value: 1 }
  - wait-pin: { part-id: led2, value: 1, timeout: 10ms }
  - expect-lcd: { line: 1, text: "HELLO" } # a comment
YAML
cat >"$work/fail.yaml" <<'YAML'
name: never
version: 1
steps:
  - wait-serial: { text: "NEVER", timeout: 20ms }
  - delay: 1ms
YAML
# Each test script for prove runs corvane-run.
script() {
  printf '#!/bin/sh\nexec "%s" %s "%s"\n' "$run" "$2" "$rom" >"$work/$1.t"
  chmod +x "$work/$1.t"
}
script pass "--scenario $work/pass.yaml"
script fail "--scenario $work/fail.yaml"
script expect "--expect-serial READY --ms 50"

for t in pass expect; do
  out=$(prove --exec '' "$work/$t.t" 2>&1)
  if [[ $? -ne 0 || $out != *"Result: PASS"* || $out == *"Parse errors"* ]]; then
    echo "prove on $t.t: '$out'"
    fail=1
  fi
done
# The failing step is test 1 of 2; the step after it is a skip, not a parse error.
out=$(prove --exec '' "$work/fail.t" 2>&1)
status=$?
if [[ $status -eq 0 || $out != *"Tests: 2 Failed: 1"* || $out != *"Failed test:  1"$'\n'* ||
  $out != *"1 skipped subtest"* || $out == *"Parse errors"* ]]; then
  echo "prove on a failing scenario: exit $status, '$out'"
  fail=1
fi
exit $fail
