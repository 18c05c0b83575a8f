#!/usr/bin/env bash
# scripts/setup --check must name a program that the build calls when it is not on the PATH,
# even though every package is installed (as happened with make, which cmake only recommends).
# The check runs with a PATH that holds every program it looks for except the one left out.
set -euo pipefail
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the check itself runs, beside the programs it looks for.
tools=(bash dpkg-query grep tr cat id env)
# The programs the check looks for, as the script lists them.
read -r -a programs <<<"$(sed -n '/^programs=(/,/^)/p' "$setup" | sed 's/^programs=(//; s/)$//; /^#/d' | tr '\n' ' ')"
[[ ${#programs[@]} -gt 10 ]] || { echo "cannot read the program list of $setup"; exit 1; }

fail=0
for left_out in make ninja h8300-hms-objdump lintian; do
  bin=$work/$left_out
  mkdir -p "$bin"
  for p in "${tools[@]}" "${programs[@]}"; do
    [[ $p == "$left_out" ]] && continue
    ln -s "$(command -v "$p")" "$bin/$p"
  done
  set +e
  message=$(PATH=$bin "$bin/bash" "$setup" --check 2>&1)
  status=$?
  set -e
  if [[ $status -ne 1 || $message != *"missing programs: $left_out "* ]]; then
    echo "without $left_out: exit $status, '$message'"
    fail=1
  fi
done

# With everything there the check passes and says nothing.
message=$(bash "$setup" --check 2>&1) || { echo "full PATH: '$message'"; fail=1; }
[[ -z $message ]] || { echo "full PATH printed '$message'"; fail=1; }
exit $fail
