import { chmodSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// A stand-in `codex` for the window tests, to put first on PATH: it reports a ChatGPT sign-in,
// and for a generation reads the prompt and writes `plan` to the file named after `-o`, in the
// folder it runs in. Gives the folder that holds it.
export function fakeCodex(plan: object): string {
  const bin = join(mkdtempSync(join(tmpdir(), "quillary-fake-codex-")), "bin");
  mkdirSync(bin);
  writeFileSync(
    join(bin, "codex"),
    `#!/bin/sh
if [ "$1" = login ]; then echo "Logged in using ChatGPT"; exit 0; fi
out=""; previous=""
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then out="$argument"; fi
  previous="$argument"
done
cat > /dev/null
[ -n "$out" ] || exit 3
printf '%s' '${JSON.stringify(plan)}' > "$out"
`,
  );
  chmodSync(join(bin, "codex"), 0o755);
  return bin;
}
