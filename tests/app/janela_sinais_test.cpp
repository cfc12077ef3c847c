// The window ended by the system (SIGTERM), by Ctrl+C on the terminal that started it,
// or killed, after a database was opened: what it had not committed is undone, idle, in
// the middle of a conversion or at the question before its commit. The window runs in a process of
// its own (janela_filha); every wait has a deadline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

#include "apoio/banco_teste.h"
#include "apoio/processo.h"
#include "db/conexao.h"
#include "db/consulta.h"
#include "db/esquema.h"

namespace conversor::app {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

class JanelaSinais : public ::testing::Test {
protected:
    // Each statement committed; the connection closes at the end, so that the window
    // can open the file.
    static void Executa(const std::string& banco, const std::string& sql) {
        db::Conexao conexao;
        conexao.DefineNomeBanco(banco);
        conexao.Conecta();
        db::Consulta q(conexao);
        q.DefineSql(sql);
        q.Executa();
        conexao.DBTransaction().Confirma();
    }
    static std::vector<std::string> Nomes(const std::string& banco) {
        db::Conexao conexao;
        conexao.DefineNomeBanco(banco);
        conexao.Conecta();
        db::Consulta q(conexao);
        q.DefineSql("select NOME from TRANSPT order by CODTRANSPT");
        q.Abre();
        std::vector<std::string> nomes;
        for (; !q.Eof(); q.Proximo()) nomes.push_back(q.CampoTexto("NOME"));
        return nomes;
    }
    // Every row of every table; the generators a rolled-back run advanced left out.
    static std::string Retrato(const std::string& banco) {
        db::Conexao conexao;
        conexao.DefineNomeBanco(banco);
        conexao.Conecta();
        return teste::RetratoDoBanco(conexao, false);
    }
    // `gfix -v -full`: no error; without `avisos`, not even the orphan pages a killed
    // process leaves.
    static void ValidaSemErros(const std::string& banco, bool semAvisos) {
        if (!teste::ProgramaExiste("gfix")) return;
        const teste::Resultado r = teste::Roda({"gfix", "-v", "-full", "-user", db::kUsuarioSysdba,
                                                "-password", db::kSenhaSysdba, banco});
        EXPECT_EQ(r.status, 0) << r.saida;
        // After a kill, the summary of validation errors lists page warnings only.
        EXPECT_FALSE(std::regex_search(r.saida, std::regex("Number of [^\n]* errors"))) << r.saida;
        if (semAvisos) {
            EXPECT_THAT(r.saida, Not(HasSubstr("warnings"))) << r.saida;
        }
    }
    // Carriers in their layout: the code in column 27, the name in 20, the state in 14.
    std::string Planilha(int linhas) {
        const std::string arquivo = pasta_.Arquivo("transportadoras.csv");
        std::ofstream saida(arquivo);
        for (int i = 1; i <= linhas; ++i) {
            for (int coluna = 1; coluna <= 27; ++coluna) {
                if (coluna > 1) saida << ';';
                if (coluna == 14) saida << "MG";
                if (coluna == 20) saida << "Transportadora " << i;
                if (coluna == 27) saida << i;
            }
            saida << '\n';
        }
        return arquivo;
    }

    teste::PastaTemporaria pasta_;
};

// Idle, with a write of its own left uncommitted: the program ends and undoes it.
TEST_F(JanelaSinais, OciosaEncerraEDesfazOQueNaoFoiConfirmado) {
    const std::string banco = pasta_.Arquivo("vantora.fdb");
    db::CriaBancoVantora(banco);
    Executa(banco, "insert into TRANSPT (CODTRANSPT, NOME) values ('0998', 'Antiga')");
    teste::Processo janela({JANELA_FILHA, banco, Planilha(1), "ocioso"});
    ASSERT_TRUE(janela.Espera(std::regex("pronto\n"), 120s)) << janela.Saida();
    janela.Sinal(SIGTERM);
    EXPECT_EQ(janela.Termina(60s), 128 + SIGTERM) << janela.Saida();
    EXPECT_THAT(janela.Saida(), Not(HasSubstr("mensagem:"))) << "a message box was shown";
    EXPECT_THAT(Nomes(banco), ::testing::ElementsAre("Antiga"));
    ValidaSemErros(banco, true);
}

// A conversion is one transaction until "Gravar" is answered: the window ended while
// the rows are converted, or while the question is open, leaves every table as it was.
TEST_F(JanelaSinais, ConversaoInterrompidaDeixaOBancoComoEstava) {
    // A database that already holds 20,000 products.
    const std::string base = pasta_.Arquivo("base.fdb");
    db::CriaBancoVantora(base);
    const std::string antigos = pasta_.Arquivo("antigos.csv");
    teste::EscreveProdutos(antigos, 20000);
    const teste::Resultado convertido =
        teste::Roda({CONVERSOR_EXECUTAVEL, "converter", "--banco", base, "--planilha", antigos,
                     "--tipo", "produtos", "--sem-ensaio"},
                    300s);
    ASSERT_EQ(convertido.status, 0) << convertido.saida;
    const std::string antes = Retrato(base);
    const std::string planilha = pasta_.Arquivo("produtos.csv");
    teste::EscreveProdutos(planilha, 100000);

    struct Caso {
        const char* modo;
        int sinal;
    };
    const Caso casos[] = {{"convertendo", SIGTERM},
                          {"convertendo", SIGKILL},
                          {"confirmando", SIGINT},
                          {"confirmando", SIGKILL}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " " + strsignal(c.sinal));
        const std::string banco = pasta_.Arquivo("caso" + std::to_string(++n) + ".fdb");
        std::filesystem::copy_file(base, banco);
        teste::Processo janela({JANELA_FILHA, banco, planilha, c.modo, "rbtProdutos"});
        ASSERT_TRUE(janela.Espera(std::regex(std::string(c.modo) + "\n"), 300s)) << janela.Saida();
        janela.Sinal(c.sinal);
        EXPECT_EQ(janela.Termina(60s), 128 + c.sinal) << janela.Saida();
        EXPECT_THAT(janela.Saida(), Not(HasSubstr("mensagem:"))) << "a message box was shown";
        EXPECT_EQ(Retrato(banco), antes);
        // A killed process leaves orphan pages, which are no error.
        ValidaSemErros(banco, c.sinal != SIGKILL);
    }
}

}  // namespace
}  // namespace conversor::app
