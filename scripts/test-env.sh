# Sourced by test.sh: a private Xvfb display and D-Bus session bus for tests.
# Xvfb picks a free display number itself and writes it to a pipe, so two runs
# on one machine never race for the same number.
start_test_display() {
  if command -v Xvfb >/dev/null; then
    local fifo n=""
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/velt-xvfb.XXXXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    VELT_XVFB_PID=$!
    read -r -t 20 n <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$n" ] || ! kill -0 "$VELT_XVFB_PID" 2>/dev/null; then
      echo "Xvfb did not start: no display for the tests." >&2
      return 1
    fi
    export DISPLAY=":$n"
  else
    echo "Xvfb is not installed: no display for the tests." >&2
    return 1
  fi
  if command -v dbus-launch >/dev/null; then
    # Always a private bus: tests must not talk to the caller's desktop session.
    unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
    eval "$(dbus-launch --sh-syntax)"
    VELT_DBUS_PID=${DBUS_SESSION_BUS_PID:-}
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
      echo "dbus-launch did not start a session bus." >&2
      return 1
    fi
  fi
}

stop_test_display() {
  [ -n "${VELT_XVFB_PID:-}" ] && kill "$VELT_XVFB_PID" 2>/dev/null || true
  [ -n "${VELT_DBUS_PID:-}" ] && kill "$VELT_DBUS_PID" 2>/dev/null || true
}
