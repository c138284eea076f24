"""A slow, plain conversion of a matrix of separated values to its link list in the
floating-point style, independent of the floor, for the self-test of measure.sh to check the
floor against.

    python3 bench/reference-reals.py DATA NODES FORMATLINE KEEPZEROS > OUT

A row that holds a comma is split at its commas (blanks around a value dropped, an empty field
0, a last comma followed by blanks alone starting no field), any other row at its runs of
blanks; values the row lacks are 0. A value is Python's float of its text, the nearest double;
its shortest form is Python's repr, whose decimals Decimal counts, and its fixed text is that
repr padded with zeros by Decimal, never a rounding of the double.
"""

import sys
from decimal import Decimal


def node_width(nodes):
    return 3 if nodes <= 99 else 4 if nodes <= 999 else 5 if nodes <= 2000 else 6


def row_values(text, nodes):
    if "," in text:
        fields = [field.strip(" ") for field in text.split(",")]
        if fields[-1] == "":
            fields.pop()
    else:
        fields = text.split(" ")
        fields = [field for field in fields if field != ""]
    if len(fields) > nodes:
        sys.exit("reference-reals: more values than nodes")
    values = [float(field) if field != "" else 0.0 for field in fields]
    return values + [0.0] * (nodes - len(values))


def rows(path, nodes, format_line):
    with open(path, "rb") as data:
        lines = data.read().decode("latin-1").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    lines = [line[:-1] if line.endswith("\r") else line for line in lines]
    if format_line:
        lines = lines[1:]
    if len(lines) < nodes:
        sys.exit("reference-reals: the data file ends early")
    return [row_values(line, nodes) for line in lines[:nodes]]


def shortest(weight):
    """The shortest decimal of the weight, trailing zeros gone: 0.05 is 5E-2, 30.0 is 3E+1."""
    return Decimal(repr(abs(weight))).normalize()


def decimals(weight):
    return max(0, -shortest(weight).as_tuple().exponent)


def fixed_text(weight, places):
    text = format(shortest(weight), "f" if places == 0 else "." + str(places) + "f")
    if places == 0:
        text += "."
    return ("-" if weight < 0 else "") + text


def main():
    path, nodes, format_line, keep_zeros = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    matrix = rows(path, nodes, format_line == "y")
    written = [
        (r + 1, c + 1, weight)
        for r, values in enumerate(matrix)
        for c, weight in enumerate(values)
        if weight != 0 or keep_zeros == "y"
    ]
    if all(decimals(w) == 0 and 0 <= w <= 9 for _, _, w in written):
        width, places = 2, 0
    else:
        places = max(decimals(w) for _, _, w in written)
        width = max(len(fixed_text(w, places)) for _, _, w in written) + 1
        if places > 17 or width > 32:
            sys.exit("reference-reals: a weight too wide for the field")
    nw = node_width(nodes)
    out = ["(2i%d,f%d.%d)\r\n" % (nw, width, places)]
    for sender, receiver, weight in written:
        out.append("%*d%*d%*s\r\n" % (nw, sender, nw, receiver, width, fixed_text(weight, places)))
    sys.stdout.buffer.write("".join(out).encode("ascii"))


main()
