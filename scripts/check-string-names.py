#!/usr/bin/env python3
"""Fails, naming file and line, where the code names a string-table entry
the table does not have, or names one by a quoted text the compiler cannot
check.

Code reaches an entry through its constant (display/StringIds.h, written by
scripts/make_string_names.py): GetString(IDS_FILE_NOGAME). A misspelt
constant stops the build; a quoted name ("IDS_FILE_NOGAME") would only show
as a missing text when the line runs. So

  - every IDS_ name inside a quoted text of a .cpp or .h file (a look-up,
    an INI text with "@IDS_...") must be an entry of res/StringTable.txt,
    but for the few names the tests use because they are not entries
    (UNKNOWN below), and those only in tests;
  - outside the tests and the string table's own code, no IDS_ name may
    stand inside a quoted text at all.
  - outside the tests, the first argument of a look-up by entry number
    (GetString, Entry, StringEntry, FormatEntry, AddStatusLine, ...) holds
    no bare number: GetString(379) says nothing a reader can check, where
    GetString(IDS_ONLINE_LOGINFAILED) does. Name the entry in the table.

Names outside quotes are constants, which the compiler checks, or prose.

    scripts/check-string-names.py
"""

import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
sys.path.insert(0, here)
from make_string_names import names  # noqa: E402

# Names the tests look up to see an unknown name refused.
UNKNOWN = {'IDS_NO_SUCH_ENTRY', 'IDS_BTNTXT_OKAY', 'IDS_NONE', 'IDS_X'}
# Written from the table; the string table's own code reads names as texts.
GENERATED = {'display/StringIds.h', 'display/StringTableNames.cpp'}
NAME_API = ('display/StringTable.', 'display/Display.')
TOKEN = re.compile(r'\bIDS_[A-Z0-9_]*[A-Z0-9]')
# The look-ups whose first argument is a string-table entry number.
LOOKUP = re.compile(r'(?<![\w])(GetString|Entry|StringEntry|FormatEntry|AddStatusLine|SetStatusString|TellPlayer|'
                    r'TellEntry)\(')
NUMBER = re.compile(r'(?<![\w.])\d{2,}(?![\w.])')


def sources():
    try:
        out = subprocess.run(['git', 'ls-files', '--cached', '--others', '--exclude-standard', '--', '*.cpp', '*.h'],
                             cwd=root, check=True, capture_output=True, text=True).stdout
        return [f for f in out.split('\n') if f and os.path.isfile(os.path.join(root, f))]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith('.') and d != 'build']
            found += [os.path.relpath(os.path.join(folder, f), root) for f in files if f.endswith(('.cpp', '.h'))]
        return found


def quoted(line, at):
    """Whether position `at` of a line stands inside a double-quoted text."""
    text = re.sub(r"'(\\.|[^'\\])'", "''", line[:at])  # character literals
    text = re.sub(r'\\.', '', text)  # escapes
    return text.count('"') % 2 == 1


def first_argument(line, at):
    """The text of the call's first argument, from the position after its
    opening parenthesis to the first comma or closing parenthesis outside
    nested ones; None when it does not end on this line."""
    depth = 0
    for i in range(at, len(line)):
        c = line[i]
        if c == '(':
            depth += 1
        elif c == ')' and depth:
            depth -= 1
        elif c in '),' and not depth:
            return line[at:i]
    return None


def numbered_lookups(line):
    """The look-ups of a line that name an entry by a bare number."""
    found = []
    for m in LOOKUP.finditer(line):
        if quoted(line, m.start()) or line.lstrip().startswith('//'):
            continue
        argument = first_argument(line, m.end())
        if argument is None or '"' in argument:
            continue  # an INI look-up ("Section", ...) or one across lines
        if NUMBER.search(argument):
            found.append('%s(%s)' % (m.group(1), argument.strip()))
    return found


def main():
    table = {name for name, _ in names()}
    bad = []
    for rel in sorted(sources()):
        if rel in GENERATED:
            continue
        test = '/tests/' in '/' + rel
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                for m in TOKEN.finditer(line):
                    name = m.group(0)
                    if not quoted(line, m.start()):
                        continue  # a constant the compiler checks, or prose
                    if name not in table and not (test and name in UNKNOWN):
                        bad.append('%s:%d: "%s" is not an entry of res/StringTable.txt' % (rel, number, name))
                    elif not test and not rel.startswith(NAME_API):
                        bad.append('%s:%d: "%s" in quotes: use the constant %s (display/StringIds.h)' %
                                   (rel, number, name, name))
                if not test:
                    for call in numbered_lookups(line):
                        bad.append('%s:%d: %s reaches an entry by its number: name it in res/StringTable.txt '
                                   'and use the constant' % (rel, number, call))
    for line in bad:
        print('check-string-names: ' + line, file=sys.stderr)
    if bad:
        sys.exit('check-string-names: %d place(s) name string-table entries the build cannot check' % len(bad))
    print('check-string-names: every IDS_ name in the code is an entry, reached by its constant, '
          'and no look-up names an entry by its number')


main()
