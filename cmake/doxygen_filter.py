"""Doxygen's input filter for irtemp's public headers: their comments, as
written for readers of the headers, become the reference documentation.

  /* ... */ and // ... before a declaration   -> its documentation
  /* ... */ and // ... after a declaration    -> its documentation (///<)
  the header's first comment                  -> the file's documentation
  a comment before several declarations       -> the documentation of each
  (or one declaring several names)               (a member group, distributed)

Lines keep their numbers, so Doxygen's warnings point at the header's lines.
"""
import re
import sys

TRAILING_C = re.compile(r"^(\s*\S.*?)(\s)/\*(?!\*)(.*\*/\s*)$")
TRAILING_CPP = re.compile(r"^(\s*\S.*?)(\s)//(?!/)(.*)$")
LEADING_C = re.compile(r"^(\s*)/\*(?![*<])")
LEADING_CPP = re.compile(r"^(\s*)//(?![/<!])")


def filtered(lines):
    first = True
    in_block = False
    for line in lines:
        if in_block:
            in_block = "*/" not in line
            yield line
            continue
        stripped = line.lstrip()
        if stripped.startswith("/*") or stripped.startswith("//"):
            marker = "/*" if stripped.startswith("/*") else "//"
            if first:
                # The file's own comment documents the file: "\\file" at
                # the end of its first line (the name is the file's own).
                line = re.sub(r"^(\s*)(/\*|//)", lambda m: m.group(1) + m.group(2) + m.group(2)[-1], line, 1)
                line = line.rstrip("\n") + " \\file\n"
                first = False
            elif marker == "/*":
                line = LEADING_C.sub(r"\1/**", line, 1)
            else:
                line = LEADING_CPP.sub(r"\1///", line, 1)
            if marker == "/*" and "*/" not in line:
                in_block = True
            yield line
            continue
        if stripped.startswith("#if") or stripped.startswith("#endif") or stripped.startswith("#else"):
            yield line
            continue
        first = False if stripped else first
        if not stripped.startswith("#include"):
            line = TRAILING_C.sub(r"\1\2/**<\3", line, 1)
            line = TRAILING_CPP.sub(r"\1\2///<\3", line, 1)
        yield line


def statements(lines, start):
    """The declarations that follow one another from lines[start] on, with no
    blank line, comment or preprocessor line between them: a list of
    (first, last) line indices, each ending with ";" or a one-line body."""
    found = []
    i = start
    indent = None
    while i < len(lines):
        text = lines[i].strip()
        if not text or text.startswith(("/", "#", "*")):
            break
        this_indent = len(lines[i]) - len(lines[i].lstrip())
        if indent is None:
            indent = this_indent
        elif this_indent != indent:
            break
        first = i
        depth = 0
        while True:
            code = lines[i].split("//")[0]
            depth += code.count("{") - code.count("}")
            ended = depth == 0 and code.rstrip().endswith((";", "}"))
            if ended or depth < 0:
                break
            i += 1
            if i >= len(lines) or not lines[i].strip():
                return found
        if depth < 0 or code.rstrip().endswith("{"):
            break
        found.append((first, i))
        i += 1
    return found


def declares_several(statement):
    """True for one declaration of several names ("float a, b;"): a comma
    outside brackets and no function's parentheses."""
    code = " ".join(line.split("//")[0] for line in statement)
    if "(" in code:
        return False
    depth = 0
    for c in code:
        depth += c in "<[{"
        depth -= c in ">]}"
        if c == "," and depth == 0:
            return True
    return False


def grouped(lines):
    """Marks a documented run of several declarations as a member group:
    "///@{" at the end of the comment, "///@}" after the last declaration,
    on lines of their own kind so that the line numbers stay."""
    lines = list(lines)
    for i, line in enumerate(lines):
        stripped = line.strip()
        if not (stripped.startswith("///") or stripped.endswith("*/")) or stripped.startswith("///<"):
            continue
        if "\\file" in line or i + 1 >= len(lines):
            continue
        run = statements(lines, i + 1)
        # A declaration with a comment of its own keeps it; the group ends
        # before a last one that has one (its line holds that comment).
        commented = lambda a, b: any("//" in lines[k] or "/*" in lines[k] for k in range(a, b + 1))
        while run and commented(*run[-1]):
            run.pop()
        if len(run) < 2 and not (run and declares_several(lines[run[0][0] : run[0][1] + 1])):
            continue
        if stripped.startswith("///"):
            lines[i] = line.rstrip("\n") + " @{\n"
        else:
            lines[i] = line.rstrip("\n")[: -2].rstrip() + " @{ */\n"
        last = run[-1][1]
        lines[last] = lines[last].rstrip("\n") + " ///@}\n"
    return lines


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        sys.stdout.write("".join(grouped(filtered(f.readlines()))))


if __name__ == "__main__":
    main()
