#!/usr/bin/python3
"""Writes the page's mirror of the program's interface (web/page_interface.h).

    make_page_interface.py --interface web/page_interface.h --out site/program.js

The header declares, once, what the page and the program say to each other:
path constants, the functions the page calls, and the callbacks the program
calls in the page. program.js, an ES module, exports the constants (kSettingsFile
becomes SETTINGS_FILE), EXPORTS (the functions' names, as the program exports
them), CALLBACKS (the page's callback names) and bindProgram(Module): an
object of the functions in camel case (tk_picture_ratio: pictureRatio), with
strings passed and answered as the header's types say. Every
Module.tindrakelHost.NAME that the program's sources (web/*.cpp) call must be
a declared callback: a name out of step fails the build here.
"""

import argparse
import glob
import json
import os
import re
import sys

CONSTANT = re.compile(r'inline constexpr const char\* k(\w+) = "([^"]*)";')
FUNCTION = re.compile(r"^(TK_PAGE_WAITS\s+)?(const char\*|char\*|int|void|double)\s+(tk_\w+)\((.*)\);$")
PARAMETER = re.compile(r"^(const char\*|int|double)\s+(\w+)$")
PAGE_CALL = re.compile(r"Module\.tindrakelHost\.(\w+)")


def camel(words):
    first, *rest = words.split("_")
    return first + "".join(word.capitalize() for word in rest)


def constant_name(name):
    return re.sub(r"(?<!^)(?=[A-Z])", "_", name).upper()


def read_interface(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    constants = [(constant_name(name), value) for name, value in CONSTANT.findall(text)]
    block = text[text.index('extern "C" {'):]
    functions, callbacks = [], []
    for line in block.splitlines():
        line = line.strip()
        found = FUNCTION.match(line)
        if not found:
            continue
        waits, result, name, parameter_text = found.groups()
        parameters = []
        for parameter in filter(None, (p.strip() for p in parameter_text.split(","))):
            typed = PARAMETER.match(parameter)
            if not typed:
                sys.exit("make_page_interface: %s: a parameter the page cannot pass: %s" % (name, parameter))
            parameters.append(("string" if typed.group(1) == "const char*" else "number", typed.group(2)))
        if name.startswith("tk_page_"):
            callbacks.append(camel(name[len("tk_page_"):]))
        else:
            functions.append({"name": name, "result": result, "parameters": parameters, "waits": bool(waits)})
    return constants, functions, callbacks


def wrapper(function):
    name = function["name"]
    names = [n for _, n in function["parameters"]]
    types = [t for t, _ in function["parameters"]]
    arguments = ", ".join(names)
    result = function["result"]
    if function["waits"]:
        # Strings live on the heap while the program waits: the stack is not
        # the call's own once it has yielded to the browser.
        lines = ["async (%s) => {" % arguments]
        passed = []
        for kind, n in function["parameters"]:
            if kind == "string":
                lines.append("    const %sAt = Module.allocateUTF8(String(%s));" % (n, n))
                passed.append("%sAt" % n)
            else:
                passed.append(n)
        freed = " ".join("Module._free(%sAt);" % n for kind, n in function["parameters"] if kind == "string")
        lines.append("    try {")
        lines.append("      const answer = await Module.ccall(%s, 'number', %s, [%s], { async: true });"
                     % (json.dumps(name), json.dumps(["number"] * len(passed)), ", ".join(passed)))
        lines.append("      return %s;" % ("readOwned(Module, answer)" if result == "char*" else "answer"))
        lines.append("    } finally {")
        lines.append("      %s" % (freed or "// nothing to free"))
        lines.append("    }")
        lines.append("  }")
        return "\n".join(lines)
    if "string" not in types and result not in ("const char*", "char*"):
        return "(%s) => Module._%s(%s)" % (arguments, name, arguments)
    returned = {"const char*": "'string'", "char*": "'number'", "void": "null"}.get(result, "'number'")
    call = "Module.ccall(%s, %s, %s, [%s])" % (json.dumps(name), returned, json.dumps(types), arguments)
    if result == "char*":
        call = "readOwned(Module, %s)" % call
    return "(%s) => %s" % (arguments, call)


def mirror(source, constants, functions, callbacks):
    out = ["// The page's mirror of %s, written by tools/make_page_interface.py" % source,
           "// at build time: change the header, not this file.", ""]
    for name, value in constants:
        out.append("export const %s = %s;" % (name, json.dumps(value)))
    out.append("")
    out.append("export const EXPORTS = %s;" % json.dumps([f["name"] for f in functions]))
    out.append("export const CALLBACKS = %s;" % json.dumps(callbacks))
    out.append("")
    out.append("// A string the program made for the page: read, then freed.")
    out.append("function readOwned(Module, at) {")
    out.append("  const text = Module.UTF8ToString(at);")
    out.append("  Module._free(at);")
    out.append("  return text;")
    out.append("}")
    out.append("")
    out.append("// The program's functions, once it runs.")
    out.append("export function bindProgram(Module) {")
    out.append("  return {")
    for function in functions:
        body = wrapper(function).replace("\n", "\n  ")
        out.append("    %s: %s," % (camel(function["name"][len("tk_"):]), body))
    out.append("  };")
    out.append("}")
    out.append("")
    out.append("// The page's callbacks as the program calls them: exactly the declared ones.")
    out.append("export function hostCallbacks(handlers) {")
    out.append("  const given = Object.keys(handlers).sort().join(' ');")
    out.append("  const wanted = [...CALLBACKS].sort().join(' ');")
    out.append("  if (given !== wanted) throw new Error(`the page's callbacks are ${given}, the program calls ${wanted}`);")
    out.append("  return handlers;")
    out.append("}")
    return "\n".join(out) + "\n"


def check_sources(header, callbacks):
    called = set()
    for path in glob.glob(os.path.join(os.path.dirname(header), "*.cpp")):
        with open(path, encoding="utf-8") as f:
            called.update(PAGE_CALL.findall(f.read()))
    if called != set(callbacks):
        sys.exit("make_page_interface: the program calls the page's %s; %s declares %s"
                 % (", ".join(sorted(called)), header, ", ".join(sorted(callbacks))))


def main():
    ap = argparse.ArgumentParser(description="Write the page's mirror of the program's interface.")
    ap.add_argument("--interface", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    constants, functions, callbacks = read_interface(args.interface)
    check_sources(args.interface, callbacks)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(mirror(os.path.basename(args.interface), constants, functions, callbacks))


if __name__ == "__main__":
    main()
