// Our dBASE reader held to shapelib's: the same columns, records and bytes on every
// table both accept, and a Portuguese reason for each lie a header can tell.
#include "base/tabela_dbase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shapefil.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "apoio/banco_teste.h"
#include "base/regional.h"

namespace conversor {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;
using ::testing::HasSubstr;

using Shapelib = std::unique_ptr<DBFInfo, void (*)(DBFHandle)>;

Shapelib AbreComShapelib(const std::string& arquivo) {
    return Shapelib(DBFOpen(arquivo.c_str(), "rb"), DBFClose);
}

// Reads the whole table with our reader; the reason it was refused, if it was.
std::optional<std::string> Recusa(const std::string& arquivo) {
    try {
        TabelaDbase tabela(arquivo);
        while (tabela.Proximo()) {
        }
    } catch (const ErroDbase& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// Both readers on the file, which ours must read whole: the same header, columns
// (names, types, widths, places), name lookups and every record byte for byte.
void ComparaComShapelib(const std::string& arquivo) {
    const Shapelib shp = AbreComShapelib(arquivo);
    ASSERT_TRUE(shp) << "shapelib não abriu " << arquivo;
    const DBFHandle h = shp.get();
    TabelaDbase nossa(arquivo);

    ASSERT_EQ(nossa.Colunas().size(), static_cast<size_t>(DBFGetFieldCount(h)));
    EXPECT_EQ(nossa.TamanhoCabecalho(), static_cast<size_t>(h->nHeaderLength));
    EXPECT_EQ(nossa.TamanhoRegistro(), static_cast<size_t>(h->nRecordLength));
    EXPECT_EQ(nossa.Registros(), static_cast<uint32_t>(DBFGetRecordCount(h)));
    for (size_t i = 0; i < nossa.Colunas().size(); ++i) {
        const ColunaDbase& c = nossa.Colunas()[i];
        SCOPED_TRACE("coluna " + c.nome);
        const int n = static_cast<int>(i);
        char nome[XBASE_FLDNAME_LEN_READ + 1];
        int largura = 0, decimais = 0;
        DBFGetFieldInfo(h, n, nome, &largura, &decimais);
        EXPECT_EQ(c.nome, nome);
        EXPECT_EQ(c.tipo, DBFGetNativeFieldType(h, n));
        EXPECT_EQ(c.tamanho, static_cast<size_t>(largura));
        EXPECT_EQ(c.decimais, decimais);
        EXPECT_EQ(c.deslocamento, static_cast<size_t>(h->panFieldOffset[i]));
        // Letter case plays no part, and a repeated name finds the first column.
        std::string minusculas = c.nome;
        for (char& ch : minusculas) ch = static_cast<char>(std::tolower(ch));
        EXPECT_EQ(nossa.IndiceColuna(minusculas), DBFGetFieldIndex(h, minusculas.c_str()));
    }
    EXPECT_EQ(nossa.IndiceColuna("NAO_HA"), DBFGetFieldIndex(h, "NAO_HA"));

    for (int r = 0; r < DBFGetRecordCount(h); ++r) {
        SCOPED_TRACE("registro " + std::to_string(r + 1));
        ASSERT_TRUE(nossa.Proximo());
        const char* tupla = DBFReadTuple(h, r);
        ASSERT_NE(tupla, nullptr);
        ASSERT_EQ(nossa.Registro(), std::string_view(tupla, static_cast<size_t>(h->nRecordLength)));
        EXPECT_EQ(nossa.Excluido(), DBFIsRecordDeleted(h, r) != 0);
        for (size_t i = 0; i < nossa.Colunas().size(); ++i)
            EXPECT_EQ(nossa.Campo(i), std::string_view(tupla + h->panFieldOffset[i],
                                                       static_cast<size_t>(h->panFieldSize[i])));
    }
    EXPECT_FALSE(nossa.Proximo());
}

TEST(TabelaDbase, TabelaDeCidadesEntregueComoAShapelibLe) {
    ComparaComShapelib(CONVERSOR_TABELA_CIDADES);
    TabelaDbase tabela(CONVERSOR_TABELA_CIDADES);
    EXPECT_EQ(tabela.Versao(), 0x03);
    EXPECT_GT(tabela.Registros(), 100u);
}

struct Campo {
    const char* nome;
    DBFFieldType tipo;
    int largura, decimais;
};

// A table written by shapelib: `valores[r][c]` as text, rows in `excluidas` deleted.
void EscreveComShapelib(const std::string& arquivo, const std::vector<Campo>& campos,
                        const std::vector<std::vector<std::string>>& valores,
                        const std::vector<int>& excluidas = {}) {
    const Shapelib h(DBFCreateEx(arquivo.c_str(), "LDID/87"), DBFClose);
    ASSERT_TRUE(h);
    for (const Campo& c : campos)
        ASSERT_GE(DBFAddField(h.get(), c.nome, c.tipo, c.largura, c.decimais), 0);
    for (size_t r = 0; r < valores.size(); ++r)
        for (size_t c = 0; c < campos.size(); ++c)
            DBFWriteStringAttribute(h.get(), static_cast<int>(r), static_cast<int>(c),
                                    valores[r][c].c_str());
    for (int r : excluidas) DBFMarkRecordDeleted(h.get(), r, 1);
}

// The tables shapelib writes, of every column type the city table could have, read the
// same; the folder and the name carry accents and blanks.
TEST(TabelaDbase, TabelasDaShapelibLidasIgual) {
    PastaTemporaria pasta;
    const std::string subpasta = pasta.Arquivo(Cp1252ParaUtf8("Área de trabalho ção"));
    fs::create_directory(subpasta);
    struct Caso {
        const char* nome;
        std::vector<Campo> campos;
        std::vector<std::vector<std::string>> valores;
        std::vector<int> excluidas;
    };
    const Caso casos[] = {
        {"cidades",
         {{"CIDADE", FTString, 30, 0}, {"ESTADO", FTString, 2, 0}, {"DDD", FTString, 3, 0}},
         {{"CIDADE TRES", "MG", "031"},
          {"JUIZ DE FORA", "MG", "032"},
          {"APAGADA", "MG", "037"},
          {"ÁGUA BOA", "MT", "66"}},
         {2}},
        {"ddd numerico",
         {{"cidade", FTString, 40, 0}, {"Estado", FTString, 2, 0}, {"ddd", FTInteger, 4, 0}},
         {{"SÃO PAULO", "SP", "11"}, {"SANTOS", "SP", "13"}},
         {}},
        {"tipos variados",
         {{"NOME", FTString, 300, 0},  // wider than 255: the width's high byte
          {"VALOR", FTDouble, 12, 3},
          {"QUANDO", FTDate, 8, 0},
          {"ATIVO", FTLogical, 1, 0},
          {"NOME", FTString, 5, 0},  // a repeated name
          {"NOME_LONGO", FTString, 4, 0}},
         {{std::string(300, 'x'), "12.5", "20240131", "T", "dup", "abcd"},
          {"", "", "", "", "", ""}},
         {0}},
        {"sem registros", {{"CIDADE", FTString, 10, 0}}, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string arquivo = subpasta + "/" + c.nome + Cp1252ParaUtf8(" ção.dbf");
        EscreveComShapelib(arquivo, c.campos, c.valores, c.excluidas);
        ComparaComShapelib(arquivo);
    }
}

// ---------------------------------------------------------------------------------
// Headers that lie. A good table of 3 cities (CIDADE 40, ESTADO 2, DDD 3: a header of
// 129 bytes, records of 46) is written by shapelib and then damaged.

std::string Bytes(const std::string& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(entrada)), {});
}

void Poe16(std::string& b, size_t onde, unsigned valor) {
    b[onde] = static_cast<char>(valor & 0xFF);
    b[onde + 1] = static_cast<char>(valor >> 8 & 0xFF);
}

void Poe32(std::string& b, size_t onde, uint32_t valor) {
    for (size_t i = 0; i < 4; ++i) b[onde + i] = static_cast<char>(valor >> (8 * i) & 0xFF);
}

constexpr size_t kRegistros = 4, kCabecalho = 8, kRegistro = 10;  // header offsets
constexpr size_t kDescritor(size_t coluna) { return 32 + 32 * coluna; }

class CabecalhoMentiroso : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string arquivo = pasta.Arquivo("boa.dbf");
        EscreveComShapelib(
            arquivo,
            {{"CIDADE", FTString, 40, 0}, {"ESTADO", FTString, 2, 0}, {"DDD", FTString, 3, 0}},
            {{"SAO PAULO", "SP", "11"}, {"SANTOS", "SP", "13"}, {"CAMPINAS", "SP", "19"}});
        boa = Bytes(arquivo);
        ASSERT_EQ(boa.size(), 129u + 3 * 46 + 1);
    }

    std::string Grava(const std::string& nome, const std::string& bytes) {
        const std::string arquivo = pasta.Arquivo(nome + ".dbf");
        std::ofstream(arquivo, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return arquivo;
    }

    PastaTemporaria pasta;
    std::string boa;
};

TEST_F(CabecalhoMentiroso, RecusadoComMotivoSemExcessos) {
    struct Caso {
        const char* nome;
        std::function<void(std::string&)> estraga;
        const char* motivo;
    };
    const char* kInvalida = "o arquivo não é uma tabela dBASE válida";
    const char* kListaLonga = "a lista de colunas passa do fim do cabeçalho";
    const Caso casos[] = {
        {"vazio", [](std::string& b) { b.clear(); }, kInvalida},
        {"cabecalho cortado", [](std::string& b) { b.resize(20); }, kInvalida},
        {"descritores cortados", [](std::string& b) { b.resize(90); },
         "o arquivo acaba antes do fim do cabeçalho"},
        {"registro de tamanho zero", [](std::string& b) { Poe16(b, kRegistro, 0); },
         "o cabeçalho dá aos registros o tamanho zero"},
        {"cabecalho de tamanho zero", [](std::string& b) { Poe16(b, kCabecalho, 0); },
         "o cabeçalho diz ter 0 bytes"},
        {"cabecalho so com a parte fixa", [](std::string& b) { Poe16(b, kCabecalho, 32); },
         "o cabeçalho diz ter 32 bytes"},
        // shapelib takes as many columns as the header length holds and reads the
        // records from where it says: here one column, or records shifted by a byte.
        {"cabecalho menor que os descritores", [](std::string& b) { Poe16(b, kCabecalho, 65); },
         kListaLonga},
        {"cabecalho sem lugar para o 0x0D", [](std::string& b) { Poe16(b, kCabecalho, 128); },
         kListaLonga},
        // shapelib does without the 0x0D when the header length gives the columns.
        {"sem o 0x0D", [](std::string& b) { b[kDescritor(3)] = 'X'; }, kListaLonga},
        {"cabecalho alem do arquivo", [](std::string& b) { Poe16(b, kCabecalho, 0xFFFF); },
         "o arquivo acaba antes do fim do cabeçalho"},
        {"registro menor que as colunas", [](std::string& b) { Poe16(b, kRegistro, 40); },
         "a coluna CIDADE passa do fim do registro"},
        {"coluna larga demais", [](std::string& b) { b[kDescritor(2) + 16] = '\xFF'; },
         "a coluna DDD passa do fim do registro"},
        {"coluna de texto de 64 KiB", [](std::string& b) { Poe16(b, kDescritor(1) + 16, 0xFFFF); },
         "a coluna ESTADO passa do fim do registro"},
        {"nome ilegivel",
         [](std::string& b) {
             b[kDescritor(2)] = '\x1B';
             b[kDescritor(2) + 16] = '\xFF';
         },
         "a coluna ?DD passa do fim do registro"},
        {"nome vazio",
         [](std::string& b) {
             b[kDescritor(2)] = '\0';
             b[kDescritor(2) + 16] = '\xFF';
         },
         "a coluna número 3 passa do fim do registro"},
        {"registros demais", [](std::string& b) { Poe32(b, kRegistros, 5); },
         "o registro 4 não pôde ser lido (o arquivo está truncado ou danificado)"},
        // shapelib drops the top bit of the count and would read 3 records.
        {"contagem com o bit alto", [](std::string& b) { Poe32(b, kRegistros, 0x80000003u); },
         "o registro 4 não pôde ser lido"},
        {"contagem enorme", [](std::string& b) { Poe32(b, kRegistros, 0xFFFFFFFFu); },
         "o registro 4 não pôde ser lido"},
        {"ultimo registro cortado", [](std::string& b) { b.resize(b.size() - 10); },
         "o registro 3 não pôde ser lido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::string bytes = boa;
        c.estraga(bytes);
        const auto inicio = std::chrono::steady_clock::now();
        const auto recusa = Recusa(Grava(c.nome, bytes));
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
        ASSERT_TRUE(recusa.has_value());
        EXPECT_THAT(*recusa, HasSubstr(c.motivo));
    }
}

// What a table may hold beyond dBASE III's layout, read as shapelib reads it.
TEST_F(CabecalhoMentiroso, VariantesAceitasComoAShapelib) {
    struct Caso {
        const char* nome;
        std::function<void(std::string&)> muda;
    };
    const Caso casos[] = {
        {"sem o 0x1A do fim", [](std::string& b) { b.pop_back(); }},
        {"lixo depois do fim", [](std::string& b) { b += "resto de outra gravação"; }},
        // Visual FoxPro keeps 263 bytes for a link to its database after the 0x0D.
        {"espaco entre cabecalho e registros",
         [](std::string& b) {
             b.insert(kDescritor(3) + 1, 263, '\0');
             Poe16(b, kCabecalho, 129 + 263);
         }},
        {"registros com folga no fim",
         [](std::string& b) {
             Poe16(b, kRegistro, 23);  // two records of 46 read as four of 23
             Poe32(b, kRegistros, 4);
             b[kDescritor(0) + 16] = 10;
         }},
        {"versao de outro dBASE", [](std::string& b) { b[0] = '\x8B'; }},
        {"nome em minusculas completado com brancos",
         [](std::string& b) { b.replace(kDescritor(2), 11, "ddd        "); }},
        {"nome com um branco antes dos NULs",
         [](std::string& b) { b.replace(kDescritor(2), 4, "ddd "); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::string bytes = boa;
        c.muda(bytes);
        ComparaComShapelib(Grava(c.nome, bytes));
    }
}

TEST(TabelaDbase, ArquivoQueNaoAbreDizOMotivo) {
    PastaTemporaria pasta;
    EXPECT_THAT(Recusa(pasta.Arquivo("nao-existe.dbf")).value_or(""),
                HasSubstr("não foi possível abrir o arquivo"));
}

}  // namespace
}  // namespace conversor
