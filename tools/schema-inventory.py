#!/usr/bin/env python3
"""Inventory of the tables, columns and generators that SQL texts name.

Reads Markdown documents that quote the program's SQL statements in double
quotes, parses every quoted text that looks like SQL (also fragments of
statements built in pieces) and reports which table.column pairs they read
or write. Column references that cannot be tied to one table are reported
separately, so a person can decide them.

    schema-inventory.py [options] FILE...

    --base FILE      Markdown file whose tables ("| `TABLE` | key | refs | columns |")
                     list known tables and columns; used to resolve columns of
                     statements that name several tables
    --base-section T only the section of --base whose "# " heading contains T
    --columns        print only the resolved TABLE.COLUMN list (sorted, unique)
    --backticks      also list upper-case names in backticks that are neither a
                     known table nor a known column, with their line, for review
    --where          print where each pair was found
    --schema FILE    compare with the CREATE TABLE / CREATE VIEW statements of an
                     SQL file: list every table.column found here that it lacks
    --doc-tables     also read Markdown table rows whose first cell is a known
                     table name and list the upper-case names of their other
                     cells that are not yet known columns of that table
"""

import argparse
import re
from collections import defaultdict

KEYWORDS = set("""
select from where and or not in is null order by group having as distinct
insert into values update set delete join inner left right full outer cross
natural using on like escape between exists any some all union case when then
else end asc desc first skip rows containing starting with returning matching
true false unknown current_date current_timestamp current_time current_user
current_transaction date time timestamp integer varchar char numeric decimal
double precision float smallint bigint blob text sub_type character
collate upper lower count max min sum avg coalesce cast extract substring
trim iif nullif gen_id year month day hour minute second weekday yearday
list position char_length dateadd datediff limit top nulls for similar to
plan sort natural recursive execute procedure block begin declare variable
rdb$database rdb$relations rdb$relation_fields rdb$generators rdb$db_key
""".split())

TOKEN_RE = re.compile(r"""
    (?P<str>'[^']*(?:'|$))
  | (?P<param>:[A-Za-z_][A-Za-z0-9_]*)
  | (?P<ident>[A-Za-z_%$][A-Za-z0-9_$%]*)
  | (?P<num>\d+(?:\.\d+)?)
  | (?P<op><>|!=|>=|<=|\|\||[=<>+\-*/])
  | (?P<punct>[(),.;])
  | (?P<ws>\s+)
  | (?P<other>.)
""", re.X)

SQL_START_RE = re.compile(
    r"\b(select|insert\s+into|update\s+\S+\s+set|delete\s+from|from|where|and|or)\b", re.I)
QUOTED_RE = re.compile(r'"([^"\n]*)"')
BACKTICK_RE = re.compile(r"`([A-Za-z_][A-Za-z0-9_$]*)`")
DOC_NAME_RE = re.compile(r"\b([A-Z][A-Z0-9_]*[A-Z0-9])\b")
DOC_NOISE = {"NULL", "ID", "NR", "XML", "SQL", "OK", "BSN", "RD", "PDF", "URL", "GUID",
             "HTML", "RTF", "DOCX", "APV", "GBA", "KVK", "NOT", "AND", "OR", "UTF"}
GENERATOR_RE = re.compile(r"\b(GEN_[A-Za-z0-9_]+)\b", re.I)


def tokenize(text):
    out = []
    for m in TOKEN_RE.finditer(text):
        kind = m.lastgroup
        if kind == "ws":
            continue
        out.append((kind, m.group()))
    return out


class Group:
    """A parenthesised part of a statement (or the whole statement)."""

    def __init__(self, parent=None):
        self.parent = parent
        self.items = []          # tokens and sub-groups at this level

    def is_query(self):
        for it in self.items:
            if isinstance(it, tuple) and it[0] == "ident" and it[1].lower() in (
                    "select", "update", "delete", "insert"):
                return True
        return False


def build_groups(tokens):
    root = Group()
    cur = root
    for tok in tokens:
        if tok == ("punct", "("):
            g = Group(cur)
            cur.items.append(g)
            cur = g
        elif tok == ("punct", ")"):
            if cur.parent is not None:
                cur = cur.parent
        else:
            cur.items.append(tok)
    return root


def is_placeholder(name):
    return "%" in name


class Scope:
    def __init__(self, parent=None):
        self.parent = parent
        self.tables = []             # real table names (upper)
        self.aliases = {}            # alias (upper) -> table (upper)
        self.unqualified = []        # column names (upper)
        self.qualified = []          # (qualifier upper, column upper)
        self.insert_columns = []     # columns of "insert into T (cols)"
        self.system = set()          # system tables and their aliases

    def resolve_qualifier(self, q):
        s = self
        while s is not None:
            if q in s.aliases:
                return s.aliases[q]
            if q in s.tables:
                return q
            s = s.parent
        return q  # a table name used as qualifier in a fragment


class Inventory:
    def __init__(self, base_tables):
        self.base = base_tables                    # table -> set(columns)
        self.pairs = defaultdict(list)             # (table, col) -> [where]
        self.tables = defaultdict(list)            # table -> [where]
        self.open = []                             # (col, candidates, where, text)
        self.generators = defaultdict(list)
        self.fragment_known = defaultdict(list)    # col -> [where]

    # -- parsing ------------------------------------------------------------
    def add_statement(self, text, where):
        root = build_groups(tokenize(text))
        scopes = []
        self._walk(root, None, scopes)
        for sc in scopes:
            for t in sc.tables:
                self.tables[t].append(where)
            for col in sc.insert_columns:
                self._add(sc.tables[0] if sc.tables else None, col, where, text, sc)
            for q, col in sc.qualified:
                if q in sc.system or q.startswith("RDB$") or col.startswith("RDB$"):
                    continue
                t = sc.resolve_qualifier(q)
                if is_placeholder(t):
                    continue
                self.tables[t].append(where)
                self._add(t, col, where, text, sc)
            for col in sc.unqualified:
                self._add_unqualified(sc, col, where, text)

    def _walk(self, group, parent_scope, scopes, force_scope=False):
        if group.is_query() or parent_scope is None or force_scope:
            scope = Scope(parent_scope)
            scopes.append(scope)
        else:
            scope = parent_scope
        items = group.items
        i = 0
        mode = None           # 'from', 'select', 'set', 'where', 'into', 'values'
        after_as = False
        while i < len(items):
            it = items[i]
            if isinstance(it, Group):
                if mode == "into_cols":
                    for sub in it.items:
                        if isinstance(sub, tuple) and sub[0] == "ident" \
                                and not is_placeholder(sub[1]):
                            scope.insert_columns.append(sub[1].upper())
                    mode = "after_into"
                elif mode == "values":
                    pass  # values are literals, expressions and generator calls
                else:
                    self._walk(it, scope, scopes)
                i += 1
                continue
            kind, val = it
            low = val.lower()
            if kind != "ident":
                i += 1
                continue
            # qualified name a.b
            if i + 2 < len(items) and items[i + 1] == ("punct", ".") and \
                    isinstance(items[i + 2], tuple):
                nxt = items[i + 2]
                if nxt[0] == "ident" and not is_placeholder(val) and not is_placeholder(nxt[1]):
                    scope.qualified.append((val.upper(), nxt[1].upper()))
                i += 3
                continue
            if low in ("from", "join"):
                mode = "from"
                i += 1
                i = self._read_table_list(items, i, scope, low == "join")
                continue
            if low in ("update", "into"):
                # The table named after the keyword.
                i += 1
                if i < len(items) and isinstance(items[i], tuple) and items[i][0] == "ident":
                    name = items[i][1]
                    if not is_placeholder(name):
                        scope.tables.append(name.upper())
                    i += 1
                if low == "into":
                    mode = "into_cols"
                continue
            if low == "values":
                mode = "values"
                i += 1
                continue
            if low in ("select", "set", "where", "order", "group", "having", "on"):
                mode = low
                i += 1
                continue
            if low == "as":
                after_as = True
                i += 1
                continue
            if after_as:
                after_as = False
                i += 1
                continue
            if low in KEYWORDS or low.startswith("rdb$") or is_placeholder(val):
                i += 1
                continue
            if low.startswith("gen_"):
                i += 1
                continue
            # function call
            if i + 1 < len(items) and isinstance(items[i + 1], Group) and mode != "into_cols":
                i += 1
                continue
            if mode == "values":
                i += 1
                continue
            scope.unqualified.append(val.upper())
            i += 1

    def _read_table_list(self, items, i, scope, single):
        while i < len(items):
            it = items[i]
            if isinstance(it, Group):
                # a derived table: the walk of the caller gives it its scope
                return i
            kind, val = it
            if kind != "ident":
                return i
            if val.lower() in KEYWORDS and not val.lower().startswith("rdb$"):
                return i
            name = val
            i += 1
            if not is_placeholder(name):
                if name.lower().startswith("rdb$"):
                    scope.system.add(name.upper())
                else:
                    scope.tables.append(name.upper())
            # optional alias
            if i < len(items) and isinstance(items[i], tuple) and items[i][0] == "ident":
                a = items[i][1]
                if a.lower() == "as":
                    i += 1
                    if i < len(items) and isinstance(items[i], tuple):
                        a = items[i][1]
                    else:
                        return i
                if a.lower() not in KEYWORDS and not is_placeholder(a):
                    if name.lower().startswith("rdb$"):
                        scope.system.add(a.upper())
                    else:
                        scope.aliases[a.upper()] = name.upper()
                    i += 1
            if single:
                return i
            if i < len(items) and items[i] == ("punct", ","):
                i += 1
                continue
            return i
        return i

    # -- resolution ---------------------------------------------------------
    def _visible_tables(self, sc):
        out = []
        s = sc
        while s is not None:
            out.extend(t for t in s.tables if t not in out)
            s = s.parent
        return out

    def _add(self, table, col, where, text, sc):
        if table is None:
            self.open.append((col, [], where, text))
            return
        self.pairs[(table, col)].append(where)

    def _add_unqualified(self, sc, col, where, text):
        if col in sc.aliases or col in sc.tables or col in sc.system:
            return
        own = sc.tables
        if len(own) == 1:
            self.pairs[(own[0], col)].append(where)
            return
        cands = own if own else self._visible_tables(sc.parent) if sc.parent else []
        if len(cands) == 1:
            self.pairs[(cands[0], col)].append(where)
            return
        self.open.append((col, list(cands), where, text))

    def settle(self):
        """Ties open columns to one table where only one candidate can hold them."""
        known = defaultdict(set)
        for t, cols in self.base.items():
            known[t] |= cols
        for (t, c) in self.pairs:
            known[t].add(c)
        still = []
        for col, cands, where, text in self.open:
            hits = [t for t in cands if col in known.get(t, ()) or col == t + "ID"]
            if len(hits) == 1:
                self.pairs[(hits[0], col)].append(where)
            elif cands and any(col in known.get(t, ()) for t in cands):
                # present in several candidates: each already has it
                pass
            elif not cands and any(col in cols for cols in known.values()):
                # a fragment without its table, naming a column some table has
                self.fragment_known[col].append(where)
            else:
                still.append((col, cands, where, text))
        self.open = still


def read_base(path, section=None):
    """Tables of a Markdown reference: | `T` | `KEY` (`GEN`) | refs | columns |."""
    tables = {}
    keys = {}
    inside = section is None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if section is not None and line.startswith("# "):
                inside = section in line
            if not inside or not line.startswith("| `"):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 4:
                continue
            names = BACKTICK_RE.findall(cells[0])
            if not names:
                continue
            cols = set()
            for cell in cells[1:]:
                for n in BACKTICK_RE.findall(cell):
                    if not n.upper().startswith("GEN_"):
                        cols.add(n.upper())
            for n in names:
                tables[n.upper()] = set(cols)
                k = BACKTICK_RE.findall(cells[1])
                if k:
                    keys[n.upper()] = k[0].upper()
    return tables, keys


def read_schema(path):
    """Tables and views with their columns, from CREATE statements."""
    text = re.sub(r"/\*.*?\*/", " ", open(path, encoding="utf-8").read(), flags=re.S)
    out = {}
    for m in re.finditer(r"CREATE\s+(?:GLOBAL\s+TEMPORARY\s+)?TABLE\s+(\w+)\s*\((.*?)\)\s*(?:ON\s+COMMIT[^;]*)?;",
                         text, re.S | re.I):
        cols = set()
        for line in m.group(2).split(","):
            w = line.strip().split()
            if w and re.match(r"^[A-Za-z_]\w*$", w[0]) and w[0].upper() not in (
                    "PRIMARY", "CONSTRAINT", "UNIQUE", "FOREIGN", "CHECK"):
                cols.add(w[0].upper())
        out[m.group(1).upper()] = cols
    for m in re.finditer(r"CREATE\s+VIEW\s+(\w+)\s*\(([^)]*)\)", text, re.I):
        out[m.group(1).upper()] = {c.strip().upper() for c in m.group(2).split(",")}
    gens = {g.upper() for g in re.findall(r"CREATE\s+(?:GENERATOR|SEQUENCE)\s+(\w+)", text, re.I)}
    return out, gens


def looks_like_sql(text):
    """Whole statements and the pieces statements are built from, not prose."""
    low = " ".join(text.lower().split())
    if not low:
        return False
    if low.startswith("update "):
        return " set " in low
    if low.startswith(("select ", "insert into", "delete from ")):
        return True
    if low.startswith("("):
        return bool(re.search(r"\bselect\b|[=<>]", low))
    if low.startswith(("and ", "or ", "where ", "from ", "set ", "order by ", "group by ")):
        return bool(re.search(r"[=<>]|\bin\b|\bis\b|\blike\b|\bselect\b|\bby\b|%s", low))
    return bool(re.search(r"\bselect\b.*\bfrom\b", low))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("files", nargs="+")
    ap.add_argument("--base")
    ap.add_argument("--base-section")
    ap.add_argument("--columns", action="store_true")
    ap.add_argument("--backticks", action="store_true")
    ap.add_argument("--where", action="store_true")
    ap.add_argument("--doc-tables", action="store_true")
    ap.add_argument("--schema")
    args = ap.parse_args()

    base, _keys = read_base(args.base, args.base_section) if args.base else ({}, {})
    inv = Inventory(base)
    lines_by_file = {}
    for path in args.files:
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
        lines_by_file[path] = lines
        for no, line in enumerate(lines, 1):
            for g in GENERATOR_RE.findall(line):
                if g.upper() != "GEN_ID":
                    inv.generators[g.upper()].append("%s:%d" % (path.rsplit("/", 1)[-1], no))
            for m in QUOTED_RE.finditer(line):
                text = m.group(1)
                if looks_like_sql(text):
                    inv.add_statement(text, "%s:%d" % (path.rsplit("/", 1)[-1], no))
    inv.settle()

    all_tables = set(base) | set(inv.tables)
    if args.schema:
        tables, gens = read_schema(args.schema)
        missing_t = sorted(t for t in inv.tables if t not in tables)
        missing_c = sorted("%s.%s" % (t, c) for (t, c) in inv.pairs
                           if t in tables and c not in tables[t])
        missing_g = sorted(g for g in inv.generators if g not in gens)
        print("# tables named by SQL, not in the schema (%d)" % len(missing_t))
        for t in missing_t:
            print(t, " ".join(sorted(set(inv.tables[t]))[:4]))
        print("# columns named by SQL, not in the schema (%d)" % len(missing_c))
        for c in missing_c:
            t, col = c.split(".", 1)
            print(c, " ".join(sorted(set(inv.pairs[(t, col)]))[:4]))
        print("# generators named by SQL, not in the schema (%d)" % len(missing_g))
        for g in missing_g:
            print(g)
        return
    if args.columns:
        for (t, c) in sorted(inv.pairs):
            print("%s.%s" % (t, c))
        return

    print("# tables named by SQL (%d)" % len(inv.tables))
    for t in sorted(inv.tables):
        flag = "" if t in base else "   [not in base]"
        print("%s%s" % (t, flag))
    print()
    print("# columns (%d)" % len(inv.pairs))
    for (t, c), where in sorted(inv.pairs.items()):
        flag = ""
        if base and t in base and c not in base[t] and c != t + "ID":
            flag = "   [new]"
        elif base and t not in base:
            flag = "   [table not in base]"
        extra = ("   " + " ".join(sorted(set(where))[:6])) if args.where else ""
        print("%s.%s%s%s" % (t, c, flag, extra))
    print()
    print("# generators (%d)" % len(inv.generators))
    for g in sorted(inv.generators):
        print(g)
    print()
    print("# columns of table-less fragments that some table has (%d)" % len(inv.fragment_known))
    for col in sorted(inv.fragment_known):
        print("%s   %s" % (col, " ".join(sorted(set(inv.fragment_known[col]))[:4])))
    print()
    print("# unresolved (%d)" % len(inv.open))
    for col, cands, where, text in inv.open:
        print("%s  candidates=%s  %s\n    %s" % (col, ",".join(cands) or "-", where, text[:200]))

    if args.doc_tables:
        known = defaultdict(set)
        for t, cols in base.items():
            known[t] |= cols
        for (t, c) in inv.pairs:
            known[t].add(c)
        found = defaultdict(lambda: defaultdict(list))
        for path, lines in lines_by_file.items():
            for no, line in enumerate(lines, 1):
                if not line.startswith("|"):
                    continue
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                if len(cells) < 2:
                    continue
                first = cells[0].strip("` ")
                if first not in all_tables:
                    continue
                rest = QUOTED_RE.sub(" ", " | ".join(cells[1:]))
                for n in DOC_NAME_RE.findall(rest):
                    if n.startswith("GEN_") or n in DOC_NOISE:
                        continue
                    if n in known[first] or n == first + "ID":
                        continue
                    found[first][n].append("%s:%d" % (path.rsplit("/", 1)[-1], no))
        print()
        print("# names in documentation tables not yet known as columns of the row's table")
        for t in sorted(found):
            for n in sorted(found[t]):
                flag = "   [table name]" if n in all_tables else ""
                print("%s.%s%s   %s" % (t, n, flag, " ".join(found[t][n][:4])))

    if args.backticks:
        known_cols = set()
        for cols in base.values():
            known_cols |= cols
        known_cols |= {c for (_t, c) in inv.pairs}
        print()
        print("# upper-case names in backticks that are neither table nor column")
        seen = defaultdict(list)
        for path, lines in lines_by_file.items():
            for no, line in enumerate(lines, 1):
                for n in BACKTICK_RE.findall(line):
                    if n.upper() != n or len(n) < 3 or "_" == n[0]:
                        continue
                    if n in all_tables or n in known_cols or n.startswith("GEN_"):
                        continue
                    seen[n].append("%s:%d" % (path.rsplit("/", 1)[-1], no))
        for n in sorted(seen):
            print("%s   %s" % (n, " ".join(seen[n][:5])))


if __name__ == "__main__":
    main()
