"""Starts a program under sh, as a script's subprocess, beneath a subreaper whose pid is higher
than sh's, though it started first: the pids are given out past a gap, as after they wrap
around. When sh ends, the program's new parent (the subreaper) has the higher number.

Runs as the first process of a PID namespace of its own with its own /proc
(unshare -U -r -p -f --mount-proc), where it may choose the pids given out next.
Usage: python3 higher_numbered_subreaper.py PROGRAM [ARGUMENT...]"""
import ctypes
import os
import sys

PR_SET_CHILD_SUBREAPER = 36


def next_pid_after(pid):
    with open("/proc/sys/kernel/ns_last_pid", "w") as last:
        last.write(str(pid))


def wait_for_every_child():
    while True:
        try:
            os.wait()
        except ChildProcessError:
            return


next_pid_after(500)
if os.fork() == 0:
    # Pid 501: takes on the program when sh ends, and waits for it.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    next_pid_after(9)
    if os.fork() == 0:
        # Pid 10, and the program 11: "; true" keeps sh from starting it in its own place.
        os.execv("/bin/sh", ["sh", "-c", '"$@"; true', "sh"] + sys.argv[1:])
    wait_for_every_child()
    sys.exit(0)
wait_for_every_child()
