# Sourced by test.sh: a private Xvfb display and D-Bus session bus for tests.
start_test_display() {
  if command -v Xvfb >/dev/null; then
    local n
    for n in $(seq 90 140); do
      [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
    done
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    VELT_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X${n}" ] && break
      sleep 0.1
    done
  fi
  if command -v dbus-daemon >/dev/null && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    eval "$(dbus-launch --sh-syntax)"
    VELT_DBUS_PID=${DBUS_SESSION_BUS_PID:-}
  fi
}

stop_test_display() {
  [ -n "${VELT_XVFB_PID:-}" ] && kill "$VELT_XVFB_PID" 2>/dev/null || true
  [ -n "${VELT_DBUS_PID:-}" ] && kill "$VELT_DBUS_PID" 2>/dev/null || true
}
