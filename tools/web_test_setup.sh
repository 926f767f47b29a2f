#!/usr/bin/env bash
# Installs what the browser tests drive Debian's chromium with: node (Debian's
# nodejs and npm when the machine has no node) and puppeteer-core from the
# npm registry, as tests/web/package-lock.json pins it. Idempotent: when the
# installed packages match the lockfile it only compares two hashes.
set -euo pipefail
cd "$(dirname "$0")/../tests/web"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "web_test_setup: installing nodejs and npm" >&2
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends nodejs npm >&2
fi

stamp=node_modules/.lockfile-sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  echo "web_test_setup: installing the test driver (npm ci)" >&2
  npm ci --no-audit --no-fund >&2
  echo "$want" >"$stamp"
fi
