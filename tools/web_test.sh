#!/usr/bin/env bash
# The browser tests (part of tools/test.sh): builds the site, installs the
# test driver, and runs tests/web/*.test.js with node's test runner against
# the served site in Debian's headless chromium. The pixel comparison runs
# the desktop program of build/ (tools/test.sh builds it first).
#
# Environment: TK_CHROMIUM (default: chromium on PATH, else /usr/bin/chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/web.sh --build-only
./tools/web_test_setup.sh
cd tests/web
exec node --test --test-concurrency=2 ./*.test.js
