import { spawn, type ChildProcess } from "node:child_process";

export interface XDisplay {
  name: string;
  close(): Promise<void>;
}

// Starts a private Xvfb. It picks a free display number itself and reports it on a pipe
// (-displayfd), so that displays started side by side, here or by other runs on the machine,
// never race for the same number.
export function startDisplay(timeoutMs = 60000): Promise<XDisplay> {
  const server: ChildProcess = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  return new Promise((resolve, reject) => {
    let output = "";
    const timer = setTimeout(() => {
      server.kill("SIGKILL");
      reject(new Error("Xvfb did not report a display"));
    }, timeoutMs);
    server.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb exited with ${code}`));
    });
    server.stdout?.on("data", (chunk) => {
      output += String(chunk);
      if (!output.includes("\n")) return;
      clearTimeout(timer);
      server.removeAllListeners("exit");
      resolve({
        name: `:${output.trim()}`,
        close: () =>
          new Promise<void>((done) => {
            if (server.exitCode !== null) return done();
            server.once("exit", () => done());
            server.kill("SIGTERM");
          }),
      });
    });
  });
}
