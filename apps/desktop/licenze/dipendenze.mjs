// What a built program really links, and where each library comes from: the dynamic loader lists the
// libraries an executable or a library needs (all of them, not only its own), and dpkg names the Debian
// package that installed each one. The notices generator and their test share this, so that the test
// reads the libraries of the program that was built, the way the generator read those of its twin.
import { spawnSync } from "node:child_process";
import { realpathSync } from "node:fs";

// The libraries `file` needs, as paths (the loader's own included); a file the loader cannot read is an
// error, never an empty list.
export function librerieCollegate(file) {
  const ldd = spawnSync("ldd", [file], { encoding: "utf8" });
  if (ldd.status !== 0) throw new Error(`ldd ${file}: ${ldd.stderr || ldd.stdout}`);
  const librerie = new Set();
  for (const riga of ldd.stdout.split("\n")) {
    const m = riga.match(/^\s*(?:\S+ => )?(\/\S+) \(0x[0-9a-f]+\)$/);
    if (m) librerie.add(m[1]);
    else if (/=> not found/.test(riga)) throw new Error(`${file}: ${riga.trim()}`);
  }
  return [...librerie];
}

// The forms under which dpkg may have recorded a path: as given, with links resolved, and with or
// without the /usr prefix that Debian's merged /usr hides.
function formeDi(percorso) {
  const forme = new Set([percorso]);
  try {
    forme.add(realpathSync(percorso));
  } catch {
    // A path that no longer resolves is looked up as given.
  }
  for (const f of [...forme]) forme.add(f.startsWith("/usr/") ? f.slice(4) : `/usr${f}`);
  return [...forme];
}

// The Debian package of each path, looked up in one call of dpkg; a path that no package installed
// is missing from the map.
export function pacchettiDi(percorsi) {
  const forme = new Map(percorsi.map((p) => [p, formeDi(p)]));
  const tutte = [...new Set([...forme.values()].flat())];
  const dpkg = spawnSync("dpkg-query", ["-S", ...tutte], { encoding: "utf8" });
  const diChi = new Map();
  for (const riga of dpkg.stdout.split("\n")) {
    const m = riga.match(/^([^:,\s]+)(?::[a-z0-9]+)?: (\/.*)$/);
    if (m) diChi.set(m[2], m[1]);
  }
  const pacchetti = new Map();
  for (const [percorso, varianti] of forme) {
    const trovato = varianti.map((v) => diChi.get(v)).find((p) => p !== undefined);
    if (trovato !== undefined) pacchetti.set(percorso, trovato);
  }
  return pacchetti;
}

// The Debian packages of everything the files link, sorted; throws when a library belongs to no
// package (its notice could not be found).
export function pacchettiCollegati(files) {
  const librerie = [...new Set(files.flatMap(librerieCollegate))];
  const pacchetti = pacchettiDi(librerie);
  const senza = librerie.filter((l) => !pacchetti.has(l));
  if (senza.length > 0) throw new Error(`libraries that no Debian package installed: ${senza.join(", ")}`);
  return [...new Set(pacchetti.values())].sort();
}

// The versions of installed Debian packages, by name, in one call of dpkg.
export function versioniDebian(pacchetti) {
  const r = spawnSync("dpkg-query", ["-W", "-f=${Package} ${Version}\\n", ...pacchetti], { encoding: "utf8" });
  return new Map(
    r.stdout
      .split("\n")
      .map((riga) => riga.split(" "))
      .filter((parti) => parti.length === 2),
  );
}

// The heading of a Debian package's notice, the one line that names it in the notices text.
export function intestazioneDebian(pacchetto, versione) {
  return `${pacchetto} ${versione} (Debian)`;
}

// The packages named in the headings of a notices text.
export function pacchettiNelTesto(testo) {
  return new Set([...testo.matchAll(/^(\S+) \S+ \(Debian\)$/gm)].map((m) => m[1]));
}

// The packages of `attesi` whose notice the text lacks.
export function senzaAvviso(testo, attesi) {
  const presenti = pacchettiNelTesto(testo);
  return attesi.filter((p) => !presenti.has(p));
}
