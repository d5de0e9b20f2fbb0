#!/usr/bin/python3.11
"""Every name a script can use must be written down in docs/scripting.md.

The names are read from the binding code itself, so a method, an attribute or a type added to
the script interface without a word in the document fails this test:

- every name-like string literal of the binding files (game/script/wrap_*.cpp and the ZKPy*
  sources and headers: method tables, attribute comparisons, attribute tables, type and module
  names) and of the script driver (the game module's entry functions);
- the script methods the engine calls on script objects (the callbacks handed to
  CallBrotherMethod anywhere under game/).

Argument format strings ("s", "siiii", "O", ...) are no names and are left out. A name counts as
written down when it stands as a whole word inside a code span or a code block of the document.

Usage: scripting_names.py SOURCE_ROOT
"""
import pathlib
import re
import sys

NAME_LITERAL = re.compile(r'"([A-Za-z_][A-Za-z0-9_]*)"')
CALLBACK = re.compile(r'CallBrotherMethod\(\s*"([A-Za-z_][A-Za-z0-9_]*)"')
# The letters of the engine's argument reader and tuple builder: a literal made of them alone is
# a format string.
FORMAT_STRING = re.compile(r"^[siufO]+$")


def strip_comments(code):
    code = re.sub(r"/\*.*?\*/", "", code, flags=re.S)
    return re.sub(r"//[^\n]*", "", code)


def binding_files(root):
    script = root / "game" / "script"
    for path in sorted(p for p in script.rglob("*") if p.suffix in (".cpp", ".h")):
        name = path.name
        if name.startswith("wrap_") or name.startswith("ZKScriptDriver"):
            yield path
        elif re.match(r"ZKPy[A-Z]", name) and not name.startswith("ZKPython"):
            yield path


def names_in(path):
    code = strip_comments(path.read_text(encoding="utf-8"))
    return {n for n in NAME_LITERAL.findall(code) if not FORMAT_STRING.match(n)}


def documented_words(document):
    text = document.read_text(encoding="utf-8")
    blocks = re.findall(r"^```.*?^```", text, flags=re.S | re.M)
    rest = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    spans = re.findall(r"`([^`\n]+)`", rest)
    return set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", "\n".join(blocks + spans)))


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    document = root / "docs" / "scripting.md"
    if not document.is_file():
        print(f"missing: {document}")
        return 1

    wanted = {}  # name -> the files it comes from
    files = list(binding_files(root))
    empty = []
    for path in files:
        found = names_in(path)
        if path.name.startswith("wrap_") and not found:
            empty.append(path)
        for name in found:
            wanted.setdefault(name, set()).add(path.relative_to(root).as_posix())
    for path in sorted((root / "game").rglob("*.cpp")):
        for name in CALLBACK.findall(strip_comments(path.read_text(encoding="utf-8"))):
            wanted.setdefault(name, set()).add(path.relative_to(root).as_posix())

    # A binding file that yields nothing means the code changed its form under this reader.
    if not files or empty or not wanted:
        print("the binding code no longer reads as expected:")
        for path in empty or files or [root / "game" / "script"]:
            print(f"  no names found in {path.relative_to(root).as_posix()}")
        return 1

    words = documented_words(document)
    missing = sorted(n for n in wanted if n not in words)
    if missing:
        print(f"{len(missing)} script names are not in docs/scripting.md (as code):")
        for name in missing:
            print(f"  {name}  ({', '.join(sorted(wanted[name]))})")
        return 1
    print(f"all {len(wanted)} script names are in docs/scripting.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
