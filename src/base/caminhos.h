// File names inside the program are UTF-8 strings, on Linux and on Windows alike (there
// the process's code page is UTF-8, set by its manifest). These are the one way from such
// a string to std::filesystem and back, and the few rules that differ between systems.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace conversor {

// Whether this build runs on Windows, where '\' separates folders too and "C:\..." names
// a file of this computer.
#ifdef _WIN32
inline constexpr bool kCaminhosWindows = true;
#else
inline constexpr bool kCaminhosWindows = false;
#endif

// A UTF-8 file name as a path, and a path as UTF-8. Built from a plain std::string,
// std::filesystem on Windows reads its bytes in another encoding and garbles any
// accented name.
std::filesystem::path CaminhoDeUtf8(std::string_view utf8);
std::string Utf8DeCaminho(const std::filesystem::path& caminho);

// Whether `c` separates folders in a file name: '/', and '\' on Windows (`windows`).
constexpr bool SeparadorDePasta(char c, bool windows = kCaminhosWindows) {
    return c == '/' || (windows && c == '\\');
}

// The position of the last folder separator of `caminho`, or npos.
size_t UltimoSeparador(std::string_view caminho, bool windows = kCaminhosWindows);

// The name after the last folder separator ("pastas\vendas.csv" -> "vendas.csv" on
// Windows).
std::string_view NomeDoArquivo(std::string_view caminho, bool windows = kCaminhosWindows);

// Whether a Windows file name starts with a drive ("C:\...", "c:/...", "C:nome") or is
// a network share ("\\servidor\pasta\..."): a file, not a "servidor:caminho" of Firebird.
bool UnidadeOuCompartilhamento(std::string_view caminho);

// The folder of the running program (UTF-8), or "" when it cannot be told.
std::string PastaDoPrograma();

}  // namespace conversor
