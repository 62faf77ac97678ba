"""Reads a file written by the grid kit with a reader that is not the kit's own and prints
what it found as JSON: `readback.py xls FILE`, `readback.py xls-summary FILE` (counts and
the sum of the numbers only, for large sheets) or `readback.py csv FILE`."""
import csv
import json
import sys

import xlrd


def read_xls(path, summary):
    book = xlrd.open_workbook(path, logfile=sys.stderr, verbosity=0, formatting_info=not summary)
    sheet = book.sheet_by_index(0)
    out = {"sheets": book.sheet_names(), "nrows": sheet.nrows, "ncols": sheet.ncols}
    if summary:
        numbers = 0
        total = 0.0
        for r in range(sheet.nrows):
            for cell in sheet.row(r):
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    numbers += 1
                    total += cell.value
        out["numbers"] = numbers
        out["sum"] = total
    else:
        out["cells"] = [[[c.ctype, c.value] for c in sheet.row(r)] for r in range(sheet.nrows)]
        # The number format of each cell of the first data row.
        out["formats"] = [
            book.format_map[book.xf_list[c.xf_index].format_key].format_str
            for c in sheet.row(min(1, sheet.nrows - 1))
        ]
    return out


def read_csv(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.reader(f))


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "csv":
        out = read_csv(path)
    else:
        out = read_xls(path, kind == "xls-summary")
    json.dump(out, sys.stdout)


main()
