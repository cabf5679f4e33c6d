import { describe, expect, it } from "vitest";
import { readUploads } from "./uploads";

type Project = { uploads: Record<string, string>; other: object };

function run(files: Array<{ name: string; type: string }>, unreadable: string[] = []) {
  let project: Project = { uploads: { old: "data:x" }, other: {} };
  const first = project;
  const commits: Project[] = [];
  const notices: string[] = [];
  let ids = 0;
  let done = 0;
  const result = readUploads<Project>(files as File[], {
    read: async (file) => {
      if (unreadable.includes(file.name)) throw new Error("no decoder");
      return `data:${file.type};base64,${file.name}`;
    },
    newId: () => `u${++ids}`,
    commit: (change) => {
      project = change(project);
      commits.push(project);
    },
    notify: (text) => notices.push(text),
    done: () => (done += 1),
  });
  return result.then((refs) => ({ refs, project, first, commits, notices, done }));
}

describe("reading uploads", () => {
  it("skips a text file with its notice, one step per image, references in order", async () => {
    const { refs, project, first, commits, notices, done } = await run([
      { name: "a.png", type: "image/png" },
      { name: "notes.txt", type: "text/plain" },
      { name: "b.jpg", type: "image/jpeg" },
    ]);
    expect(refs).toEqual(["up:u1", "up:u2"]);
    expect(commits).toHaveLength(2);
    expect(project.uploads).toEqual({ old: "data:x", u1: "data:image/png;base64,a.png", u2: "data:image/jpeg;base64,b.jpg" });
    expect(project.other).toBe(first.other);
    expect(notices).toEqual(["Select image files."]);
    expect(done).toBe(1);
  });

  it("names an unreadable file in its notice and reads the rest; the last notice is the last failure", async () => {
    const { refs, notices, commits } = await run(
      [
        { name: "bad.svg", type: "image/svg+xml" },
        { name: "ok.png", type: "image/png" },
        { name: "broken.png", type: "image/png" },
      ],
      ["bad.svg", "broken.png"],
    );
    expect(refs).toEqual(["up:u1"]);
    expect(commits).toHaveLength(1);
    expect(notices).toEqual(['Could not open "bad.svg".', 'Could not open "broken.png".']);
  });
});
