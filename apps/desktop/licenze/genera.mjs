// Writes the licence notices of every outside component the program links, ships or runs, from what
// the build really holds: the Debian packages of every library that the program, the web view's own
// processes, the libraries shipped beside the program and the OCR program link (read from the built
// files by the dynamic loader); the front end's production packages; PDFium and ONNX Runtime as
// scripts/setup pins them; the OCR program's language data. Each notice is its component's own text
// (Debian's copyright file, the package's licence file, the texts kept beside this script), followed by
// the common licence texts they refer to.
//
// The text names no language of its own: each group opens with its code in brackets between lines of
// "=", which the information dialog shows with a title in the user's language; each notice opens with
// one line naming the component, its version and where it comes from.
//
//   node genera.mjs --out FILE --frontend DIR --setup FILE --programma FILE --web DIR
//                   --pdfium FILE --onnxruntime FILE --tesseract FILE
import { existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { intestazioneDebian, pacchettiCollegati, pacchettiDi, versioniDebian } from "./dipendenze.mjs";

const qui = dirname(fileURLToPath(import.meta.url));

function argomento(nome) {
  const i = process.argv.indexOf(nome);
  const valore = i >= 0 ? process.argv[i + 1] : undefined;
  if (valore === undefined || valore.startsWith("--")) throw new Error(`genera.mjs: ${nome} is missing`);
  return valore;
}

const componenti = JSON.parse(readFileSync(join(qui, "componenti.json"), "utf8"));
const frontend = argomento("--frontend");

// The web view's own processes and the bundle they load: the window runs them.
function processiWeb(cartella) {
  const processi = readdirSync(cartella)
    .filter((f) => /^WebKit\w*Process$/.test(f))
    .map((f) => join(cartella, f));
  const bundle = join(cartella, "injected-bundle");
  const caricati = existsSync(bundle) ? readdirSync(bundle).filter((f) => f.endsWith(".so")).map((f) => join(bundle, f)) : [];
  if (processi.length === 0) throw new Error(`no web view process in ${cartella}`);
  return [...processi, ...caricati];
}

function avvisiDebian(pacchetti) {
  const versioni = versioniDebian(pacchetti);
  return pacchetti.map((pacchetto) => {
    const file = `/usr/share/doc/${pacchetto}/copyright`;
    if (!existsSync(file)) throw new Error(`${file} is missing: the package ${pacchetto} has no notice`);
    const versione = versioni.get(pacchetto) ?? "";
    return { intestazione: intestazioneDebian(pacchetto, versione), testo: readFileSync(file, "utf8") };
  });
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
      intestazione: `${percorso.replace(/^node_modules\//, "")} ${voce.version} (npm, ${voce.license})`,
      testo: readFileSync(join(cartella, licenza), "utf8"),
    });
  }
  return out;
}

// A library shipped beside the program, as scripts/setup pins the npm package it is taken from.
function avvisoSpedito(c, setup) {
  const pin = setup.match(new RegExp(`^${c.pin}=(.+)@([^@\\s]+)$`, "m"));
  if (!pin) throw new Error(`${c.pin} is not pinned in scripts/setup`);
  return { intestazione: `${c.nome} ${pin[2]} (npm ${pin[1]}, ${c.licenza})`, testo: readFileSync(join(qui, c.testo), "utf8") };
}

const setup = readFileSync(argomento("--setup"), "utf8");
const spedite = [argomento("--pdfium"), argomento("--onnxruntime")];
const programma = pacchettiCollegati([argomento("--programma"), ...processiWeb(argomento("--web")), ...spedite]);
const tesseract = argomento("--tesseract");
const pacchettoOcr = pacchettiDi([tesseract]).get(tesseract);
if (pacchettoOcr === undefined) throw new Error(`${tesseract} belongs to no Debian package`);
const ocr = [...new Set([pacchettoOcr, ...pacchettiCollegati([tesseract]), ...componenti.dati_ocr])]
  .filter((p) => !programma.includes(p))
  .sort();

const gruppi = [
  ["programma", avvisiDebian(programma)],
  ["frontend", pacchettiFrontend()],
  ...componenti.spedite.map((c) => [c.codice, [avvisoSpedito(c, setup)]]),
  ["ocr", avvisiDebian(ocr)],
];

// The common licences the notices point at, each written once at the end.
const comuni = new Set(componenti.licenze_comuni);
for (const [, voci] of gruppi) {
  for (const v of voci) {
    for (const m of v.testo.matchAll(/\/usr\/share\/common-licenses\/([A-Za-z0-9.+-]+[A-Za-z0-9+])/g)) comuni.add(m[1]);
  }
}
gruppi.push([
  "licenze_comuni",
  [...comuni]
    .sort()
    .filter((n) => existsSync(`/usr/share/common-licenses/${n}`))
    .map((n) => ({ intestazione: n, testo: readFileSync(`/usr/share/common-licenses/${n}`, "utf8") })),
]);

const doppia = "=".repeat(78);
const parti = [];
for (const [codice, voci] of gruppi) {
  parti.push(doppia, `[${codice}]`, doppia, "");
  for (const v of voci) parti.push(v.intestazione, "", v.testo.trimEnd(), "", "-".repeat(78), "");
}
writeFileSync(argomento("--out"), parti.join("\n"));
