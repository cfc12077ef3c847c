#include "base/tabela_dbase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/regional.h"

namespace conversor {

namespace {

constexpr size_t kCabecalho = 32;  // the fixed part, before the column descriptors
constexpr size_t kDescritor = 32;
constexpr char kFimDescritores = 0x0D;

size_t Palavra(const unsigned char* p) { return size_t{p[0]} | size_t{p[1]} << 8; }

ErroDbase Invalida(const std::string& detalhe = {}) {
    std::string m = "o arquivo não é uma tabela dBASE válida";
    if (!detalhe.empty()) m += " (" + detalhe + ")";
    return ErroDbase(m);
}

// The name of a column as a message shows it: bytes that could upset a terminal or a
// dialog, which only a damaged descriptor holds, become '?'.
std::string NomeLegivel(const ColunaDbase& coluna, size_t numero) {
    if (coluna.nome.empty()) return "número " + std::to_string(numero);
    std::string nome = coluna.nome;
    for (char& c : nome)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return nome;
}

}  // namespace

TabelaDbase::TabelaDbase(const std::string& caminho) : arquivo_(std::fopen(caminho.c_str(), "rb")) {
    if (!arquivo_)
        throw ErroDbase("não foi possível abrir o arquivo (" +
                        Utf8ParaCp1252(std::strerror(errno)) + ")");

    unsigned char fixo[kCabecalho];
    if (std::fread(fixo, 1, kCabecalho, arquivo_.get()) != kCabecalho) throw Invalida();
    versao_ = fixo[0];
    registros_ = uint32_t{fixo[4]} | uint32_t{fixo[5]} << 8 | uint32_t{fixo[6]} << 16 |
                 uint32_t{fixo[7]} << 24;
    tamanhoCabecalho_ = Palavra(fixo + 8);
    const size_t tamanhoRegistro = Palavra(fixo + 10);
    if (tamanhoRegistro == 0) throw Invalida("o cabeçalho dá aos registros o tamanho zero");
    if (tamanhoCabecalho_ <= kCabecalho)
        throw Invalida("o cabeçalho diz ter " + std::to_string(tamanhoCabecalho_) +
                       " bytes, menos que o mínimo de uma tabela");

    // At most 64 KiB, whatever the header says.
    std::vector<unsigned char> descritores(tamanhoCabecalho_ - kCabecalho);
    if (std::fread(descritores.data(), 1, descritores.size(), arquivo_.get()) != descritores.size())
        throw Invalida("o arquivo acaba antes do fim do cabeçalho");

    size_t deslocamento = 1;  // after the deletion flag
    size_t p = 0;
    for (; p < descritores.size() && descritores[p] != kFimDescritores; p += kDescritor) {
        if (p + kDescritor > descritores.size())
            throw Invalida("a lista de colunas passa do fim do cabeçalho");
        const unsigned char* d = descritores.data() + p;
        ColunaDbase c;
        // NUL-padded; blanks that pad it to the full 11 bytes are dropped too.
        size_t fim = 11;
        while (fim > 1 && d[fim - 1] == ' ') --fim;
        c.nome.assign(d, std::find(d, d + fim, 0));
        c.tipo = static_cast<char>(d[11]);
        // Numbers keep their decimals in the 18th byte; Clipper makes it the high byte
        // of the width of a longer text.
        if (c.tipo == 'N' || c.tipo == 'F') {
            c.tamanho = d[16];
            c.decimais = d[17];
        } else {
            c.tamanho = Palavra(d + 16);
        }
        c.deslocamento = deslocamento;
        deslocamento += c.tamanho;
        colunas_.push_back(std::move(c));
        if (deslocamento > tamanhoRegistro)
            throw ErroDbase("a coluna " + NomeLegivel(colunas_.back(), colunas_.size()) +
                            " passa do fim do registro");
    }
    if (p >= descritores.size()) throw Invalida("a lista de colunas passa do fim do cabeçalho");
    // The records follow the header, whose length the header gives: what lies between
    // the 0x0D and them (FoxPro keeps a link to its database there) is passed over, as
    // it was read with the descriptors.
    registro_.resize(tamanhoRegistro);
}

int TabelaDbase::IndiceColuna(std::string_view nome) const {
    const std::string procurado = Maiusculas(nome);
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (Maiusculas(colunas_[i].nome) == procurado) return static_cast<int>(i);
    return -1;
}

bool TabelaDbase::Proximo() {
    if (lidos_ == registros_) return false;
    if (std::fread(registro_.data(), 1, registro_.size(), arquivo_.get()) != registro_.size())
        throw ErroDbase("o registro " + std::to_string(uint64_t{lidos_} + 1) +
                        " não pôde ser lido (o arquivo está truncado ou danificado)");
    ++lidos_;
    return true;
}

}  // namespace conversor
