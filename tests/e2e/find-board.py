#!/usr/bin/env python3
"""Finds a picture of a board inside a screenshot, pixel for pixel, for the end-to-end tests:
  find-board.py SCREENSHOT.png BOARD.png   prints "X Y" of the board's top-left corner
Exits 1 when the screenshot does not hold the picture. Needs ImageMagick's convert."""
import subprocess
import sys


def read_ppm(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    # P6 header: magic, width, height, maximum, each followed by white space.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("find-board.py: unexpected picture format from convert")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sw, sh, screen = read_ppm(sys.argv[1])
    bw, bh, board = read_ppm(sys.argv[2])
    row = lambda pixels, width, y: pixels[y * width * 3:(y + 1) * width * 3]
    first = row(board, bw, 0)
    for y in range(sh - bh + 1):
        line = row(screen, sw, y)
        at = line.find(first)
        while at != -1:
            if at % 3 == 0:
                x = at // 3
                if all(row(screen, sw, y + r)[x * 3:(x + bw) * 3] == row(board, bw, r)
                       for r in range(1, bh)):
                    print(x, y)
                    return
            at = line.find(first, at + 1)
    sys.exit(1)


main()
