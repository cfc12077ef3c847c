// `conversor converter` run as a user runs it: a separate process, its exit status
// and what it prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apoio/banco_teste.h"
#include "base/regional.h"
#include "intake/excel.h"

namespace conversor::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What the terminal receives is UTF-8, while plain literals here are Windows-1252.
std::string U8(const char8_t* texto) { return reinterpret_cast<const char*>(texto); }

// The exit status (-1 when the process did not exit normally) and the full text of standard output
// and error of one run.
struct Saida {
    int status;
    std::string out;
    std::string err;
};

// Uses the suite's database but keeps the shared connection closed during each test, so the child
// process has the file to itself; tests reconnect only around their own setup and checks.
class ComandoConverterTeste : public teste::BancoTeste {
protected:
    // A missing file gives an empty string.
    static std::string Le(const std::string& arquivo) {
        std::ifstream in(arquivo);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the converter subcommand; RodaComando is called directly for others, such as conferir.
    Saida Roda(const std::string& argumentos) { return RodaComando("converter " + argumentos); }
    // Runs through the shell with stdout and stderr redirected to files in the test's folder and
    // stdin from /dev/null, so the command sees no terminal; each run overwrites the previous
    // run's files.
    Saida RodaComando(const std::string& argumentos) {
        const std::string out = pasta_.Arquivo("out.txt"), err = pasta_.Arquivo("err.txt");
        const std::string comando = std::string(CONVERSOR_EXECUTAVEL) + " " + argumentos + " > " +
                                    out + " 2> " + err + " < /dev/null";
        // std::system waits for the shell; a process ended by a signal fails WIFEXITED and is
        // reported as -1.
        const int r = std::system(comando.c_str());
        return {WIFEXITED(r) ? WEXITSTATUS(r) : -1, Le(out), Le(err)};
    }
    // Every call rewrites the same file, so the several calls in one argument list all name one
    // sheet.
    std::string Planilha() {
        const std::string arquivo = pasta_.Arquivo("clientes.csv");
        std::ofstream(arquivo) << "Codigo;Nome\n1;Ana\n2;Bruno\n";
        return arquivo;
    }
    // Two carriers in the carriers' layout: the code in column 27, the name in 20,
    // the state in 14; everything else blank.
    std::string PlanilhaTransportadoras() {
        const std::string arquivo = pasta_.Arquivo("transportadoras.csv");
        std::ofstream saida(arquivo);
        for (const char* nome : {"Rapido Mineiro", "Expresso Paulista"}) {
            for (int coluna = 1; coluna <= 27; ++coluna) {
                if (coluna > 1) saida << ';';
                if (coluna == 14) saida << "MG";
                if (coluna == 20) saida << nome;
                // Code 1 for the name starting with 'R', 2 for the other.
                if (coluna == 27) saida << (nome[0] == 'R' ? "1" : "2");
            }
            saida << '\n';
        }
        return arquivo;
    }
    // The connection of the fixture stays out of the way of the command's own.
    void SetUp() override { Banco().Desconecta(); }
    // Reconnects, so the next test and TearDownTestSuite find the shared connection open.
    void TearDown() override { Banco().Conecta(); }

    // A fresh folder per test for the sheets, captured output and reports, removed with the test
    // object.
    teste::PastaTemporaria pasta_;
};

// TRANSPT is not emptied first, so only the count after conversion (2) is checked, not the current
// one.
TEST_F(ComandoConverterTeste, ConversaoConcluidaSaiComZero) {
    const Saida s = Roda("--banco " + ArquivoBanco() + " --planilha " + PlanilhaTransportadoras() +
                         " --tipo transportadoras");
    EXPECT_EQ(s.status, 0) << s.err;
    // What the tables will hold is printed before the conversion is committed.
    const size_t resumo = s.out.find(U8(u8" linhas agora, 2 depois da conversão"));
    // If the summary is absent, find gives npos, which is never less than a position, so the check
    // fails as well.
    EXPECT_LT(resumo, s.out.find(U8(u8"Conversão concluída com sucesso!"))) << s.out;
    EXPECT_THAT(s.out, HasSubstr("TRANSPT         2 linhas gravadas"));
    EXPECT_THAT(s.out, HasSubstr("Avisos: 0"));
    EXPECT_THAT(s.err, Not(HasSubstr("\r")));  // no progress line when not on a terminal
}

// The table is reset and committed through the shared connection, then disconnected before the
// child runs.
TEST_F(ComandoConverterTeste, ConversaoQueFalhaSaiComUmEDizOQueSePerdeu) {
    Banco().Conecta();
    Executa("delete from TRANSPT");
    Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0099', 'Antiga')");
    Banco().Desconecta();
    // Three columns where the carriers' layout needs 27; without the rehearsal, which
    // would refuse the sheet before converting. The carriers' purge is committed first.
    const std::string estreita = pasta_.Arquivo("estreita.csv");
    // One row of three cells.
    std::ofstream(estreita) << "1;Ana;Centro\n";
    // With --sem-ensaio the sheet reaches the conversion itself, which fails after the committed
    // purge.
    const Saida s = Roda("--banco " + ArquivoBanco() + " --planilha " + estreita +
                         " --tipo transportadoras --sem-ensaio");
    EXPECT_EQ(s.status, 1);
    EXPECT_THAT(s.err, HasSubstr(U8(u8"Houve um erro ao realizar a conversão. Motivo: \n")));
    // The error names what the committed purge lost: TRANSPT held 1 row before and 0 now.
    EXPECT_THAT(s.err, HasSubstr(U8(u8"as linhas que elas tinham não voltam (TRANSPT tinha 1 e "
                                    u8"tem 0)")));
    EXPECT_THAT(s.out, HasSubstr(U8(u8"TRANSPT         0 linhas agora (1 antes da conversão)")));
    EXPECT_THAT(s.out, Not(HasSubstr("linhas gravadas")));
}

// Carriers whose codes 2 and 3 repeat an earlier row's: rows 3 and 5 would stop the run.
TEST_F(ComandoConverterTeste, EnsaioRecusaAPlanilhaENadaMudaNoBanco) {
    // Codes 1, 2, 2, 3, 3: rows 3 and 5 of the sheet repeat the codes of rows 2 and 4.
    const std::string arquivo = pasta_.Arquivo("repetidas.csv");
    {
        std::ofstream saida(arquivo);
        for (const char* codigo : {"1", "2", "2", "3", "3"}) {
            for (int coluna = 1; coluna <= 27; ++coluna) {
                if (coluna > 1) saida << ';';
                if (coluna == 20) saida << "Transportadora " << codigo;
                if (coluna == 27) saida << codigo;
            }
            saida << '\n';
        }
    }
    Banco().Conecta();
    Executa("delete from TRANSPT");
    Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0099', 'Antiga')");
    // Taken with the generators' values included, so the final comparison also requires them
    // unchanged.
    const std::string antes = teste::RetratoDoBanco(Banco());
    Banco().Desconecta();
    const std::string relatorio = pasta_.Arquivo("relatorio.xlsx");
    const std::string argumentos = "--banco " + ArquivoBanco() + " --planilha " + arquivo +
                                   " --tipo transportadoras --relatorio " + relatorio;

    const Saida s = Roda(argumentos);
    // Status 2: the rehearsal refused the sheet and the conversion never ran.
    EXPECT_EQ(s.status, 2) << s.err;
    EXPECT_THAT(s.err, HasSubstr("Nada foi alterado no banco."));
    EXPECT_THAT(s.out, HasSubstr("Falhas: 2"));
    // Rows 3 and 5 are listed in that order, each line indented two spaces before its row number.
    EXPECT_THAT(s.out, ::testing::ContainsRegex("\n  3 +- +.*\n  5 +- "));
    EXPECT_THAT(s.out, Not(HasSubstr(U8(u8"Conversão concluída"))));

    // The rehearsal alone says the same, and its workbook holds the same rows.
    const Saida c = RodaComando("conferir " + argumentos);
    // Under conferir, failures give status 1, not 2.
    EXPECT_EQ(c.status, 1) << c.err;
    EXPECT_THAT(c.out, HasSubstr("Falhas: 2"));
    // 1 row now (0099) and 3 after: the old row is purged and only the three rows that do not fail
    // count.
    EXPECT_THAT(c.out, HasSubstr(U8(u8"TRANSPT: 1 linhas agora, 3 depois da conversão")));
    EXPECT_THAT(c.out, HasSubstr(U8(u8"    Códigos repetidos: 2\n")));
    intake::TDMCotrolaExcel excel;
    excel.AbreArquivo(relatorio);
    // SelecionaPlanilha counts from 1: sheet 1 is Falhas, sheet 2 Avisos.
    ASSERT_THAT(excel.ListaPlanilhas(), ::testing::ElementsAre("Falhas", "Avisos"));
    excel.SelecionaPlanilha(1);
    // A header row plus one row per failure gives 3; LeCelula takes the column first, so column 1
    // holds the sheet's row number and column 5 the reason.
    EXPECT_EQ(excel.UltimaLinha(), 3);
    EXPECT_EQ(excel.LeCelula(1, 1), "Linha");
    EXPECT_EQ(excel.LeCelula(5, 1), "Motivo");
    EXPECT_EQ(excel.LeCelula(1, 2), "3");
    EXPECT_EQ(excel.LeCelula(1, 3), "5");
    // The workbook's text is compared in Windows-1252, so the UTF-8 literal is converted first.
    EXPECT_EQ(excel.LeCelula(5, 2),
              Utf8ParaCp1252(U8(u8"Código repetido: a tabela TRANSPT já tem uma linha com a "
                                u8"mesma chave (\"CODTRANSPT\" = '0002').")));
    excel.SelecionaPlanilha(2);
    EXPECT_EQ(excel.LeCelula(6, 1), "Tipo");
    EXPECT_EQ(excel.LeCelula(6, 2), Utf8ParaCp1252(U8(u8"Códigos repetidos")));

    Banco().Conecta();
    // Neither run committed anything: the picture, generators included, matches the one taken
    // before.
    EXPECT_EQ(teste::RetratoDoBanco(Banco()), antes);
    Banco().Desconecta();
}

// A report that cannot be written is found before the run writes anything, and said
// in Portuguese only.
TEST_F(ComandoConverterTeste, RelatorioQueNaoSeGravaNaoDeixaConverter) {
    // /dev/full opens for writing and fails every write for lack of space, which is the case
    // tested.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "sem /dev/full";
    Banco().Conecta();
    Executa("delete from TRANSPT");
    const std::string antes = teste::RetratoDoBanco(Banco());
    Banco().Desconecta();
    // Both the conversion and the rehearsal must check the report's destination before touching
    // the database.
    for (const char* comando : {"converter", "conferir"}) {
        SCOPED_TRACE(comando);
        const Saida s = RodaComando(std::string(comando) + " --banco " + ArquivoBanco() +
                                    " --planilha " + PlanilhaTransportadoras() +
                                    " --tipo transportadoras --relatorio /dev/full");
        // Status 2, as for any refused input, whichever command ran.
        EXPECT_EQ(s.status, 2) << s.err;
        EXPECT_THAT(s.err, HasSubstr(U8(u8"O relatório '/dev/full' não pode ser gravado: não há "
                                        u8"espaço livre no disco.")));
        EXPECT_THAT(s.err, HasSubstr("Nada foi alterado no banco."));
        EXPECT_THAT(s.err, Not(HasSubstr("ERROR")));
        EXPECT_THAT(s.out, Not(HasSubstr(U8(u8"concluída"))));
    }
    Banco().Conecta();
    EXPECT_EQ(teste::RetratoDoBanco(Banco()), antes);
    Banco().Desconecta();
}

// Rows with nothing in the columns the kind reads are no records, wherever they are:
// past the data up to the last row given, or between rows of data. The rest is written
// and the summary names the blank rows; a request where no row is left is refused.
TEST_F(ComandoConverterTeste, LinhasEmBrancoNaoSaoGravadasENenhumaLinhaERecusada) {
    // Each case rewrites brancas.csv and resets TRANSPT to the single row 0099, so a refused case
    // leaves exactly that row.
    struct Caso {
        const char* nome;
        std::vector<int> codigos;  // 0: a blank row
        const char* opcoes;
        int status;
        long long gravadas;  // -1: refused, the old rows stay
        std::string trecho;
    };
    // In the first case, rows 13 to 20 are blank: 20 - 13 + 1 = 8. In the second, codes 0 at
    // positions 3, 4 and 6 give 3 blank rows and 7 - 3 = 4 written.
    const Caso casos[] = {
        {"última linha 20 com 12 linhas de dados",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         "--ultima-linha 20",
         0,
         12,
         U8(u8"Linhas em branco, não gravadas: 8 (13 a 20)")},
        {"linhas em branco entre os dados",
         {1, 2, 0, 0, 5, 0, 7},
         "",
         0,
         4,
         U8(u8"Linhas em branco, não gravadas: 3 (3 a 4, 6)")},
        {"última linha 0",
         {1, 2},
         "--ultima-linha 0",
         2,
         -1,
         U8(u8"Não há nenhuma linha para gravar: a última linha informada (0)")},
        {"primeira linha depois da última",
         {1, 2},
         "--primeira-linha 3 --ultima-linha 2",
         2,
         -1,
         U8(u8"nenhuma linha seria convertida")},
        {"só linhas em branco",
         {0, 0, 0},
         "",
         2,
         -1,
         U8(u8"Não há nenhuma linha para gravar: as linhas 1 a 3 estão em branco")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string arquivo = pasta_.Arquivo("brancas.csv");
        {
            std::ofstream saida(arquivo);
            for (const int codigo : c.codigos) {
                for (int coluna = 1; coluna <= 27; ++coluna) {
                    if (coluna > 1) saida << ';';
                    // A blank row still has its 26 semicolons, only no values.
                    if (codigo == 0) continue;
                    if (coluna == 20) saida << "Transportadora " << codigo;
                    if (coluna == 27) saida << codigo;
                }
                saida << '\n';
            }
        }
        Banco().Conecta();
        Executa("delete from TRANSPT");
        Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0099', 'Antiga')");
        Banco().Desconecta();
        const Saida s = Roda("--banco " + ArquivoBanco() + " --planilha " + arquivo +
                             " --tipo transportadoras " + c.opcoes);
        EXPECT_EQ(s.status, c.status) << s.err;
        EXPECT_THAT(s.out + s.err, HasSubstr(c.trecho));
        Banco().Conecta();
        // A refused case keeps the 0099 row, so 1; otherwise the old row is purged and only the
        // written rows remain.
        EXPECT_EQ(ContaLinhas("TRANSPT"), c.gravadas < 0 ? 1 : c.gravadas);
        Banco().Desconecta();
    }
}

// Sheets whose last row lies far beyond their data, as a review found them: one cell
// at row 1,000,000 of 60 carriers; a row of clients repeated 100,000 times; a sheet
// with no rows whose dimension says 60.
TEST_F(ComandoConverterTeste, LinhasMuitoAlemDosDadosNaoSaoConvertidasUmaAUma) {
    // The folder of prepared workbooks comes from a compile-time macro.
    const std::string pastas = CONVERSOR_PLANILHAS_RUINS;
    struct Caso {
        const char* nome;
        const char* planilha;
        const char* tipo;
        int status;
        std::string trecho;
    };
    // In the first workbook the data runs from row 1 to 60, so from 61 to 1,000,000 there are
    // 1,000,000 - 61 + 1 = 999,940 blank rows, reported and not converted.
    const Caso casos[] = {
        {"célula na linha 1000000", "transportadoras-celula-na-linha-1000000.xlsx",
         "transportadoras", 0, U8(u8"Linhas em branco, não gravadas: 999940 (61 a 1000000)")},
        {"linha repetida 100000 vezes", "clientes-linha-repetida-100000-vezes.ods", "clientes", 2,
         U8(u8"A conferência parou nesta linha, depois de 10000 falhas: as linhas seguintes não "
            u8"foram conferidas.")},
        {"aba sem linhas", "vendedores-sem-linhas-dimensao-60.xlsx", "vendedores", 2,
         U8(u8"Não há nenhuma linha para gravar: as linhas 1 a 60 estão em branco")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each workbook is read in place, and the database is not reset between cases.
        const Saida s = Roda("--banco " + ArquivoBanco() + " --planilha " + pastas + "/" +
                             c.planilha + " --tipo " + c.tipo);
        EXPECT_EQ(s.status, c.status) << s.err;
        EXPECT_THAT(s.out + s.err, HasSubstr(c.trecho));
    }
}

// TRANSPT is emptied first, so the summary's current count is 0; conferir writes nothing, so the
// picture must match.
TEST_F(ComandoConverterTeste, ConferirPlanilhaBoaSaiComZeroSemGravar) {
    Banco().Conecta();
    Executa("delete from TRANSPT");
    const std::string antes = teste::RetratoDoBanco(Banco());
    Banco().Desconecta();
    const Saida s = RodaComando("conferir --banco " + ArquivoBanco() + " --planilha " +
                                PlanilhaTransportadoras() + " --tipo transportadoras");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_THAT(s.out, HasSubstr(U8(u8"TRANSPT: 0 linhas agora, 2 depois da conversão")));
    EXPECT_THAT(s.out, HasSubstr("Falhas: 0"));
    Banco().Conecta();
    EXPECT_EQ(teste::RetratoDoBanco(Banco()), antes);
    Banco().Desconecta();
}

// Every case must be refused with status 2 and leave the database as it was, checked once over all
// cases.
TEST_F(ComandoConverterTeste, EntradasRecusadasSaemComDois) {
    const std::string banco = "--banco " + ArquivoBanco();
    const std::string atalho = pasta_.Arquivo("atalho.xlsx");
    // A symbolic link to the database file, so the report's destination must be resolved to be
    // recognised as the database.
    std::filesystem::create_symlink(ArquivoBanco(), atalho);
    const std::string cidades = pasta_.Arquivo("cidades.dbf");
    // Three bytes that are no dBASE table; the end of the test checks they were not overwritten.
    std::ofstream(cidades) << "DBF";
    const std::string mapa = pasta_.Arquivo("mapa.csv");
    // Used only as a path the report must not be written over.
    std::ofstream(mapa) << "NOME;B\n";
    struct Caso {
        const char* nome;
        std::string argumentos;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"tipo desconhecido", banco + " --planilha " + Planilha() + " --tipo bichos",
         "Tipo desconhecido: bichos"},
        {"sem tipo", banco + " --planilha " + Planilha(), U8(u8"Falta a opção --tipo")},
        {"planilha inexistente", banco + " --planilha /nao/existe.xlsx --tipo clientes",
         "/nao/existe.xlsx"},
        {"aba depois da última", banco + " --planilha " + Planilha() + " --tipo clientes --aba 2",
         U8(u8"não tem a aba 2")},
        {"banco inexistente",
         "--banco /nao/existe.fdb --planilha " + Planilha() + " --tipo clientes",
         "/nao/existe.fdb"},
        {"opção desconhecida", banco + " --planilha " + Planilha() + " --tipo clientes --x 1",
         U8(u8"Opção desconhecida: --x")},
        // A report that could not be saved would waste the run; one over the workbook
        // would destroy it.
        {"relatório numa pasta que não existe",
         banco + " --planilha " + Planilha() + " --tipo clientes --relatorio /nao/existe/r.xlsx",
         U8(u8"não pode ser gravado: a pasta não existe")},
        {"relatório sem ensaio",
         banco + " --planilha " + Planilha() + " --tipo clientes --sem-ensaio --relatorio " +
             pasta_.Arquivo("r.xlsx"),
         U8(u8"com --sem-ensaio não há ensaio")},
        {"relatório sobre a planilha",
         banco + " --planilha " + Planilha() + " --tipo clientes --relatorio " + Planilha(),
         U8(u8"seria gravado sobre a própria planilha")},
        // Written over the database, it would destroy every table.
        {"relatório sobre o banco",
         banco + " --planilha " + Planilha() + " --tipo clientes --relatorio " + ArquivoBanco(),
         U8(u8"seria gravado sobre o banco")},
        {"relatório sobre o banco por um atalho",
         banco + " --planilha " + Planilha() + " --tipo clientes --relatorio " + atalho,
         U8(u8"seria gravado sobre o banco")},
        {"relatório sobre o banco aberto pelo servidor desta máquina",
         "--banco localhost:" + ArquivoBanco() + " --planilha " + Planilha() +
             " --tipo clientes --relatorio " + ArquivoBanco(),
         U8(u8"seria gravado sobre o banco")},
        {"relatório sobre a tabela de cidades",
         banco + " --planilha " + Planilha() + " --tipo clientes --cidades " + cidades +
             " --relatorio " + cidades,
         U8(u8"seria gravado sobre a tabela de cidades")},
        {"relatório sobre o mapa",
         banco + " --planilha " + Planilha() + " --tipo transportadoras --mapa " + mapa +
             " --relatorio " + mapa,
         U8(u8"seria gravado sobre o mapa")},
        {"tabela de cidades que não se lê",
         banco + " --planilha " + PlanilhaTransportadoras() + " --tipo transportadoras " +
             "--cidades " + pasta_.Arquivo("vazia.dbf"),
         U8(u8"não é uma tabela dBASE válida.\n")},
    };
    // Created empty only now, after the case list was built: Arquivo just composes the path, and
    // the last case needs this zero-byte file to exist when it runs.
    std::ofstream(pasta_.Arquivo("vazia.dbf"));
    Banco().Conecta();
    const std::string antes = teste::RetratoDoBanco(Banco());
    Banco().Desconecta();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = Roda(c.argumentos);
        // Every refusal exits with 2, whatever its cause.
        EXPECT_EQ(s.status, 2);
        EXPECT_THAT(s.err, HasSubstr(c.mensagem));
    }
    Banco().Conecta();
    EXPECT_EQ(teste::RetratoDoBanco(Banco()), antes);
    Banco().Desconecta();
    // Once, before anything, and in Portuguese only.
    const Saida semCidades = Roda(casos[std::size(casos) - 1].argumentos);
    // find equal to rfind means the phrase occurs once at most; the loop above already showed it
    // occurs.
    EXPECT_EQ(semCidades.err.find("tabela dBASE"), semCidades.err.rfind("tabela dBASE"));
    EXPECT_THAT(semCidades.err, Not(HasSubstr("DBF file")));
    std::stringstream tabelaCidades;
    tabelaCidades << std::ifstream(cidades).rdbuf();
    // The refused runs left both the city table and the sheet as written.
    EXPECT_EQ(tabelaCidades.str(), "DBF");
    std::stringstream planilha;
    planilha << std::ifstream(pasta_.Arquivo("clientes.csv")).rdbuf();
    EXPECT_EQ(planilha.str(), "Codigo;Nome\n1;Ana\n2;Bruno\n");
}

// A city table that cannot be read is the person's to mend before anything: said once,
// however many rows would look a city up, and the database left as it was.
TEST_F(ComandoConverterTeste, TabelaDeCidadesDanificadaDitaUmaVezAntesDeTudo) {
    // 50 clients in Belo Horizonte with an eight-digit telephone: every row looks up the
    // city's area code.
    const std::string clientes = pasta_.Arquivo("clientes50.csv");
    {
        std::ofstream saida(clientes);
        // 50 rows of 130 cells: the city in column 15, the code in 18, the state in 51, the name
        // in 108 and the telephone in 123.
        for (int codigo = 1; codigo <= 50; ++codigo) {
            for (int coluna = 1; coluna <= 130; ++coluna) {
                if (coluna > 1) saida << ';';
                if (coluna == 15) saida << "Belo Horizonte";
                if (coluna == 18) saida << codigo;
                if (coluna == 51) saida << "MG";
                if (coluna == 108) saida << "Cliente " << codigo;
                // Codigo 7 gives 3333-4107, eight digits.
                if (coluna == 123) saida << "3333-4" << 100 + codigo;
            }
            saida << '\n';
        }
    }
    std::string tabela;
    {
        std::ifstream entrada(CONVERSOR_TABELA_CIDADES, std::ios::binary);
        std::stringstream s;
        s << entrada.rdbuf();
        tabela = s.str();
    }
    // Makes sure indices 8 and 9 exist and half the file is still a nonempty prefix.
    ASSERT_GT(tabela.size(), 64u);
    std::string cabecalhoDanificado = tabela;
    cabecalhoDanificado[8] = cabecalhoDanificado[9] = '\xFF';  // the header's length
    // Three damaged tables: the real one cut in half, the real one with its header length
    // overwritten, and 40 bytes of '\x03'.
    const struct {
        const char* nome;
        std::string conteudo;
    } tabelas[] = {
        {"cortada.dbf", tabela.substr(0, tabela.size() / 2)},
        {"cabecalho.dbf", cabecalhoDanificado},
        {"lixo.dbf", std::string(40, '\x03')},
    };
    Banco().Conecta();
    const std::string antes = teste::RetratoDoBanco(Banco());
    Banco().Desconecta();
    for (const auto& t : tabelas) {
        SCOPED_TRACE(t.nome);
        const std::string cidades = pasta_.Arquivo(t.nome);
        std::ofstream(cidades, std::ios::binary) << t.conteudo;
        for (const char* comando : {"converter", "conferir"}) {
            SCOPED_TRACE(comando);
            const Saida s =
                RodaComando(std::string(comando) + " --banco " + ArquivoBanco() + " --planilha " +
                            clientes + " --tipo clientes --cidades " + cidades);
            // Refused with 2 by both commands, before anything is converted.
            EXPECT_EQ(s.status, 2) << s.err;
            EXPECT_THAT(s.err, HasSubstr(U8(u8"Não foi possível ler a tabela de cidades ")));
            // Exactly one line on stderr: the failure is said once, not once per row that looks up
            // a city.
            EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
            // Nothing on stdout, not even a summary.
            EXPECT_EQ(s.out, "");
        }
    }
    Banco().Conecta();
    EXPECT_EQ(teste::RetratoDoBanco(Banco()), antes);
    Banco().Desconecta();
}

}  // namespace
}  // namespace conversor::app
