#!/usr/bin/env bash
# Fails when one of our C++ files differs from .clang-format; prints what
# would change. `clang-format -i FILE` applies it. The configuration
# headers that tools/web_libs/ hands to other projects' builds keep those
# projects' own layout.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' ':!:tools/web_libs/**' | xargs -0 clang-format --dry-run -Werror
