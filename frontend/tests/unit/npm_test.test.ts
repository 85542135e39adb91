// `npm test` as a developer runs it in frontend/: its first step must write the unit tests where its
// second step runs them. The steps run as package.json writes them, on a copy of build.mjs in a folder
// of its own that sees the front end's sources and packages through links.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

const radice = process.env["QUARVELO_FRONTEND"] ?? "";

test("npm test builds the unit tests into the folder it then runs", () => {
  const pacchetto = JSON.parse(readFileSync(join(radice, "package.json"), "utf8")) as { scripts: { test: string } };
  const [costruisci, esegui] = pacchetto.scripts.test.split("&&").map((p) => p.trim().split(/\s+/));
  assert.deepEqual(costruisci?.slice(0, 2), ["node", "build.mjs"]);
  assert.deepEqual(esegui?.slice(0, 2), ["node", "--test"]);
  const cartellaProve = esegui?.at(-1) ?? "";

  const copia = mkdtempSync(join(tmpdir(), "quarvelo-npm-test-"));
  try {
    for (const voce of ["node_modules", "src", "tests"]) symlinkSync(join(radice, voce), join(copia, voce));
    copyFileSync(join(radice, "build.mjs"), join(copia, "build.mjs"));
    const fatto = spawnSync(process.execPath, [join(copia, "build.mjs"), ...(costruisci ?? []).slice(2)], {
      cwd: copia,
      encoding: "utf8",
    });
    assert.equal(fatto.status, 0, fatto.stderr);
    assert.ok(existsSync(join(copia, cartellaProve)), `${cartellaProve} written`);
    assert.ok(readdirSync(join(copia, cartellaProve)).includes("npm_test.test.mjs"));
    // Nothing else is written beside the links and the copy.
    assert.deepEqual(
      readdirSync(copia).sort(),
      ["build.mjs", cartellaProve.replace(/\/$/, ""), "node_modules", "src", "tests"].sort(),
    );
  } finally {
    rmSync(copia, { recursive: true, force: true });
  }
});
