// The rehearsal before a run: against a database holding earlier rows, a sheet that
// would stop the run leaves every table as it was (the generators as the rehearsal
// advanced them, never behind) and lists all its bad rows at once; a sheet without them
// converts exactly as a run without the rehearsal does, but for the generators' numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "apoio/banco_teste.h"
#include "apoio/mensagens_gravadas.h"
#include "app/execucao.h"
#include "app/relatorio_ensaio.h"
#include "convert/conferencia.h"
#include "db/consulta.h"

namespace conversor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using Linha = std::map<int, std::string>;

// The cells of a product that converts.
Linha Produto(const std::string& descricao) {
    return {{3, "Setor A"}, {5, "True"},     {15, "84713012"}, {55, "TRAMONTINA"},
            {64, "12,5"},   {66, descricao}, {96, "2,5"},      {102, "39,9"},
            {111, "10"},    {129, "60"},     {130, "cx"},      {132, "x"}};
}

// Takes the row by value, so the caller's row is left as it was; sets or replaces one cell and
// returns the copy. Calls nest, as in Com(Com(Produto("A"), 130, "pc"), 102, "12abc"), to change
// several cells of one row.
Linha Com(Linha linha, int coluna, const std::string& texto) {
    linha[coluna] = texto;
    return linha;
}

// Where a row failed: its sheet row and column (0 when the database refused it).
using Onde = std::pair<long long, int>;

// One sheet the rehearsal must refuse. `colunas` is how many fields Planilha writes on every line.
// `falhas` lists the expected (sheet row, column) of each failure in sheet order, with column 0
// for a row the database refused. `trecho` is checked only against the first failure's reason;
// cases with no reason to check leave it at its default.
struct Caso {
    const char* nome;
    TipoRegistro tipo;
    int colunas;
    std::vector<Linha> linhas;
    std::vector<Onde> falhas;
    // The same sheet with its bad rows mended; empty when the case has none to mend.
    std::vector<Linha> corrigidas;
    const char* trecho = "";  // in the first failure's reason
};

// Builds eight cases over the five kinds. Each puts good rows around bad ones, so the expected
// list shows that the rehearsal goes on past a failure and reports every bad row. For example, the
// first case fails at rows 2 and 4 and still converts rows 1, 3 and 5. The mended versions replace
// a repeated code with a new one ("4", "3") or a bad cell with a good one.
std::vector<Caso> Casos() {
    // Each client with a date of its own: the client record keeps the date of the row
    // before for a row without one.
    const Linha cliente{
        {18, "1"}, {108, "Ana"}, {15, "Belo Horizonte"}, {51, "MG"}, {30, "01/01/2020"}};
    // Only column 18 changes, so every client made here shares name, city, state and date.
    const auto Cliente = [&](const char* codigo) { return Com(cliente, 18, codigo); };
    // The name embeds the code, so rows with different codes also differ in name.
    const auto Fornecedor = [](const char* codigo) {
        return Linha{{30, codigo}, {38, std::string("Fornecedor ") + codigo}, {28, "MG"}};
    };
    const auto Vendedor = [](const char* codigo) {
        return Linha{{57, codigo}, {40, std::string("Vendedor ") + codigo}, {12, "5"}};
    };
    const auto Transportadora = [](const char* codigo) {
        return Linha{{27, codigo}, {20, std::string("Transportadora ") + codigo}, {14, "MG"}};
    };
    return {
        {"produtos com células ruins em duas linhas do meio",
         TipoRegistro::Produtos,
         132,
         {Produto("A"), Com(Produto("B"), 102, "12abc"), Produto("C"), Com(Produto("D"), 64, "x"),
          Produto("E")},
         {{2, 102}, {4, 64}},
         {Produto("A"), Produto("B"), Produto("C"), Produto("D"), Produto("E")},
         "'12abc' não é um valor numérico válido"},
        {"produtos com linha de títulos",
         TipoRegistro::Produtos,
         132,
         {{{64, "Lucro"}, {66, "Descrição"}, {102, "Preço"}, {132, "Unidade"}}, Produto("A")},
         {{1, 64}},
         {},
         "'Lucro' não é um valor numérico válido"},
        {"produtos numa aba estreita demais",
         TipoRegistro::Produtos,
         27,
         {{{3, "a"}}, {{3, "b"}}},
         {{0, 0}},
         {},
         "A planilha de produtos deve ir até a coluna EB (132)"},
        {"clientes com código repetido",
         TipoRegistro::Clientes,
         130,
         {Cliente("1"), Cliente("2"), Cliente("1"), Cliente("3")},
         {{3, 0}},
         {Cliente("1"), Cliente("2"), Cliente("4"), Cliente("3")}},
        {"clientes com data que não é data",
         TipoRegistro::Clientes,
         130,
         {Cliente("1"), Com(Cliente("2"), 30, "ontem"), Cliente("3")},
         {{2, 0}},
         {Cliente("1"), Com(Cliente("2"), 30, "01/02/2020"), Cliente("3")}},
        {"fornecedores com código repetido",
         TipoRegistro::Fornecedores,
         48,
         {Fornecedor("1"), Fornecedor("1"), Fornecedor("2")},
         {{2, 0}},
         {Fornecedor("1"), Fornecedor("3"), Fornecedor("2")}},
        {"vendedores com comissão que não é número",
         TipoRegistro::Vendedores,
         57,
         {Vendedor("1"), Com(Vendedor("2"), 12, "cinco"), Vendedor("3")},
         {{2, 12}},
         {Vendedor("1"), Vendedor("2"), Vendedor("3")},
         "'cinco' não é um valor numérico válido"},
        {"transportadoras com código repetido",
         TipoRegistro::Transportadoras,
         27,
         {Transportadora("1"), Transportadora("2"), Transportadora("2")},
         {{3, 0}},
         {Transportadora("1"), Transportadora("2"), Transportadora("3")}},
    };
}

// The fixture adds to teste::BancoTeste a reset of the conversion tables, a CSV writer and a
// one-call run. Tests that loop over cases call SetUp again themselves, so that every case starts
// from the same seeded rows.
class EnsaioTeste : public teste::BancoTeste {
protected:
    // Empties the thirteen tables the conversions touch, then seeds one earlier row in most of
    // them. CLASFISC is emptied but not seeded. The rehearsal tests compare snapshots taken with
    // these rows present, so a rehearsal that deleted or changed them would be caught.
    void SetUp() override {
        for (const char* tabela :
             {"PRODUTO", "PRODUTODETALHE", "COMPPROD", "MVGERAL", "UNIDADES", "CLASFISC", "CADFABR",
              "CLIENTE", "COMPCLIE", "FORNECE", "VENDEND", "TRANSPT", "CIDADES"})
            Executa(std::string("delete from ") + tabela);
        // What earlier conversions left behind.
        Executa("insert into PRODUTO (CODPROD, DESCRICAO) values ('000099', 'Antigo')");
        // The seeded product 000099 also has rows in its side tables. When the run replaces
        // PRODUTO, these rows are what it must remove or, under the rehearsal, leave untouched.
        Executa("insert into PRODUTODETALHE (CODPROD) values ('000099')");
        Executa("insert into COMPPROD (CODPROD) values ('000099')");
        Executa("insert into MVGERAL (CODPROD, QUANTIDADE) values ('000099', 5)");
        // Stored in uppercase. The products' "cx" unit matches it, so only other units, such as
        // "pc" (reported as 'PC'), are announced as new.
        Executa("insert into UNIDADES (UNIDADE) values ('CX')");
        // Matches column 55 of Produto, so only a different maker, such as "TIGRE", is reported as
        // a new CADFABR entry.
        Executa("insert into CADFABR (CODFABRIC, DESCRICAO) values ('00003', 'TRAMONTINA')");
        // This is the city the "Uberava" warning names as the similar existing one.
        Executa(
            "insert into CIDADES (CODCIDADE, CIDADE, ESTADO) values ('00001', 'Uberaba', 'MG')");
        Executa("insert into CLIENTE (CODCLIENTE, NOME) values ('00000099', 'Antigo')");
        Executa("insert into COMPCLIE (CODCLIENTE) values ('00000099')");
        Executa("insert into FORNECE (CODFORNEC, NOME) values ('000099', 'Antigo')");
        Executa("insert into VENDEND (CODVENDEDOR, NOME) values ('0099', 'Antigo')");
        Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0099', 'Antiga')");
    }

    // Writes a semicolon-separated file with one line per Linha and exactly `colunas` fields on
    // each line. A column missing from the map becomes an empty field, so an empty Linha is a line
    // of `colunas - 1` semicolons. For example, colunas 3 and {{2, "b"}} give ";b;". The counter
    // gives every call a new file name, so a test's earlier sheets stay on disk unchanged.
    std::string Planilha(int colunas, const std::vector<Linha>& linhas) {
        const std::string arquivo =
            pasta_.Arquivo("planilha" + std::to_string(++planilhas_) + ".csv");
        std::ofstream saida(arquivo);
        for (const Linha& linha : linhas) {
            for (int coluna = 1; coluna <= colunas; ++coluna) {
                // The separator goes before every column except the first: n columns give n-1
                // separators and no trailing one.
                if (coluna > 1) saida << ';';
                if (const auto it = linha.find(coluna); it != linha.end()) saida << it->second;
            }
            saida << '\n';
        }
        return arquivo;
    }

    // Runs one request through a new ExecucaoConversao on the given connection. soConferir selects
    // Confere, which these tests expect to end as Conferida or Reprovada; otherwise Converte runs,
    // ending as Concluida, Falhou or Reprovada. Messages go to the shared mensagens_, which is why
    // tests clear it between runs. The tab comes from aba_.
    ResultadoConversao Roda(db::Conexao& banco, TipoRegistro tipo, const std::string& arquivo,
                            bool ensaiar, bool soConferir = false,
                            std::optional<long long> ultimaLinha = std::nullopt,
                            long long primeiraLinha = 1) {
        // These are built anew on each call, so nothing carries over between runs except the
        // database and mensagens_.
        intake::TDMCotrolaExcel excel;
        intake::TTabelaTemp tabela;
        intake::ProgressoMudo progresso;
        excel.AbreArquivo(arquivo);
        ExecucaoConversao execucao(banco, excel, tabela, progresso, mensagens_,
                                   CONVERSOR_TABELA_CIDADES);
        PedidoConversao pedido;
        pedido.arquivo = arquivo;
        pedido.aba = aba_;
        // Only an absent ultimaLinha means "to the end of the tab". An engaged 0 is a real last
        // row of 0, which the "última linha 0" case depends on.
        pedido.ateUltimaLinhaDaAba = !ultimaLinha;
        pedido.ultimaLinha = ultimaLinha;
        pedido.tipo = tipo;
        pedido.ensaiar = ensaiar;
        pedido.primeiraLinha = primeiraLinha;
        return soConferir ? execucao.Confere(pedido) : execucao.Converte(pedido);
    }

    // The temporary folder holds the sheets and database copies. mensagens_ records what the run
    // would show the user. planilhas_ numbers the sheet files. aba_ is the 1-based tab the next
    // Roda reads.
    teste::PastaTemporaria pasta_;
    teste::MensagensGravadas mensagens_;
    int planilhas_ = 0;
    int aba_ = 1;
};

// Every generator of `antes` is still there, at its value or beyond it.
void GeradoresNaoVoltaram(const std::map<std::string, long long>& antes,
                          const std::map<std::string, long long>& depois) {
    // Asserts each generator present before still exists and is at or beyond its earlier value.
    // Generators that appear only in `depois` are not checked. A failed ASSERT returns from this
    // helper, so a missing generator ends the loop there.
    for (const auto& [gerador, valor] : antes) {
        SCOPED_TRACE(gerador);
        ASSERT_TRUE(depois.count(gerador));
        EXPECT_GE(depois.at(gerador), valor);
    }
}

// Reduces problems to (row, column), so expectations compare positions without depending on the
// reason texts.
std::vector<Onde> Lugares(const std::vector<convert::Problema>& problemas) {
    std::vector<Onde> r;
    for (const convert::Problema& p : problemas) r.emplace_back(p.linha, p.coluna);
    return r;
}

// For each refused case, a real run with the rehearsal (Converte, ensaiar true) must stop as
// Reprovada. It must list every failure in order, show no message, close its transaction, leave
// rehearsal mode, and leave every table as the snapshot had it.
TEST_F(EnsaioTeste, PlanilhaQueParariaAConversaoNaoMudaNadaEListaTodasAsLinhas) {
    for (const Caso& c : Casos()) {
        SCOPED_TRACE(c.nome);
        // Resets the tables, so a case cannot see rows left by the case before it.
        SetUp();
        // Cleared here because mensagens_ outlives each case and the IsEmpty check below would
        // otherwise see older messages.
        mensagens_.Limpa();
        const std::string antes = teste::RetratoDoBanco(Banco(), false);
        const auto geradoresAntes = teste::ValoresDosGeradores(Banco());
        const ResultadoConversao r = Roda(Banco(), c.tipo, Planilha(c.colunas, c.linhas), true);
        EXPECT_EQ(r.desfecho, DesfechoConversao::Reprovada);
        EXPECT_TRUE(r.ensaio.feito);
        EXPECT_THAT(Lugares(r.ensaio.falhas), ElementsAreArray(c.falhas));
        // Guarded so that an empty list shows up as a failed list comparison instead of reading a
        // missing element.
        if (!r.ensaio.falhas.empty()) {
            EXPECT_THAT(r.ensaio.falhas[0].motivo, HasSubstr(c.trecho));
        }
        // Nothing popped up: the list is the caller's to show.
        EXPECT_THAT(mensagens_.lista, IsEmpty());
        // After a refused rehearsal, the connection must have no open transaction and must no
        // longer be in rehearsal mode. Otherwise the next statement on it would run inside the
        // rehearsal.
        EXPECT_FALSE(Banco().DBTransaction().Ativa());
        EXPECT_FALSE(Banco().Ensaio());
        EXPECT_EQ(teste::RetratoDoBanco(Banco(), false), antes);
        // Generators are checked with "not behind" instead of equality, because the rehearsal may
        // have advanced them.
        GeradoresNaoVoltaram(geradoresAntes, teste::ValoresDosGeradores(Banco()));
    }
}

// A check without rehearsal still fills r.ensaio. The single failure keeps the sheet row (2), the
// column number and its letter (102 is "CX"), the cell's text as typed, and the reason quoting
// that text.
TEST_F(EnsaioTeste, FalhaDeCelulaNomeiaColunaLetraETexto) {
    const ResultadoConversao r =
        Roda(Banco(), TipoRegistro::Produtos,
             Planilha(132, {Produto("A"), Com(Produto("B"), 102, "12abc")}), false, true);
    ASSERT_EQ(r.desfecho, DesfechoConversao::Reprovada);
    ASSERT_EQ(r.ensaio.falhas.size(), 1u);
    const convert::Problema& p = r.ensaio.falhas[0];
    EXPECT_EQ(p.linha, 2);
    EXPECT_EQ(p.coluna, 102);
    EXPECT_EQ(p.letra, "CX");
    EXPECT_EQ(p.texto, "12abc");
    EXPECT_EQ(p.motivo, "'12abc' não é um valor numérico válido");
}

// The same sheet with its bad rows mended, on two copies of the same database: the
// run after its rehearsal writes exactly what the run without one writes; only the
// numbers its generators gave (MVGERAL's) start where the rehearsal left them.
TEST_F(EnsaioTeste, PlanilhaCorrigidaGravaOMesmoQueSemEnsaio) {
    // For each case with mended rows, the same sheet converts on two copies of one database file,
    // first without and then with the rehearsal. The two resulting snapshots must match.
    for (const Caso& c : Casos()) {
        if (c.corrigidas.empty()) continue;
        SCOPED_TRACE(c.nome);
        SetUp();
        // The fixture's connection is closed while its database file is copied, and reopened at
        // the end of the iteration.
        Banco().Desconecta();
        // Written once, so both runs read the identical file.
        const std::string arquivo = Planilha(c.colunas, c.corrigidas);
        std::string retratos[2];
        std::map<std::string, long long> geradores[2];
        // 0 is the plain run and 1 the run after the rehearsal; the index also picks the copy's
        // file name and the slot of its results.
        for (int ensaiar = 0; ensaiar < 2; ++ensaiar) {
            const std::string copia = pasta_.Arquivo("copia" + std::to_string(ensaiar) + ".fdb");
            // Every case reuses the names copia0.fdb and copia1.fdb, so the copy must overwrite
            // the file from the case before.
            std::filesystem::copy_file(ArquivoBanco(), copia,
                                       std::filesystem::copy_options::overwrite_existing);
            // A separate connection per copy, so each run touches only its own file. It is
            // destroyed at the end of the iteration.
            db::Conexao banco;
            banco.DefineNomeBanco(copia);
            banco.Conecta();
            const ResultadoConversao r = Roda(banco, c.tipo, arquivo, ensaiar == 1);
            EXPECT_EQ(r.desfecho, DesfechoConversao::Concluida)
                << ::testing::PrintToString(mensagens_.Erros());
            EXPECT_EQ(r.ensaio.feito, ensaiar == 1);
            EXPECT_THAT(r.ensaio.falhas, IsEmpty());
            if (ensaiar == 1) {
                // The rehearsal's counts are what the run then wrote.
                EXPECT_EQ(r.ensaio.linhasGravadas.size(), r.linhasGravadas.size());
                for (size_t i = 0;
                     i < r.linhasGravadas.size() && i < r.ensaio.linhasGravadas.size(); ++i)
                    EXPECT_EQ(r.ensaio.linhasGravadas[i].linhas, r.linhasGravadas[i].linhas);
            }
            retratos[ensaiar] = teste::RetratoDoBanco(banco, false);
            geradores[ensaiar] = teste::ValoresDosGeradores(banco);
        }
        EXPECT_EQ(retratos[1], retratos[0]);
        // Makes sure the generator comparison below has something to compare.
        ASSERT_FALSE(geradores[0].empty());
        GeradoresNaoVoltaram(geradores[0], geradores[1]);
        // Reconnects the fixture's connection for the next case's SetUp and for later tests.
        Banco().Conecta();
    }
}

// Each case checks a sheet without converting it. It expects Conferida, or Reprovada when the row
// also fails, and then looks among the warnings for one with the given position, kind and reason
// text.
TEST_F(EnsaioTeste, AvisosNaoParamAConversao) {
    // Here column 5 takes an optional CNPJ, which the CNPJ cases below fill.
    const auto Transportadora = [](const char* codigo, const std::string& nome,
                                   const char* cnpj = "") {
        return Linha{{27, codigo}, {20, nome}, {14, "MG"}, {5, cnpj}};
    };
    const Linha cliente{
        {18, "1"}, {108, "Ana"}, {15, "Belo Horizonte"}, {51, "MG"}, {30, "01/01/2020"}};
    // `onde` uses column 0 for a warning about a whole row, and row 0 for one about the whole
    // sheet. `ultimaLinha` is passed to Roda, so an engaged value stops reading there.
    // `tambemFalha` marks rows that warn and fail at once.
    struct CasoAviso {
        const char* nome;
        TipoRegistro tipo;
        int colunas;
        std::vector<Linha> linhas;
        std::optional<long long> ultimaLinha;
        Onde onde;
        const char* trecho;
        convert::GeneroAviso genero;
        // The row also stops the run: a failure besides the warning.
        bool tambemFalha = false;
    };
    // Among these: "01" in row 3 counts as row 1's code "1" and warns, although the run is not
    // refused. The first CNPJ is valid and the second is not, so only row 2 warns. ultimaLinha 2
    // over three rows warns about row 3. Row 3 of the last case has a cell only in column 1, and
    // it still counts as blank.
    const CasoAviso casos[] = {
        {"texto maior que o campo",
         TipoRegistro::Transportadoras,
         27,
         {Transportadora("1", std::string(40, 'x'))},
         std::nullopt,
         {1, 20},
         "5 caractere(s) serão cortados",
         convert::GeneroAviso::TextoCortado},
        {"linha de títulos",
         TipoRegistro::Vendedores,
         57,
         {{{57, "Código"}, {12, "Comissão"}}, {{57, "1"}, {12, "5"}}},
         std::nullopt,
         {1, 12},
         "A primeira linha parece ser de títulos",
         convert::GeneroAviso::Titulos,
         true},
        {"código repetido que o banco não recusa",
         TipoRegistro::Vendedores,
         57,
         {{{57, "1"}, {40, "Ana"}}, {{57, "2"}, {40, "Bia"}}, {{57, "01"}, {40, "Caio"}}},
         std::nullopt,
         {3, 57},
         "a linha 1 tem o mesmo código",
         convert::GeneroAviso::CodigoRepetido},
        {"CNPJ com dígitos errados",
         TipoRegistro::Transportadoras,
         27,
         {Transportadora("1", "A", "11.222.333/0001-81"),
          Transportadora("2", "B", "12.345.678/0001-00")},
         std::nullopt,
         {2, 5},
         "CNPJ com dígitos verificadores errados",
         convert::GeneroAviso::NumeroFiscal},
        {"dados depois da última linha",
         TipoRegistro::Transportadoras,
         27,
         {Transportadora("1", "A"), Transportadora("2", "B"), Transportadora("3", "C")},
         2,
         {3, 0},
         "A aba tem dados até a linha 3",
         convert::GeneroAviso::LinhasDeFora},
        // The earlier rows hold the city Uberaba (MG).
        {"cidade nova parecida com uma que existe",
         TipoRegistro::Transportadoras,
         27,
         {{{27, "1"}, {20, "A"}, {14, "MG"}, {6, "Uberaba"}},
          {{27, "2"}, {20, "B"}, {14, "MG"}, {6, "Uberava"}}},
         std::nullopt,
         {2, 0},
         "'Uberava' não existe em CIDADES e será incluído. Já existe 'Uberaba'.",
         convert::GeneroAviso::CadastroNovo},
        {"fabricante novo sem parecido",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 55, "TIGRE")},
         std::nullopt,
         {1, 0},
         "'TIGRE' não existe em CADFABR e será incluído.",
         convert::GeneroAviso::CadastroNovo},
        {"unidade nova",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 130, "pc")},
         std::nullopt,
         {1, 0},
         "'PC' não existe em UNIDADES",
         convert::GeneroAviso::CadastroNovo},
        {"telefone sem DDD",
         TipoRegistro::Transportadoras,
         27,
         {{{27, "1"}, {20, "A"}, {14, "MG"}, {6, "Lugar Nenhum"}, {26, "3333-4444"}}},
         std::nullopt,
         {1, 0},
         "O telefone fica sem DDD: a cidade 'Lugar Nenhum' (MG)",
         convert::GeneroAviso::TelefoneSemDdd},
        {"NCM com pontos",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 15, "8205.20.00")},
         std::nullopt,
         {1, 15},
         "será gravado '8205.20.' ('82052000' sem os pontos)",
         convert::GeneroAviso::NcmErrado},
        {"NCM sem o zero da frente",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 15, "4011000")},
         std::nullopt,
         {1, 15},
         "parece ter perdido o zero da frente (04011000)",
         convert::GeneroAviso::NcmErrado},
        {"CPF sem o zero da frente",
         TipoRegistro::Clientes,
         130,
         {Com(cliente, 28, "1234567890")},
         std::nullopt,
         {1, 28},
         "CPF com 10 dígitos: parece ter perdido os zeros da frente (01234567890)",
         convert::GeneroAviso::ZeroPerdido},
        {"CNPJ sem o zero da frente",
         TipoRegistro::Clientes,
         130,
         {Com(cliente, 10, "1234567000195")},
         std::nullopt,
         {1, 10},
         "CNPJ com 13 dígitos: parece ter perdido os zeros da frente (01234567000195)",
         convert::GeneroAviso::ZeroPerdido},
        {"estado que não existe",
         TipoRegistro::Transportadoras,
         27,
         {{{27, "1"}, {20, "A"}, {14, "XX"}}},
         std::nullopt,
         {1, 14},
         "'XX' não é a sigla de um estado brasileiro",
         convert::GeneroAviso::EstadoInvalido},
        {"produto sem descrição",
         TipoRegistro::Produtos,
         132,
         {Produto("A"), Com(Produto("B"), 66, " ")},
         std::nullopt,
         {2, 66},
         "Produto sem descrição",
         convert::GeneroAviso::NomeVazio},
        {"cliente sem nome",
         TipoRegistro::Clientes,
         130,
         {Com(cliente, 108, "")},
         std::nullopt,
         {1, 108},
         "Cliente sem nome",
         convert::GeneroAviso::NomeVazio},
        {"preço negativo",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 102, "-39,9")},
         std::nullopt,
         {1, 102},
         "Preço negativo",
         convert::GeneroAviso::Negativo},
        {"estoque negativo",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 111, "-2")},
         std::nullopt,
         {1, 111},
         "Estoque negativo",
         convert::GeneroAviso::Negativo},
        {"o mesmo CNPJ em duas linhas, escrito de outro jeito",
         TipoRegistro::Transportadoras,
         27,
         {Transportadora("1", "A", "11.222.333/0001-81"),
          Transportadora("2", "B", "11222333000181")},
         std::nullopt,
         {2, 5},
         "CNPJ repetido na planilha: a linha 1 tem o mesmo número.",
         convert::GeneroAviso::NumeroFiscalRepetido},
        // UTF-8 text: "ř" and "ő" are outside Windows-1252, so both codes become "1?".
        {"caractere fora do Windows-1252",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 66, "Chave \xC5\x99")},
         std::nullopt,
         {1, 66},
         "será gravado 'Chave ?', com \"?\" no lugar dele.",
         convert::GeneroAviso::CaractereTrocado},
        {"dois códigos iguais depois da troca",
         TipoRegistro::Clientes,
         130,
         {Com(cliente, 18, "1\xC5\x99"), Com(Com(cliente, 18, "1\xC5\x91"), 108, "Bia")},
         std::nullopt,
         {2, 18},
         "a linha 1 tem o mesmo código depois da troca de caracteres por \"?\".",
         convert::GeneroAviso::CodigoRepetido,
         true},
        {"linhas em branco entre as de dados",
         TipoRegistro::Transportadoras,
         27,
         {Transportadora("1", "A"), {}, {{1, "x"}}, Transportadora("2", "B")},
         std::nullopt,
         {2, 0},
         "As linhas 2 a 3 estão em branco: não serão gravadas.",
         convert::GeneroAviso::LinhasEmBranco},
    };
    // The cases run one after another on the fixture's database without resetting it in between.
    for (const CasoAviso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ResultadoConversao r =
            Roda(Banco(), c.tipo, Planilha(c.colunas, c.linhas), false, true, c.ultimaLinha);
        EXPECT_EQ(r.desfecho,
                  c.tambemFalha ? DesfechoConversao::Reprovada : DesfechoConversao::Conferida)
            << ::testing::PrintToString(Lugares(r.ensaio.falhas));
        // A case passes if any one warning matches position, kind and text together. Other
        // warnings on the same sheet are allowed.
        bool achado = false;
        for (const convert::Problema& p : r.ensaio.avisos)
            achado = achado || (Onde(p.linha, p.coluna) == c.onde && p.genero == c.genero &&
                                p.motivo.find(c.trecho) != std::string::npos);
        EXPECT_TRUE(achado) << ::testing::PrintToString(Lugares(r.ensaio.avisos));
    }
}

// ATIVO empty in every row stores every product inactive: one warning for the sheet,
// which changes nothing the run writes. A single row that says anything, even FALSO,
// means the column was filled on purpose.
TEST_F(EnsaioTeste, AtivoVazioEmTodasAsLinhasAvisaUmaVez) {
    // Removing the cell makes Planilha write an empty field in that column.
    const auto Sem = [](Linha linha, int coluna) {
        linha.erase(coluna);
        return linha;
    };
    const Linha cliente{
        {18, "1"}, {108, "Ana"}, {15, "Belo Horizonte"}, {51, "MG"}, {30, "01/01/2020"}};
    // `ativos` is the comma-joined ATIVO of the written products in code order. It is compared
    // only for products, so the clients' "" is never checked.
    struct CasoAtivo {
        const char* nome;
        TipoRegistro tipo;
        int colunas;
        std::vector<Linha> linhas;
        bool avisa;
        const char* ativos;  // ATIVO of each product written, in code order
    };
    // Blank-only cells count as empty. A single FALSO turns the warning off, although the empty
    // rows still store N. VERDADEIRO and verdadeiro both store S, as does the "True" that Produto
    // puts in column 5.
    const CasoAtivo casos[] = {
        {"vazia em todas",
         TipoRegistro::Produtos,
         132,
         {Sem(Produto("A"), 5), Sem(Produto("B"), 5), Sem(Produto("C"), 5)},
         true,
         "N,N,N"},
        {"só brancos em todas",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 5, "  "), Com(Produto("B"), 5, " ")},
         true,
         "N,N"},
        {"FALSO numa só linha",
         TipoRegistro::Produtos,
         132,
         {Sem(Produto("A"), 5), Sem(Produto("B"), 5), Com(Produto("C"), 5, "FALSO")},
         false,
         "N,N,N"},
        {"o texto de uma planilha salva como CSV",
         TipoRegistro::Produtos,
         132,
         {Com(Produto("A"), 5, "VERDADEIRO"), Com(Produto("B"), 5, "FALSO"),
          Com(Produto("C"), 5, "verdadeiro")},
         false,
         "S,N,S"},
        {"o lógico de uma planilha", TipoRegistro::Produtos, 132, {Produto("A")}, false, "S"},
        {"clientes, que não têm ATIVO", TipoRegistro::Clientes, 130, {cliente}, false, ""},
    };
    for (const CasoAtivo& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case converts into PRODUTO, so the tables are reset first. The ATIVO list below
        // then sees only this case's products.
        SetUp();
        const std::string arquivo = Planilha(c.colunas, c.linhas);
        // The same file is first checked, to read its warnings, and then converted with the
        // rehearsal, to read what was stored.
        const ResultadoConversao conferida = Roda(Banco(), c.tipo, arquivo, false, true);
        EXPECT_EQ(conferida.desfecho, DesfechoConversao::Conferida)
            << ::testing::PrintToString(Lugares(conferida.ensaio.falhas));
        std::vector<Onde> avisos;
        for (const convert::Problema& p : conferida.ensaio.avisos)
            if (p.genero == convert::GeneroAviso::AtivoVazio) {
                avisos.emplace_back(p.linha, p.coluna);
                EXPECT_EQ(p.letra, "E");
                EXPECT_THAT(p.motivo, HasSubstr("todos os produtos serão gravados inativos"));
            }
        const std::vector<Onde> esperados =
            c.avisa ? std::vector<Onde>{{0, 5}} : std::vector<Onde>{};
        EXPECT_EQ(avisos, esperados);

        // The run after the warning writes what the sheet says.
        const ResultadoConversao r = Roda(Banco(), c.tipo, arquivo, true);
        ASSERT_EQ(r.desfecho, DesfechoConversao::Concluida)
            << ::testing::PrintToString(mensagens_.Erros());
        if (c.tipo == TipoRegistro::Produtos) {
            // Firebird's list() joins the values from the derived table, which is ordered by code,
            // into one string such as "S,N,S".
            EXPECT_EQ(Valor("select list(ATIVO, ',') from (select ATIVO from PRODUTO order by "
                            "CODPROD)"),
                      c.ativos);
        }
    }
}

// The sample workbook of the demo is a good sheet of each kind: none of the warnings
// about mistakes shops make fires on it (its products fill ATIVO; its clients start
// with a date cell in row 1, no heading).
TEST_F(EnsaioTeste, ExemploNaoTrazAvisosDeEnganos) {
    // GERA_EXEMPLO names a program that writes the sample workbook to the given path. A nonzero
    // exit status stops the test.
    const std::string exemplo = pasta_.Arquivo("exemplo.xlsx");
    ASSERT_EQ(std::system((std::string(GERA_EXEMPLO) + " " + exemplo).c_str()), 0);
    const TipoRegistro tipos[] = {TipoRegistro::Produtos, TipoRegistro::Clientes,
                                  TipoRegistro::Fornecedores, TipoRegistro::Vendedores,
                                  TipoRegistro::Transportadoras};
    // Tab n holds the kind tipos[n - 1]. aba_ stays set only within this test, since the fixture
    // is built anew for each test.
    for (int aba = 1; aba <= 5; ++aba) {
        SCOPED_TRACE(aba);
        aba_ = aba;
        const ResultadoConversao r = Roda(Banco(), tipos[aba - 1], exemplo, false, true);
        EXPECT_TRUE(r.ensaio.feito);
        // Only the listed kinds are forbidden. Other warnings, such as new references or repeated
        // codes, may still appear on the sample.
        for (const convert::Problema& p : r.ensaio.avisos) {
            using G = convert::GeneroAviso;
            for (G engano :
                 {G::Titulos, G::AtivoVazio, G::NcmErrado, G::ZeroPerdido, G::EstadoInvalido,
                  G::NomeVazio, G::Negativo, G::NumeroFiscalRepetido, G::CaractereTrocado})
                EXPECT_NE(p.genero, engano) << p.linha << " " << p.coluna << " " << p.motivo;
        }
    }
}

// A row of headings warns; a first row of data does not, however its numbers and
// dates were typed: a date cell (the day's serial), an ISO date, an amount with R$, a
// row whose one bad number sits beside real ones.
TEST_F(EnsaioTeste, TitulosSoNumaLinhaDeTitulos) {
    // This client has no date, so only the cases that set column 30 put anything there. Each case
    // writes a sheet of that single row.
    const Linha cliente{{18, "1"}, {108, "Ana"}, {15, "Belo Horizonte"}, {51, "MG"}};
    struct CasoTitulos {
        const char* nome;
        TipoRegistro tipo;
        int colunas;
        Linha primeira;
        bool avisa;
    };
    // Only a row whose text is unlike data warns. A date serial, an ISO date, a slashed date, an
    // amount with R$, and one bad number among valid ones must all read as data.
    const CasoTitulos casos[] = {
        {"títulos de produtos",
         TipoRegistro::Produtos,
         132,
         {{64, "Lucro"}, {66, "Descrição"}, {102, "Preço (R$)"}, {132, "Unidade"}},
         true},
        {"título de data", TipoRegistro::Clientes, 130, Com(cliente, 30, "Cadastro"), true},
        {"data da planilha", TipoRegistro::Clientes, 130, Com(cliente, 30, "42075"), false},
        {"data ISO", TipoRegistro::Clientes, 130, Com(cliente, 30, "2015-03-12 00:00:00"), false},
        {"data com barras", TipoRegistro::Clientes, 130, Com(cliente, 30, "12/03/2015"), false},
        {"valor com R$", TipoRegistro::Produtos, 132, Com(Produto("A"), 102, "R$ 1.234,56"), false},
        {"um número errado ao lado de outros", TipoRegistro::Produtos, 132,
         Com(Produto("A"), 102, "doze"), false},
    };
    for (const CasoTitulos& c : casos) {
        SCOPED_TRACE(c.nome);
        const ResultadoConversao r =
            Roda(Banco(), c.tipo, Planilha(c.colunas, {c.primeira}), false, true);
        bool avisou = false;
        for (const convert::Problema& p : r.ensaio.avisos)
            avisou = avisou || p.genero == convert::GeneroAviso::Titulos;
        EXPECT_EQ(avisou, c.avisa);
    }
}

// A row that fails takes back the new unit it announced: its creation was undone,
// and the count of what would be created leaves it out. A later row that brings the
// same unit announces it, and counts it.
TEST_F(EnsaioTeste, LinhaQueFalhaNaoAnunciaCadastroNovo) {
    // Returns the UNIDADES count from referenciasCriadas, or -1 when that table is not listed at
    // all. A result of 0 therefore means "listed, with nothing to create".
    const auto Unidades = [](const ResultadoConversao& r) {
        for (const LinhasTabela& t : r.ensaio.referenciasCriadas)
            if (t.tabela == "UNIDADES") return t.linhas;
        return -1LL;
    };
    // Collects the sheet rows of the new-reference warnings that name UNIDADES.
    const auto Anuncios = [](const ResultadoConversao& r) {
        std::vector<long long> linhas;
        for (const convert::Problema& p : r.ensaio.avisos)
            if (p.genero == convert::GeneroAviso::CadastroNovo &&
                p.motivo.find("UNIDADES") != std::string::npos)
                linhas.push_back(p.linha);
        return linhas;
    };
    // This row brings the new unit "pc" and also fails on its price. The unit must not be
    // announced or counted, because the row's writes are undone.
    const Linha falha = Com(Com(Produto("A"), 130, "pc"), 102, "12abc");
    ResultadoConversao r =
        Roda(Banco(), TipoRegistro::Produtos, Planilha(132, {falha, Produto("B")}), false, true);
    // On {falha, B}: one failure, no announcement, and UNIDADES listed with 0, since B uses the
    // existing "cx".
    EXPECT_EQ(r.ensaio.totalFalhas, 1);
    EXPECT_THAT(Anuncios(r), IsEmpty());
    EXPECT_EQ(Unidades(r), 0);
    // The summary's count of new references is the list's.
    long long novos = 0;
    for (const convert::Problema& p : r.ensaio.avisos)
        novos += p.genero == convert::GeneroAviso::CadastroNovo;
    EXPECT_EQ(r.ensaio.avisosPorGenero.Quantos(convert::GeneroAviso::CadastroNovo), novos);

    // Row 3 brings "pc" again. It is announced at row 3 and counted once, even though row 1
    // already tried it.
    r = Roda(Banco(), TipoRegistro::Produtos,
             Planilha(132, {falha, Produto("B"), Com(Produto("C"), 130, "pc")}), false, true);
    EXPECT_THAT(Anuncios(r), ElementsAre(3));
    EXPECT_EQ(Unidades(r), 1);
}

// A sale's items that refer to a product keep the purge from emptying PRODUTO: the
// reason names the table of the items, rehearsed or not, and nothing changes.
TEST_F(EnsaioTeste, ExclusaoBarradaPorOutraTabelaNomeiaATabela) {
    // The foreign key ties the seeded product 000099 to a sale item, so the run cannot delete it
    // from PRODUTO.
    Executa("create table VENDAITEM (CODPROD varchar(6) references PRODUTO (CODPROD))");
    // The destructor drops the table when the test body ends, even after a failed ASSERT returns
    // early, so later tests never see VENDAITEM. Executa is called through the class.
    struct Remove {
        ~Remove() { teste::BancoTeste::Executa("drop table VENDAITEM"); }
    } remove;
    Executa("insert into VENDAITEM (CODPROD) values ('000099')");
    const std::string arquivo = Planilha(132, {Produto("A")});
    const std::string antes = teste::RetratoDoBanco(Banco(), false);
    // With the rehearsal, the refusal is reported as a failure that names the blocking table, not
    // as an unknown-record reason, and nothing changes.
    const ResultadoConversao ensaiada = Roda(Banco(), TipoRegistro::Produtos, arquivo, true);
    EXPECT_EQ(ensaiada.desfecho, DesfechoConversao::Reprovada);
    ASSERT_FALSE(ensaiada.ensaio.falhas.empty());
    EXPECT_THAT(ensaiada.ensaio.falhas[0].motivo, HasSubstr("tabela VENDAITEM"));
    EXPECT_THAT(ensaiada.ensaio.falhas[0].motivo, Not(HasSubstr("não existe no cadastro")));
    EXPECT_EQ(teste::RetratoDoBanco(Banco(), false), antes);

    mensagens_.Limpa();
    // Without the rehearsal, the same sheet ends as Falhou, and the table's name reaches the user
    // through a message instead.
    const ResultadoConversao semEnsaio = Roda(Banco(), TipoRegistro::Produtos, arquivo, false);
    EXPECT_EQ(semEnsaio.desfecho, DesfechoConversao::Falhou);
    EXPECT_THAT(::testing::PrintToString(mensagens_.Erros()), HasSubstr("tabela VENDAITEM"));
}

// A sheet where every row is wrong keeps the first problems of each kind and counts
// the rest, so that a million bad rows do not fill the memory.
TEST(ListasDoEnsaio, GuardamOsPrimeirosDeCadaTipoEContamTodos) {
    // With L = kMaxPorGenero, rows 1 to L+5 each add one failure and one NumeroFiscal warning,
    // followed by one LinhasEmBranco warning. Failures keep rows 1 to L. Warnings keep L of the
    // first kind plus the other one. All totals still count everything: L+5 failures and L+6
    // warnings.
    convert::Ensaio ensaio;
    const long long limite = convert::Ensaio::kMaxPorGenero;
    for (long long i = 1; i <= limite + 5; ++i) {
        // The aggregate fields are row, column, letter, text and reason, in the same order as in P
        // below.
        ensaio.Falha({i, 0, "", "", "falha"});
        convert::Problema aviso;
        aviso.linha = i;
        aviso.genero = convert::GeneroAviso::NumeroFiscal;
        ensaio.Aviso(aviso);
    }
    convert::Problema outro;
    outro.genero = convert::GeneroAviso::LinhasEmBranco;
    ensaio.Aviso(outro);
    EXPECT_EQ(ensaio.totalFalhas, limite + 5);
    EXPECT_EQ(static_cast<long long>(ensaio.falhas.size()), limite);
    EXPECT_EQ(ensaio.falhas.back().linha, limite);
    // A kind past its limit leaves room for the others.
    EXPECT_EQ(static_cast<long long>(ensaio.avisos.size()), limite + 1);
    EXPECT_EQ(ensaio.avisos.back().genero, convert::GeneroAviso::LinhasEmBranco);
    EXPECT_EQ(ensaio.avisosPorGenero.Total(), limite + 6);
    ASSERT_EQ(ensaio.avisosPorGenero.generos.size(), 2u);
    // generos[0] is the first kind added here, NumeroFiscal, with its full count of L+5.
    EXPECT_EQ(ensaio.avisosPorGenero.generos[0].second, limite + 5);
}

// A column every row needs, empty in all of them, is one failure of the sheet, and
// no row is converted to fail on it; empty in some rows only, each of those fails.
TEST_F(EnsaioTeste, ColunaQueCadaLinhaPrecisaVaziaEmTodasEUmaFalhaSo) {
    const auto Sem = [](Linha linha, int coluna) {
        linha.erase(coluna);
        return linha;
    };
    // A row holding only a name in the given column and no code.
    const auto Parceiro = [](int nome) { return Linha{{nome, "Fulano"}}; };
    struct Caso {
        const char* nome;
        TipoRegistro tipo;
        int colunas;
        std::vector<Linha> linhas;
        std::vector<Onde> falhas;
        const char* motivo;  // of the first failure; "" when the rehearsal passes
    };
    // The blank row between the products does not break the sheet-wide check. When one row fills
    // the margin, rows 1 and 3 fail each on their own. A single client may leave its code empty,
    // since there is nothing to repeat it.
    const Caso casos[] = {
        {"produtos sem margem",
         TipoRegistro::Produtos,
         132,
         {Sem(Produto("A"), 64), {}, Sem(Produto("B"), 64), Sem(Produto("C"), 64)},
         {{0, 64}},
         "A coluna BL (64) PERC_IVA está vazia em todas as linhas e não pode ficar vazia: "
         "preencha-a."},
        {"produtos com a margem de uma linha só",
         TipoRegistro::Produtos,
         132,
         {Sem(Produto("A"), 64), Produto("B"), Sem(Produto("C"), 64)},
         {{1, 64}, {3, 64}},
         "'' não é um valor numérico válido"},
        {"clientes sem código",
         TipoRegistro::Clientes,
         130,
         {Parceiro(108), Parceiro(108)},
         {{0, 18}},
         "A coluna R (18) CODCLIENTE está vazia em todas as linhas, e cada linha precisa de um "
         "código próprio: preencha-a com os códigos."},
        {"fornecedores sem código",
         TipoRegistro::Fornecedores,
         48,
         {Parceiro(38), Parceiro(38), Parceiro(38)},
         {{0, 30}},
         "A coluna AD (30) CODFORNEC"},
        {"vendedores sem código",
         TipoRegistro::Vendedores,
         57,
         {Parceiro(40), Parceiro(40)},
         {{0, 57}},
         "A coluna BE (57) CODVENDEDOR"},
        {"transportadoras sem código",
         TipoRegistro::Transportadoras,
         27,
         {Parceiro(20), Parceiro(20)},
         {{0, 27}},
         "A coluna AA (27) CODTRANSPT"},
        // One record alone takes the empty code without repeating it.
        {"um cliente sem código", TipoRegistro::Clientes, 130, {Parceiro(108)}, {}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string antes = teste::RetratoDoBanco(Banco(), false);
        // Checked with the rehearsal. The snapshot comparison below confirms that neither outcome
        // changes a table.
        const ResultadoConversao r =
            Roda(Banco(), c.tipo, Planilha(c.colunas, c.linhas), true, true);
        EXPECT_THAT(Lugares(r.ensaio.falhas), ElementsAreArray(c.falhas));
        // The total must equal the listed count. Three products without a margin give one failure,
        // not three.
        EXPECT_EQ(r.ensaio.totalFalhas, static_cast<long long>(c.falhas.size()));
        if (!c.falhas.empty()) {
            EXPECT_EQ(r.desfecho, DesfechoConversao::Reprovada);
            EXPECT_THAT(r.ensaio.falhas[0].motivo, HasSubstr(c.motivo));
        } else {
            EXPECT_EQ(r.desfecho, DesfechoConversao::Conferida);
        }
        EXPECT_EQ(teste::RetratoDoBanco(Banco(), false), antes);
    }
}

// Problems of one column and cause are one line with their first rows and count.
TEST(ListasDoEnsaio, ProblemasDeMesmaColunaEMotivoFicamNumaLinha) {
    // Any nonzero column gets the letter "BL", even 65, which is why the "diferentes" case expects
    // "coluna BL (65)". Column 0 gets no letter.
    const auto P = [](long long linha, int coluna, const char* texto, const char* motivo) {
        return convert::Problema{linha, coluna, coluna ? "BL" : "", texto, motivo};
    };
    struct Caso {
        const char* nome;
        std::vector<convert::Problema> problemas;
        std::vector<std::string> linhas;  // DescreveGrupo of each group
    };
    const char* const vazio = "'' não é um valor numérico válido";
    std::vector<convert::Problema> muitos;
    // Rows 3 to 617 inclusive are 615 problems. The description names the first three and "mais
    // 612" (615 - 3).
    for (long long l = 3; l <= 617; ++l) muitos.push_back(P(l, 64, "", vazio));
    // A group of one names its single row with no count. An empty text drops the quoted part and
    // puts a colon after the column. A group of several names its rows and gives the count at the
    // end.
    const Caso casos[] = {
        {"um só", {P(15, 64, "12abc", "ruim")}, {"linha 15, coluna BL (64), '12abc': ruim"}},
        {"615 linhas",
         muitos,
         {"linhas 3, 4, 5 e mais 612, coluna BL (64): '' não é um valor numérico válido (615 "
          "linhas)"}},
        {"duas e três",
         {P(3, 64, "", vazio), P(8, 64, "", vazio), P(4, 64, "x", "ruim"), P(5, 64, "x", "ruim"),
          P(9, 64, "x", "ruim")},
         {"linhas 3 e 8, coluna BL (64): " + std::string(vazio) + " (2 linhas)",
          "linhas 4, 5 e 9, coluna BL (64), 'x': ruim (3 linhas)"}},
        // Another column, another text or another reason is another line.
        {"diferentes",
         {P(3, 64, "x", "ruim"), P(4, 65, "x", "ruim"), P(5, 64, "y", "ruim"),
          P(6, 64, "x", "outro")},
         {"linha 3, coluna BL (64), 'x': ruim", "linha 4, coluna BL (65), 'x': ruim",
          "linha 5, coluna BL (64), 'y': ruim", "linha 6, coluna BL (64), 'x': outro"}},
        // The sheet's own problems are never merged.
        {"da planilha", {P(0, 0, "", "a"), P(0, 0, "", "a")}, {"planilha: a", "planilha: a"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::string> linhas;
        long long total = 0;
        for (const GrupoDeProblemas& g : AgrupaProblemas(c.problemas)) {
            linhas.push_back(DescreveGrupo(g));
            total += static_cast<long long>(g.linhas.size());
        }
        EXPECT_THAT(linhas, ElementsAreArray(c.linhas));
        // The group sizes must add up to the input count, so grouping drops and duplicates
        // nothing.
        EXPECT_EQ(total, static_cast<long long>(c.problemas.size()));
    }
}

// A changed check digit is invalid in both kinds. A CPF of one repeated digit is invalid, as is
// one of 10 digits.
TEST(NumerosFiscais, DigitosVerificadores) {
    EXPECT_TRUE(convert::CpfValido("52998224725"));
    EXPECT_FALSE(convert::CpfValido("52998224726"));
    EXPECT_FALSE(convert::CpfValido("11111111111"));
    EXPECT_TRUE(convert::CnpjValido("11222333000181"));
    EXPECT_FALSE(convert::CnpjValido("11222333000180"));
    EXPECT_FALSE(convert::CpfValido("5299822472"));
}

// Rows above the first converted one are left out, and the rehearsal still names the
// sheet's own rows: the headings it warns about, the codes repeated, the failures.
// A request that leaves no row to write would only empty the kind's tables: it is
// refused before anything, rehearsed or not; blank rows among the data are skipped.
TEST_F(EnsaioTeste, SemLinhaParaGravarNadaMudaEBrancasNaoSaoGravadas) {
    // Each case leaves no row to write. Run with and without the rehearsal, it must not end as
    // Concluida, must show exactly one error containing `trecho`, and must leave the full snapshot
    // unchanged.
    struct CasoVazio {
        const char* nome;
        std::vector<Linha> linhas;
        std::optional<long long> ultimaLinha;
        long long primeiraLinha;
        const char* trecho;
    };
    const auto Transportadora = [](const char* codigo) {
        return Linha{{27, codigo}, {20, "Transportadora"}, {14, "MG"}};
    };
    // Cells only in columns 1 and 2, and the second only blanks. The transportadora cases treat
    // such a row as blank.
    const Linha soForaDoLeiaute = {{1, "x"}, {2, "  "}};
    // Row 2 as the first row after a last row of 1 leaves nothing, and so does starting at row 2
    // when that row is blank.
    const std::vector<CasoVazio> vazios = {
        {"última linha 0", {Transportadora("1")}, 0, 1, "a última linha informada (0)"},
        {"primeira linha depois da última",
         {Transportadora("1"), Transportadora("2")},
         1,
         2,
         "nenhuma linha seria convertida"},
        {"linhas em branco",
         {soForaDoLeiaute, {}, soForaDoLeiaute},
         std::nullopt,
         1,
         "as linhas 1 a 3 estão em branco"},
        {"linhas em branco depois da primeira",
         {Transportadora("1"), soForaDoLeiaute},
         std::nullopt,
         2,
         "a linha 2 está em branco"},
    };
    for (const CasoVazio& c : vazios) {
        for (const bool ensaiar : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (ensaiar ? ", com ensaio" : ", sem ensaio"));
            mensagens_.Limpa();
            const std::string antes = teste::RetratoDoBanco(Banco());
            const ResultadoConversao r =
                Roda(Banco(), TipoRegistro::Transportadoras, Planilha(27, c.linhas), ensaiar, false,
                     c.ultimaLinha, c.primeiraLinha);
            EXPECT_NE(r.desfecho, DesfechoConversao::Concluida);
            // ElementsAre with one matcher also requires exactly one error message.
            EXPECT_THAT(mensagens_.Erros(), ElementsAre(HasSubstr(c.trecho)));
            EXPECT_EQ(teste::RetratoDoBanco(Banco()), antes);
        }
    }

    // Rows 2, 4 and 5 blank, 6 and 7 past the data: only rows 1 and 3 are products,
    // each keeping its row's code.
    const std::vector<Linha> comBrancas = {Produto("A"), {}, Produto("C"), soForaDoLeiaute, {}};
    // Rows 1 and 3 are products. Row 2 is empty, row 4 has only cells the rows treat as blank, and
    // row 5 is empty. ultimaLinha 7 reaches past the file's five lines.
    for (const bool ensaiar : {true, false}) {
        SCOPED_TRACE(ensaiar ? "com ensaio" : "sem ensaio");
        // Reset per pass. The expected codes exclude the seeded 000099, so the run replaces
        // PRODUTO's earlier rows.
        SetUp();
        const ResultadoConversao r =
            Roda(Banco(), TipoRegistro::Produtos, Planilha(132, comBrancas), ensaiar, false, 7);
        ASSERT_EQ(r.desfecho, DesfechoConversao::Concluida)
            << ::testing::PrintToString(mensagens_.Erros());
        db::Consulta q(Banco());
        q.DefineSql("select CODPROD from PRODUTO order by CODPROD");
        std::vector<std::string> codigos;
        for (q.Abre(); !q.Eof(); q.Proximo()) codigos.push_back(q.CampoTexto("CODPROD"));
        // Codes follow the sheet rows, so row 3 gives 000003 and not the second code in sequence.
        EXPECT_THAT(codigos, ElementsAre("000001", "000003"));
        // Two blank stretches are reported: row 2 alone, and rows 4 to 7, which joins row 4, empty
        // row 5 and the rows past the data.
        ASSERT_EQ(r.linhasEmBranco.size(), 2u);
        EXPECT_EQ(r.linhasEmBranco[0].primeira, 2);
        EXPECT_EQ(r.linhasEmBranco[1].primeira, 4);
        EXPECT_EQ(r.linhasEmBranco[1].ultima, 7);
    }
}

TEST_F(EnsaioTeste, PrimeiraLinhaInformadaNomeiaAsLinhasDaPlanilha) {
    const auto Vendedor = [](const char* codigo, const char* comissao) {
        return Linha{{57, codigo}, {40, std::string("Vendedor ") + codigo}, {12, comissao}};
    };
    // Row 1 is a title, row 2 headings, and rows 3 to 5 vendors. Row 4's commission is not a
    // number, and row 5 repeats row 3's code.
    const std::string arquivo = Planilha(57, {{{1, "Vendedores da loja"}},
                                              {{57, "Código"}, {40, "Nome"}, {12, "Comissão"}},
                                              Vendedor("1", "5"),
                                              Vendedor("2", "cinco"),
                                              Vendedor("1", "3")});
    struct CasoLinha {
        long long primeiraLinha;
        std::vector<Onde> falhas;
        std::vector<Onde> avisos;
        const char* primeiroAviso;
    };
    // Starting at row 2, the headings fail at (2,12) and warn as titles. Starting at row 3, only
    // row 4 fails. In both, positions keep the sheet's own numbers, and the repeat warning cites
    // row 3.
    const CasoLinha casos[] = {
        {2,
         {{2, 12}, {4, 12}},
         {{2, 12}, {5, 57}, {5, 0}},
         "A primeira linha convertida parece ser de"},
        {3,
         {{4, 12}},
         {{5, 57}, {5, 0}},
         "Código repetido na planilha: a linha 3 tem o mesmo código."},
    };
    for (const CasoLinha& c : casos) {
        SCOPED_TRACE(c.primeiraLinha);
        // Checked with the rehearsal and read from the given first row to the end of the tab.
        const ResultadoConversao r = Roda(Banco(), TipoRegistro::Vendedores, arquivo, true, true,
                                          std::nullopt, c.primeiraLinha);
        EXPECT_EQ(r.desfecho, DesfechoConversao::Reprovada);
        EXPECT_THAT(Lugares(r.ensaio.falhas), ElementsAreArray(c.falhas));
        EXPECT_THAT(Lugares(r.ensaio.avisos), ElementsAreArray(c.avisos));
        if (!r.ensaio.avisos.empty()) {
            EXPECT_THAT(r.ensaio.avisos[0].motivo, HasSubstr(c.primeiroAviso));
        }
    }
}

// A generator a trigger advanced during the rehearsal stays advanced, as after any
// rolled-back transaction: putting it back could hand out again what another
// connection took meanwhile. The tables are as they were.
TEST_F(EnsaioTeste, GeradorUsadoPorGatilhoFicaAvancado) {
    // The trigger advances G_ENSAIO once per TRANSPT insert. The seeded insert below brings it to
    // 1.
    Executa("create generator G_ENSAIO");
    Executa(
        "create trigger TRANSPT_NUMERA for TRANSPT before insert as "
        "declare variable n integer; begin n = gen_id(G_ENSAIO, 1); end");
    Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0098', 'Numerada')");
    const std::string antes = teste::RetratoDoBanco(Banco(), false);
    ASSERT_EQ(teste::ValoresDosGeradores(Banco())["G_ENSAIO"], 1);
    const ResultadoConversao r =
        Roda(Banco(), TipoRegistro::Transportadoras,
             Planilha(27, {{{27, "1"}, {20, "A"}}, {{27, "2"}, {20, "B"}}}), false, true);
    // Two inserted rows fire the trigger twice, taking the generator from 1 to 3. The tables still
    // match the snapshot, so the rows were written and then undone while the generator stayed
    // advanced.
    EXPECT_EQ(r.desfecho, DesfechoConversao::Conferida);
    EXPECT_EQ(teste::RetratoDoBanco(Banco(), false), antes);
    EXPECT_EQ(teste::ValoresDosGeradores(Banco())["G_ENSAIO"], 3);
    // The trigger and generator are dropped, so later tests insert into TRANSPT without them.
    Executa("drop trigger TRANSPT_NUMERA");
    Executa("drop generator G_ENSAIO");
}

}  // namespace
}  // namespace conversor::app
