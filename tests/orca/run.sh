#!/bin/sh
# Runs one Orca scenario (scenario.py) in a private session bus, with
# Debian's Python, which has Orca's and PyGObject's modules. A missing tool
# fails the test by name.
#   run.sh desktop DOZATOR [--checks KIND,...]
#   run.sh page SITE_DIR [--checks KIND,...]
#   run.sh trainer DOZATOR_TRAINER [--checks KIND,...]
#   run.sh trainer_page SITE_DIR [--checks KIND,...]
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
need() {
    command -v "$1" >/dev/null 2>&1 || {
        echo "FAIL: $1 is missing (Debian package $2)"
        exit 1
    }
}
need "$python" python3
need dbus-run-session dbus
[ -x /usr/libexec/at-spi-bus-launcher ] || {
    echo "FAIL: at-spi-bus-launcher is missing (Debian package at-spi2-core)"
    exit 1
}
if [ "$1" = page ] || [ "$1" = trainer_page ]; then
    need node nodejs
    need "${CHROMIUM:-/usr/bin/chromium}" chromium
    front=$1
    site=$2
    shift 2
    set -- "$front" "$site" "$here/../../web/serve.mjs" "$@"
fi
# A run whose session stalled (exit status 3: speech that never went quiet,
# seen once on a loaded machine) is tried once more; its output stays above.
dbus-run-session -- "$python" "$here/scenario.py" "$@"
status=$?
if [ "$status" = 3 ]; then
    echo "--- the session stalled; trying the run once more"
    dbus-run-session -- "$python" "$here/scenario.py" "$@"
    status=$?
fi
exit "$status"
