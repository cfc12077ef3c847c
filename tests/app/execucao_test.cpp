// The conversion run's result: the field to correct after a refusal, and the counts
// the command line prints, against a real database and carrier sheets written as CSV.
#include "app/execucao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

#include "apoio/banco_teste.h"
#include "apoio/mensagens_gravadas.h"

namespace conversor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using Contagens = std::vector<std::pair<std::string, long long>>;

// Flattens each table's count into a (table, rows) pair, so gmock's ElementsAre and Pair can match
// the lists in order.
Contagens Pares(const std::vector<LinhasTabela>& linhas) {
    Contagens r;
    for (const LinhasTabela& l : linhas) r.emplace_back(l.tabela, l.linhas);
    return r;
}

// Each test starts with TRANSPT holding only carrier '0099' and CIDADES empty, so the counts of
// rows written and cities created are exact.
class ExecucaoConversaoTeste : public teste::BancoTeste {
protected:
    void SetUp() override {
        // CIDADES is emptied too, so every city in a sheet is new to the run and shows up in the
        // CIDADES count.
        for (const char* tabela : {"TRANSPT", "CIDADES"})
            Executa(std::string("DELETE FROM ") + tabela);
        // This prior row shows whether the run's purge of TRANSPT took effect: it is the one row
        // left after a refusal and is gone after a run.
        Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0099', 'Antiga')");
    }

    // Carriers in the carriers' layout: the code in column 27, the name in 20, the city
    // in 6, the state "MG" in 14.
    std::string Planilha(const std::vector<std::pair<const char*, const char*>>& linhas) {
        // Every call rewrites the same file in the temporary folder, so a sheet written in a later
        // loop pass replaces the earlier one.
        const std::string arquivo = pasta_.Arquivo("transportadoras.csv");
        std::ofstream saida(arquivo);
        for (const auto& [codigo, cidade] : linhas) {
            // 27 fields joined by 26 semicolons, with unlisted columns left empty. For example,
            // code "2" and city "Uberlandia" give column 6 "Uberlandia", 14 "MG", 20
            // "Transportadora 2" and 27 "2".
            for (int coluna = 1; coluna <= 27; ++coluna) {
                if (coluna > 1) saida << ';';
                if (coluna == 6) saida << cidade;
                if (coluna == 14) saida << "MG";
                if (coluna == 20) saida << "Transportadora " << codigo;
                if (coluna == 27) saida << codigo;
            }
            saida << '\n';
        }
        return arquivo;
    }

    // The command line's request: the whole first sheet.
    ResultadoConversao Converte(const std::string& arquivo, bool ensaiar = true) {
        // The workbook is opened on the shared excel_ object, which execucao_ reads through,
        // before the request names the file.
        excel_.AbreArquivo(arquivo);
        PedidoConversao pedido;
        pedido.arquivo = arquivo;
        pedido.aba = 1;
        // Reading to the sheet's end needs no last row number. The first refusal case below leaves
        // both unset and is refused on UltimaLinha.
        pedido.ateUltimaLinhaDaAba = true;
        pedido.tipo = TipoRegistro::Transportadoras;
        pedido.ensaiar = ensaiar;
        return execucao_.Converte(pedido);
    }

    teste::PastaTemporaria pasta_;
    intake::TDMCotrolaExcel excel_;
    intake::TTabelaTemp tabela_;
    intake::ProgressoMudo progresso_;
    teste::MensagensGravadas mensagens_;
    // Declared after every member it takes, so those are constructed before it.
    ExecucaoConversao execucao_{Banco(),    excel_,     tabela_,
                                progresso_, mensagens_, CONVERSOR_TABELA_CIDADES};
};

TEST_F(ExecucaoConversaoTeste, ConcluidaContaAsLinhasGravadasEAsReferenciasCriadas) {
    // Three rows with two distinct cities: 3 carriers are written, and Belo Horizonte repeats, so
    // 2 cities are created.
    const ResultadoConversao r =
        Converte(Planilha({{"1", "Belo Horizonte"}, {"2", "Uberlandia"}, {"3", "Belo Horizonte"}}));
    ASSERT_EQ(r.desfecho, DesfechoConversao::Concluida)
        << ::testing::PrintToString(mensagens_.Erros());
    EXPECT_EQ(r.campoACorrigir, CampoPedido::Nenhum);
    EXPECT_THAT(Pares(r.linhasGravadas), ElementsAre(Pair("TRANSPT", 3)));
    EXPECT_THAT(Pares(r.referenciasCriadas), ElementsAre(Pair("CIDADES", 2), Pair("UNIDADES", 0),
                                                         Pair("CLASFISC", 0), Pair("CADFABR", 0)));
    EXPECT_EQ(r.avisos, 0);
    // The counts leave no transaction behind.
    EXPECT_FALSE(Banco().DBTransaction().Ativa());
}

TEST_F(ExecucaoConversaoTeste, AvisosMostradosSaoContados) {
    // A city code that is no number: every new city is refused with a warning, shown
    // by a run without rehearsal, listed by the rehearsal that is the conversion.
    Executa("insert into CIDADES (CODCIDADE, CIDADE, ESTADO) values ('0A001', 'X', 'MG')");
    // In both modes the odd city code makes every new city a warning. Without rehearsal they are
    // shown and counted in avisos. With rehearsal they are gathered per kind in ensaio instead.
    for (const bool ensaiar : {false, true}) {
        SCOPED_TRACE(ensaiar ? "com ensaio" : "sem ensaio");
        // Drops the previous pass's messages, so avisos is compared with this pass's warnings
        // only.
        mensagens_.lista.clear();
        const ResultadoConversao r =
            Converte(Planilha({{"1", "Belo Horizonte"}, {"2", "Uberlandia"}}), ensaiar);
        ASSERT_EQ(r.desfecho, DesfechoConversao::Concluida)
            << ::testing::PrintToString(mensagens_.Erros());
        EXPECT_EQ(r.avisos, static_cast<int>(mensagens_.Avisos().size()));
        EXPECT_EQ(r.avisos > 0, !ensaiar);
        EXPECT_EQ(r.ensaio.avisosPorGenero.Total() > 0, ensaiar);
        // Every city is refused, so none is created in either mode.
        EXPECT_THAT(Pares(r.referenciasCriadas),
                    ElementsAre(Pair("CIDADES", 0), Pair("UNIDADES", 0), Pair("CLASFISC", 0),
                                Pair("CADFABR", 0)));
    }
}

TEST_F(ExecucaoConversaoTeste, FalhaContaOQueAsTabelasGuardamDepoisDeDesfeita) {
    // Without the rehearsal, which would have refused the sheet.
    const ResultadoConversao r = Converte(Planilha({{"1", ""}, {"1", ""}}), false);
    ASSERT_EQ(r.desfecho, DesfechoConversao::Falhou);
    ASSERT_THAT(mensagens_.Erros(), ::testing::SizeIs(1));
    // The purge was committed before the first row, the rows after it undone.
    EXPECT_THAT(Pares(r.linhasGravadas), ElementsAre(Pair("TRANSPT", 0)));
    // 0 rows shows that the purge of '0099' stayed committed while the rows after it were undone.
    EXPECT_EQ(ContaLinhas("TRANSPT"), 0);
}

TEST_F(ExecucaoConversaoTeste, RecusaOuErroDeLeituraNomeiaOCampoENaoConta) {
    const std::string arquivo = Planilha({{"1", ""}});
    excel_.AbreArquivo(arquivo);
    // The requests are built positionally: file, sheet, an optional last row, a bool, then the
    // kind.
    struct Caso {
        const char* nome;
        PedidoConversao pedido;
        DesfechoConversao desfecho;
        CampoPedido campo;
        int avisos;
    };
    const Caso casos[] = {
        {"sem a última linha",
         {arquivo, 1, std::nullopt, false, TipoRegistro::Transportadoras},
         DesfechoConversao::Recusada,
         CampoPedido::UltimaLinha,
         1},
        {"sem o arquivo",
         {"", 1, 1, false, TipoRegistro::Transportadoras},
         DesfechoConversao::Recusada,
         CampoPedido::Arquivo,
         1},
        {"sem a aba",
         {arquivo, 0, 1, false, TipoRegistro::Transportadoras},
         DesfechoConversao::Recusada,
         CampoPedido::Aba,
         1},
        {"aba que o arquivo não tem",
         {arquivo, 2, 1, false, TipoRegistro::Transportadoras},
         DesfechoConversao::ErroLeitura,
         CampoPedido::Nenhum,
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens_.Limpa();
        // Calls execucao_ directly, so each request keeps exactly the fields its case sets. The
        // workbook was opened once above.
        const ResultadoConversao r = execucao_.Converte(c.pedido);
        EXPECT_EQ(r.desfecho, c.desfecho);
        EXPECT_EQ(r.campoACorrigir, c.campo);
        // A refusal counts one warning, the message naming the field; a read error counts none.
        EXPECT_EQ(r.avisos, c.avisos);
        EXPECT_THAT(r.linhasGravadas, IsEmpty());
        EXPECT_THAT(r.referenciasCriadas, IsEmpty());
        // TRANSPT still holds only '0099', because neither a refusal nor a read error reaches the
        // purge.
        EXPECT_EQ(ContaLinhas("TRANSPT"), 1);
    }
}

}  // namespace
}  // namespace conversor::app
