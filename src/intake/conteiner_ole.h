// The OLE2 compound file that Excel 5.0 to 2003 keep a workbook in: a small file
// system of fixed-size sectors (512 or 4096 bytes) chained by an allocation table
// (the FAT, itself listed by the DIFAT), a directory of named streams, and a mini
// stream of 64-byte sectors for the streams under the cutoff (4096 bytes).
//
// Only what taking one stream out needs is read. Nothing the file says is trusted:
// every sector number, chain and size is held against the file before it is used,
// and a chain that runs into itself is a fault, not a loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace conversor::intake {

// The container cannot be read. The message is Portuguese and says what is wrong,
// without the file's name (the caller words the whole message).
class ErroConteinerOle : public std::runtime_error {
public:
    // Leitura: the disk failed, the file itself may be sound.
    enum class Tipo { Estrutura, Leitura };
    ErroConteinerOle(Tipo tipo, const std::string& motivo)
        : std::runtime_error(motivo), tipo_(tipo) {}
    Tipo tipo() const { return tipo_; }

private:
    Tipo tipo_;
};

// A stream at the top of the container, as the directory gives it.
struct FluxoOle {
    uint32_t entrada = 0;  // its index in the directory
    uint32_t inicio = 0;   // first sector (or mini sector)
    uint64_t tamanho = 0;  // declared size, not yet checked against the file
};

// An OLE2 compound file open for reading. The header, the FAT and the directory are
// read by the constructor; the file stays the caller's and must outlive the object.
class ConteinerOle {
public:
    // `arquivo` open for binary reading, `tamanho` its size in bytes. Raises
    // ErroConteinerOle when the header, the FAT or the directory is damaged.
    ConteinerOle(std::FILE* arquivo, uint64_t tamanho);

    // The first stream among the top-level entries whose name is `nome`, ASCII
    // letters compared without regard to case; nullopt when there is none.
    std::optional<FluxoOle> Procura(std::string_view nome) const;

    // The stream's bytes, the whole declared size. Raises ErroConteinerOle when its
    // chain is broken, runs into itself or past the end of the file. The caller
    // holds the declared size to its own limit before.
    std::string Le(const FluxoOle& fluxo) const;

private:
    struct Entrada {
        std::string nome;        // UTF-16 code units below 128 kept, any other as 0x7F
        bool nomeValido = true;  // its length fits the entry
        uint8_t tipo = 0;
        uint32_t esquerda = 0, direita = 0, filho = 0;
        uint32_t inicio = 0;
        uint64_t tamanho = 0;
    };

    void LeCabecalho();
    void LeFat();
    void LeDiretorio();
    void ListaTopo();
    // The sectors of the chain that starts at `inicio`: `quantos` of them, or every one
    // up to its end when `quantos` is nullopt. `tabela` is the FAT or the mini FAT;
    // sector numbers from `limite` on lie beyond what the file holds. `oQue` names the
    // chain in messages.
    std::vector<uint32_t> Cadeia(const std::vector<uint32_t>& tabela, uint64_t limite,
                                 uint32_t inicio, std::optional<uint64_t> quantos,
                                 const std::string& oQue) const;
    std::string LeMiniFluxo(const FluxoOle& fluxo) const;
    // `n` bytes at `posicao` of the file, wholly inside it.
    void LeBytes(uint64_t posicao, char* destino, size_t n) const;
    // A whole sector of the FAT, DIFAT, directory or mini FAT.
    void LeSetor(uint32_t setor, char* destino) const;
    uint64_t PosicaoDoSetor(uint32_t setor) const {
        return (uint64_t{setor} + 1) << deslocamentoSetor_;
    }

    std::FILE* arquivo_;
    uint64_t tamanhoArquivo_;
    uint32_t deslocamentoSetor_ = 9;
    size_t tamanhoSetor_ = 512;
    // Sectors the file holds at least a byte of, after the header.
    uint64_t setores_ = 0;
    uint32_t inicioDiretorio_ = 0, inicioMiniFat_ = 0, inicioDifat_ = 0;
    uint32_t setoresFat_ = 0, setoresDifat_ = 0;
    std::vector<uint32_t> difatCabecalho_;
    std::vector<uint32_t> fat_;
    std::vector<Entrada> entradas_;
    std::vector<uint32_t> topo_;  // the top-level entries, in the directory's order
};

}  // namespace conversor::intake
