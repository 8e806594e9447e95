#!/usr/bin/env python3
"""Runs the examples of one document as a reader would type them.

An example is a fenced block of a Markdown page (its language is the fence's word) or a
<pre> block of a help page (its language is the class, <pre class="vbscript">). The
languages:
  sh, bash, shell    run here, line by line, each line's status checked
  console            its "$ " lines run here; the other lines are output
  vbscript, jscript  (also javascript) run under cscript in the Windows lanes
  text, vba, vb6, powershell, csharp, delphi, idl, cmd, or none
                     cannot run on this machine
A block that is not to be run says why on the line right before it:
  <!-- example-skip: REASON -->
A block that cannot run without that marker, or in a language not listed, fails the test.

  doc_examples.py run DOC SORVANE   runs DOC's shell examples with the tool SORVANE on PATH
  doc_examples.py plan DOC FOLDER   writes DOC's script examples to FOLDER, numbered,
                                    and FOLDER/plan, which run_script_examples.sh follows

Each shell example runs in a fresh temporary folder, also its HOME, that holds:
  report.pdf, notes.txt, f, old-draft.txt, old-notes.txt   small plain files
  docs/readme.txt                                           a folder to archive
  old-report.enc   report.pdf in the legacy format, key "my secret"
  archive/         letter.txt.sorv and memo.txt.sorv, format 2, key "my secret"
  .sorvane-key     the key file ~/.sorvane-key, "my secret", mode 0600
  bin/pg_dump      a stand-in for PostgreSQL's dump tool: prints a small SQL dump
with K="my secret" in the environment.
"""
import html
import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

SHELL = {"sh", "bash", "shell"}
CONSOLE = {"console"}
SCRIPT_SUFFIX = {"vbscript": ".vbs", "jscript": ".js", "javascript": ".js"}
NOT_RUNNABLE = {"", "text", "vba", "vb6", "powershell", "csharp", "delphi", "idl", "cmd"}
# Wine's cscript stops at a script error with status 0 and no message: a line after
# the example tells that it ran to its end.
END_LINE = {".vbs": 'WScript.Echo "example ran to its end"', ".js": 'WScript.Echo("example ran to its end");'}
SKIP_MARKER = re.compile(r"^\s*<!--\s*example-skip:\s*(.*?)\s*-->\s*$")
FENCE = re.compile(r"^(\s*)```\s*([\w-]*)\s*$")
PRE = re.compile(r'<pre(?:\s+class="([^"]*)")?\s*>(.*?)</pre>', re.DOTALL)
KEY = "my secret"


@dataclass
class Block:
    line: int
    language: str
    text: str
    skip_reason: str | None


def marker_before(lines, index):
    match = SKIP_MARKER.match(lines[index - 1]) if index > 0 else None
    return match.group(1) if match else None


def markdown_blocks(source):
    lines = source.splitlines()
    blocks, index = [], 0
    while index < len(lines):
        opening = FENCE.match(lines[index])
        if not opening:
            index += 1
            continue
        indent, language = opening.group(1), opening.group(2).lower()
        end = index + 1
        while end < len(lines) and not re.match(r"^\s*```\s*$", lines[end]):
            end += 1
        body = [line[len(indent):] if line.startswith(indent) else line for line in lines[index + 1:end]]
        blocks.append(Block(index + 1, language, "\n".join(body) + "\n", marker_before(lines, index)))
        index = end + 1
    return blocks


def html_blocks(source):
    lines = source.splitlines()
    blocks = []
    for match in PRE.finditer(source):
        index = source.count("\n", 0, match.start())
        text = html.unescape(match.group(2)) + "\n"
        blocks.append(Block(index + 1, (match.group(1) or "").lower(), text, marker_before(lines, index)))
    return blocks


def blocks_of(document):
    source = document.read_text(encoding="utf-8" if document.suffix == ".md" else "cp1252")
    return markdown_blocks(source) if document.suffix == ".md" else html_blocks(source)


def fault_of(block):
    """Why the block fails the test before anything runs, or None."""
    known = SHELL | CONSOLE | NOT_RUNNABLE | set(SCRIPT_SUFFIX)
    if block.language not in known:
        return f"language '{block.language}' is not one the examples' test knows"
    if block.language in NOT_RUNNABLE and block.skip_reason is None:
        return "cannot run here, and no <!-- example-skip: REASON --> marker says why"
    return None


def commands_of(block):
    """The block's commands: its lines, or a console block's "$ " lines."""
    lines = block.text.splitlines()
    if block.language in CONSOLE:
        lines = [line[2:] for line in lines if line.startswith("$ ")]
    return [line for line in lines if line.strip() and not line.lstrip().startswith("#")]


def make_fixtures(folder, tool):
    for name, text in [
        ("report.pdf", "%PDF-1.4 a small report\n"),
        ("notes.txt", "Notes for the examples.\n"),
        ("f", "Any file.\n"),
        ("old-draft.txt", "An old draft.\n"),
        ("old-notes.txt", "Old notes.\n"),
        ("docs/readme.txt", "A folder to archive.\n"),
        ("archive/letter.txt", "A letter.\n"),
        ("archive/memo.txt", "A memo.\n"),
    ]:
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_text(text)
    environment = dict(os.environ, KEY_FOR_FIXTURES=KEY)
    key = ["--key-env", "KEY_FOR_FIXTURES"]
    subprocess.run([tool, *key, "--legacy", "encrypt-file", "report.pdf", "old-report.enc"],
                   cwd=folder, env=environment, check=True)
    subprocess.run([tool, *key, "--kdf-cost=10", "encrypt-file", "--suffix", "archive/letter.txt", "archive/memo.txt"],
                   cwd=folder, env=environment, check=True)
    for name in ("letter.txt", "memo.txt"):
        (folder / "archive" / name).unlink()
    key_file = folder / ".sorvane-key"
    key_file.write_text(KEY + "\n")
    key_file.chmod(0o600)
    stand_in = folder / "bin" / "pg_dump"
    stand_in.parent.mkdir()
    stand_in.write_text("#!/bin/sh\necho 'CREATE TABLE notes (body text);'\n")
    stand_in.chmod(0o755)


def run_shell(block, tool):
    """Runs each command in a fresh folder; returns the failure's text, or None."""
    with tempfile.TemporaryDirectory(prefix="sorvane-doc-example.") as name:
        folder = Path(name)
        make_fixtures(folder, tool)
        # Each command's status is checked after it: `set -e` would let the left side
        # of `&&` fail unnoticed.
        script = ["set -o pipefail"]
        for number, command in enumerate(commands_of(block), 1):
            script += [command, f'status=$?; [ $status = 0 ] || {{ echo "command {number} exited with $status" >&2; exit 1; }}']
        environment = dict(os.environ, HOME=name, K=KEY,
                           PATH=f"{folder / 'bin'}:{Path(tool).parent}:{os.environ['PATH']}")
        result = subprocess.run(["bash", "-c", "\n".join(script)], cwd=folder, env=environment,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            return f"{result.stdout}{result.stderr}".rstrip()
    return None


def shown(document):
    root = Path(__file__).resolve().parents[2]
    return document.resolve().relative_to(root) if document.resolve().is_relative_to(root) else document


def run(document, tool):
    counts = {"run": 0, "skipped": 0, "other lane": 0}
    failures = 0
    for block in blocks_of(document):
        where = f"{shown(document)}:{block.line} ({block.language or 'no language'})"
        fault = fault_of(block)
        if fault:
            print(f"FAILED {where}: {fault}")
            failures += 1
        elif block.skip_reason is not None:
            print(f"skipped {where}: {block.skip_reason}")
            counts["skipped"] += 1
        elif block.language in SCRIPT_SUFFIX:
            print(f"runs in the Windows lanes {where}")
            counts["other lane"] += 1
        else:
            failure = run_shell(block, tool)
            print(f"{'FAILED' if failure else 'ran'} {where}" + (f":\n{failure}" if failure else ""))
            counts["run"] += 1
            failures += bool(failure)
    print(f"{shown(document)}: {counts['run']} run, {counts['skipped']} skipped, "
          f"{counts['other lane']} in the Windows lanes, {failures} failed")
    return 1 if failures else 0


def plan(document, folder):
    """Writes the script examples and a plan: "run FILE WHERE", "skip WHERE: REASON",
    "fail WHERE: FAULT" or "elsewhere WHERE", one a line."""
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    entries = []
    for number, block in enumerate(blocks_of(document), 1):
        where = f"{shown(document)}:{block.line} ({block.language or 'no language'})"
        fault = fault_of(block)
        if fault:
            entries.append(f"fail {where}: {fault}")
        elif block.skip_reason is not None:
            entries.append(f"skip {where}: {block.skip_reason}")
        elif block.language in SCRIPT_SUFFIX:
            suffix = SCRIPT_SUFFIX[block.language]
            name = f"example{number:02}{suffix}"
            script = block.text + END_LINE[suffix] + "\n"
            # cscript reads a script without a byte-order mark in the ANSI code page.
            (folder / name).write_bytes(script.replace("\n", "\r\n").encode("cp1252"))
            entries.append(f"run {name} {where}")
        else:
            entries.append(f"elsewhere {where}")
    (folder / "plan").write_text("".join(entry + "\n" for entry in entries))
    return 0


if __name__ == "__main__":
    sys.stdout.reconfigure(line_buffering=True)
    if len(sys.argv) != 4 or sys.argv[1] not in ("run", "plan"):
        sys.exit(__doc__)
    action, document, target = sys.argv[1:]
    sys.exit(run(Path(document), str(Path(target).resolve())) if action == "run" else plan(Path(document), Path(target)))
