/*
 * Loads a dBase table of cities into memory, so a city's area code can be found by city and state.
 * The constructor checks that the file exists, then Le reads the CIDADE, ESTADO and DDD columns
 * and skips deleted rows. A dBase read failure is raised again as ErroTabelaCidades naming the
 * file. Procura folds its arguments with the same Chave, so a lookup ignores case, accents and
 * trailing blanks.
 */
#include "convert/tabela_ddd.h"

#include <array>
#include <filesystem>
#include <functional>

#include "base/caminhos.h"
#include "base/regional.h"
#include "base/tabela_dbase.h"

namespace conversor::convert {

namespace {

// Windows-1252 letters folded to the upper-case letter without its accent.
std::array<char, 256> MontaDobra() {
    std::array<char, 256> t{};
    // Identity first, so every byte not overwritten below, such as digits, punctuation and
    // upper-case ASCII, keeps its value.
    for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
    // Lower-case ASCII is upper-cased by subtracting 32: 'a' (97) becomes 'A' (65).
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<char>(c - 32);
    auto faixa = [&t](int de, int ate, char letra) {
        for (int c = de; c <= ate; ++c) t[c] = letra;
    };
    faixa(0xC0, 0xC5, 'A');
    faixa(0xE0, 0xE5, 'A');
    faixa(0xC7, 0xC7, 'C');
    faixa(0xE7, 0xE7, 'C');
    faixa(0xC8, 0xCB, 'E');
    faixa(0xE8, 0xEB, 'E');
    faixa(0xCC, 0xCF, 'I');
    faixa(0xEC, 0xEF, 'I');
    faixa(0xD1, 0xD1, 'N');
    faixa(0xF1, 0xF1, 'N');
    faixa(0xD2, 0xD6, 'O');
    faixa(0xF2, 0xF6, 'O');
    faixa(0xD8, 0xD8, 'O');
    faixa(0xF8, 0xF8, 'O');
    faixa(0xD9, 0xDC, 'U');
    faixa(0xF9, 0xFC, 'U');
    faixa(0xDD, 0xDD, 'Y');
    faixa(0xFD, 0xFD, 'Y');
    faixa(0xFF, 0xFF, 'Y');
    faixa(0x9F, 0x9F, 'Y');
    faixa(0x8A, 0x8A, 'S');
    faixa(0x9A, 0x9A, 'S');
    faixa(0x8E, 0x8E, 'Z');
    faixa(0x9E, 0x9E, 'Z');
    t[0xE6] = static_cast<char>(0xC6);  // æ -> Æ
    t[0x9C] = static_cast<char>(0x8C);  // œ -> Œ
    t[0xF0] = static_cast<char>(0xD0);  // ð -> Ð
    t[0xFE] = static_cast<char>(0xDE);  // þ -> Þ
    return t;
}

const std::array<char, 256> kDobra = MontaDobra();

}  // namespace

// Only trailing blanks are dropped, so "sao paulo  " and "SAO PAULO" give the same key; leading
// blanks still count.
std::string TabelaDDD::Chave(std::string_view texto) {
    std::string r = AparaDireita(texto);
    for (char& c : r) c = kDobra[static_cast<unsigned char>(c)];
    return r;
}

size_t TabelaDDD::HashChave::operator()(
    const std::pair<std::string, std::string>& k) const noexcept {
    const size_t a = std::hash<std::string>{}(k.first);
    // The first hash is shifted into the second, so swapping city and state gives a different
    // hash, which a plain XOR would not.
    return a ^ (std::hash<std::string>{}(k.second) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

TabelaDDD::TabelaDDD(const std::string& arquivo) {
    const std::string nome = CaminhoParaMensagem(arquivo);
    std::error_code erroArquivo;
    // The error_code overload keeps this from throwing; a directory or an unreachable path is
    // reported as not found too.
    if (!std::filesystem::is_regular_file(arquivo, erroArquivo))
        throw ErroTabelaCidades("Tabela de cidades não encontrada: " + nome);

    try {
        Le(arquivo);
    } catch (const ErroDbase& e) {
        throw ErroTabelaCidades("Não foi possível ler a tabela de cidades " + nome + ": " +
                                e.what() + ".");
    }
}

void TabelaDDD::Le(const std::string& arquivo) {
    TabelaDbase tabela(arquivo);
    int campos[3];
    const char* nomes[3] = {"CIDADE", "ESTADO", "DDD"};
    for (int i = 0; i < 3; ++i) {
        campos[i] = tabela.IndiceColuna(nomes[i]);
        // Raised as ErroDbase, so the constructor adds the file name to the message.
        if (campos[i] < 0) throw ErroDbase(std::string("falta a coluna ") + nomes[i]);
    }
    auto campo = [&tabela](int coluna) {  // without the blanks (or NULs) that pad it
        return AparaDireita(tabela.Campo(static_cast<size_t>(coluna)));
    };
    // A character ('C') column is kept as read; any other type is right-aligned with leading
    // blanks, which the loop below trims.
    const bool dddTexto = tabela.Colunas()[static_cast<size_t>(campos[2])].tipo == 'C';
    while (tabela.Proximo()) {
        if (tabela.Excluido()) continue;
        std::string ddd = campo(campos[2]);
        if (!dddTexto) ddd = Apara(ddd);  // numbers are right-aligned
        // The first row of a city wins, as a query would return it.
        ddd_.try_emplace({Chave(campo(campos[0])), Chave(campo(campos[1]))}, std::move(ddd));
    }
}

std::string TabelaDDD::Procura(std::string_view cidade, std::string_view estado) const {
    const auto it = ddd_.find({Chave(cidade), Chave(estado)});
    // An absent pair and a city stored with a blank DDD both give an empty string.
    return it == ddd_.end() ? std::string() : it->second;
}

std::string TabelaDDD::ArquivoPadrao() {
    const std::string pasta = PastaDoPrograma();
    // Without a program folder, the bare name is resolved against the current directory.
    return pasta.empty() ? "DCETCIDA.DBF" : Utf8DeCaminho(CaminhoDeUtf8(pasta) / "DCETCIDA.DBF");
}

}  // namespace conversor::convert
