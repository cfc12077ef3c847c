/*
 * Copies the bytes of file names between UTF-8 strings and std::filesystem paths through
 * std::u8string, so no code page reinterprets them. It also reads a name's text for its last
 * folder separator, its file name and a leading drive or share. The running program's folder comes
 * from GetModuleFileNameW on Windows and from the /proc/self/exe link elsewhere.
 */
#include "base/caminhos.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <system_error>
#include <vector>

namespace conversor {

std::filesystem::path CaminhoDeUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8DeCaminho(const std::filesystem::path& caminho) {
    const std::u8string utf8 = caminho.u8string();
    return std::string(utf8.begin(), utf8.end());
}

size_t UltimoSeparador(std::string_view caminho, bool windows) {
    // Counting down with i-- > 0 lets an empty name return npos without the index wrapping.
    for (size_t i = caminho.size(); i-- > 0;)
        if (SeparadorDePasta(caminho[i], windows)) return i;
    return std::string_view::npos;
}

std::string_view NomeDoArquivo(std::string_view caminho, bool windows) {
    const size_t barra = UltimoSeparador(caminho, windows);
    return barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
}

bool UnidadeOuCompartilhamento(std::string_view caminho) {
    const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (caminho.size() >= 2 && letra(caminho[0]) && caminho[1] == ':') return true;
    // A share needs more than two characters, so a bare "\\" is not taken as one.
    return caminho.size() > 2 && SeparadorDePasta(caminho[0], true) &&
           SeparadorDePasta(caminho[1], true);
}

std::string PastaDoPrograma() {
#ifdef _WIN32
    // Long paths allowed by the manifest may pass MAX_PATH.
    std::vector<wchar_t> nome(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
        if (n == 0) return "";
        // GetModuleFileNameW returns the full buffer size when it had to cut the name, so only a
        // smaller count means the whole name fit.
        if (n < nome.size()) return Utf8DeCaminho(std::filesystem::path(nome.data()).parent_path());
        // The buffer doubles from MAX_PATH, and the search gives up once it holds 32768 characters
        // or more.
        if (nome.size() >= 32768) return "";
        nome.resize(nome.size() * 2);
    }
#else
    std::error_code erro;
    const std::filesystem::path executavel = std::filesystem::read_symlink("/proc/self/exe", erro);
    return erro ? "" : Utf8DeCaminho(executavel.parent_path());
#endif
}

}  // namespace conversor
