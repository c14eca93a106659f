#!/usr/bin/env python3
"""Checks that the commands README.md shows can run as written once
./run.sh and ./test.sh have built: every program a command names exists (and
may be run) where the command looks for it, and every folder it changes to
exists or is made by a command before it.

The commands are those of the README's indented blocks, each block run from
the repository's folder, and the inline ones that start with a path (`./x`,
`build/...`, `tools/...`, `scripts/...`); such a path alone must name a file
or folder. A name without a folder must be a shell built-in or a program on
the PATH. Placeholders (`<program>`) and
variables are not followed. Prints each command that would fail and exits 1
when there is one.

usage: readme_commands.py [README.md]
"""
import os
import re
import shlex
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILTINS = {"cd", "export", "wait", "ulimit", "set", "unset", "true", "false"}
SEPARATORS = {";", "&", "&&", "|", "||", "(", ")"}
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")


def blocks(lines):
    """(line number, text) of each command of the indented blocks, a command
    continued with a backslash joined into one, and None between blocks."""
    previous_blank = True
    inside = False
    pending, start = "", 0
    for number, line in enumerate(lines, 1):
        if line.startswith("    ") and (inside or previous_blank):
            inside = True
            text = line[4:]
            if not pending:
                start = number
            if text.rstrip().endswith("\\"):
                pending += text.rstrip()[:-1] + " "
                continue
            yield start, pending + text
            pending = ""
        elif line.strip():
            if inside:
                yield None
            inside = False
        previous_blank = not line.strip()


def inline_commands(lines):
    for number, line in enumerate(lines, 1):
        if line.startswith("    "):
            continue
        for span in re.findall(r"`([^`]+)`", line):
            words = span.split()
            first = next((w for w in words if not ASSIGNMENT.match(w)), "")
            if re.match(r"^(\./|build/|tools/|scripts/)", first):
                yield number, span


class Shell:
    """The folders a block's commands run in, and those they make."""

    def __init__(self):
        self.made = set()

    def exists(self, path, folder=False):
        if path in self.made:
            return True
        return os.path.isdir(path) if folder else os.path.isfile(path) and os.access(path, os.X_OK)

    def check(self, text, cwd):
        """The problems of one command line, and the folder it leaves."""
        lexer = shlex.shlex(text, posix=True, punctuation_chars=";&|()")
        lexer.whitespace_split = True
        lexer.commenters = "#"
        try:
            tokens = list(lexer)
        except ValueError as error:
            return [str(error)], cwd
        problems = []
        stack = []
        start = True
        words = []

        def finish():
            nonlocal cwd
            if not words:
                return
            name, args = words[0], words[1:]
            if "<" in name or "$" in name:
                pass
            elif name == "cd":
                target = os.path.normpath(os.path.join(cwd, args[0] if args else os.path.expanduser("~")))
                if not self.exists(target, folder=True):
                    problems.append("no folder " + os.path.relpath(target, ROOT))
                cwd = target
            elif name == "mkdir":
                for arg in args:
                    if not arg.startswith("-"):
                        self.made.add(os.path.normpath(os.path.join(cwd, arg)))
            elif "/" in name:
                path = os.path.normpath(os.path.join(cwd, name))
                if not self.exists(path):
                    problems.append("no program " + os.path.relpath(path, ROOT))
            elif name not in BUILTINS and not shutil.which(name):
                problems.append("no program " + name + " on the PATH")
            words.clear()

        for token in tokens:
            if token in SEPARATORS or token == "$":
                finish()
                if token == "(":
                    stack.append(cwd)
                elif token == ")" and stack:
                    cwd = stack.pop()
                start = True
                continue
            if start and ASSIGNMENT.match(token):
                # An assignment; "x=$(...)" leaves "x=$" before the "(".
                continue
            start = False
            words.append(token)
        finish()
        return problems, cwd


def main():
    readme = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "README.md")
    with open(readme, encoding="utf-8") as f:
        lines = f.read().split("\n")
    failures = 0
    shell, cwd = Shell(), ROOT
    for item in blocks(lines):
        if item is None:
            shell, cwd = Shell(), ROOT
            continue
        number, text = item
        problems, cwd = shell.check(text, cwd)
        for problem in problems:
            print(f"README.md:{number}: {problem}: {text.strip()}")
            failures += 1
    for number, text in inline_commands(lines):
        # A path alone names a file or folder; a command runs a program.
        if len(text.split()) == 1:
            problems = [] if os.path.exists(os.path.join(ROOT, text)) else ["nothing at " + text]
        else:
            problems, _ = Shell().check(text, ROOT)
        for problem in problems:
            print(f"README.md:{number}: {problem}: {text.strip()}")
            failures += 1
    if failures:
        print(f"{failures} command(s) of the README cannot run as written")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
