// Turns real workbooks into seeds for the fuzz targets.
//
//   sementes partes PACOTE.zip SAIDA   the parts the readers read, in the input form of
//                                      the package targets (pacote_fuzz.h)
//   sementes biff PASTA.xls SAIDA      the workbook stream of an OLE2 file, bare
//   sementes linhas PASTA.xlsx SAIDA   the sheetData content of the first worksheet
//                                      (the input of fuzz_xlsx_blocos)
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "intake/conteiner_ole.h"
#include "pacote_fuzz.h"

namespace {

bool TerminaCom(std::string_view s, std::string_view fim) {
    return s.size() >= fim.size() && s.substr(s.size() - fim.size()) == fim;
}

// Parts the .xlsx and .ods readers look at; styles, themes and pictures are left out
// to keep the seeds small.
bool ParteLida(std::string_view nome) {
    return nome == "mimetype" || nome == "content.xml" || TerminaCom(nome, ".rels") ||
           TerminaCom(nome, "workbook.xml") || TerminaCom(nome, "sharedStrings.xml") ||
           nome.find("worksheets/") != std::string_view::npos;
}

int Partes(const char* entrada, const char* saida) {
    int erro = 0;
    zip_t* z = zip_open(entrada, ZIP_RDONLY, &erro);
    if (!z) return 1;
    std::string semente;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nome = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (!nome || !ParteLida(nome)) continue;
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        std::string conteudo;
        char buf[65536];
        for (zip_int64_t lidos; (lidos = zip_fread(f, buf, sizeof buf)) > 0;)
            conteudo.append(buf, static_cast<size_t>(lidos));
        zip_fclose(f);
        if (!semente.empty()) semente += conversor::fuzz::kSeparador;
        semente += nome;
        semente += '\n';
        semente += conteudo;
    }
    zip_discard(z);
    std::ofstream(saida, std::ios::binary) << semente;
    return 0;
}

int Linhas(const char* entrada, const char* saida) {
    int erro = 0;
    zip_t* z = zip_open(entrada, ZIP_RDONLY, &erro);
    if (!z) return 1;
    int r = 1;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n && r != 0; ++i) {
        const char* nome = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (!nome || std::string_view(nome).find("worksheets/sheet") == std::string_view::npos)
            continue;
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        std::string xml;
        char buf[65536];
        for (zip_int64_t lidos; (lidos = zip_fread(f, buf, sizeof buf)) > 0;)
            xml.append(buf, static_cast<size_t>(lidos));
        zip_fclose(f);
        // From after the sheetData start tag to its end tag, whatever the prefix.
        const size_t abre = xml.find("sheetData>");
        const size_t fecha = xml.rfind("</");
        const size_t fim = xml.rfind("sheetData>");
        if (abre == std::string::npos || fim == abre || fecha == std::string::npos) continue;
        const size_t inicio = abre + 10;
        const size_t ate = xml.rfind('<', fim);
        if (ate <= inicio) continue;
        std::ofstream(saida, std::ios::binary) << xml.substr(inicio, ate - inicio);
        r = 0;
    }
    zip_discard(z);
    return r;
}

int Biff(const char* entrada, const char* saida) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> arquivo(std::fopen(entrada, "rb"), std::fclose);
    std::error_code erro;
    const auto tamanho = std::filesystem::file_size(entrada, erro);
    if (!arquivo || erro) return 1;
    try {
        const conversor::intake::ConteinerOle ole(arquivo.get(), tamanho);
        std::optional<conversor::intake::FluxoOle> fluxo = ole.Procura("Workbook");
        if (!fluxo) fluxo = ole.Procura("Book");
        if (!fluxo) return 1;
        std::ofstream(saida, std::ios::binary) << ole.Le(*fluxo);
    } catch (const conversor::intake::ErroConteinerOle&) {
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "uso: sementes partes|biff|linhas ENTRADA SAIDA\n";
        return 2;
    }
    const std::string_view modo = argv[1];
    if (modo == "partes") return Partes(argv[2], argv[3]);
    if (modo == "biff") return Biff(argv[2], argv[3]);
    if (modo == "linhas") return Linhas(argv[2], argv[3]);
    std::cerr << "modo desconhecido: " << modo << '\n';
    return 2;
}
