// Builds the city table DCETCIDA.DBF (dBASE, Windows-1252) that the program reads the
// telephone area codes from, out of a UTF-8 text file with the columns
// CIDADE;ESTADO;DDD and a header line.
//
//   gera_cidades cidades.csv DCETCIDA.DBF

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/regional.h"

namespace {

using conversor::Apara;
using conversor::Cp1252ParaUtf8;

struct Coluna {
    const char* nome;
    int largura;
};
constexpr Coluna kColunas[] = {{"CIDADE", 40}, {"ESTADO", 2}, {"DDD", 3}};

struct Falha {
    std::string texto;  // Windows-1252, as every text of the program
};

std::vector<std::string> Divide(const std::string& linha) {
    std::vector<std::string> partes;
    size_t inicio = 0;
    for (size_t p; (p = linha.find(';', inicio)) != std::string::npos; inicio = p + 1)
        partes.push_back(linha.substr(inicio, p - inicio));
    partes.push_back(linha.substr(inicio));
    return partes;
}

std::vector<std::vector<std::string>> LeCsv(const std::string& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) throw Falha{"Não foi possível abrir " + conversor::Utf8ParaCp1252(arquivo)};
    std::vector<std::vector<std::string>> linhas;
    std::string linha;
    for (int numero = 1; std::getline(entrada, linha); ++numero) {
        if (numero == 1 && linha.rfind("\xEF\xBB\xBF", 0) == 0) linha.erase(0, 3);
        if (!conversor::Utf8Valido(linha))
            throw Falha{"Linha " + std::to_string(numero) + ": o texto não é UTF-8"};
        const std::string texto = conversor::Utf8ParaCp1252(linha);
        if (texto.find('?') != std::string::npos && linha.find('?') == std::string::npos)
            throw Falha{"Linha " + std::to_string(numero) +
                        ": caractere que não existe em Windows-1252"};
        if (Apara(texto).empty()) continue;
        std::vector<std::string> campos = Divide(texto);
        for (std::string& c : campos) c = Apara(c);
        if (numero == 1) {
            if (campos != std::vector<std::string>{"CIDADE", "ESTADO", "DDD"})
                throw Falha{"O cabeçalho deve ser CIDADE;ESTADO;DDD"};
            continue;
        }
        if (campos.size() != 3)
            throw Falha{"Linha " + std::to_string(numero) + ": esperadas 3 colunas, há " +
                        std::to_string(campos.size())};
        for (size_t i = 0; i < 3; ++i)
            if (campos[i].size() > static_cast<size_t>(kColunas[i].largura))
                throw Falha{"Linha " + std::to_string(numero) + ": " + kColunas[i].nome +
                            " passa de " + std::to_string(kColunas[i].largura) + " caracteres"};
        linhas.push_back(std::move(campos));
    }
    if (entrada.bad()) throw Falha{"Erro ao ler " + conversor::Utf8ParaCp1252(arquivo)};
    return linhas;
}

void Anexa16(std::string& saida, size_t valor) {
    saida += static_cast<char>(valor & 0xFF);
    saida += static_cast<char>(valor >> 8 & 0xFF);
}

// dBASE III: a header of 32 bytes, one descriptor of 32 bytes per column and 0x0D, the
// records (a blank deletion flag, then each field left-aligned and padded with blanks)
// and 0x1A at the end.
std::string MontaDbf(const std::vector<std::vector<std::string>>& linhas) {
    size_t tamanhoRegistro = 1;
    for (const Coluna& c : kColunas) tamanhoRegistro += static_cast<size_t>(c.largura);
    const size_t tamanhoCabecalho = 32 + 32 * std::size(kColunas) + 1;

    // The date of the last change is fixed, so that the same list always gives the same
    // file; 87 (byte 29) is the language driver of Windows ANSI (Windows-1252).
    std::string dbf = {'\x03', 95, 7, 26};
    const size_t registros = linhas.size();
    for (int i = 0; i < 4; ++i) dbf += static_cast<char>(registros >> (8 * i) & 0xFF);
    Anexa16(dbf, tamanhoCabecalho);
    Anexa16(dbf, tamanhoRegistro);
    dbf.resize(32, '\0');
    dbf[29] = 87;
    for (const Coluna& c : kColunas) {
        std::string descritor(32, '\0');
        descritor.replace(0, std::strlen(c.nome), c.nome);
        descritor[11] = 'C';
        descritor[16] = static_cast<char>(c.largura);
        dbf += descritor;
    }
    dbf += '\x0D';
    for (const auto& linha : linhas) {
        dbf += ' ';
        for (size_t i = 0; i < std::size(kColunas); ++i) {
            const size_t largura = static_cast<size_t>(kColunas[i].largura);
            dbf += linha[i];
            dbf.append(largura - linha[i].size(), ' ');
        }
    }
    dbf += '\x1A';
    return dbf;
}

void GravaDbf(const std::vector<std::vector<std::string>>& linhas, const std::string& saida) {
    if (linhas.size() > 0xFFFFFFFFu) throw Falha{"Cidades demais para uma tabela dBASE"};
    const std::string dbf = MontaDbf(linhas);
    // Written beside the target, then put in place in one step.
    const std::string temporario = saida + ".novo";
    {
        std::ofstream arquivo(temporario, std::ios::binary | std::ios::trunc);
        if (!arquivo.write(dbf.data(), static_cast<std::streamsize>(dbf.size())) ||
            !arquivo.flush())
            throw Falha{"Não foi possível gravar " + conversor::Utf8ParaCp1252(temporario)};
    }
    std::filesystem::rename(temporario, saida);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: gera_cidades cidades.csv DCETCIDA.DBF\n";
        return 2;
    }
    try {
        const auto linhas = LeCsv(argv[1]);
        GravaDbf(linhas, argv[2]);
        std::cout << linhas.size() << " cidades gravadas em " << argv[2] << "\n";
        return 0;
    } catch (const Falha& f) {
        std::cerr << Cp1252ParaUtf8(f.texto) << "\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
    }
    return 1;
}
