/*
 * Creates folders with unique names under the system temporary directory and removes them, with
 * their contents, when the owning PastaTemporaria is destroyed. Paths pass through CaminhoDeUtf8
 * and Utf8DeCaminho, so callers handle UTF-8 strings only.
 */
#include "apoio/pasta_temporaria.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "base/caminhos.h"

namespace conversor::teste {

// mkdtemp's promise on any system: a name no one else took, made by this call alone.
std::string CriaPastaTemporaria(const std::string& prefixo) {
    static const char kLetras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::filesystem::path temporarios = std::filesystem::temp_directory_path();
    std::random_device acaso;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        std::string nome = prefixo + "-";
        // Each of the six characters is one draw reduced modulo the 36 symbols.
        for (int i = 0; i < 6; ++i) nome += kLetras[acaso() % 36];
        const std::filesystem::path pasta = temporarios / CaminhoDeUtf8(nome);
        std::error_code erro;
        // create_directory is true only when this call made the folder; a name already taken gives
        // false, and another is drawn, up to 100 tries.
        if (std::filesystem::create_directory(pasta, erro)) return Utf8DeCaminho(pasta);
        // An error with the folder still absent means retrying cannot help, so the loop stops and
        // the exception follows.
        if (erro && !std::filesystem::exists(pasta)) break;
    }
    throw std::runtime_error("não foi possível criar uma pasta temporária para o teste");
}

PastaTemporaria::PastaTemporaria(const std::string& prefixo)
    : caminho_(CriaPastaTemporaria(prefixo)) {}

// The error_code overload keeps the destructor from throwing when removal fails.
PastaTemporaria::~PastaTemporaria() {
    std::error_code erro;
    std::filesystem::remove_all(CaminhoDeUtf8(caminho_), erro);
}

std::string PastaTemporaria::Arquivo(const std::string& nome) const {
    return Utf8DeCaminho(CaminhoDeUtf8(caminho_) / CaminhoDeUtf8(nome));
}

std::string PastaTemporaria::Grava(const std::string& nome, const std::string& bytes) const {
    const std::string arquivo = Arquivo(nome);
    // Binary mode writes the bytes unchanged.
    std::ofstream(CaminhoDeUtf8(arquivo), std::ios::binary) << bytes;
    return arquivo;
}

}  // namespace conversor::teste
