#!/usr/bin/env python3
"""The saver's figures under sway headless beside swaylock's, from the same rounds:
the time from a start to the lock on every output, the CPU of a locked minute's part (the
locker's and the compositor's), the peak memory, and the time from a fault of the saver to
the new saver's lock. Times come from libwayland's own log (WAYLAND_DEBUG), which stamps
every request and event with the wall clock's microseconds modulo 2^32, in milliseconds.

  bench/wayland/lock_figures.py BUILD_DIR [ROUNDS]

Runs sway itself (headless, pixman, two outputs of 800x600 and 640x480, no XWayland) in a
private runtime folder; needs sway, swaylock and the saver built in BUILD_DIR."""
import os, re, signal, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
tick = os.sysconf("SC_CLK_TCK")
stamp = re.compile(r"^\[\s*(\d+)\.(\d+)\]")


WRAP = 2**32 // 1000  # libwayland's stamps wrap after this many milliseconds


def now_ms():
    return (int(time.time() * 1e6) % 2**32) // 1000


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def wait_for(predicate, within=20.0):
    end = time.time() + within
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.005)
    raise RuntimeError("timed out")


def locked_at(log, after=0):
    """The stamp of the lock's `locked` event and of the commits of both lock surfaces."""
    lines = open(log, errors="replace").read().splitlines()
    locked, commits, surfaces = None, set(), set()
    for line in lines:
        m = stamp.match(line)
        if not m:
            continue
        t = int(m.group(1))
        if (t - after) % WRAP > WRAP // 2:
            continue
        if "get_lock_surface(" in line:
            surfaces.add(re.search(r"(wl_surface#\d+)", line).group(1))
        if "ext_session_lock_v1#" in line and ".locked()" in line:
            locked = t
        for s in surfaces:
            if f"-> {s}.commit()" in line and locked is not None:
                commits.add(s)
        if locked is not None and len(surfaces) >= 2 and len(commits) >= len(surfaces):
            return t
    return None


def run_round(kind, runtime, env):
    log = os.path.join(runtime, f"{kind}.log")
    settings = os.path.join(runtime, "config", "olvenar")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "control.ini"), "w") as f:
        f.write("[Screen Saver.Olvenar]\nintroType=-2\n")
    child_env = dict(env, WAYLAND_DEBUG="1", XDG_CONFIG_HOME=os.path.join(runtime, "config"))
    command = [os.path.join(build, "olvenar"), "/s"] if kind == "olvenar" else ["swaylock", "--color", "000000"]
    sway = env["SWAY_PID"]
    start = now_ms()
    sway_cpu = cpu_seconds(sway)
    with open(log, "w") as err:
        p = subprocess.Popen(command, env=child_env, stderr=err)
    done = wait_for(lambda: locked_at(log, start))
    figures = {"start_to_lock_ms": (done - start) % WRAP}
    drawer = (wait_for(lambda: children(p.pid))[0]) if kind == "olvenar" else p.pid
    # The clock's part: ten seconds locked, the drawing process's CPU and sway's beside it.
    cpu0, sway0 = cpu_seconds(drawer), cpu_seconds(sway)
    time.sleep(10)
    figures["cpu_percent"] = (cpu_seconds(drawer) - cpu0) * 10
    figures["sway_cpu_percent"] = (cpu_seconds(sway) - sway0) * 10
    figures["peak_kib"] = peak_kib(drawer) + (peak_kib(p.pid) if kind == "olvenar" else 0)
    if kind == "olvenar":
        killed = now_ms()
        os.kill(drawer, signal.SIGKILL)
        again = wait_for(lambda: locked_at(log, killed))
        figures["fault_to_lock_ms"] = (again - killed) % WRAP
        p.send_signal(signal.SIGTERM)
    else:
        p.send_signal(signal.SIGUSR1)
    p.wait(20)
    return figures


def main():
    runtime = tempfile.mkdtemp(prefix="olvenar-lock-figures-")
    os.chmod(runtime, 0o700)
    config = os.path.join(runtime, "sway.conf")
    with open(config, "w") as f:
        f.write("xwayland disable\noutput HEADLESS-1 mode 800x600 position 0 0\n"
                "output HEADLESS-2 mode 640x480 position 800 0\n")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
               WLR_HEADLESS_OUTPUTS="2", WLR_LIBINPUT_NO_DEVICES="1")
    env.pop("DISPLAY", None)
    sway = subprocess.Popen(["sway", "-c", config], env=env, stderr=subprocess.DEVNULL)
    socket = wait_for(lambda: next((n for n in os.listdir(runtime) if re.fullmatch(r"wayland-\d+", n)), None))
    env = dict(env, WAYLAND_DISPLAY=socket, SWAY_PID=str(sway.pid))
    time.sleep(0.5)
    results = {"olvenar": [], "swaylock": []}
    try:
        for _ in range(rounds):
            for kind in results:
                results[kind].append(run_round(kind, runtime, env))
    finally:
        sway.terminate()
        sway.wait(10)
    for kind, rows in results.items():
        for key in rows[0]:
            values = [r[key] for r in rows]
            print(f"{kind:9} {key:18} median {statistics.median(values):8.1f}  range {min(values):.1f}-{max(values):.1f}  ({len(values)} runs)")


main()
