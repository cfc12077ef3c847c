// dBASE tables (.DBF): the layout of dBASE III, which the later dBASE, FoxPro and
// Clipper tables keep. A header of 32 bytes (version, record count, header length,
// record length), the column descriptors up to the 0x0D byte that ends them, then the
// records one after the other, each opened by its deletion flag ('*' when deleted).
// The fields are handed out as the raw bytes the file holds, whatever their type;
// memo files and indexes play no part.
//
// Nothing the header says is trusted: a table that lies about itself is refused with a
// Portuguese reason, and the memory taken never depends on the counts it gives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace conversor {

// The table cannot be read. The message is the reason alone, in Portuguese and without
// the file's name, for the caller to put in its own sentence.
class ErroDbase : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ColunaDbase {
    std::string nome;         // up to 11 characters, trailing blanks dropped
    char tipo = 'C';          // 'C' text, 'N' and 'F' numbers, 'D' date, 'L' logical...
    size_t deslocamento = 0;  // of the field in the record; 1 for the first one
    size_t tamanho = 0;
    int decimais = 0;  // of a number
};

class TabelaDbase {
public:
    // Opens the file (a file system path) and reads its header and column
    // descriptors. Raises ErroDbase.
    explicit TabelaDbase(const std::string& caminho);

    unsigned char Versao() const { return versao_; }
    uint32_t Registros() const { return registros_; }
    size_t TamanhoCabecalho() const { return tamanhoCabecalho_; }
    size_t TamanhoRegistro() const { return registro_.size(); }
    const std::vector<ColunaDbase>& Colunas() const { return colunas_; }

    // The first column of that name, letter case aside; -1 when there is none.
    int IndiceColuna(std::string_view nome) const;

    // Reads the next record; false after the last one the header counts. A record the
    // file does not hold whole raises ErroDbase naming it.
    bool Proximo();

    // The record last read, deletion flag included.
    std::string_view Registro() const { return {registro_.data(), registro_.size()}; }
    bool Excluido() const { return !registro_.empty() && registro_[0] == '*'; }
    // A field of the record last read, padding included.
    std::string_view Campo(size_t coluna) const {
        return Registro().substr(colunas_[coluna].deslocamento, colunas_[coluna].tamanho);
    }

private:
    struct Fecha {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Fecha> arquivo_;
    unsigned char versao_ = 0;
    uint32_t registros_ = 0;
    uint32_t lidos_ = 0;
    size_t tamanhoCabecalho_ = 0;
    std::vector<ColunaDbase> colunas_;
    std::vector<char> registro_;
};

}  // namespace conversor
