// Builds the page into a folder: one module script and one stylesheet under assets/, named with a
// content hash, and an index.html that loads them. Writes manifest.json listing the built files.
//
//   node build.mjs [--out DIR]            the application's page (default dist/)
//   node build.mjs --prova [--out DIR]    the page the window tests drive (the real client, exposed)
//   node build.mjs --tests [--out DIR]    the unit tests, for node --test (default dist-tests/)
import { build } from "esbuild";
import { mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const qui = dirname(fileURLToPath(import.meta.url));
const argomenti = process.argv.slice(2);
const modo = argomenti.includes("--tests") ? "tests" : argomenti.includes("--prova") ? "prova" : "pagina";
// Without --out: dist/ for a page, dist-tests/ for the unit tests (where `npm test` runs them).
const posizioneOut = argomenti.indexOf("--out");
const cartellaOut = posizioneOut >= 0 ? argomenti[posizioneOut + 1] : undefined;
if (posizioneOut >= 0 && (cartellaOut === undefined || cartellaOut.startsWith("--"))) {
  console.error("build.mjs: --out needs a folder");
  process.exit(2);
}
const out = resolve(cartellaOut ?? join(qui, modo === "tests" ? "dist-tests" : "dist"));

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

function tuttiIFile(cartella) {
  return readdirSync(cartella, { withFileTypes: true }).flatMap((voce) =>
    voce.isDirectory() ? tuttiIFile(join(cartella, voce.name)) : [join(cartella, voce.name)],
  );
}

if (modo === "tests") {
  const entrate = tuttiIFile(join(qui, "tests", "unit")).filter((f) => f.endsWith(".test.ts"));
  await build({
    entryPoints: entrate,
    outdir: out,
    bundle: true,
    platform: "node",
    format: "esm",
    target: "node18",
    outExtension: { ".js": ".mjs" },
    // The source scan reads the front end's own files.
    define: { "process.env.QUARVELO_FRONTEND": JSON.stringify(qui) },
    loader: { ".woff2": "empty", ".css": "empty" },
    logLevel: "warning",
  });
  process.exit(0);
}

const entrata = modo === "prova" ? join(qui, "tests", "finestra", "prova.ts") : join(qui, "src", "main.tsx");
const risultato = await build({
  entryPoints: { index: entrata },
  outdir: join(out, "assets"),
  entryNames: "[name]-[hash]",
  assetNames: "[name]-[hash]",
  bundle: true,
  minify: true,
  format: "esm",
  target: "safari16",
  jsx: "automatic",
  jsxImportSource: "preact",
  loader: { ".woff2": "file" },
  metafile: true,
  legalComments: "none",
  logLevel: "warning",
});

const prodotti = Object.keys(risultato.metafile.outputs).map((f) => "/" + relative(out, resolve(f)));
const script = prodotti.find((f) => f.endsWith(".js"));
const foglio = prodotti.find((f) => f.endsWith(".css"));
const pagina = `<!doctype html>
<html lang="it">
  <head>
    <meta charset="UTF-8" />
    <meta name="viewport" content="width=device-width, initial-scale=1.0" />
    <title>Quarvelo</title>
    <script type="module" src="${script}"></script>
${foglio ? `    <link rel="stylesheet" href="${foglio}" />\n` : ""}  </head>
  <body>
    <div id="root"></div>
  </body>
</html>
`;
writeFileSync(join(out, "index.html"), pagina);
const file = ["/index.html", ...prodotti].sort();
writeFileSync(join(out, "manifest.json"), JSON.stringify(file, null, 2) + "\n");
