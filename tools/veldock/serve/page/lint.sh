#!/usr/bin/env bash
# Lints the studio page's modules with the ESLint of package-lock.json, installed here when
# absent.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d node_modules ]; then
  npm ci --ignore-scripts --no-audit --no-fund
fi
npx --no-install eslint .
