#!/usr/bin/env bash
# Runs the key-store test binary ($1) against a keyring of its own: a private D-Bus session, a
# temporary home, and a keyring daemon unlocked with a test password. Exits 77 (skipped) only
# when the tools are missing.
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  shift
  # Creates the login keyring (encrypted with this password), unlocks it and serves the Secret
  # Service on this session's bus.
  eval "$(printf 'keyring-test-password' | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  eval "$(gnome-keyring-daemon --start --components=secrets)"
  for _ in $(seq 1 100); do
    if secret-tool search --all nothing nothing >/dev/null 2>&1 || \
       dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
      break
    fi
    sleep 0.1
  done
  # A first write proves the default collection takes entries without asking anyone.
  printf 'probe' | secret-tool store --label=probe tolvane-probe 1
  [ "$(secret-tool lookup tolvane-probe 1)" = "probe" ] || { echo "keyring: the default collection is not writable"; exit 1; }
  secret-tool clear tolvane-probe 1
  status=0
  "$@" || status=$?
  # The daemon also leaves when the session bus goes; this only makes it prompt.
  if [ -n "${GNOME_KEYRING_PID:-}" ]; then kill "$GNOME_KEYRING_PID" 2>/dev/null || true; fi
  exit $status
fi

binary="${1:?usage: run_keyring_test.sh <test binary>}"
for tool in dbus-run-session gnome-keyring-daemon secret-tool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: '$tool' is missing (scripts/bootstrap installs gnome-keyring, dbus and libsecret-tools)"
    exit 77
  fi
done

tmp="$(mktemp -d "${TMPDIR:-/tmp}/tolvane-keyring.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No desktop hints: the key store library goes straight to the Secret Service.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_KEYRING_CONTROL DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=offscreen
exec dbus-run-session -- "$0" --inside "$binary"
