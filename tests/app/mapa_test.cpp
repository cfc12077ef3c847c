// A sheet of the customer's own, with title rows and headings in another order, taken
// through `conversor mapa`, `--mapa` and `--primeira-linha` as a user takes it: it
// writes exactly what the same data in the layout writes, its problems name the
// sheet's rows and both columns, and what cannot be converted is refused before the
// database is touched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/banco_teste.h"
#include "base/regional.h"
#include "db/consulta.h"
#include "intake/excel.h"

namespace conversor::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What the terminal and the files receive is UTF-8; plain literals here are
// Windows-1252.
std::string U8(const std::string& cp1252) { return Cp1252ParaUtf8(cp1252); }

// Outcome of one run of the executable: the exit code, or -1 when the process did not exit
// normally, and what it wrote to stdout and stderr, read back from files.
struct Saida {
    int status;
    std::string out;
    std::string err;
};

// Reads the whole file in binary mode, so line ends and encoding are compared exactly as the
// command wrote them.
std::string Le(const std::string& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One column of the customer's sheet: its heading, the layout column it feeds (0:
// none) and its cell in each record.
struct ColunaPropria {
    // An empty heading leaves the sheet's heading cell blank, and the map check skips it because
    // there is nothing to name.
    const char* titulo;
    int coluna;
    // One cell per record. Every column of a case must have the same count, because the record
    // count is taken from the first column.
    std::vector<const char*> celulas;
};

// One scenario for the tests that loop over cases. `nome` labels failures through SCOPED_TRACE,
// and `tipo` is passed as `--tipo`.
struct Caso {
    const char* nome;
    const char* tipo;
    // How many columns each row of the layout CSV gets. Positions not fed by any column are
    // written as empty cells.
    int colunasLeiaute;
    std::vector<ColunaPropria> colunas;  // in the sheet's own order
    const char* marca;                   // a text the records leave in the database
    bool comMapa = true;                 // without: the sheet is in the layout, below titles
};

// Three cases: products through a map, clients through a map, and products already in layout order
// under title rows, with no map.
std::vector<Caso> Casos() {
    // The products sheet includes a column with a blank heading and columns with no layout place,
    // so the map has entries it must leave out. Only the map cases write these columns to the
    // sheet.
    const std::vector<ColunaPropria> produtos = {
        {"Código", 0, {"10", "11", "12"}},
        {"Descrição", 66, {"Martelo unha 27mm", "Chave de fenda 1/4", "Trena 5 m"}},
        {"Unidade", 130, {"UN", "cx", "pc"}},
        {"Preço de venda", 102, {"39,90", "12,5", "24"}},
        {"", 0, {"", "", ""}},
        {"Custo", 96, {"21,3", "6", "11,75"}},
        {"Estoque", 111, {"15", "200", "0"}},
        {"NCM", 15, {"82052000", "82054000", "90178010"}},
        {"CST", 129, {"0", "60", "20"}},
        {"Margem", 64, {"30", "45,5", "38"}},
        {"Fabricante", 55, {"TRAMONTINA", "GEDORE", "STARRETT"}},
        {"Setor", 3, {"Ferramentas", "Ferramentas", "Medição"}},
        {"Ativo", 5, {"True", "True", "False"}},
        {"Observação interna", 0, {"conferir", "", "saiu de linha"}},
    };
    // The no-map case keeps only columns that have a layout place. A column with place 0 would
    // otherwise be written at sheet column -1.
    std::vector<ColunaPropria> produtosNoLeiaute;
    for (const ColunaPropria& c : produtos)
        if (c.coluna) produtosNoLeiaute.push_back(c);
    // The third case reuses the products marker and layout width, so the same database snapshot is
    // expected from a differently built sheet.
    return {
        {"produtos", "produtos", 132, produtos, "Trena 5 m"},
        {"clientes",
         "clientes",
         130,
         {
             {"Cód.", 18, {"1", "2", "3"}},
             {"Razão social",
              108,
              {"Padaria Pão Quente Ltda", "Maria das Graças", "Auto Peças Silva"}},
             {"CPF/CNPJ", 10, {"11.222.333/0001-81", "123.456.789-09", "45.997.418/0001-53"}},
             {"Endereço", 48, {"Rua da Bahia", "Av. Amazonas", "Rua Itapecerica"}},
             {"Nº", 79, {"1200", "45", "7"}},
             {"Bairro", 6, {"Centro", "Barro Preto", "Lagoinha"}},
             {"Cidade", 15, {"Belo Horizonte", "Belo Horizonte", "Contagem"}},
             {"UF", 51, {"MG", "MG", "MG"}},
             {"CEP", 9, {"30160-011", "30180-001", "31210-120"}},
             {"Telefone", 123, {"3222-1100", "(31) 99876-5432", "3333-4444"}},
             {"E-mail", 47, {"contato@paoquente.com.br", "", "pecas@silva.com"}},
             {"Data de cadastro", 30, {"15/03/2019", "02/08/2021", "30/11/2022"}},
             {"Limite de crédito", 0, {"5000", "800", "12000"}},
         },
         "Auto Peças Silva"},
        {"produtos no leiaute, abaixo de títulos", "produtos", 132, produtosNoLeiaute, "Trena 5 m",
         false},
    };
}

// Each test drives the real executable through the shell against copies of the fixture's database,
// and then inspects those copies through its own connections.
class MapaTeste : public teste::BancoTeste {
protected:
    // The connection of the fixture stays out of the way of the commands' own.
    void SetUp() override { Banco().Desconecta(); }
    // Restores the connection that SetUp dropped, before the base fixture finishes.
    void TearDown() override { Banco().Conecta(); }

    // Builds an unquoted shell command, so paths must not contain spaces. Stdin comes from
    // /dev/null so that no prompt can wait for input.
    Saida Roda(const std::string& argumentos) {
        // The same two files are reused and truncated by each run, so a Saida holds only the
        // latest command's output.
        const std::string out = pasta_.Arquivo("out.txt"), err = pasta_.Arquivo("err.txt");
        const std::string comando = std::string(CONVERSOR_EXECUTAVEL) + " " + argumentos + " > " +
                                    out + " 2> " + err + " < /dev/null";
        // std::system returns a wait status, so WIFEXITED and WEXITSTATUS extract the real exit
        // code.
        const int r = std::system(comando.c_str());
        return {WIFEXITED(r) ? WEXITSTATUS(r) : -1, Le(out), Le(err)};
    }

    // A fresh copy of the fixture's database.
    std::string Copia(const std::string& nome) {
        // Overwrites any earlier copy, so reusing a name restarts from the fixture's database.
        const std::string copia = pasta_.Arquivo(nome);
        std::filesystem::copy_file(ArquivoBanco(), copia,
                                   std::filesystem::copy_options::overwrite_existing);
        return copia;
    }

    // Without `geradores`, as a rehearsal leaves the database: the generators it
    // advanced stay advanced.
    static std::string Retrato(const std::string& banco, bool geradores = true) {
        // Opens its own connection, separate from the fixture's dropped one, so the snapshot
        // reflects what the commands committed.
        db::Conexao conexao;
        conexao.DefineNomeBanco(banco);
        conexao.Conecta();
        return teste::RetratoDoBanco(conexao, geradores);
    }

    // The records in the layout: one row each, nothing above them.
    std::string PlanilhaNoLeiaute(const Caso& c) {
        // Always the same file name, so each call replaces the previous case's layout sheet.
        const std::string arquivo = pasta_.Arquivo("leiaute.csv");
        std::ofstream saida(arquivo);
        for (size_t r = 0; r < c.colunas[0].celulas.size(); ++r) {
            // Keyed by layout column. `operator[]` fills any position no column feeds with an
            // empty string.
            std::map<int, std::string> linha;
            for (const ColunaPropria& p : c.colunas)
                if (p.coluna) linha[p.coluna] = p.celulas[r];
            // A unit given says so in column 132.
            if (std::string(c.tipo) == "produtos") linha[132] = linha[130];
            // Writes positions 1 through `colunasLeiaute`, separated by semicolons. Products give
            // 132 cells and 131 separators per row.
            for (int k = 1; k <= c.colunasLeiaute; ++k) saida << (k > 1 ? ";" : "") << U8(linha[k]);
            saida << '\n';
        }
        return arquivo;
    }

    // The customer's workbook: a title row, a row with the date it was printed, the
    // headings, the records.
    std::string PlanilhaPropria(const Caso& c, const std::string& nome = "propria.xlsx") {
        // Row and column indices here are zero-based. Titles go on indices 0–1, headings on index
        // 2 (sheet row 3), and records from index 3, so the three records sit on sheet rows 4–6.
        const std::string arquivo = pasta_.Arquivo(nome);
        lxw_workbook* pasta = workbook_new(arquivo.c_str());
        lxw_worksheet* aba = workbook_add_worksheet(pasta, "Cadastro");
        worksheet_write_string(aba, 0, 0, U8("Loja Exemplo Ltda - Cadastro").c_str(), nullptr);
        worksheet_write_string(aba, 1, 0, U8("Emitido em 03/02/2025").c_str(), nullptr);
        // With a map, column k of the vector becomes sheet column k. For example, "Preço de venda"
        // at index 3 lands in column D.
        if (c.comMapa) {
            for (size_t k = 0; k < c.colunas.size(); ++k) {
                const ColunaPropria& p = c.colunas[k];
                // Blank headings and cells are skipped rather than written as empty strings, so
                // they are truly empty cells in the workbook.
                if (*p.titulo)
                    worksheet_write_string(aba, 2, static_cast<lxw_col_t>(k), U8(p.titulo).c_str(),
                                           nullptr);
                for (size_t r = 0; r < p.celulas.size(); ++r)
                    if (*p.celulas[r])
                        worksheet_write_string(aba, static_cast<lxw_row_t>(3 + r),
                                               static_cast<lxw_col_t>(k), U8(p.celulas[r]).c_str(),
                                               nullptr);
            }
        } else {
            // Without a map, each column goes to its layout position minus one, because layout
            // columns start at 1 and xlsx columns at 0.
            for (const ColunaPropria& p : c.colunas) {
                worksheet_write_string(aba, 2, static_cast<lxw_col_t>(p.coluna - 1),
                                       U8(p.titulo).c_str(), nullptr);
                for (size_t r = 0; r < p.celulas.size(); ++r) {
                    worksheet_write_string(aba, static_cast<lxw_row_t>(3 + r),
                                           static_cast<lxw_col_t>(p.coluna - 1),
                                           U8(p.celulas[r]).c_str(), nullptr);
                    // Index 131 is layout column 132, which repeats the unit just as the layout
                    // CSV does.
                    if (p.coluna == 130)
                        worksheet_write_string(aba, static_cast<lxw_row_t>(3 + r), 131,
                                               U8(p.celulas[r]).c_str(), nullptr);
                }
            }
        }
        // The file is only written on close. EXPECT rather than ASSERT lets the caller continue
        // and report later failures.
        EXPECT_EQ(workbook_close(pasta), LXW_NO_ERROR);
        return arquivo;
    }

    // `conversor mapa` into a file; its stdout is the map.
    std::string Mapa(const Caso& c, const std::string& planilha) {
        // The map is proposed from the sheet alone, with no database.
        const Saida s = Roda(std::string("mapa --tipo ") + c.tipo + " --planilha " + planilha);
        EXPECT_EQ(s.status, 0) << s.err;
        // Headings are on row 3, so the command is expected to suggest starting at row 4 on its
        // error output.
        EXPECT_THAT(s.err, HasSubstr("--primeira-linha 4"));
        const std::string mapa = pasta_.Arquivo("mapa.csv");
        // Stored byte for byte, so the map given to later commands is exactly what `mapa` printed.
        std::ofstream(mapa, std::ios::binary) << s.out;
        return mapa;
    }

    // Every file the tests create lives in this temporary folder.
    teste::PastaTemporaria pasta_;
};

// The customer's sheet through a map, and the layout sheet directly, must leave identical
// databases.
TEST_F(MapaTeste, PlanilhaPropriaConverteComoAMesmaPlanilhaNoLeiaute) {
    for (const Caso& c : Casos()) {
        SCOPED_TRACE(c.nome);
        // The reference database, converted from the layout CSV with no options.
        const std::string noLeiaute = Copia("leiaute.fdb");
        const Saida a = Roda("converter --banco " + noLeiaute + " --planilha " +
                             PlanilhaNoLeiaute(c) + " --tipo " + c.tipo);
        ASSERT_EQ(a.status, 0) << a.out << a.err;

        const std::string propria = PlanilhaPropria(c);
        // Used by both sheet paths, since both put their records from row 4.
        std::string opcoes = " --primeira-linha 4";
        if (c.comMapa) {
            const std::string mapa = Mapa(c, propria);
            // Every heading that has a place got it; the others are comments.
            const std::string texto = Le(mapa);
            for (const ColunaPropria& p : c.colunas) {
                // Columns with a heading but no layout place must still appear in the map, quoted.
                if (p.coluna == 0 && *p.titulo) {
                    EXPECT_THAT(texto, HasSubstr(U8(std::string("'") + p.titulo + "'")));
                }
            }
            opcoes += " --mapa " + mapa;
        }
        // A second copy, so the two conversions never see each other's records.
        const std::string mapeado = Copia("mapeado.fdb");
        const Saida b = Roda("converter --banco " + mapeado + " --planilha " + propria +
                             " --tipo " + c.tipo + opcoes);
        ASSERT_EQ(b.status, 0) << b.out << b.err;
        EXPECT_THAT(b.out, HasSubstr(" 3 linhas gravadas"));

        const std::string retrato = Retrato(mapeado);
        // Snapshots include generators here, because both runs are real conversions of the same
        // three records.
        EXPECT_EQ(retrato, Retrato(noLeiaute));
        // Guards against two equally empty databases passing the comparison.
        EXPECT_THAT(retrato, HasSubstr(c.marca));
    }
}

// A bad cell must be reported with the sheet's row number and both its layout column and its sheet
// column.
TEST_F(MapaTeste, ProblemasNomeiamALinhaDaPlanilhaEAsDuasColunas) {
    Caso c = Casos()[0];
    // Index 3 is sheet column D, and record 1 sits at zero-based row 3+1, which is sheet row 5.
    c.colunas[3].celulas[1] = "12,5 reais";  // sheet row 5, column D
    const std::string propria = PlanilhaPropria(c);
    const std::string mapa = Mapa(c, propria);
    const std::string banco = Copia("banco.fdb");
    // `conferir` rehearses, so generators it advances are excluded from the comparison.
    const std::string antes = Retrato(banco, false);
    const std::string relatorio = pasta_.Arquivo("relatorio.xlsx");
    const Saida s =
        Roda("conferir --banco " + banco + " --planilha " + propria +
             " --tipo produtos --primeira-linha 4 --mapa " + mapa + " --relatorio " + relatorio);
    // Exit code 1 is what `conferir` returns here after finding failing rows.
    EXPECT_EQ(s.status, 1) << s.out << s.err;
    EXPECT_THAT(s.out, HasSubstr(U8("  5       coluna 102 PRECO, da coluna D 'Preço de venda' da "
                                    "planilha 12,5 reais")));
    // The new references are announced on the rows that bring them.
    EXPECT_THAT(s.out, HasSubstr(U8("  4       -            82052000")));
    // The rehearsal must leave every table as it was.
    EXPECT_EQ(Retrato(banco, false), antes);

    // LeCelula takes the column first, then the row. Row 2 is the first failure, read across its
    // columns 1 to 4.
    intake::TDMCotrolaExcel excel;
    excel.AbreArquivo(relatorio);
    excel.SelecionaPlanilha(1);  // Falhas
    // The sheet row, column D, not the record's position in the data.
    EXPECT_EQ(excel.LeCelula(1, 2), "5");
    EXPECT_EQ(excel.LeCelula(2, 2), "coluna 102 PRECO, da coluna D 'Preço de venda' da planilha");
    EXPECT_EQ(excel.LeCelula(3, 2), "D");
    EXPECT_EQ(excel.LeCelula(4, 2), "12,5 reais");
}

TEST_F(MapaTeste, PrimeiraLinhaDepoisDaUltimaERecusadaSemTocarNoBanco) {
    const Caso c = Casos()[0];
    // Records occupy rows 4 to 6, so row 7 is past the last.
    const std::string propria = PlanilhaPropria(c);  // rows 1 to 6
    const std::string mapa = Mapa(c, propria);
    const std::string banco = Copia("banco.fdb");
    const std::string antes = Retrato(banco);
    const std::string mensagem =
        "A primeira linha informada (7) passa da última linha a converter (6): nenhuma linha "
        "seria convertida.";
    // Both commands must refuse the same range in the same way.
    for (const char* comando : {"converter", "conferir"}) {
        SCOPED_TRACE(comando);
        const Saida s = Roda(std::string(comando) + " --banco " + banco + " --planilha " + propria +
                             " --tipo produtos --primeira-linha 7 --mapa " + mapa);
        // Exit code 2 marks a refusal of the arguments or the map, as opposed to failing rows.
        EXPECT_EQ(s.status, 2);
        EXPECT_THAT(s.err, HasSubstr(U8(mensagem)));
        // Neither command may report any record written.
        EXPECT_THAT(s.out, Not(HasSubstr("gravad")));
    }
    // Generators are compared too, because the refusal comes before any rehearsal could advance
    // them.
    EXPECT_EQ(Retrato(banco), antes);

    // --ultima-linha below the first row is the same mistake.
    Saida s = Roda("converter --banco " + banco + " --planilha " + propria +
                   " --tipo produtos --primeira-linha 4 --ultima-linha 3 --mapa " + mapa);
    // A last row of 3 with a first row of 4 is an empty range, refused like a first row past the
    // end.
    EXPECT_EQ(s.status, 2);
    EXPECT_THAT(s.err, HasSubstr(U8("passa da última linha a converter (3)")));
    EXPECT_EQ(Retrato(banco), antes);

    // `mostrar` runs the same range check even without a map or a type.
    s = Roda("mostrar " + propria + " --primeira-linha 7");
    EXPECT_EQ(s.status, 2);
    EXPECT_THAT(s.err, HasSubstr(U8(mensagem)));
    s = Roda("mostrar " + propria + " --primeira-linha 6");
    EXPECT_EQ(s.status, 0) << s.err;
    // Starting at row 6 shows only the last record, whose first cell holds the code 12, followed
    // by a tab.
    EXPECT_EQ(s.out.substr(0, 3), "12\t");
    EXPECT_EQ(std::count(s.out.begin(), s.out.end(), '\n'), 1);
    // Row 0 is rejected as a value on its own, before the range is compared with the sheet.
    s = Roda("converter --banco " + banco + " --planilha " + propria +
             " --tipo produtos --primeira-linha 0");
    EXPECT_EQ(s.status, 2);
    EXPECT_THAT(s.err, HasSubstr(U8("--primeira-linha deve ser um número de 1 em diante")));
}

// `mostrar --mapa` shows the customer's sheet as the conversion receives it through
// the map: row for row and column for column what the same records in the layout show,
// and a map that does not fit refused as the conversion refuses it.
TEST_F(MapaTeste, MostrarPeloMapaComoAConversaoRecebe) {
    for (const Caso& c : Casos()) {
        // The layout-order case has no map to pass.
        if (!c.comMapa) continue;
        SCOPED_TRACE(c.nome);
        // The layout CSV shown directly is the expected output for the mapped sheet.
        const Saida noLeiaute = Roda("mostrar " + PlanilhaNoLeiaute(c));
        ASSERT_EQ(noLeiaute.status, 0) << noLeiaute.err;
        const std::string propria = PlanilhaPropria(c);
        const std::string mapa = Mapa(c, propria);
        const Saida s =
            Roda("mostrar " + propria + " --tipo " + c.tipo + " --primeira-linha 4 --mapa " + mapa);
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(s.out, noLeiaute.out);
        EXPECT_EQ(std::count(s.out.begin(), s.out.end(), '\n'), 3);
        // One line per record with `colunasLeiaute - 1` tabs each. For products, that is 3 × 131 =
        // 393 tabs.
        EXPECT_EQ(std::count(s.out.begin(), s.out.end(), '\t'), 3 * (c.colunasLeiaute - 1));
    }

    const Caso c = Casos()[0];
    const std::string propria = PlanilhaPropria(c);
    {
        // A value the map gives shows in its column of every row.
        const std::string mapa = Mapa(c, propria);
        // Appends a fixed-value line to the proposed map. The checks below expect that value in
        // layout column 20 (index 19 after splitting on tabs) on every row.
        std::ofstream(mapa, std::ios::binary | std::ios::app) << "CAMPOLIVRE2;=Loja 1\n";
        const Saida s =
            Roda("mostrar " + propria + " --tipo produtos --primeira-linha 4 --mapa " + mapa);
        EXPECT_EQ(s.status, 0) << s.err;
        std::istringstream linhas(s.out);
        int n = 0;
        // Splits each output line on tabs to reach a column by position.
        for (std::string linha; std::getline(linhas, linha); ++n) {
            std::vector<std::string> campos;
            std::istringstream celulas(linha);
            for (std::string campo; std::getline(celulas, campo, '\t');) campos.push_back(campo);
            // ASSERT first, so `campos[19]` is never read out of range.
            ASSERT_GE(campos.size(), 20u);
            EXPECT_EQ(campos[19], "Loja 1");
        }
        EXPECT_EQ(n, 3);
    }
    // A map whose second line names a heading the sheet does not have.
    const std::string ruim = pasta_.Arquivo("ruim.csv");
    std::ofstream(ruim, std::ios::binary) << "DESCRICAO;Descri\xE7\xE3o\nPRECO;Pre\xE7o de custo\n";
    // Each refusal pairs its extra arguments with a piece of the expected error. Every one runs
    // `mostrar` on the same sheet.
    const struct {
        std::string argumentos;
        std::string erro;
    } recusas[] = {
        {" --tipo produtos --primeira-linha 4 --mapa " + ruim,
         "linha 2: a planilha não tem a coluna 'Preço de custo': nenhum título da linha 3 tem "
         "esse texto."},
        {" --primeira-linha 4 --mapa " + ruim, "--mapa e --tipo vão juntos"},
        {" --tipo produtos", "--mapa e --tipo vão juntos"},
        {" --tipo pedidos --mapa " + ruim, "Tipo desconhecido: pedidos"},
        {" --tipo produtos --mapa " + pasta_.Arquivo("nenhum.csv"), "nenhum.csv"},
        {" --tipo produtos --primeira-linha 7 --mapa " + ruim,
         "A primeira linha informada (7) passa da última linha a converter (6)"},
    };
    // Every refusal must exit 2, explain itself on stderr, and print no rows.
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.argumentos);
        const Saida s = Roda("mostrar " + propria + r.argumentos);
        EXPECT_EQ(s.status, 2);
        EXPECT_THAT(s.err, HasSubstr(U8(r.erro)));
        EXPECT_EQ(s.out, "");
    }
}

// A bad map must fail before the database is opened or any row is converted.
TEST_F(MapaTeste, MapaRecusadoAntesDeTocarNoBanco) {
    const Caso c = Casos()[0];
    const std::string propria = PlanilhaPropria(c);
    const std::string banco = Copia("banco.fdb");
    const std::string antes = Retrato(banco);
    // Shadows the fixture's `Mapa` and writes to the same file on each call, so each run sees only
    // the latest content.
    const auto Mapa = [&](const std::string& conteudo) {
        const std::string arquivo = pasta_.Arquivo("recusado.csv");
        std::ofstream(arquivo, std::ios::binary) << conteudo;
        return arquivo;
    };
    // Refused as read: before the database is even opened (this one does not exist).
    Saida s = Roda("converter --banco " + pasta_.Arquivo("nenhum.fdb") + " --planilha " + propria +
                   " --tipo produtos --primeira-linha 4 --mapa " +
                   Mapa(U8("DESCRICAO;Descrição\nPRECO;Preço de venda\n66;B\n")));
    EXPECT_EQ(s.status, 2);
    EXPECT_THAT(s.err, HasSubstr(U8("linha 3: a coluna 66 DESCRICAO do leiaute já foi ligada na "
                                    "linha 1.")));
    // The database path is never mentioned, showing the database was not opened.
    EXPECT_THAT(s.err, Not(HasSubstr("nenhum.fdb")));
    // Refused against the sheet: before anything is converted or rehearsed.
    for (const char* comando : {"converter", "conferir"}) {
        SCOPED_TRACE(comando);
        // This map reads cleanly but does not fit the sheet's headings, so the refusal comes when
        // it is checked against the sheet.
        s = Roda(std::string(comando) + " --banco " + banco + " --planilha " + propria +
                 " --tipo produtos --primeira-linha 4 --mapa " +
                 Mapa("DESCRICAO;Descri\xE7\xE3o\nPRECO;Pre\xE7o de custo\n"));
        EXPECT_EQ(s.status, 2);
        EXPECT_THAT(s.err, HasSubstr(U8("linha 2: a planilha não tem a coluna 'Preço de custo': "
                                        "nenhum título da linha 3 tem esse texto.")));
        // No failure section appears, because no row was tried.
        EXPECT_THAT(s.out, Not(HasSubstr("Falhas")));
    }
    // Compared with generators, since nothing reached the database.
    EXPECT_EQ(Retrato(banco), antes);
}

// A hardware shop's products sheet saved as CSV by a Brazilian spreadsheet: a title
// row, a blank row, headings with a note in brackets, ATIVO as the spreadsheet shows
// it. The map places every heading with a field; VERDADEIRO and FALSO give S and N.
// The same sheet without its ATIVO column is warned once, as a whole.
TEST_F(MapaTeste, PlanilhaDeLojaSalvaComoCsvLeVerdadeiroEAvisaAtivoVazio) {
    // Without ATIVO, each line is cut at its last semicolon, which drops the final column from
    // every row, including the title and blank rows.
    const auto Planilha = [&](bool comAtivo) {
        const std::string arquivo = pasta_.Arquivo(comAtivo ? "loja.csv" : "loja-sem-ativo.csv");
        std::ofstream saida(arquivo, std::ios::binary);
        const char* const linhas[] = {
            "Ferragens Boa Vista Ltda - Cadastro de produtos;;;;;;;;",
            ";;;;;;;;",
            "Cód.;Descrição do produto;Unid;Preço Venda (R$);NCM;Fabricante;Estoque;Margem (%);"
            "Ativo",
            "101;Martelo unha 27mm;UN;39,90;82052000;TRAMONTINA;15;30;VERDADEIRO",
            "102;Chave de fenda 1/4;UN;12,50;82054000;GEDORE;200;45,5;FALSO",
            "103;Trena 5 m;PC;24,00;90178010;STARRETT;0;38;VERDADEIRO",
        };
        // Taken by value because `substr` builds a new string anyway. Lines end in CR LF.
        for (const std::string linha : linhas)  // Windows-1252, as the spreadsheet saves it
            saida << (comAtivo ? linha : linha.substr(0, linha.rfind(';'))) << "\r\n";
        return arquivo;
    };
    // Returns the map's path and its text, so bindings can be checked without reading the file
    // back.
    const auto MapaDe = [&](const std::string& planilha) {
        const Saida s = Roda("mapa --tipo produtos --planilha " + planilha);
        EXPECT_EQ(s.status, 0) << s.err;
        const std::string mapa = pasta_.Arquivo("mapa-loja.csv");
        std::ofstream(mapa, std::ios::binary) << s.out;
        return std::make_pair(mapa, s.out);
    };

    const std::string loja = Planilha(true);
    const auto [mapa, texto] = MapaDe(loja);
    // Each binding is surrounded by newlines, so it must match a whole line of the map.
    for (const char* ligacao :
         {"\nDESCRICAO;Descrição do produto\n", "\nUNIDADEENT;Unid\n", "\nPRECO;Preço Venda (R$)\n",
          "\nCODIGONCM;NCM\n", "\nFABRICANTE;Fabricante\n", "\nQUANTIDADE;Estoque\n",
          "\nPERC_IVA;Margem (%)\n", "\nATIVO;Ativo\n"})
        EXPECT_THAT(texto, HasSubstr(U8(ligacao)));
    const std::string banco = Copia("loja.fdb");
    const std::string opcoes = " --tipo produtos --primeira-linha 4 --mapa " + mapa;
    // With the column present, no warning about an empty ATIVO may appear.
    Saida s = Roda("conferir --banco " + banco + " --planilha " + loja + opcoes);
    EXPECT_EQ(s.status, 0) << s.out << s.err;
    EXPECT_THAT(s.out, Not(HasSubstr("ATIVO vazio")));
    s = Roda("converter --banco " + banco + " --planilha " + loja + opcoes);
    ASSERT_EQ(s.status, 0) << s.out << s.err;
    {
        db::Conexao conexao;
        conexao.DefineNomeBanco(banco);
        conexao.Conecta();
        db::Consulta q(conexao);
        // Ordering by CODPROD lines up the codes with rows 101 to 103, so VERDADEIRO, FALSO,
        // VERDADEIRO must give S,N,S.
        q.DefineSql("select list(ATIVO, ',') from (select ATIVO from PRODUTO order by CODPROD)");
        q.Abre();
        EXPECT_EQ(q.CampoTexto(q.NomeCampo(0)), "S,N,S");
    }

    const std::string semAtivo = Planilha(false);
    const std::string mapaSemAtivo = MapaDe(semAtivo).first;
    const std::string relatorio = pasta_.Arquivo("relatorio-loja.xlsx");
    s = Roda("conferir --banco " + banco + " --planilha " + semAtivo +
             " --tipo produtos --primeira-linha 4 --mapa " + mapaSemAtivo + " --relatorio " +
             relatorio);
    EXPECT_EQ(s.status, 0) << s.out << s.err;
    // Counted once, as one cause for the whole sheet rather than once per row.
    EXPECT_THAT(s.out, HasSubstr("    ATIVO vazio em todas as linhas: 1\n"));
    EXPECT_THAT(s.out, HasSubstr(U8("coluna 5 ATIVO, que o mapa deixa vazia")));
    const std::string aviso = U8("A coluna ATIVO está vazia em todas as linhas");
    EXPECT_THAT(s.out, HasSubstr(aviso));
    // Through a map the fix is in the map.
    EXPECT_THAT(s.out, HasSubstr(U8("dê-lhe um valor no mapa (ATIVO;=VERDADEIRO).")));
    // The first and last occurrence match, so the warning text appears exactly once.
    EXPECT_EQ(s.out.find(aviso), s.out.rfind(aviso));

    intake::TDMCotrolaExcel excel;
    excel.AbreArquivo(relatorio);
    excel.SelecionaPlanilha(2);  // Avisos
    bool noRelatorio = false;
    // Reads column 6 of every row after the header, looking for the cause.
    for (int linha = 2; linha <= excel.UltimaLinha(); ++linha)
        noRelatorio = noRelatorio || excel.LeCelula(6, linha) == "ATIVO vazio em todas as linhas";
    EXPECT_TRUE(noRelatorio);
}

// The same shop's sheets without the columns every row needs: products without a
// margin, clients without a code. `mapa` says so on its error output; `conferir`
// names the cause once instead of failing every row; the margin and ATIVO given as
// values in the map, the sheet converts (its blank row still left out). Failures of
// one cause on many rows are one line on the terminal, every row in the report.
TEST_F(MapaTeste, ColunasQueCadaLinhaPrecisaTerEValoresFixosNoMapa) {
    // Writes the lines as given, each ending in CR LF.
    const auto Csv = [&](const std::string& nome, const std::vector<std::string>& linhas) {
        const std::string arquivo = pasta_.Arquivo(nome);
        std::ofstream saida(arquivo, std::ios::binary);
        for (const std::string& linha : linhas) saida << linha << "\r\n";
        return arquivo;
    };
    // Returns the whole Saida, so the tests can check the warnings `mapa` writes to stderr.
    const auto MapaDe = [&](const std::string& tipo, const std::string& planilha,
                            const std::string& nome) {
        const Saida s = Roda("mapa --tipo " + tipo + " --planilha " + planilha);
        EXPECT_EQ(s.status, 0) << s.err;
        const std::string mapa = pasta_.Arquivo(nome);
        std::ofstream(mapa, std::ios::binary) << s.out;
        return std::make_pair(mapa, s);
    };
    // Counts occurrences by moving one character past each match, so overlapping matches would
    // also be counted.
    const auto Conta = [](const std::string& texto, const std::string& trecho) {
        size_t n = 0;
        for (size_t i = texto.find(trecho); i != std::string::npos; i = texto.find(trecho, i + 1))
            ++n;
        return n;
    };
    // An empty `preco` gives valid prices in `produtos.csv`. Any other text replaces every price
    // and goes to `produtos-ruins.csv`. Records fall on sheet rows 4, 5, 7, 8 and 9, with a blank
    // row 6 and no margin column.
    const auto Produtos = [&](const char* preco) {
        const std::string p = preco;
        return Csv(
            p == "" ? "produtos.csv" : "produtos-ruins.csv",
            {"Ferragens Boa Vista Ltda - Cadastro de produtos;;;;;;", ";;;;;;",
             "Cód.;Descrição do produto;Unid;Preço Venda (R$);NCM;Fabricante;Estoque",
             "101;Martelo unha 27mm;UN;" + (p.empty() ? "39,90" : p) + ";82052000;TRAMONTINA;15",
             "102;Chave de fenda 1/4;UN;" + (p.empty() ? "12,50" : p) + ";82054000;GEDORE;200",
             ";;;;;;", "103;Trena 5 m;PC;" + (p.empty() ? "24,00" : p) + ";90178010;STARRETT;0",
             "104;Alicate;UN;" + (p.empty() ? "30,00" : p) + ";82032000;GEDORE;5",
             "105;Serrote;UN;" + (p.empty() ? "50,00" : p) + ";82023100;STARRETT;2"});
    };
    const std::string produtos = Produtos("");
    const auto [mapa, proposta] = MapaDe("produtos", produtos, "mapa-produtos.csv");
    // The missing margin is flagged when the map is proposed, not first at conversion.
    EXPECT_THAT(proposta.err, HasSubstr(U8("A coluna 64 PERC_IVA não pode ficar vazia e ficou fora "
                                           "do mapa: cada linha falharia. Ligue-a a uma coluna da "
                                           "planilha ou dê-lhe um valor no mapa (PERC_IVA;=0).")));
    EXPECT_THAT(proposta.out,
                HasSubstr(U8("#   64 PERC_IVA (não pode ficar vazia): FORA DO MAPA")));

    const std::string banco = Copia("loja.fdb");
    // `conferir` may advance generators, so they are left out.
    const std::string antes = Retrato(banco, false);
    const std::string opcoes = " --tipo produtos --primeira-linha 4 --mapa ";
    const std::string relatorio = pasta_.Arquivo("relatorio.xlsx");
    Saida s = Roda("conferir --banco " + banco + " --planilha " + produtos + opcoes + mapa +
                   " --relatorio " + relatorio);
    // The missing margin makes this a failure (exit 1), not a refusal.
    EXPECT_EQ(s.status, 1) << s.out << s.err;
    const std::string causa =
        U8("A coluna 64 PERC_IVA fica vazia em todas as linhas: dê-lhe uma "
           "coluna ou um valor no mapa.");
    // One sentence for the cause instead of five failing rows.
    EXPECT_EQ(Conta(s.out, causa), 1u) << s.out;
    EXPECT_THAT(s.out, HasSubstr("  Falhas: 1\n"));
    // The per-row numeric error must not appear alongside the cause.
    EXPECT_THAT(s.out, Not(HasSubstr(U8("não é um valor numérico válido"))));
    EXPECT_EQ(Retrato(banco, false), antes);
    {
        intake::TDMCotrolaExcel excel;
        excel.AbreArquivo(relatorio);
        excel.SelecionaPlanilha(1);  // Falhas
        // A header row plus one line for the single cause.
        EXPECT_EQ(excel.UltimaLinha(), 2);
        EXPECT_EQ(excel.LeCelula(2, 2), "coluna 64 PERC_IVA, que o mapa deixa vazia");
    }

    // The margin and ATIVO as values of the map.
    std::ofstream(mapa, std::ios::binary | std::ios::app) << "PERC_IVA;=0\nATIVO;=VERDADEIRO\n";
    // With the margin and ATIVO supplied by the map, the same sheet must pass.
    s = Roda("conferir --banco " + banco + " --planilha " + produtos + opcoes + mapa);
    EXPECT_EQ(s.status, 0) << s.out << s.err;
    EXPECT_THAT(s.out, Not(HasSubstr("ATIVO vazio")));
    // Row 6 is the blank row, counted but not written.
    EXPECT_THAT(s.out, HasSubstr(U8("Linhas em branco, não gravadas: 1 (6)")));

    // One cause on five rows: one line with its first rows and count; the report has all.
    const std::string ruins = Produtos("abc");
    // Every price is "abc", so all five records fail for the same reason.
    s = Roda("conferir --banco " + banco + " --planilha " + ruins + opcoes + mapa +
             " --relatorio " + relatorio);
    EXPECT_EQ(s.status, 1) << s.out << s.err;
    // The terminal lists the first three rows (4, 5, 7) and counts the remaining two.
    EXPECT_THAT(s.out, HasSubstr(U8("  4, 5, 7 e mais 2 coluna 102 PRECO, da coluna D 'Preço Venda "
                                    "(R$)' da planilha abc                  'abc' não é um valor "
                                    "numérico válido (5 linhas)\n")));
    EXPECT_EQ(Conta(s.out, U8("'abc' não é um valor numérico válido")), 1u) << s.out;
    {
        intake::TDMCotrolaExcel excel;
        excel.AbreArquivo(relatorio);
        excel.SelecionaPlanilha(1);
        // The report lists all five failures on rows 2–6. The last one is sheet row 9.
        EXPECT_EQ(excel.UltimaLinha(), 6);
        EXPECT_EQ(excel.LeCelula(1, 6), "9");
    }

    // Converts the valid sheet, with its blank row, into the database `conferir` left untouched.
    s = Roda("converter --banco " + banco + " --planilha " + produtos + opcoes + mapa);
    ASSERT_EQ(s.status, 0) << s.out << s.err;
    {
        db::Conexao conexao;
        conexao.DefineNomeBanco(banco);
        conexao.Conecta();
        db::Consulta q(conexao);
        q.DefineSql(
            "select list(ATIVO || '/' || cast(PERC_IVA as integer), ',') from (select ATIVO, "
            "PERC_IVA from PRODUTO order by CODPROD)");
        q.Abre();
        // All five records take the margin 0 and ATIVO S from the map's fixed values.
        EXPECT_EQ(q.CampoTexto(q.NomeCampo(0)), "S/0,S/0,S/0,S/0,S/0");
    }

    // Clients without a code column: every row would take the same code.
    const std::string clientes =
        Csv("clientes.csv", {"Nome/Razão Social;CPF/CNPJ;Cidade;UF",
                             "Padaria Pão Quente Ltda;11.222.333/0001-81;Belo Horizonte;MG",
                             "Maria das Graças;123.456.789-09;Belo Horizonte;MG",
                             "Auto Peças Silva;45.997.418/0001-53;Contagem;MG"});
    // The client sheet has no code column, so the proposed map cannot bind CODCLIENTE.
    const auto [mapaClientes, propostaClientes] = MapaDe("clientes", clientes, "mapa-clientes.csv");
    EXPECT_THAT(propostaClientes.err,
                HasSubstr(U8("A coluna 18 CODCLIENTE precisa de um código diferente em cada linha "
                             "e ficou fora do mapa")));
    // Headings are on row 1 here, so records start at row 2.
    const std::string opcoesClientes = " --tipo clientes --primeira-linha 2 --mapa ";
    s = Roda("conferir --banco " + banco + " --planilha " + clientes + opcoesClientes +
             mapaClientes);
    // Exit code 1: every row would fail for the same cause, reported once.
    EXPECT_EQ(s.status, 1) << s.out << s.err;
    EXPECT_EQ(Conta(s.out, U8("A coluna 18 CODCLIENTE fica vazia em todas as linhas, e cada linha "
                              "precisa de um código próprio: ligue-a no mapa à coluna dos "
                              "códigos.")),
              1u)
        << s.out;
    EXPECT_THAT(s.out, HasSubstr("  Falhas: 1\n"));
    // A value for the code is refused with the map's line, before anything.
    std::ofstream(mapaClientes, std::ios::binary | std::ios::app) << "\nCODCLIENTE;=1\n";
    // The appended line starts with a newline in case the proposed map did not end with one.
    s = Roda("conferir --banco " + banco + " --planilha " + clientes + opcoesClientes +
             mapaClientes);
    // A fixed value for a per-record code is refused as a map error (exit 2), not as failing rows.
    EXPECT_EQ(s.status, 2) << s.out << s.err;
    EXPECT_THAT(s.err, HasSubstr(U8("a coluna 18 CODCLIENTE é o código de cada registro")));
    // The error names the map file and the line that gave the value.
    EXPECT_THAT(s.err, HasSubstr("mapa-clientes.csv', linha "));
}

}  // namespace
}  // namespace conversor::app
