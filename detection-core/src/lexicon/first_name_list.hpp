#pragma once

#include <string_view>

namespace quarvelo {

// The embedded first-name list: five comment lines beginning with "#", then the lower-case first
// names of the German, French and Italian language regions, one a line, sorted by UTF-8 bytes.
extern const std::string_view FIRST_NAME_LIST;

}  // namespace quarvelo
