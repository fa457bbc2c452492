#!/usr/bin/env python3
"""The harness's own checks: what every scenario leans on without saying so.

X servers started side by side each find a display of their own and the screen
size asked for, and leave nothing behind; the window manager comes up, says it
honours full-screen requests, manages the game's window and goes away again.
With tests/harness on PYTHONPATH, as CMake's tests run it:
  harness_e2e.py --list
  harness_e2e.py --game BIN --tiles BMP --x-close BIN --facts BIN NAME
"""

import os
import sys
import threading

import veldran_harness as vh
from veldran_harness import check, wait_until

scenario = vh.Scenarios(__doc__, own_network=True)


@scenario()
def x_servers_side_by_side(desktop):
    sizes = [(640, 480), (800, 600), (1280, 1024), (333, 222)]
    servers, errors = [None] * len(sizes), []

    def start(i):
        try:
            servers[i] = vh.XServer(sizes[i])
        except Exception as e:  # reported below, with the others
            errors.append(e)
    threads = [threading.Thread(target=start, args=(i,)) for i in range(len(sizes))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    try:
        check(not errors, "X servers failed to start: %s" % errors)
        displays = [desktop.display] + [x.display for x in servers]
        check(len(set(displays)) == len(displays), "displays shared: %s" % displays)
        for x, size in zip(servers, sizes):
            geometry = x.xdotool("getdisplaygeometry")
            check(geometry == "%d %d" % size, "%s is %s, not %s" % (x.display, geometry, size))
            shot = x.screenshot()
            check(len(shot.raw) == size[0] * size[1] * 3, "a screenshot of the wrong size")
    finally:
        for x in servers:
            if x is not None:
                x.close()
    for x in servers:
        lock = "/tmp/.X%s-lock" % x.display[1:]
        check(not os.path.exists(lock) and not os.path.exists(x.folder),
              "%s left its lock or its folder behind" % x.display)


@scenario(window_manager=True)
def window_manager(desktop):
    wm = desktop.window_manager
    check(wm.name == "Openbox", "the window manager calls itself %r" % wm.name)
    check(wm.supports("_NET_WM_STATE_FULLSCREEN"), "no _NET_WM_STATE_FULLSCREEN")
    game = desktop.start_game().wait_window()
    # A managed window has its state set by the window manager and sits in a frame.
    props = desktop.run("xprop", "-id", game.window, "WM_STATE", "_NET_FRAME_EXTENTS").stdout
    check("window state: Normal" in props and "_NET_FRAME_EXTENTS(CARDINAL) = " in props,
          "the window is not managed:\n" + props)
    # Keys reach it where the window manager put it.
    x, y = game.origin
    w, h = desktop.facts.picture_size
    last = [None]

    def settled():
        # Two equal pictures in a row, with something drawn.
        picture, last[0] = desktop.grab(x, y, w, h), last[0]
        same = picture == last[0] and any(picture)
        last[0] = picture
        return picture if same else None
    title = wait_until("the title", settled, timeout=20, interval=0.2)
    game.key("j")
    wait_until("the key to change the screen", lambda: desktop.grab(x, y, w, h) != title)
    check(game.close_window() == 0, "the game did not end cleanly after the close")
    supporting = desktop.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout.split()[-1]
    desktop.stop_window_manager()
    check(not wm.running(), "the window manager still runs")
    check(desktop.run("xwininfo", "-id", supporting).returncode != 0,
          "the window manager's window outlived it")
    # The X server goes on without it.
    check(desktop.xdotool("getdisplaygeometry") == "%d %d" % (desktop.width, desktop.height),
          "the X server went with the window manager")


if __name__ == "__main__":
    sys.exit(scenario.main())
