// Writes the licence notices of every outside component the program ships or uses: the back end's
// libraries, the front end's production packages, PDFium, the fonts and the external OCR program, each
// group from the files that really come with the build (Debian's copyright files, the packages'
// licence files, the texts kept beside this script), followed by the common licence texts they refer to.
//
//   node genera.mjs --out FILE --frontend DIR
import { existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { execFileSync } from "node:child_process";

const qui = dirname(fileURLToPath(import.meta.url));
const arg = (n) => process.argv[process.argv.indexOf(n) + 1];
const uscita = arg("--out");
const frontend = arg("--frontend");
const componenti = JSON.parse(readFileSync(join(qui, "componenti.json"), "utf8"));

function versioneDebian(pacchetto) {
  try {
    return execFileSync("dpkg-query", ["-W", "-f=${Version}", pacchetto], { encoding: "utf8" }).trim();
  } catch {
    return "";
  }
}

function daDebian(c) {
  const file = `/usr/share/doc/${c.debian}/copyright`;
  if (!existsSync(file)) throw new Error(`${file} is missing: run scripts/setup`);
  return { nome: c.nome, origine: `Debian ${c.debian} ${versioneDebian(c.debian)}`, testo: readFileSync(file, "utf8"), fonte: file };
}

function daAlbero(c) {
  return { nome: c.nome, origine: `${c.origine}, ${c.licenza}`, testo: readFileSync(join(qui, c.testo), "utf8"), fonte: c.testo };
}

// The front end's production packages: the lock file's entries that are not for development.
function pacchettiFrontend() {
  const lock = JSON.parse(readFileSync(join(frontend, "package-lock.json"), "utf8"));
  const out = [];
  for (const [percorso, voce] of Object.entries(lock.packages)) {
    if (percorso === "" || voce.dev) continue;
    const cartella = join(frontend, percorso);
    const licenza = readdirSync(cartella).find((f) => /^(licen[cs]e|copying)/i.test(f));
    if (!licenza) throw new Error(`${percorso} has no licence file`);
    out.push({
      nome: percorso.replace(/^node_modules\//, ""),
      origine: `${voce.version} (npm), ${voce.license}`,
      testo: readFileSync(join(cartella, licenza), "utf8"),
      fonte: `${percorso}/${licenza}`,
    });
  }
  return out;
}

const gruppi = [
  ["Pacchetti del back end", componenti.backend.map(daDebian)],
  ["Pacchetti di produzione del front end", pacchettiFrontend()],
  ["Componenti di PDFium", componenti.pdfium.map(daAlbero)],
  ["Caratteri", componenti.caratteri.map((c) => (c.debian ? daDebian(c) : daAlbero(c)))],
  ["Programma OCR esterno", componenti.ocr.map(daDebian)],
];

// The common licences the copyright files point at, each written once at the end.
const comuni = new Set();
for (const [, voci] of gruppi) {
  for (const v of voci) {
    for (const m of v.testo.matchAll(/\/usr\/share\/common-licenses\/([A-Za-z0-9.+-]+[A-Za-z0-9+])/g)) comuni.add(m[1]);
  }
}
comuni.add("Apache-2.0");
const testiComuni = [...comuni].sort().filter((n) => existsSync(`/usr/share/common-licenses/${n}`));

const riga = "=".repeat(78);
const parti = [
  "Quarvelo: avvisi di licenza dei componenti esterni",
  "",
  "File generato da apps/desktop/licenze/genera.mjs durante la compilazione: non modificarlo a mano.",
  "",
  ...gruppi.map(([titolo, voci]) => `${titolo}: ${voci.length}`),
  `Testi di licenza comuni: ${testiComuni.length}`,
  "Fonti dei testi: i file copyright dei pacchetti Debian (/usr/share/doc), i file di licenza dei pacchetti npm,",
  "i testi in apps/desktop/licenze/testi e /usr/share/common-licenses.",
  "",
];
for (const [titolo, voci] of gruppi) {
  parti.push(riga, titolo, riga, "");
  for (const v of voci) parti.push(`${v.nome}: ${v.origine}`, `(${v.fonte})`, "", v.testo.trimEnd(), "", "-".repeat(78), "");
}
parti.push(riga, "Testi di licenza comuni", riga, "");
for (const n of testiComuni) parti.push(n, "", readFileSync(`/usr/share/common-licenses/${n}`, "utf8").trimEnd(), "", "-".repeat(78), "");
writeFileSync(uscita, parti.join("\n"));
