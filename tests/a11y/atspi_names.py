#!/usr/bin/python3
"""Lists the buttons a screen reader finds in the running application, screen by screen.

Starts Xvfb, a private D-Bus session with the AT-SPI registry, and the real application with a
temporary home and a small workspace; reaches the browse, note, assistant and cleaner screens as a
screen reader user would (a row or tab focused through the accessibility tree, then its key typed)
and prints every button with its name, then the focusable rows and tabs. Fails (exit status 1)
when a shown button has no name, or a screen cannot be reached.

    /usr/bin/python3 tests/a11y/atspi_names.py [build/debug/bin/tolvane]

ATSPI_SHOTS=DIR also saves a screenshot of each screen there.

Needs the Debian packages xvfb, dbus, at-spi2-core, python3-pyatspi, xdotool, imagemagick. A
manual check, not run by ctest.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
APP = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "debug", "bin", "tolvane")
BUTTON_ROLES = {"push button", "toggle button", "radio button", "check box", "menu item", "combo box"}
# Rows and tabs that take the focus and then Enter; listed apart, since a page also reports itself
# as a page tab.
ITEM_ROLES = {"page tab", "list item"}
started = []


def start(args, **kwargs):
    process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
    started.append(process)
    return process


def free_display():
    for n in range(20, 80):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return ":%d" % n
    raise SystemExit("no free X display")


def workspace(home):
    """A workspace with a folder, a note and a photo, chosen before the first start."""
    root = os.path.join(home, "Workspace")
    os.makedirs(os.path.join(root, "Clients"))
    with open(os.path.join(root, "Clients", "brief.md"), "w") as f:
        f.write("# Brief\n\nPrices for the market.\n")
    subprocess.run(["convert", "-size", "32x32", "xc:green", os.path.join(root, "photo.png")], check=True)
    support = os.path.join(home, ".local", "share", "com.tolvane", "Tolvane")
    os.makedirs(support)
    with open(os.path.join(support, "clipboard_config.json"), "w") as f:
        f.write('{"rootPath":"%s"}' % root)
    return root


def wait_for(what, find, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.3)
    raise LookupError(what)


def walk(node, depth=0):
    yield node, depth
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1)


def shown(node):
    import pyatspi
    try:
        states = node.getState()
        return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def actions(node):
    try:
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]
    except Exception:
        return []


def kind(node):
    """'button', 'item' (a focusable row or tab) or None."""
    try:
        role = node.getRoleName()
    except Exception:
        return None
    if role in BUTTON_ROLES and shown(node):
        return "button"
    if role in ITEM_ROLES and shown(node) and actions(node):
        return "item"
    return None


def listing(app, wanted):
    return [(node.getRoleName(), node.name or "", actions(node)) for node, _ in walk(app) if kind(node) == wanted]


def find_named(app, name):
    for node, _ in walk(app):
        try:
            # Rows add their kind after a comma ("Clients, folder").
            if (node.name == name or (node.name or "").startswith(name + ",")) and kind(node) is not None:
                return node
        except Exception:
            continue
    return None


def press(node, env, key=None):
    """With `key`: focus the node and type the key, as from the keyboard; else its press action."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if key is not None and "SetFocus" in names:
        action.doAction(names.index("SetFocus"))
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", key], env=env, check=True)
        return
    action.doAction(names.index("Press") if "Press" in names else 0)


def main():
    if not os.path.exists(APP):
        raise SystemExit("build the application first: " + APP)
    home = tempfile.mkdtemp(prefix="tolvane-atspi-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_RUNTIME_DIR=home,
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QSG_RENDER_LOOP="basic", LANG="en_US.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    os.chmod(home, 0o700)
    failures = []
    try:
        display = free_display()
        start(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"])
        env["DISPLAY"] = display
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, env=env, check=True).stdout.split()
        env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        bus_pid = int(bus[1])
        start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
        time.sleep(1.5)
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        import pyatspi

        root = workspace(home)
        app_process = start([APP], env=env)
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.name.lower().startswith("tolvane"):
                    return child
            return None

        app = wait_for("the application in the AT-SPI tree", application)
        # Without a window manager the keys go to the window under the pointer.
        time.sleep(2)
        subprocess.run(["xdotool", "mousemove", "640", "400"], env=env, check=True)
        screens = [("home", [])] + SCREENS
        for screen, path in screens:
            try:
                for step, key in path:
                    target = wait_for("'%s' on the way to %s" % (step, screen), lambda: find_named(app, step))
                    press(target, env, key)
                    time.sleep(1.5)
            except (LookupError, RuntimeError, subprocess.CalledProcessError) as missing:
                failures.append("%s: could not open (%s)" % (screen, missing))
                continue
            if os.environ.get("ATSPI_SHOTS"):
                subprocess.run(["import", "-window", "root", os.path.join(os.environ["ATSPI_SHOTS"], screen + ".png")],
                               env=env)
            listed = listing(app, "button")
            print("== %s: %d buttons" % (screen, len(listed)))
            for role, name, _ in listed:
                print("   %-14s %s" % (role, name if name else "<NO NAME>"))
                if not name.strip():
                    failures.append("%s: a %s without a name" % (screen, role))
            items = listing(app, "item")
            print("   and %d focusable rows and tabs:" % len(items))
            for role, name, _ in items:
                print("   %-14s %s" % (role, name if name else "<no name>"))
        if app_process.poll() is not None:
            failures.append("the application exited with %s" % app_process.returncode)
    finally:
        for process in reversed(started):
            process.terminate()
        for process in reversed(started):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        try:
            os.kill(bus_pid, 15)
        except Exception:
            pass
        shutil.rmtree(home, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


# Each screen: what is pressed on the way from the previous one, by the key typed once it has the
# focus (the frame's destinations take Space, not Enter).
SCREENS = [
    ("browse", [("Clients", "Return")]),
    ("note", [("brief", "Return")]),
    ("assistant", [("Zelmi", "space")]),
    ("cleaner", [("Blanqo", "Return")]),
]

if __name__ == "__main__":
    sys.exit(main())
