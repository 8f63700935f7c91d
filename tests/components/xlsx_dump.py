#!/usr/bin/env python3
"""Reads an .xlsx workbook with openpyxl (a reader independent of the writer)
and prints what a test needs to check as JSON: sheet names, merged ranges,
column widths and, per cell of the first sheet, value, type, number format,
font, fill, borders and horizontal alignment."""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def colour(c):
    return c.rgb if c is not None and c.type == "rgb" else None


def main(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = {}
    for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column):
        for cell in row:
            if not cell.has_style and cell.value is None:
                continue
            b = cell.border
            cells[cell.coordinate] = {
                "value": cell.value,
                "type": cell.data_type,
                "format": cell.number_format,
                "font": [cell.font.name, bool(cell.font.b), cell.font.sz],
                "fill": colour(cell.fill.fgColor) if cell.fill.fill_type == "solid" else None,
                "border": [b.left.style, b.right.style, b.top.style, b.bottom.style],
                "align": cell.alignment.horizontal,
            }
    widths = {}
    for c in range(1, sheet.max_column + 1):
        letter = get_column_letter(c)
        if letter in sheet.column_dimensions:
            widths[letter] = sheet.column_dimensions[letter].width
    json.dump({
        "sheets": book.sheetnames,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "maxRow": sheet.max_row,
        "maxColumn": sheet.max_column,
        "widths": widths,
        "cells": cells,
    }, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
