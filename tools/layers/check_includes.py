#!/usr/bin/env python3
"""Checks every #include of the tree's C++ sources against the layering table.

Usage: check_includes.py ROOT [TABLE]   (TABLE defaults to ROOT/tools/layers/allowed_includes.txt)

An include is resolved as the compiler would find it: a quoted one first beside the including file, then
in the search directories; an angle one in the search directories only. An include found nowhere in the
tree (the C++ library, GoogleTest, SDL, generated headers) is not the table's business. A header found in
the tree must be one the including file's folder may use: a file of its own folder, or one the folder's row
lists. Prints one line per broken rule, "file:line: rule", and exits 1 when there is any.
"""

import os
import re
import sys
from dataclasses import dataclass, field

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


@dataclass
class Row:
    folder: str
    allowed: list = field(default_factory=list)


@dataclass
class Table:
    scan: list = field(default_factory=list)
    search: list = field(default_factory=list)
    extra_search: dict = field(default_factory=dict)
    tests: str = ""
    test_support: list = field(default_factory=list)
    test_extra: dict = field(default_factory=dict)
    rows: dict = field(default_factory=dict)


class TableError(Exception):
    pass


def parse_table(path):
    table = Table()
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            head, _, rest = line.partition(":")
            words = rest.split()
            head = head.strip()
            if head == "@scan":
                table.scan = words
            elif head == "@search":
                table.search = words
            elif head.startswith("@search "):
                table.extra_search[head.split(None, 1)[1].strip()] = words
            elif head == "@tests":
                if len(words) != 1:
                    raise TableError(f"{path}:{number}: @tests names one folder")
                table.tests = words[0]
            elif head.startswith("@tests "):
                table.test_extra[head.split(None, 1)[1].strip()] = words
            elif head == "@test-support":
                table.test_support = words
            elif head.startswith("@"):
                raise TableError(f"{path}:{number}: unknown directive {head}")
            elif head in table.rows:
                raise TableError(f"{path}:{number}: a second row for {head}")
            else:
                table.rows[head] = Row(head, words)
    if not table.scan or not table.tests:
        raise TableError(f"{path}: the table needs @scan and @tests lines")
    return table


def under(path, prefix):
    """True when `path` (relative, '/'-separated) is `prefix` itself or lies inside the folder `prefix`."""
    return path == prefix or path.startswith(prefix + "/")


def row_of(table, path):
    """The row of the folder a path belongs to: the longest row folder that holds it."""
    best = None
    for folder in table.rows:
        if under(path, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return table.rows[best] if best else None


class Checker:
    def __init__(self, root, table):
        self.root = os.path.realpath(root)
        self.table = table

    def relative(self, absolute):
        rel = os.path.relpath(absolute, self.root)
        return None if rel.startswith("..") else rel.replace(os.sep, "/")

    def resolve(self, source, quoted, name):
        """The tree path of an included file, or None when it is not in the tree."""
        places = [os.path.dirname(source)] if quoted else []
        places += self.table.search
        subject = self.tested(source) or source
        for folder, extra in self.table.extra_search.items():
            if under(subject, folder):
                places += extra
        for place in places:
            candidate = os.path.normpath(os.path.join(self.root, place, name))
            if os.path.isfile(candidate):
                rel = self.relative(os.path.realpath(candidate))
                if rel is not None:
                    return rel
        return None

    def tested(self, source):
        """The folder path a test file tests (tests/core/x.cpp tests core/x.cpp), or None for other files."""
        tests = self.table.tests
        if under(source, tests) and not any(under(source, s) for s in self.table.rows if under(s, tests)):
            return source[len(tests) + 1:]
        return None

    def rule_for(self, source):
        """(row name, allowed prefixes) for a source file; tests take the row of the folder they test."""
        tests = self.table.tests
        tested = self.tested(source)
        if tested is not None:
            top = tested.split("/", 1)[0]
            row = row_of(self.table, tested)
            if row is None:
                return None, []
            # Its folder's rules, its folder's own files, the test support, and the test helpers of its group.
            allowed = row.allowed + [row.folder, f"{tests}/{top}"] + self.table.test_support
            for folder, extra in self.table.test_extra.items():
                if under(tested, folder):
                    allowed += extra
            return f"{tests} of {row.folder}", allowed
        row = row_of(self.table, source)
        if row is None:
            return None, []
        return row.folder, row.allowed + [row.folder]

    def check_file(self, source):
        name, allowed = self.rule_for(source)
        problems = []
        with open(os.path.join(self.root, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = self.resolve(source, match.group(1) == '"', match.group(2))
                if target is None:
                    continue
                if name is None:
                    problems.append(f"{source}:{number}: no row of the table covers this folder")
                    break
                if not any(under(target, entry) for entry in allowed):
                    problems.append(f"{source}:{number}: {name} may not include {target}")
        return problems

    def sources(self):
        for top in self.table.scan:
            base = os.path.join(self.root, top)
            for directory, subdirectories, files in os.walk(base):
                subdirectories.sort()
                for file in sorted(files):
                    if file.endswith(SOURCE_SUFFIXES):
                        yield self.relative(os.path.join(directory, file))

    def run(self):
        problems = []
        for source in self.sources():
            problems += self.check_file(source)
        return problems


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = argv[1]
    table_path = argv[2] if len(argv) == 3 else os.path.join(root, "tools", "layers", "allowed_includes.txt")
    try:
        table = parse_table(table_path)
    except (OSError, TableError) as error:
        print(error, file=sys.stderr)
        return 2
    problems = Checker(root, table).run()
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
