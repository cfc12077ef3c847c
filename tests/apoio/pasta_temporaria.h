// A new folder of its own under the system's temporary folder, for a test's files.
#pragma once

#include <string>

namespace conversor::teste {

// Creates `prefixo-XXXXXX` (a unique ending) in the temporary folder and returns its
// path (UTF-8); raises std::runtime_error when none can be made.
std::string CriaPastaTemporaria(const std::string& prefixo);

// Such a folder, removed with the object. Names are UTF-8, as the program's.
class PastaTemporaria {
public:
    explicit PastaTemporaria(const std::string& prefixo = "conversor");
    ~PastaTemporaria();
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const std::string& Caminho() const { return caminho_; }
    // The path of `nome` inside the folder.
    std::string Arquivo(const std::string& nome) const;
    std::string operator/(const std::string& nome) const { return Arquivo(nome); }
    // Writes `bytes` as the file `nome` and returns its path.
    std::string Grava(const std::string& nome, const std::string& bytes) const;

private:
    std::string caminho_;
};

}  // namespace conversor::teste
