import { it } from "vitest";
import { createServer } from "node:http";
import { readFileSync, readdirSync } from "node:fs";
import { realClick as clickOn, focusTitle, openEditor, startProduct, loadAverage } from "../support/productWindow";
import { processesOn } from "../../tests/window/harness";
import { processesNamed } from "../../tests/support/processMemory";

function threads(pid: number): Map<string, number> {
  const m = new Map<string, number>();
  for (const t of readdirSync(`/proc/${pid}/task`)) {
    try {
      const s = readFileSync(`/proc/${pid}/task/${t}/stat`, "utf8");
      const name = s.slice(s.indexOf("(") + 1, s.lastIndexOf(")"));
      const f = s.slice(s.lastIndexOf(")") + 2).split(" ");
      const v = (Number(f[11]) + Number(f[12])) / 100;
      m.set(`${name}#${t}`, v);
    } catch {}
  }
  return m;
}

it("driver", async () => {
  const app = await startProduct(undefined, process.env.DRIVER_ENV ? { ...process.env, ...JSON.parse(process.env.DRIVER_ENV) } : undefined);
  const helpers = { clickOn, focusTitle, openEditor };
  let done: () => void;
  const finished = new Promise<void>((r) => (done = r));
  const server = createServer(async (req, res) => {
    let body = "";
    for await (const chunk of req) body += chunk;
    try {
      const cmd = JSON.parse(body);
      let out: unknown = null;
      if (cmd.op === "js") out = await app.execute(cmd.script, ...(cmd.args ?? []));
      else if (cmd.op === "jsAsync") out = await app.executeAsync(cmd.script, ...(cmd.args ?? []));
      else if (cmd.op === "click") out = await clickOn(app, cmd.selector);
      else if (cmd.op === "actions") out = await app.actions(cmd.sources);
      else if (cmd.op === "helper") out = await (helpers as any)[cmd.name](app, ...(cmd.args ?? []));
      else if (cmd.op === "cpu") {
        const [host] = processesOn(app.dataHome);
        const pids = processesNamed("WebKitWebProcess", host!);
        const before = pids.map((p) => threads(p));
        await new Promise((d) => setTimeout(d, cmd.seconds * 1000));
        const after = pids.map((p) => threads(p));
        const rows: string[] = [];
        let total = 0;
        pids.forEach((p, i) => {
          for (const [k, v] of after[i]!) {
            const d = v - (before[i]!.get(k) ?? v);
            total += d;
            if (d > 0) rows.push(`${p} ${k} ${((d / cmd.seconds) * 100).toFixed(1)}%`);
          }
        });
        out = { total: ((total / cmd.seconds) * 100).toFixed(1) + "%", load: loadAverage(), rows, pids };
      } else if (cmd.op === "pids") {
        const [host] = processesOn(app.dataHome);
        out = { host, web: processesNamed("WebKitWebProcess", host!) };
      } else if (cmd.op === "shot") {
        const png = await app.screenshot();
        require("node:fs").writeFileSync(cmd.path, png);
      } else if (cmd.op === "quit") done!();
      res.end(JSON.stringify({ out }, null, 1));
    } catch (e) {
      res.end(JSON.stringify({ error: String(e) }));
    }
  });
  server.listen(Number(process.env.DRIVER_PORT ?? 8765));
  console.log("driver ready");
  await finished;
  server.close();
  await app.close();
}, 7200000);
