// A new folder of its own under the system's temporary folder, for a test's files.
#pragma once

#include <string>

namespace conversor::teste {

// Creates `prefixo-XXXXXX` (a unique ending) in the temporary folder and returns its
// path (UTF-8); raises std::runtime_error when none can be made.
std::string CriaPastaTemporaria(const std::string& prefixo);

}  // namespace conversor::teste
