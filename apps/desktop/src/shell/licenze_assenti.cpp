#include "shell/risorse_web.hpp"

namespace quarvelo {

// The program's twin that the licence notices are written from (the notices cover the libraries it
// links, which are the program's) holds no notices itself.
std::span<const RisorsaWeb> risorse_licenze() { return {}; }

}  // namespace quarvelo
