"""The palette as a C++ header, so the game's code and its pictures share one
set of colours.  The header is rewritten only when its text changes, so the
C++ files that include it are not rebuilt after every asset run."""

import os

from .palette import ROLES


HEAD = """\
// The game's colours, written by the asset generator from
// tools/assets/palette.py: change a colour there, never here.
#pragma once

#include "engine/math/geometry.h"

namespace tindrakel::palette {
"""

TAIL = """
// A colour without its alpha, for the parts that take Color3B.
constexpr engine::Color3B rgb(engine::Color4B colour) { return {colour.r, colour.g, colour.b}; }

}  // namespace tindrakel::palette
"""


def cpp_name(role):
    return "k" + "".join(word.capitalize() for word in role.split())


def header_text():
    lines = [HEAD]
    for role, (r, g, b, a), use in ROLES:
        lines.append("\n// %s (%s)\n" % (role, use))
        lines.append("inline constexpr engine::Color4B %s{%d, %d, %d, %d};\n" % (cpp_name(role), r, g, b, a))
    lines.append(TAIL)
    return "".join(lines)


def write_header(path):
    text = header_text()
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
