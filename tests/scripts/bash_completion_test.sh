#!/usr/bin/env bash
# corvane-run's bash completion: options read from the program's --help, files where an option
# takes a file, folders for a folder, and S-record files (with folders) for the ROM.
set -uo pipefail
completion=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/demo.mot" "$work/boot.s19" "$work/notes.txt" "$work/trace.vcd"

# shellcheck source=/dev/null
source "$completion"
fail=0
complete_words() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$(($# ))
    COMPREPLY=()
    _corvane_run
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
    local what=$1 got=$2 want=$3
    if [[ $got != "$want" ]]; then
        echo "$what: got '$got', want '$want'"
        fail=1
    fi
}

expect "options by prefix" "$(complete_words --br)" "--break "
expect "options with a shared prefix" "$(complete_words --sc)" "--scenario --sci0 --sci1 "
expect "a scenario FILE" "$(complete_words --scenario "$work/d")" "$work/demo.mot "
expect "a REPORT file" "$(complete_words --junit "$work/t")" "$work/trace.vcd "
expect "option list" "$(complete_words --ch)" "--chip-exact "
expect "ROM: S-record files and folders" "$(complete_words --regs "$work/")" \
    "$work/boot.s19 $work/demo.mot $work/sub "
expect "an option's value that is no file" "$(complete_words --dump "")" ""
expect "PORT" "$(complete_words --sci1 p)" "pty "
exit $fail
