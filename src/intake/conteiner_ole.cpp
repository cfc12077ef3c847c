#include "intake/conteiner_ole.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace conversor::intake {

namespace {

// Sector numbers with a meaning of their own; every real sector is below them.
constexpr uint32_t kUltimoSetorReal = 0xFFFFFFFA;
constexpr uint32_t kSetorDaDifat = 0xFFFFFFFC;
constexpr uint32_t kFimDaCadeia = 0xFFFFFFFE;
constexpr uint32_t kSemEntrada = 0xFFFFFFFF;  // no sibling or child in the directory

constexpr size_t kTamanhoCabecalho = 512;
constexpr size_t kTamanhoEntrada = 128;
constexpr uint32_t kDeslocamentoMini = 6;
constexpr size_t kTamanhoMini = size_t{1} << kDeslocamentoMini;
constexpr size_t kDifatNoCabecalho = 109;
// Streams under it live in the mini stream.
constexpr uint32_t kCorte = 4096;

constexpr uint8_t kTipoFluxo = 2;

uint16_t U16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}
uint32_t U32(const char* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
uint64_t U64(const char* p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }

[[noreturn]] void Danificado(const std::string& motivo) {
    throw ErroConteinerOle(ErroConteinerOle::Tipo::Estrutura, motivo);
}

std::string Num(uint64_t n) { return std::to_string(n); }
std::string Setores(uint64_t n) { return Num(n) + (n == 1 ? " setor" : " setores"); }

uint64_t Teto(uint64_t a, uint64_t b) { return a / b + (a % b != 0); }

char Minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MesmoNome(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Minuscula(x) == Minuscula(y);
           });
}

// Positions the file at a byte past 2 GB too, where a long is 32 bits wide (Windows).
bool Posiciona(std::FILE* arquivo, uint64_t posicao) {
#ifdef _WIN32
    return _fseeki64(arquivo, static_cast<__int64>(posicao), SEEK_SET) == 0;
#else
    return fseeko(arquivo, static_cast<off_t>(posicao), SEEK_SET) == 0;
#endif
}

}  // namespace

ConteinerOle::ConteinerOle(std::FILE* arquivo, uint64_t tamanho)
    : arquivo_(arquivo), tamanhoArquivo_(tamanho) {
    LeCabecalho();
    LeFat();
    LeDiretorio();
    ListaTopo();
}

void ConteinerOle::LeBytes(uint64_t posicao, char* destino, size_t n) const {
    if (posicao > tamanhoArquivo_ || n > tamanhoArquivo_ - posicao)
        Danificado("o arquivo acaba no byte " + Num(tamanhoArquivo_) +
                   ", antes do fim dos dados que começam no byte " + Num(posicao));
    if (n == 0) return;
    if (!Posiciona(arquivo_, posicao) || std::fread(destino, 1, n, arquivo_) != n)
        throw ErroConteinerOle(ErroConteinerOle::Tipo::Leitura, "falha de leitura do disco");
}

void ConteinerOle::LeCabecalho() {
    char c[kTamanhoCabecalho];
    if (tamanhoArquivo_ < kTamanhoCabecalho)
        Danificado("o arquivo é menor que o cabeçalho do contêiner (" + Num(tamanhoArquivo_) +
                   " bytes)");
    LeBytes(0, c, sizeof c);
    static const unsigned char kAssinatura[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(c, kAssinatura, sizeof kAssinatura) != 0)
        Danificado("falta a assinatura do contêiner");
    if (U16(c + 0x1C) != 0xFFFE) Danificado("a ordem dos bytes declarada não é a do Windows");
    deslocamentoSetor_ = U16(c + 0x1E);
    if (deslocamentoSetor_ != 9 && deslocamentoSetor_ != 12)
        Danificado("tamanho de setor impossível (2^" + Num(deslocamentoSetor_) + " bytes)");
    if (U16(c + 0x20) != kDeslocamentoMini)
        Danificado("tamanho de minissetor impossível (2^" + Num(U16(c + 0x20)) + " bytes)");
    tamanhoSetor_ = size_t{1} << deslocamentoSetor_;
    // Sector 0 starts right after the header, which takes a whole sector.
    setores_ =
        tamanhoArquivo_ > tamanhoSetor_ ? Teto(tamanhoArquivo_ - tamanhoSetor_, tamanhoSetor_) : 0;
    setoresFat_ = U32(c + 0x2C);
    inicioDiretorio_ = U32(c + 0x30);
    // Any other cutoff would send a stream to the wrong place: its bytes would be others.
    if (U32(c + 0x38) != kCorte)
        Danificado("o limite dos fluxos do minifluxo declarado é " + Num(U32(c + 0x38)) +
                   " bytes, não " + Num(kCorte));
    inicioMiniFat_ = U32(c + 0x3C);
    if (U32(c + 0x40) > setores_)
        Danificado("a minitabela de alocação declara " + Num(U32(c + 0x40)) +
                   " setores, mais do que o arquivo tem");
    inicioDifat_ = U32(c + 0x44);
    setoresDifat_ = U32(c + 0x48);
    for (size_t i = 0; i < kDifatNoCabecalho; ++i) difatCabecalho_.push_back(U32(c + 0x4C + 4 * i));
}

void ConteinerOle::LeFat() {
    if (setoresFat_ == 0) Danificado("falta a tabela de alocação dos setores (FAT)");
    if (setoresFat_ > setores_)
        Danificado("a tabela de alocação declara " + Num(setoresFat_) +
                   " setores, mais do que o arquivo tem (" + Num(setores_) + ")");
    // Where the FAT lies: the first sectors are listed in the header, the others in the
    // DIFAT's own chain of sectors, each ending with the number of the next.
    std::vector<uint32_t> setoresDaFat(
        difatCabecalho_.begin(),
        difatCabecalho_.begin() + std::min<size_t>(setoresFat_, kDifatNoCabecalho));
    // The DIFAT's own chain has as many sectors as the header says.
    const std::string difat = "a lista dos setores da tabela de alocação (DIFAT)";
    if (setoresDifat_ > setores_)
        Danificado(difat + " declara " + Num(setoresDifat_) +
                   " setores, mais do que o arquivo tem");
    const size_t porSetor = tamanhoSetor_ / 4 - 1;
    std::vector<bool> visto;
    std::vector<char> setor(tamanhoSetor_);
    uint32_t atual = inicioDifat_;
    for (uint32_t k = 0; k < setoresDifat_; ++k) {
        if (atual >= setores_) {
            Danificado(atual > kUltimoSetorReal
                           ? difat + " acaba em " + Setores(k) + ", antes dos " +
                                 Num(setoresDifat_) + " declarados"
                           : difat + " aponta para o setor " + Num(atual) + ", que não existe");
        }
        if (visto.empty()) visto.assign(static_cast<size_t>(setores_), false);
        if (visto[atual]) Danificado(difat + " volta ao setor " + Num(atual) + " e não tem fim");
        visto[atual] = true;
        LeSetor(atual, setor.data());
        for (size_t i = 0; i < porSetor && setoresDaFat.size() < setoresFat_; ++i)
            setoresDaFat.push_back(U32(setor.data() + 4 * i));
        atual = U32(setor.data() + 4 * porSetor);
    }
    if (setoresDaFat.size() < setoresFat_)
        Danificado(difat + " acaba antes de " + Num(setoresFat_) + " setores");

    const size_t porSetorFat = tamanhoSetor_ / 4;
    fat_.resize(setoresDaFat.size() * porSetorFat);
    for (size_t i = 0; i < setoresDaFat.size(); ++i) {
        const uint32_t s = setoresDaFat[i];
        if (s >= setores_)
            Danificado("o setor " + Num(i) + " da tabela de alocação seria o " + Num(s) +
                       ", além do fim do arquivo");
        LeSetor(s, setor.data());
        for (size_t j = 0; j < porSetorFat; ++j)
            fat_[i * porSetorFat + j] = U32(setor.data() + 4 * j);
    }
    // Every entry is a sector the table covers or a mark (free, end of chain, a sector
    // of the FAT or of the DIFAT).
    for (size_t i = 0; i < fat_.size(); ++i)
        if (fat_[i] >= fat_.size() && fat_[i] < kSetorDaDifat)
            Danificado("a tabela de alocação dá ao setor " + Num(i) + " o valor impossível " +
                       Num(fat_[i]));
}

void ConteinerOle::LeSetor(uint32_t setor, char* destino) const {
    LeBytes(PosicaoDoSetor(setor), destino, tamanhoSetor_);
}

std::vector<uint32_t> ConteinerOle::Cadeia(const std::vector<uint32_t>& tabela, uint64_t limite,
                                           uint32_t inicio, std::optional<uint64_t> quantos,
                                           const std::string& oQue) const {
    limite = std::min<uint64_t>(limite, tabela.size());
    // A chain visits each sector once: one longer than the sectors there are is a lie.
    if (quantos && *quantos > limite)
        Danificado(oQue + " declara " + Num(*quantos) + " setores, mais do que o arquivo tem");
    std::vector<uint32_t> cadeia;
    if (quantos) cadeia.reserve(static_cast<size_t>(*quantos));
    std::vector<bool> visto(static_cast<size_t>(limite), false);
    for (uint32_t atual = inicio; quantos ? cadeia.size() < *quantos : atual != kFimDaCadeia;) {
        if (atual >= limite) {
            if (atual == kFimDaCadeia)
                Danificado(oQue + " acaba em " + Setores(cadeia.size()) +
                           ", antes do tamanho declarado");
            Danificado(oQue + " aponta para o setor " + Num(atual) + ", que não existe");
        }
        if (visto[atual]) Danificado(oQue + " volta ao setor " + Num(atual) + " e não tem fim");
        visto[atual] = true;
        cadeia.push_back(atual);
        atual = tabela[atual];
    }
    return cadeia;
}

void ConteinerOle::LeDiretorio() {
    const std::vector<uint32_t> cadeia =
        Cadeia(fat_, setores_, inicioDiretorio_, std::nullopt, "a cadeia do diretório");
    const size_t porSetor = tamanhoSetor_ / kTamanhoEntrada;
    std::vector<char> setor(tamanhoSetor_);
    entradas_.reserve(cadeia.size() * porSetor);
    for (const uint32_t s : cadeia) {
        LeSetor(s, setor.data());
        for (size_t i = 0; i < porSetor; ++i) {
            const char* e = setor.data() + i * kTamanhoEntrada;
            Entrada entrada;
            // The name: UTF-16 with its length in bytes, the final zero counted. Only
            // ASCII names are looked for, so any other character stays as one that
            // matches none.
            const size_t bytesDoNome = U16(e + 0x40);
            entrada.nomeValido = bytesDoNome <= 64;
            for (size_t k = 0; entrada.nomeValido && k < bytesDoNome / 2; ++k) {
                const uint16_t u = U16(e + 2 * k);
                if (u == 0) break;
                entrada.nome += u < 0x80 ? static_cast<char>(u) : '\x7F';
            }
            entrada.tipo = static_cast<uint8_t>(e[0x42]);
            entrada.esquerda = U32(e + 0x44);
            entrada.direita = U32(e + 0x48);
            entrada.filho = U32(e + 0x4C);
            entrada.inicio = U32(e + 0x74);
            // Files of 512-byte sectors may leave garbage in the size's upper half.
            entrada.tamanho = deslocamentoSetor_ == 9 ? U32(e + 0x78) : U64(e + 0x78);
            entradas_.push_back(std::move(entrada));
        }
    }
    // The first entry is the root whatever its type says, as Excel takes it.
    if (entradas_.empty()) Danificado("o diretório está vazio");
}

// The root's children are a tree through their left and right siblings; walked in
// order, with every link checked, and a loop in it a fault.
void ConteinerOle::ListaTopo() {
    std::vector<bool> visto(entradas_.size(), false);
    visto[0] = true;
    std::vector<uint32_t> pilha;
    uint32_t atual = entradas_[0].filho;
    const auto confere = [&](uint32_t i) {
        if (i == kSemEntrada) return;
        if (i >= entradas_.size())
            Danificado("o diretório aponta para a entrada " + Num(i) + ", além das " +
                       Num(entradas_.size()) + " que ele tem");
        if (visto[i]) Danificado("o diretório volta à entrada " + Num(i) + " e não tem fim");
        visto[i] = true;
        if (!entradas_[i].nomeValido)
            Danificado("a entrada " + Num(i) + " do diretório tem um nome de tamanho impossível");
    };
    confere(atual);
    while (atual != kSemEntrada || !pilha.empty()) {
        while (atual != kSemEntrada) {
            pilha.push_back(atual);
            atual = entradas_[atual].esquerda;
            confere(atual);
        }
        const uint32_t i = pilha.back();
        pilha.pop_back();
        topo_.push_back(i);
        atual = entradas_[i].direita;
        confere(atual);
    }
}

std::optional<FluxoOle> ConteinerOle::Procura(std::string_view nome) const {
    for (const uint32_t i : topo_) {
        const Entrada& e = entradas_[i];
        if (e.tipo == kTipoFluxo && MesmoNome(e.nome, nome))
            return FluxoOle{i, e.inicio, e.tamanho};
    }
    return std::nullopt;
}

std::string ConteinerOle::Le(const FluxoOle& fluxo) const {
    if (fluxo.tamanho > tamanhoArquivo_)
        Danificado("o fluxo declara " + Num(fluxo.tamanho) + " bytes, mais do que o arquivo tem");
    if (fluxo.tamanho == 0) return {};
    if (fluxo.tamanho < kCorte) return LeMiniFluxo(fluxo);

    const std::vector<uint32_t> cadeia =
        Cadeia(fat_, setores_, fluxo.inicio, Teto(fluxo.tamanho, tamanhoSetor_),
               "a cadeia de setores do fluxo");
    std::string bytes(static_cast<size_t>(fluxo.tamanho), '\0');
    // Sectors that follow one another in the file are read at one go.
    for (size_t i = 0; i < cadeia.size();) {
        size_t j = i + 1;
        while (j < cadeia.size() && cadeia[j] == cadeia[j - 1] + 1) ++j;
        const size_t inicio = i * tamanhoSetor_;
        const size_t n = std::min(bytes.size(), j * tamanhoSetor_) - inicio;
        LeBytes(PosicaoDoSetor(cadeia[i]), bytes.data() + inicio, n);
        i = j;
    }
    return bytes;
}

// A stream under the cutoff lies in 64-byte sectors of the mini stream, chained by the
// mini FAT; the mini stream itself is the root entry's chain of sectors.
std::string ConteinerOle::LeMiniFluxo(const FluxoOle& fluxo) const {
    const Entrada& raiz = entradas_[0];
    if (raiz.tamanho > setores_ * tamanhoSetor_)
        Danificado("o minifluxo declara " + Num(raiz.tamanho) +
                   " bytes, mais do que o arquivo tem");
    const std::vector<uint32_t> setoresMiniFat =
        Cadeia(fat_, setores_, inicioMiniFat_, std::nullopt, "a cadeia da minitabela de alocação");
    std::vector<uint32_t> miniFat;
    miniFat.reserve(setoresMiniFat.size() * (tamanhoSetor_ / 4));
    std::vector<char> setor(tamanhoSetor_);
    for (const uint32_t s : setoresMiniFat) {
        LeSetor(s, setor.data());
        for (size_t j = 0; j < tamanhoSetor_ / 4; ++j) miniFat.push_back(U32(setor.data() + 4 * j));
    }
    const std::vector<uint32_t> minis =
        Cadeia(miniFat, Teto(raiz.tamanho, kTamanhoMini), fluxo.inicio,
               Teto(fluxo.tamanho, kTamanhoMini), "a cadeia de minissetores do fluxo");

    // The sectors of the mini stream as far as the stream's last mini sector reaches.
    const uint64_t alcance =
        (uint64_t{*std::max_element(minis.begin(), minis.end())} + 1) * kTamanhoMini;
    const std::vector<uint32_t> setoresMini =
        Cadeia(fat_, setores_, raiz.inicio, Teto(alcance, tamanhoSetor_), "a cadeia do minifluxo");

    std::string bytes(static_cast<size_t>(fluxo.tamanho), '\0');
    for (size_t i = 0; i < minis.size(); ++i) {
        const uint64_t lugar = uint64_t{minis[i]} * kTamanhoMini;
        const size_t n = std::min(kTamanhoMini, bytes.size() - i * kTamanhoMini);
        LeBytes(PosicaoDoSetor(setoresMini[lugar / tamanhoSetor_]) + lugar % tamanhoSetor_,
                bytes.data() + i * kTamanhoMini, n);
    }
    return bytes;
}

}  // namespace conversor::intake
