// The workbooks the program writes (the rehearsal's report, any workbook through
// GravaPastaXlsx): valid whatever the locale the window runs under, and never left cut
// under the name asked for when the disk fills.
#include "app/gravacao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/mount.h>
#endif
#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "apoio/banco_teste.h"
#include "apoio/partes_zip.h"
#include "app/relatorio_ensaio.h"
#include "base/caminhos.h"

namespace conversor::app {
namespace {

using ::testing::HasSubstr;

// A number with a decimal comma in an XML attribute or value: width="8,7109375",
// <v>1,5</v>.
bool TemVirgulaDecimal(const std::string& xml) {
    static const std::regex virgula("(=\"|<v>)-?[0-9]+,[0-9]+");
    return std::regex_search(xml, virgula);
}

// The process's locale set from the environment as the window's toolkit sets it at
// start-up, pt_BR; back to C with the object.
class LocaleBrasileiro {
public:
#ifdef _WIN32
    LocaleBrasileiro() : ativo_(std::setlocale(LC_ALL, "Portuguese_Brazil.1252") != nullptr) {}
#else
    LocaleBrasileiro() : ativo_(std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr) {}
#endif
    ~LocaleBrasileiro() { std::setlocale(LC_ALL, "C"); }
    bool Ativo() const { return ativo_; }

private:
    bool ativo_;
};

ResultadoEnsaio EnsaioComUmaFalha() {
    ResultadoEnsaio ensaio;
    ensaio.feito = true;
    convert::Problema falha;
    falha.linha = 3;
    falha.coluna = 27;
    falha.letra = "AA";
    falha.texto = "2";
    falha.motivo = "Código repetido";
    ensaio.falhas.push_back(falha);
    ensaio.totalFalhas = 1;
    return ensaio;
}

TEST(GravacaoDePastas, NumerosNaConvencaoCSobLocaleBrasileiro) {
    const LocaleBrasileiro locale;
    if (!locale.Ativo()) GTEST_SKIP() << "locale pt_BR.UTF-8 ausente (scripts/setup.sh o gera)";
    char numero[16];
    std::snprintf(numero, sizeof numero, "%.1f", 1.5);
    ASSERT_STREQ(numero, "1,5");  // the C library does write commas here

    teste::PastaTemporaria pasta;
    const std::string relatorio = pasta.Arquivo("relatorio.xlsx");
    GravaRelatorioEnsaio(relatorio, EnsaioComUmaFalha());
    const std::string falhas = teste::LeParte(relatorio, "xl/worksheets/sheet1.xml");
    EXPECT_THAT(falhas, HasSubstr("width=\"8.7109375\""));
    EXPECT_THAT(falhas, HasSubstr("left=\"0.7\""));
    EXPECT_FALSE(TemVirgulaDecimal(falhas)) << falhas;

    // Any workbook, numbers in cells included.
    const std::string pastaXlsx = pasta.Arquivo("numeros.xlsx");
    GravaPastaXlsx(pastaXlsx, "A pasta", [](lxw_workbook* wb) {
        lxw_worksheet* aba = workbook_add_worksheet(wb, "Plan1");
        worksheet_set_column(aba, 0, 0, 12.25, nullptr);
        worksheet_write_number(aba, 0, 0, 1.5, nullptr);
        worksheet_set_margins(aba, 0.3, 0.3, 0.5, 0.5);
    });
    const std::string aba = teste::LeParte(pastaXlsx, "xl/worksheets/sheet1.xml");
    EXPECT_THAT(aba, HasSubstr("<v>1.5</v>"));
    EXPECT_FALSE(TemVirgulaDecimal(aba)) << aba;
    // The program's own locale is left as it was found.
    std::snprintf(numero, sizeof numero, "%.1f", 1.5);
    EXPECT_STREQ(numero, "1,5");
}

// A tmpfs mounted on a folder for the life of the object.
class DiscoPequeno {
public:
    explicit DiscoPequeno(const std::string& pasta) : pasta_(pasta) {
        std::filesystem::create_directories(pasta_);
#ifdef _WIN32
        erro_ = "sem tmpfs no Windows";
#else
        montado_ = mount("tmpfs", pasta_.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!montado_) erro_ = std::strerror(errno);
#endif
    }
    ~DiscoPequeno() {
#ifndef _WIN32
        if (montado_) umount2(pasta_.c_str(), MNT_DETACH);
#endif
    }
    bool Montado() const { return montado_; }
    const std::string& Erro() const { return erro_; }
    // Takes every free byte left.
    void Enche() const {
        std::FILE* f = std::fopen((pasta_ + "/enchimento").c_str(), "wb");
        const std::string bloco(4096, 'x');
        while (f && std::fwrite(bloco.data(), 1, bloco.size(), f) == bloco.size() &&
               std::fflush(f) == 0) {
        }
        if (f) std::fclose(f);
    }

private:
    std::string pasta_;
    bool montado_ = false;
    std::string erro_;
};

std::string LeArquivo(const std::string& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

// A report saved again takes the earlier one's place whole, in a folder whose name is
// beyond ASCII (Windows replaces a file by name only when asked to).
TEST(GravacaoDePastas, RegravadoSubstituiOAnterior) {
    teste::PastaTemporaria pasta;
    const std::u8string subpasta = u8"relatórios ção";
    const std::filesystem::path dentro =
        CaminhoDeUtf8(pasta.Caminho()) / std::filesystem::path(subpasta);
    std::filesystem::create_directories(dentro);
    const std::string relatorio = Utf8DeCaminho(dentro / "relatorio.xlsx");
    std::ofstream(dentro / "relatorio.xlsx") << "relatório anterior";
    GravaRelatorioEnsaio(relatorio, EnsaioComUmaFalha());
    GravaRelatorioEnsaio(relatorio, EnsaioComUmaFalha());
    EXPECT_THAT(teste::LeParte(relatorio, "xl/worksheets/sheet1.xml"), HasSubstr("<sheetData>"));
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(dentro))
        nomes.push_back(Utf8DeCaminho(e.path().filename()));
    EXPECT_THAT(nomes, ::testing::ElementsAre("relatorio.xlsx"));
}

// A report saved again over an earlier one on a disk that fills: the earlier report
// stays whole, nothing cut takes its name, and no leftover is left in the folder.
TEST(GravacaoDePastas, DiscoCheioDeixaOArquivoAnteriorInteiro) {
    teste::PastaTemporaria pasta;
    const DiscoPequeno disco(pasta.Arquivo("disco"));
    if (!disco.Montado()) GTEST_SKIP() << "não foi possível montar um tmpfs: " << disco.Erro();
    const std::string relatorio = pasta.Arquivo("disco/relatorio.xlsx");
    std::ofstream(relatorio) << "relatório anterior";
    const std::string novo = pasta.Arquivo("disco/novo.xlsx");
    disco.Enche();

    for (const std::string& arquivo : {relatorio, novo}) {
        SCOPED_TRACE(arquivo);
        try {
            GravaRelatorioEnsaio(arquivo, EnsaioComUmaFalha());
            ADD_FAILURE() << "gravado num disco cheio";
        } catch (const ErroGravacao& e) {
            EXPECT_THAT(e.what(), HasSubstr("não pode ser gravado: não há espaço livre no disco."));
        }
    }
    EXPECT_EQ(LeArquivo(relatorio), "relatório anterior");
    EXPECT_FALSE(std::filesystem::exists(novo));
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(pasta.Arquivo("disco")))
        nomes.push_back(e.path().filename().string());
    EXPECT_THAT(nomes, ::testing::UnorderedElementsAre("relatorio.xlsx", "enchimento"));
}

}  // namespace
}  // namespace conversor::app
