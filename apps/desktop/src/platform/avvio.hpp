#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bridge/eventi.hpp"
#include "bridge/finestra.hpp"
#include "platform/stato_ingresso.hpp"

namespace quarvelo {

// Keeps the documents the process holds out of memory dumps: no core file is written for it nor for
// the processes it starts (Tesseract, the web view's), which inherit the limit and cannot raise it,
// and it is marked not dumpable, so that no other process of the user may read its memory either.
// Called first thing at start.
void vieta_copie_della_memoria();

// The thread count of the name-recognition model for n logical processors: min(max(n, 1), 4).
unsigned numero_thread_modello(unsigned processori);

// The PDF paths of a command line, in their order: the program path skipped, arguments beginning with
// "-" dropped, and only names whose extension is "pdf" in any ASCII case kept, as written.
std::vector<std::filesystem::path> pdf_da_riga_di_comando(std::span<const std::string> argomenti);

// Keeps the first path in the slot (a path waiting before is dropped) and tells the page; an empty list
// does nothing.
void imposta_apertura(CodaApertura& coda, Emettitore& eventi, const std::vector<std::filesystem::path>& percorsi);

// A second launch's command line: its PDFs are handed over as from the system, a relative path taken
// from the second launch's own working folder, and the window comes forward.
void gestisci_seconda_apertura(std::span<const std::string> argomenti, const std::filesystem::path& cartella_lavoro,
                               CodaApertura& coda, Emettitore& eventi, Finestra* finestra);

// The folder of the running executable; none when it cannot be determined.
std::optional<std::filesystem::path> cartella_eseguibile();

// The places beside an executable in `cartella` where the model folder is looked for, in order: the
// installed resources' modelli/gliner, then modelli/gliner beside the executable.
std::vector<std::filesystem::path> cartelle_modello_accanto(const std::filesystem::path& cartella);

// Where the name-recognition model is read from, for the window and for the installation self-check
// alike: QUARVELO_NER_DIR as it is written when set (even empty), else the first place beside the
// executable that is a folder (a symbolic link to a folder counts: installations link shared data);
// none when there is no such folder or no executable folder.
std::optional<std::filesystem::path> cartella_modello(const char* variabile,
                                                      const std::optional<std::filesystem::path>& eseguibile);

}  // namespace quarvelo
