// The embedded Firebird engine keeps its lock files in one folder shared by every
// process on the computer (/tmp/firebird), which the Firebird package leaves to root
// and the firebird group. Any other user would be refused every database with
// "Permission denied"; such a user gets a lock folder of their own instead.
#pragma once

#include <string>

namespace conversor::db {

// The engine's shared lock folder when FIREBIRD_LOCK does not name another.
inline constexpr const char* kPastaTravasFirebird = "/tmp/firebird";

// Where the engine is to keep its locks for this process: "" to leave it as it is
// (FIREBIRD_LOCK already set, root, the shared folder usable or still to be made),
// else a folder of the user's own, made if needed (mode 0700), the first usable of
// $XDG_RUNTIME_DIR/conversor-firebird, $XDG_CACHE_HOME/conversor/firebird (by default
// ~/.cache/conversor/firebird) and /tmp/conversor-firebird-UID. "" also when none of
// them is usable: the engine's refusal then explains itself (DiagnosticaFalha).
std::string PastaTravasDoUsuario();

// Sets FIREBIRD_LOCK to PastaTravasDoUsuario() when it is not "". Must run before the
// engine is loaded (the first connection), and before any other thread could read the
// environment: the program calls it first thing; the connection calls it again, which
// does nothing after the first time.
void PreparaPastaTravas();

}  // namespace conversor::db
