"""Plants two mistakes in a copy of examples/map.dtf, each after Japanese text:
place 1's initial value pushed a column on (C303, line 6 from 0, UTF-16
characters 18-20) and place 2's written with a letter O for its zero (C302,
line 7, characters 18-20).

    plant_mistakes.py EXAMPLE OUTPUT
"""
import sys

lines = open(sys.argv[1], "rb").read().split(b"\r\n")
lines[6] = lines[6][:21] + b" " + lines[6][21:]
lines[7] = lines[7][:21] + b"2O" + lines[7][23:]
open(sys.argv[2], "wb").write(b"\r\n".join(lines))
