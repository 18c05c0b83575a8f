#!/usr/bin/env bash
# Checks a built corvane_*.deb as a user's machine would see it, without root: unpacks it into
# a temporary root with dpkg-deb -x and runs the installed programs from there (so they find
# their files beside themselves, not in the build tree), validates the desktop entries, the
# AppStream metadata and the manual pages, and asks GIO, as a file manager does, what an
# S-record file is and which program opens it (and ELF executables).
#
#   tests/packaging/check_package.sh DEB
set -uo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { # description, then the command
  local what=$1
  shift
  local out
  if ! out=$("$@" 2>&1); then
    echo "FAIL $what: $out"
    fail=1
  else
    echo "ok   $what"
  fi
}
contains() { # text, pattern
  [[ $1 == *"$2"* ]] || { echo "'$1' lacks '$2'"; return 1; }
}

dpkg-deb -x "$deb" "$work/root" || exit 1
usr=$work/root/usr
PATH=$usr/bin:$PATH

check "corvane-run --version" contains "$(corvane-run --version)" "corvane-run "
check "corvane --version" contains "$(corvane --version)" "corvane "
check "lumbrel --version" contains "$(lumbrel --version)" "lumbrel "
check "the installed demo firmware runs" \
  contains "$(corvane-run --ms 1500 --lcd "$usr/share/corvane/firmware/demo.mot")" "lcd1: |Hello, Corvane!"
check "the board test firmware's symbols beside it" \
  contains "$(corvane-run --disassemble main "$usr/share/corvane/firmware/boardtest.mot")" "<lcd_puts>"
check "corvane-bench finds its installed firmware" \
  contains "$(corvane-bench --seconds 0.2)" "Mstates/s"
check "no path into the build tree" \
  bash -c "! grep -l -F '$(cd "$(dirname "$0")/../.." && pwd)' $usr/bin/*"

check "desktop entries" desktop-file-validate "$usr"/share/applications/*.desktop
check "AppStream metadata" appstreamcli validate --no-net "$usr"/share/metainfo/*.xml
for page in "$usr"/share/man/man1/*.1*; do
  check "manual page $(basename "$page")" bash -c "man --warnings -l '$page' 2>&1 >/dev/null | \
    { ! grep .; }"
done
check "hicolor icons" test -s "$usr/share/icons/hicolor/48x48/apps/corvane.png" \
  -a -s "$usr/share/icons/hicolor/256x256/apps/lumbrel.png"
check "bash completion" test -s "$usr/share/bash-completion/completions/corvane-run"

# The MIME type as the desktop sees it: by name, by content, and Corvane among its programs.
# The two caches are what the packages' dpkg triggers make on an installing machine.
export XDG_DATA_DIRS=$usr/share:/usr/share XDG_DATA_HOME=$work/data
update-mime-database "$usr/share/mime" >/dev/null
update-desktop-database "$usr/share/applications"
printf 'S00600004844521B\r\n' >"$work/firmware"
cp "$usr/share/corvane/firmware/demo.mot" "$work/demo.mot"
check "a .mot file is an S-record" \
  contains "$(gio info -a standard::content-type "$work/demo.mot")" "text/x-srecord"
check "an S-record without a name ending, by its S0" \
  contains "$(gio info -a standard::content-type "$work/firmware")" "text/x-srecord"
check "Corvane opens S-record files" \
  contains "$(gio mime text/x-srecord)" "org.corvane.Corvane.desktop"
check "Corvane is offered for ELF executables" \
  contains "$(gio mime application/x-executable)" "org.corvane.Corvane.desktop"
exit $fail
