# Sourced by the keyboard scripts that can run while assistive technology
# listens (x11_keyboard_at.sh runs them in a D-Bus session of their own).

# Starts the stand-in for assistive technology $1 (at_listener) on the
# session's AT-SPI bus and waits until it is registered, so that every key
# then reaches the program as the copy Qt's AT-SPI bridge re-posts
# (ui/key_repeat.h). Sets $listening to its process; the caller ends it.
start_at_listener() {
    "$1" >"$tmp/listener.log" 2>&1 &
    listening=$!
    for _ in $(seq 100); do
        grep -q '^listening$' "$tmp/listener.log" && break
        kill -0 "$listening" 2>/dev/null || fail "at_listener: $(cat "$tmp/listener.log")"
        sleep 0.1
    done
    grep -q '^listening$' "$tmp/listener.log" || fail "at_listener did not register"
    echo "An AT-SPI listener is registered: keys reach the program as the bridge's copies"
}
