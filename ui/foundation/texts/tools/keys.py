#!/usr/bin/env python3
"""List the English keys of one translation table, in table order, from the Markdown text
that describes the tables (read from standard input).

usage:
  keys.py TABLE            one JSON string a line, every key of TABLE in row order
  keys.py TABLE --given    one JSON object a line, {"row", "en", "pt"}, for each row whose
                           Portuguese text the description gives
  keys.py TABLE --compare FILE
                           compares the table as written in FILE (a .ts table of double-quoted
                           pairs, or hostMessages.json) with the description: every key in
                           order, and the Portuguese texts it gives; exits non-zero on a difference

Two layouts are understood: a bullet list of quoted keys under a line naming the table
("`themeTexts` (536 rows):"), and a numbered Markdown table under a line that names the
table's subject (the host-message, assistant and screen-picture tables). Keys are parsed
from their quotes so that typographic characters and edge spaces survive; \\n and \\" inside
a key stand for a line break and a straight double quote.

../keys.json holds this script's key lists of the seven tables (the assistant's row 12, the
example address, is ours); the interface tests check the tables and translate() calls with it.
"""
import json
import re
import sys

QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')

# The Markdown tables of the three small tables are introduced by these sentences.
TABLE_INTROS = {
    "hostMessageTexts": "The host-message table, in order.",
    "assistantTexts": "The assistant's table, in order",
    "screenPictureTexts": "The screen-picture table, in order",
}


def unescape(text):
    return text.replace("\\n", "\n").replace('\\"', '"')


def cells(line):
    out, cur, inq, i = [], "", False, 0
    body = line.strip().strip("|")
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            cur += body[i : i + 2]
            i += 2
            continue
        if c == '"':
            inq = not inq
        if c == "|" and not inq:
            out.append(cur.strip())
            cur = ""
        else:
            cur += c
        i += 1
    out.append(cur.strip())
    return out


def quoted_cell(cell):
    m = re.fullmatch(QUOTED, cell)
    return unescape(m.group(1)) if m else None


def markdown_table(lines, start):
    """Rows of the first Markdown table at or after `start`: (number, english, portuguese)."""
    i = start
    while not lines[i].startswith("|"):
        i += 1
    rows = []
    i += 2
    while i < len(lines) and lines[i].startswith("|"):
        c = cells(lines[i])
        rows.append((int(c[0]), quoted_cell(c[1]), quoted_cell(c[2])))
        i += 1
    return rows


def bullet_keys(lines, table):
    # A description of one table alone has no heading line: its list starts at the first row.
    heads = [i for i, l in enumerate(lines) if l.startswith(f"`{table}` (") and l.rstrip().endswith("rows):")]
    i = heads[0] + 1 if heads else next(i for i, l in enumerate(lines) if l.startswith("- Rows"))
    keys = []
    while i < len(lines) and not (lines[i].startswith("`") and lines[i].rstrip().endswith("rows):")) and not lines[i].startswith("Telling rows"):
        line = lines[i]
        if line.startswith("- Row"):
            body = line.split(": ", 1)[1]
            keys.extend(unescape(k) for k in QUOTED.findall(body))
        i += 1
    return keys, i


PAIR = re.compile(r'\[\s*("(?:[^"\\]|\\.)*")\s*,\s*("(?:[^"\\]|\\.)*")\s*,?\s*\]')


def written_pairs(path):
    text = open(path, encoding="utf-8").read()
    if path.endswith(".json"):
        return [(row["en"], row["pt"]) for row in json.loads(text)]
    return [(json.loads(en), json.loads(pt)) for en, pt in PAIR.findall(text)]


def table_rows(table, lines):
    """Every row as (number, english or None, portuguese or None) from the description."""
    if table in TABLE_INTROS:
        start = next(i for i, l in enumerate(lines) if l.startswith(TABLE_INTROS[table]))
        return markdown_table(lines, start)
    keys, end = bullet_keys(lines, table)
    given = {}
    starts = [i for i in range(end, len(lines)) if lines[i].startswith("Telling rows")]
    if starts:
        given = {number: pt for number, _, pt in markdown_table(lines, starts[0])}
    return [(i + 1, key, given.get(i + 1)) for i, key in enumerate(keys)]


def compare(table, lines, path):
    rows, pairs = table_rows(table, lines), written_pairs(path)
    faults = []
    if len(rows) != len(pairs):
        faults.append(f"{len(pairs)} rows written, {len(rows)} described")
    for (number, en, pt), (written_en, written_pt) in zip(rows, pairs):
        if en is not None and en != written_en:
            faults.append(f"row {number}: key {written_en!r} should be {en!r}")
        elif pt is not None and pt != written_pt:
            faults.append(f"row {number}: text {written_pt!r} should be {pt!r}")
    for fault in faults:
        print(fault)
    print(f"{table}: {len(pairs)} rows, {len(faults)} differences")
    sys.exit(1 if faults else 0)


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    table, given = args[0], "--given" in args
    lines = sys.stdin.read().split("\n")
    if "--compare" in args:
        compare(table, lines, args[args.index("--compare") + 1])
    if table in TABLE_INTROS:
        start = next(i for i, l in enumerate(lines) if l.startswith(TABLE_INTROS[table]))
        rows = markdown_table(lines, start)
        for number, en, pt in rows:
            if given:
                if en is not None and pt is not None:
                    print(json.dumps({"row": number, "en": en, "pt": pt}, ensure_ascii=False))
            else:
                print(json.dumps(en, ensure_ascii=False))
        return
    keys, end = bullet_keys(lines, table)
    if not given:
        for k in keys:
            print(json.dumps(k, ensure_ascii=False))
        return
    start = next(i for i in range(end, len(lines)) if lines[i].startswith("Telling rows"))
    for number, en, pt in markdown_table(lines, start):
        if keys[number - 1] != en:
            sys.exit(f"row {number}: listed key {keys[number - 1]!r} differs from {en!r}")
        print(json.dumps({"row": number, "en": en, "pt": pt}, ensure_ascii=False))


if __name__ == "__main__":
    main()
