#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bridge/eventi.hpp"
#include "bridge/finestra.hpp"
#include "shell/stato_ingresso.hpp"

namespace quarvelo {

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

// The folder of the resources installed with the program: <folder of the executable>/../share/quarvelo.
std::optional<std::filesystem::path> cartella_risorse();

// Where the name-recognition model is read from: QUARVELO_NER_DIR as it is written when set (even
// empty), else <resources>/modelli/gliner; none without a resource folder.
std::optional<std::filesystem::path> cartella_modello(const char* variabile,
                                                      const std::optional<std::filesystem::path>& risorse);

}  // namespace quarvelo
