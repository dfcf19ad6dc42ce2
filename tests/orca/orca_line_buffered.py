"""Runs Orca (/usr/bin/orca, with the arguments given) with its debug file
written line by line: Orca opens it with Python's default buffering, so an
Orca that is killed or hangs loses the last lines, which tell why."""

import builtins
import runpy
import sys

debug_file = sys.argv[sys.argv.index("--debug-file") + 1]
_open = builtins.open


def open_debug_file_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if file == debug_file and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = open_debug_file_line_buffered
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
