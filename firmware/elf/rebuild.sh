#!/bin/sh
# Rebuilds the ELF test programs committed beside their sources, with the h8300-elf binutils
# (../../../shared/build-h8300-elf-toolchain installs them; CI cannot build them in its time,
# so the tests read the committed files). Run from anywhere:  firmware/elf/rebuild.sh
set -eu
cd "$(dirname "$0")"
PATH=$PATH:${XDG_CACHE_HOME:-$HOME/.cache}/h8300-elf/bin
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
h8300-elf-as -o "$out/start.o" start.S
h8300-elf-as -o "$out/hello.o" hello.S
h8300-elf-ld -T board.ld -o hello.elf "$out/start.o" "$out/hello.o"
h8300-elf-objcopy -O srec hello.elf hello.mot
echo "rebuilt: hello.elf hello.mot"
