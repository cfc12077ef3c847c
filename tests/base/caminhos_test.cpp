// File names as the program meets them on Linux and on Windows: separators, drives and
// shares, names beyond ASCII, the program's own folder, Firebird's client.
#include "base/caminhos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apoio/pasta_temporaria.h"
#include "base/regional.h"
#include "db/conexao.h"
#include "db/erro.h"
#include "db/firebird_api.h"
#include "intake/leitores.h"

namespace conversor {
namespace {

using ::testing::HasSubstr;

std::string Utf8(const char8_t* texto) { return reinterpret_cast<const char*>(texto); }

// A CSV's sheet is named after the file: under wine "pastas\vendedores-tab.csv" once came
// out as the sheet "pastas\vendedores-tab".
TEST(Caminhos, NomeDoArquivoAposOSeparadorDoSistema) {
    struct Caso {
        const char* caminho;
        bool windows;
        const char* nome;
    };
    const Caso casos[] = {
        {"pastas/vendedores-tab.csv", false, "vendedores-tab.csv"},
        {"pastas\\vendedores-tab.csv", false, "pastas\\vendedores-tab.csv"},
        {"pastas\\vendedores-tab.csv", true, "vendedores-tab.csv"},
        {"C:\\dados/pastas\\clientes.xlsx", true, "clientes.xlsx"},
        {"C:/dados\\pastas/clientes.xlsx", true, "clientes.xlsx"},
        {"clientes.csv", true, "clientes.csv"},
        {"pasta\\", true, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeDoArquivo(c.caminho, c.windows), c.nome) << c.caminho << " " << c.windows;
}

TEST(Caminhos, AbaDoCsvSemAPasta) {
    const std::string caminho =
        kCaminhosWindows ? "pastas\\vendedores-tab.csv" : "pastas/vendedores-tab.csv";
    EXPECT_EQ(intake::NomeSemExtensao(caminho), "vendedores-tab");
    // A dot in a folder's name is no extension.
    const std::string pasta = kCaminhosWindows ? "dados.2024\\vendas" : "dados.2024/vendas";
    EXPECT_EQ(intake::NomeSemExtensao(pasta), "vendas");
}

// "C:\..." is a file of this computer, not the database "..." on a server named C.
TEST(Caminhos, UnidadeECompartilhamentoDoWindows) {
    struct Caso {
        const char* nome;
        bool local;
    };
    const Caso casos[] = {
        {"C:\\dados\\VANTORA.FDB", true},
        {"c:/dados/vantora.fdb", true},
        {"D:vantora.fdb", true},
        {"\\\\servidor\\dados\\VANTORA.FDB", true},
        {"//servidor/dados/VANTORA.FDB", true},
        {"servidor:C:\\dados\\VANTORA.FDB", false},
        {"servidor/3050:/dados/vantora.fdb", false},
        {"localhost:/dados/vantora.fdb", false},
        {"/dados/vantora.fdb", false},
        {"\\", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(UnidadeOuCompartilhamento(c.nome), c.local) << c.nome;
}

TEST(Caminhos, BancoNumaUnidadeEArquivoDestaMaquina) {
    for (const char* nome : {"C:\\dados\\VANTORA.FDB", "c:/dados/vantora.fdb"}) {
        // On Linux the same text names the server "C", which this computer is not.
        EXPECT_EQ(db::ArquivoDoBancoNestaMaquina(nome), kCaminhosWindows ? nome : "") << nome;
    }
    EXPECT_EQ(db::ArquivoDoBancoNestaMaquina("localhost:/dados/vantora.fdb"), "/dados/vantora.fdb");
    EXPECT_EQ(db::ArquivoDoBancoNestaMaquina("outro-servidor:/dados/vantora.fdb"), "");
}

// The city table lies beside the program, wherever it was installed.
TEST(Caminhos, PastaDoProgramaEADoExecutavel) {
    const std::string pasta = PastaDoPrograma();
    ASSERT_FALSE(pasta.empty());
    const std::filesystem::path caminho = CaminhoDeUtf8(pasta);
    EXPECT_TRUE(caminho.is_absolute()) << pasta;
    EXPECT_TRUE(
        std::filesystem::exists(caminho / (kCaminhosWindows ? "teste_base.exe" : "teste_base")))
        << pasta;
}

// Names beyond ASCII reach std::filesystem and the C library alike as the same file:
// built from the UTF-8 bytes, std::filesystem on Windows took them for the ANSI code
// page; the C library reads them as UTF-8 only in a process whose code page is UTF-8
// (the manifest).
TEST(Caminhos, NomesAcentuadosEmUtf8) {
    // Kept out of the assertions, which spell their arguments in Windows-1252.
    const std::u8string nomeU8 = u8"Ação – São João € 中文.csv";
    const std::string nome(nomeU8.begin(), nomeU8.end());
    const std::string semExtensao = Utf8ParaCp1252(nome.substr(0, nome.size() - 4));
    EXPECT_EQ(Utf8DeCaminho(CaminhoDeUtf8(nome)), nome);
    // Debian's GoogleTest cannot print a u8string: compared as a whole.
    EXPECT_TRUE(CaminhoDeUtf8(nome).filename().u8string() == nomeU8);

    const std::string pasta = teste::CriaPastaTemporaria(Utf8(u8"caminhos-ção"));
    const std::string arquivo = Utf8DeCaminho(CaminhoDeUtf8(pasta) / CaminhoDeUtf8(nome));
    std::ofstream(CaminhoDeUtf8(arquivo), std::ios::binary) << "Código;Nome\n1;José\n";
    ASSERT_TRUE(std::filesystem::exists(CaminhoDeUtf8(arquivo)));
    std::FILE* f = std::fopen(arquivo.c_str(), "rb");
    EXPECT_NE(f, nullptr) << "fopen não achou " << arquivo;
    if (f) std::fclose(f);
    // The sheet of the CSV takes the file's name, in the program's Windows-1252.
    EXPECT_EQ(intake::NomeSemExtensao(arquivo), semExtensao);
    std::error_code erro;
    std::filesystem::remove_all(CaminhoDeUtf8(pasta), erro);
}

#ifdef _WIN32
// Without fbclient.dll beside the program or installed, the first use of the database
// says what to install, in Portuguese, instead of the program failing to start.
TEST(ClienteFirebird, AusenteDizOQueInstalar) {
    try {
        db::fb::InterfaceMestra();
        GTEST_SKIP() << "há um fbclient.dll neste sistema";
    } catch (const db::ErroBanco& e) {
        const std::string mensagem = MensagemParaUtf8(e.what());
        EXPECT_THAT(mensagem, HasSubstr("fbclient.dll"));
        EXPECT_THAT(mensagem, HasSubstr(Utf8(u8"não foi encontrado")));
        EXPECT_THAT(mensagem, HasSubstr("64 bits"));
        EXPECT_TRUE(e.Grave());
    }
}
#endif

}  // namespace
}  // namespace conversor
