#include "db/pasta_travas.h"

#include <mutex>

#ifdef _WIN32

namespace conversor::db {

// Firebird on Windows keeps its locks in a folder of its own open to every user.
std::string PastaTravasDoUsuario() { return ""; }

void PreparaPastaTravas() {}

}  // namespace conversor::db

#else

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace conversor::db {

namespace {

std::string Ambiente(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? valor : "";
}

// A folder the user owns and can write in, and no one else can (made here if missing,
// its parents included). A link, or a folder of someone else's, is never taken: another
// user could have placed it there beforehand to share or spoil the locks.
bool PastaPropria(const std::string& pasta) {
    if (pasta.empty() || pasta[0] != '/') return false;
    for (size_t barra = pasta.find('/', 1);; barra = pasta.find('/', barra + 1)) {
        const std::string parte = pasta.substr(0, barra);
        if (mkdir(parte.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (barra == std::string::npos) break;
    }
    struct stat info {};
    return lstat(pasta.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 022) == 0 && access(pasta.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string PastaTravasDoUsuario() {
    if (!Ambiente("FIREBIRD_LOCK").empty() || geteuid() == 0) return "";
    // Missing, the shared folder is made by the engine for whoever comes first.
    if (access(kPastaTravasFirebird, W_OK | X_OK) == 0 || errno == ENOENT) return "";
    std::string candidatas[3];
    const std::string runtime = Ambiente("XDG_RUNTIME_DIR");
    if (!runtime.empty()) candidatas[0] = runtime + "/conversor-firebird";
    std::string cache = Ambiente("XDG_CACHE_HOME");
    if (cache.empty() && !Ambiente("HOME").empty()) cache = Ambiente("HOME") + "/.cache";
    if (!cache.empty()) candidatas[1] = cache + "/conversor/firebird";
    candidatas[2] = "/tmp/conversor-firebird-" + std::to_string(geteuid());
    for (const std::string& pasta : candidatas)
        if (PastaPropria(pasta)) return pasta;
    return "";
}

void PreparaPastaTravas() {
    static std::once_flag feito;
    std::call_once(feito, [] {
        const std::string pasta = PastaTravasDoUsuario();
        if (!pasta.empty()) setenv("FIREBIRD_LOCK", pasta.c_str(), 1);
    });
}

}  // namespace conversor::db

#endif  // _WIN32
