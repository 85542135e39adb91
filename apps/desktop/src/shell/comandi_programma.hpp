#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "shell/applicazione_gtk.hpp"

namespace quarvelo {

// What the program adds to the window application, which registers the shell's, the sessions', the
// export's and the batch's commands itself: the commands of the review and of the input job. The
// program and its window tests on the real back end register them through this one function.
void registra_comandi_programma(Dispatcher& dispatcher);

// The program's drop hook: files dropped on the window go to the input job on a thread of its own.
// `applicazione` is only read when a drop arrives, once the window is up.
std::function<void(std::vector<std::filesystem::path>)> rilascio_al_lavoro(ApplicazioneGtk& applicazione);

}  // namespace quarvelo
