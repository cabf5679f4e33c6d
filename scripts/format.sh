#!/usr/bin/env bash
# Formats the sources (--write), or checks them (--check [REPORT.json]: one check each for
# the C++ and the TypeScript sources, written as {"passed": N, "failed": N}).
set -uo pipefail
cd "$(dirname "$0")/.."
mode=${1:---check}
report=${2:-}
cpp_files=$(git ls-files 'host/*.cpp' 'host/*.h' 'host/*.c' 'bench/*.cpp')
prettier_globs=("ui/**/*.{ts,tsx,css,html}" "tests/**/*.ts" "bench/**/*.ts" "scripts/**/*.mjs" "*.ts")

if [[ "$mode" == "--write" ]]; then
  clang-format -i $cpp_files
  npx prettier --write --log-level warn "${prettier_globs[@]}"
  exit 0
fi

passed=0
failed=0
if clang-format --dry-run -Werror $cpp_files; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "C++ sources need 'make format'"; fi
if npx prettier --check --log-level warn "${prettier_globs[@]}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "TypeScript sources need 'make format'"; fi
[[ -n "$report" ]] && echo "{\"passed\": $passed, \"failed\": $failed}" > "$report"
echo "format checks clean: $passed of $((passed + failed))"
exit 0
