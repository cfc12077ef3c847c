// The terminal commands as a user meets them: file names of every kind under any
// locale, one exit status per kind of outcome, nothing from a workbook reaching the
// terminal raw, and options told apart from file names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apoio/banco_teste.h"
#include "apoio/partes_zip.h"
#include "apoio/processo.h"
#include "db/conexao.h"
#include "db/consulta.h"

namespace conversor::app {
namespace {

using teste::LeParte;
using teste::TiraParte;
using teste::TrocaParte;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// What goes to the file system and the terminal is UTF-8, while plain literals here
// are Windows-1252.
std::string U8(const char8_t* texto) { return reinterpret_cast<const char*>(texto); }

// The program under a locale, in a folder of the test's: `env` sets both.
teste::Resultado Conversor(const std::string& locale, const std::string& pasta,
                           const std::vector<std::string>& argumentos) {
    // Builds the env command line. -C makes the test's folder the working directory, so relative
    // names resolve inside it. LANG and LC_ALL both put the run under the given locale, whatever
    // the caller's environment holds. CONVERSOR_EXECUTAVEL is then the command env starts.
    std::vector<std::string> comando = {
        "env", "-C", pasta, "LANG=" + locale, "LC_ALL=" + locale, CONVERSOR_EXECUTAVEL};
    // The command's own arguments follow the executable in order and untouched, so names with
    // spaces, quotes or a leading dash reach it as single arguments, with no shell splitting them.
    comando.insert(comando.end(), argumentos.begin(), argumentos.end());
    return teste::Roda(comando);
}

// Two carriers in the carriers' layout, in Belo Horizonte with an eight-digit
// telephone, so that the conversion looks the area code up in the city table.
void EscreveTransportadoras(const std::string& arquivo) {
    // One line per carrier with fields separated by ';'. Column numbers here count from 1, so
    // column 6 is the sixth field.
    std::ofstream saida(arquivo);
    // Codes 1 and 2 give two lines, which "planilhas" later lists as 2 rows of 27 columns.
    for (int codigo = 1; codigo <= 2; ++codigo) {
        for (int coluna = 1; coluna <= 27; ++coluna) {
            // A separator before every column but the first gives exactly 27 fields and 26
            // semicolons per line. Columns with no value stay empty.
            if (coluna > 1) saida << ';';
            if (coluna == 6) saida << "Belo Horizonte";
            if (coluna == 14) saida << "MG";
            if (coluna == 20) saida << "Transportadora " << codigo;
            // "3333-444" plus the code gives eight digits with no area code of their own, e.g.
            // "3333-4441" for carrier 1.
            if (coluna == 26) saida << "3333-444" << codigo;
            // The last field is the carrier's code, 1 or 2, which a conversion keys on.
            if (coluna == 27) saida << codigo;
        }
        saida << '\n';
    }
}

std::string LeArquivo(const std::string& caminho) {
    // Binary mode keeps the bytes as stored, so a comparison with written content sees any byte
    // added or changed.
    std::ifstream entrada(caminho, std::ios::binary);
    // Reads the whole stream up to end of file into the string.
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

// Every row of every table of the database, as text, sorted.
std::vector<std::string> LinhasDoBanco(const std::string& arquivo) {
    // Opens the database file itself after the program has exited, to see what its runs left
    // behind.
    db::Conexao banco;
    banco.DefineNomeBanco(arquivo);
    banco.Conecta();
    // Every table the helper lists is read in full, with no filter.
    const std::vector<std::string> tabelas = teste::TabelasDoBanco(banco);
    std::vector<std::string> linhas;
    for (const std::string& tabela : tabelas) {
        db::Consulta q(banco);
        q.DefineSql("select * from " + tabela);
        for (q.Abre(); !q.Eof(); q.Proximo()) {
            // Each row becomes "table | field | field ..." with "<nulo>" for a null field, so a
            // null and an empty text do not look alike.
            std::string linha = tabela;
            for (int i = 0; i < q.NumeroCampos(); ++i)
                linha += " | " + (q.CampoNulo(q.NomeCampo(i)) ? std::string("<nulo>")
                                                              : q.CampoTexto(q.NomeCampo(i)));
            linhas.push_back(std::move(linha));
        }
    }
    // Sorting makes the result independent of the order in which tables and rows come back. Two
    // snapshots compare equal exactly when the same rows are present.
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

// An XML document whose DOCTYPE declares an internal entity that its body uses. The tests put it
// in place of a part and expect the program to refuse the file.
const char* const kDoctype = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><x>&a;</x>";

// Fixture that gives each test its own temporary folder. Arquivo turns a name into a path inside
// it.
class ComandosNoTerminal : public ::testing::Test {
protected:
    std::string Arquivo(const std::string& nome) const { return pasta_.Arquivo(nome); }
    teste::PastaTemporaria pasta_;
};

// File names of many scripts, run under a plain and a UTF-8 locale, must come through byte for
// byte in every command and in every message about a missing file.
TEST_F(ComandosNoTerminal, CaminhosDeQualquerNomeComoDigitadosSobQualquerLocale) {
    // The names cover accented letters, both kinds of quote, a leading dash, CJK characters and
    // emoji outside the Basic Multilingual Plane. The '/' in two of them makes a subfolder.
    const std::string nomes[] = {
        U8(u8"Área de Trabalho/vendas ção"),
        "com 'aspas' e \"aspas\"",
        U8(u8"-começa com traço"),
        U8(u8"中文 目录/表格"),
        U8(u8"emoji 😀🚚"),
    };
    // "C" is the plain locale, "C.UTF-8" the UTF-8 one. The same bytes must pass under both, so
    // the program must not convert names by the locale's character set.
    for (const char* locale : {"C", "C.UTF-8"}) {
        for (const std::string& nome : nomes) {
            SCOPED_TRACE(std::string(locale) + " " + nome);
            // Relative names, as typed in the folder the program runs in; "--" lets the
            // name that starts with a dash through.
            const std::string pasta = nome + " " + locale;
            // The folder name ends with the locale, so each pass of the two loops works in a fresh
            // folder, e.g. "com 'aspas' e \"aspas\" C" and then "... C.UTF-8".
            std::filesystem::create_directories(Arquivo(pasta));
            // The three names stay relative to the test folder, as a user would type them there.
            // Arquivo makes them absolute only for the test's own file operations.
            const std::string banco = pasta + U8(u8"/banco ção.fdb");
            const std::string planilha = pasta + U8(u8"/transportadoras ção.csv");
            const std::string cidades = pasta + U8(u8"/cidades ção.DBF");
            EscreveTransportadoras(Arquivo(planilha));
            // The city table is copied under an accented name with an uppercase extension, so the
            // program must accept a .DBF by that name.
            std::filesystem::copy_file(CONVERSOR_TABELA_CIDADES, Arquivo(cidades));

            // "--" is passed for every name, not only the one with a dash, so all five names take
            // the same path through the parser.
            teste::Resultado r = Conversor(locale, pasta_.Caminho(), {"criar-banco", "--", banco});
            ASSERT_EQ(r.status, 0) << r.saida;
            // The confirmation must echo the relative name exactly as typed, not in a converted or
            // escaped form.
            EXPECT_THAT(r.saida, HasSubstr("Banco criado: " + banco));
            EXPECT_TRUE(std::filesystem::exists(Arquivo(banco)));

            r = Conversor(locale, pasta_.Caminho(), {"planilhas", "--", planilha});
            EXPECT_EQ(r.status, 0) << r.saida;
            // Two rows of 27 columns, the lines EscreveTransportadoras wrote, shown as
            // tab-separated fields of the listing.
            EXPECT_THAT(r.saida, HasSubstr("\t2\t27\n"));

            // No "--" is needed here: a name that starts with a dash must be taken as the value of
            // --banco, --planilha or --cidades because it follows that option.
            r = Conversor(locale, pasta_.Caminho(),
                          {"converter", "--banco", banco, "--planilha", planilha, "--tipo",
                           "transportadoras", "--cidades", cidades});
            EXPECT_EQ(r.status, 0) << r.saida;
            // The count after "TRANSPT" is the two carriers written. "Avisos: 0" requires a run
            // with no warnings.
            EXPECT_THAT(r.saida, HasSubstr("TRANSPT         2 linhas gravadas"));
            EXPECT_THAT(r.saida, HasSubstr("Avisos: 0"));

            // Names that lead nowhere, in the messages exactly as typed.
            const std::string ausente = pasta + U8(u8"/não há 中 😀");
            // Each case pairs a command with the one name in it that does not exist, which is the
            // name the message must quote. For criar-banco that name is a database inside a folder
            // that does not exist.
            const struct {
                std::vector<std::string> argumentos;
                std::string nome;
            } faltas[] = {
                {{"planilhas", "--", ausente + ".xlsx"}, ausente + ".xlsx"},
                {{"mostrar", "--", ausente + ".csv"}, ausente + ".csv"},
                {{"criar-banco", "--", ausente + "/b.fdb"}, ausente + "/b.fdb"},
                {{"converter", "--banco", ausente + ".fdb", "--planilha", planilha, "--tipo",
                  "clientes"},
                 ausente + ".fdb"},
                {{"converter", "--banco", banco, "--planilha", planilha, "--tipo",
                  "transportadoras", "--cidades", ausente + ".DBF"},
                 ausente + ".DBF"},
            };
            // The same missing names are tried with every command that takes a file: listing,
            // showing, creating and converting.
            for (const auto& f : faltas) {
                SCOPED_TRACE(f.argumentos[0]);
                r = Conversor(locale, pasta_.Caminho(), f.argumentos);
                EXPECT_NE(r.status, 0);
                // The name may appear either quoted or after a colon, the two forms the messages
                // use, but always as the exact bytes typed.
                EXPECT_THAT(r.saida, AnyOf(HasSubstr("'" + f.nome + "'"), HasSubstr(": " + f.nome)))
                    << r.saida;
                // "\xC3\x83" is the UTF-8 form of "Ã". It appears when UTF-8 bytes are taken as a
                // one-byte character set and encoded again.
                EXPECT_THAT(r.saida, Not(HasSubstr("\xC3\x83")));  // no "Ã" of a double conversion
            }
        }
    }
}

// Every file refused for its content exits with 2, whatever its format and whichever part of it
// holds the fault, both when a sheet is shown and when the sheets are listed.
TEST_F(ComandosNoTerminal, ArquivoRecusadoSaiComDoisEmQualquerFormatoOuParte) {
    // An .xlsx whose first sheet is sound and whose second carries a DOCTYPE: the fault
    // shows only once that sheet is read.
    const std::string xlsx = Arquivo("doctype-na-aba.xlsx");
    {
        // libxlsxwriter writes a sound two-sheet workbook. Only the second sheet's part is then
        // replaced, so the package opens and only that part is bad.
        lxw_workbook* wb = workbook_new(xlsx.c_str());
        worksheet_write_string(workbook_add_worksheet(wb, "Boa"), 0, 0, "ok", nullptr);
        worksheet_write_string(workbook_add_worksheet(wb, "Ruim"), 0, 0, "x", nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // sheet2.xml is the part that libxlsxwriter gives the second sheet added.
    TrocaParte(xlsx, "xl/worksheets/sheet2.xml", kDoctype);
    const std::string xlsxTextos = Arquivo("doctype-nos-textos.xlsx");
    {
        lxw_workbook* wb = workbook_new(xlsxTextos.c_str());
        worksheet_write_string(workbook_add_worksheet(wb, "Plan1"), 0, 0, "texto", nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // The one cell is stored as a shared string, so the sheet part stays sound and only the shared
    // string table carries the DOCTYPE.
    TrocaParte(xlsxTextos, "xl/sharedStrings.xml", kDoctype);
    // The .ods does not exist before these calls. It is built from two parts: the spreadsheet
    // mimetype and a content.xml that is nothing but the DOCTYPE document.
    const std::string ods = Arquivo("doctype.ods");
    TrocaParte(ods, "mimetype", "application/vnd.oasis.opendocument.spreadsheet", true);
    TrocaParte(ods, "content.xml", kDoctype);
    const std::string csv = Arquivo("colunas-demais.csv");
    // The header "a;b" is followed by a line of 20000 semicolons, that is 20001 empty fields, far
    // more columns than the first line.
    std::ofstream(csv) << "a;b\n" << std::string(20000, ';') << "\n";
    const std::string zipQuebrado = Arquivo("cortado.xlsx");
    // The file starts with the zip local file header signature and stops there, so no part of the
    // package can be read.
    std::ofstream(zipQuebrado) << "PK\x03\x04 e nada mais";
    // A case taken from the regression collection under CONVERSOR_REGRESSAO.
    const std::string xls =
        std::string(CONVERSOR_REGRESSAO) + "/fuzz_xls/texto-compartilhado-inexistente.xls";

    // Listing measures a sheet without its texts, so a fault in the shared strings shows
    // only once the cells are read.
    const struct {
        // The sheet number whose reading reaches the fault. It is "2" for the first workbook
        // because its sheet 1 is sound.
        std::string arquivo;
        const char* abaComDefeito;
        bool listagemVeODefeito;
    } casos[] = {{xlsx, "2", true}, {xlsxTextos, "1", false}, {ods, "1", true},
                 {csv, "1", true},  {zipQuebrado, "1", true}, {xls, "1", true}};
    for (const auto& c : casos) {
        // "mostrar" with the bad sheet runs for every case. "planilhas" runs only where the
        // listing alone reaches the fault.
        std::vector<std::vector<std::string>> comandos = {
            {"mostrar", c.arquivo, "--aba", c.abaComDefeito}};
        if (c.listagemVeODefeito) comandos.push_back({"planilhas", c.arquivo});
        for (const std::vector<std::string>& argumentos : comandos) {
            SCOPED_TRACE(argumentos[0] + " " + c.arquivo);
            const teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), argumentos);
            // Status 2 is the status for a refused file. The message must name the file by its
            // last path component wherever the file sits.
            EXPECT_EQ(r.status, 2) << r.saida;
            EXPECT_THAT(r.saida, HasSubstr(std::filesystem::path(c.arquivo).filename().string()));
        }
    }
}

// Output sent into the workbook being read (`>>`) would spoil it: refused, the
// workbook left as it was.
TEST_F(ComandosNoTerminal, SaidaSobreAPlanilhaLidaERecusada) {
    // A small csv. Its exact content is kept to check that nothing was appended to it.
    const std::string csv = Arquivo("clientes.csv");
    const std::string conteudo = "Codigo;Nome\n1;Ana\n";
    std::ofstream(csv) << conteudo;
    // The three commands that read a workbook and print to standard output. "mapa" reads it
    // through --planilha.
    for (const std::string& comando :
         {"planilhas " + csv, "mostrar " + csv, "mapa --tipo clientes --planilha " + csv}) {
        SCOPED_TRACE(comando);
        // Runs through the shell so that ">>" appends standard output to the very workbook being
        // read, while standard error goes to a separate file.
        const int r = std::system((std::string(CONVERSOR_EXECUTAVEL) + " " + comando + " >> " +
                                   csv + " 2> " + Arquivo("erro.txt"))
                                      .c_str());
        // system returns a wait status. The exit code is compared only when the program exited
        // normally; a death by signal gives -1, which fails the check.
        EXPECT_EQ(WIFEXITED(r) ? WEXITSTATUS(r) : -1, 2);
        // The file must be byte for byte as written: the refusal comes before any output reaches
        // it.
        EXPECT_EQ(LeArquivo(csv), conteudo);
        EXPECT_THAT(LeArquivo(Arquivo("erro.txt")),
                    HasSubstr(U8(u8"seria gravada sobre a própria planilha")));
    }
}

// Control characters in cells, in sheet names and in names typed on the command line must reach
// the terminal escaped as text, never as raw bytes.
TEST_F(ComandosNoTerminal, ControlesDasCelulasEDosNomesNaoChegamCrusAoTerminal) {
    // The cells hold an escape sequence that clears the screen, BEL and BS controls, and the C1
    // control U+0090, which UTF-8 stores as the bytes C2 90.
    const std::string xlsx = Arquivo("controles.xlsx");
    {
        lxw_workbook* wb = workbook_new(xlsx.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Plan1");
        worksheet_write_string(ws, 0, 0, "\x1B[2Jlimpa", nullptr);
        worksheet_write_string(ws, 0, 1, "sino\x07 volta\x08 fim", nullptr);
        worksheet_write_string(ws, 0, 2, U8(u8"dcs\u0090fim").c_str(), nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // A .csv names its one sheet after the file: a sheet name with terminal commands.
    const std::string csv = Arquivo(
        "aba\x1B"
        "c\x07.csv");
    // A .csv's one sheet takes the file's name, so the ESC and BEL in this name become a sheet
    // name the listing must print.
    std::ofstream(csv) << "x\n";
    // A file name with a terminal command in it, in the messages.
    const std::string ausente = Arquivo("nome\x1B[31mvermelho\x07.xlsx");

    // True only when the output holds no C0 control other than newline and tab, no DEL, and no C1
    // control in its UTF-8 form.
    const auto semControles = [](const std::string& saida) {
        for (const char c : saida)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
                return false;
        // In UTF-8 the C1 controls U+0080..U+009F are C2 followed by 80..9F, so a C2 byte followed
        // by a byte under A0 marks one.
        for (size_t i = 0; i + 1 < saida.size(); ++i)  // C1 controls, U+0080..U+009F
            if (saida[i] == '\xC2' && static_cast<unsigned char>(saida[i + 1]) < 0xA0) return false;
        return true;
    };
    // The listing prints sheet number, name, rows and columns, separated by tabs. The name's ESC
    // and BEL come out as the four-character texts \x1B and \x07.
    teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), {"planilhas", csv});
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_EQ(r.saida, "1\taba\\x1Bc\\x07\t1\t1\n");

    // Cell controls are escaped the same way. The C1 character shows as \x90, by its code point
    // rather than by its two UTF-8 bytes.
    r = Conversor("C.UTF-8", pasta_.Caminho(), {"mostrar", xlsx});
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_EQ(r.saida, "\\x1B[2Jlimpa\tsino\\x07 volta\\x08 fim\tdcs\\x90fim\n");

    // Each kind of message that quotes user input: a missing workbook for two commands, a missing
    // database, a missing folder in a path, an unknown option and an unknown command.
    for (const std::vector<std::string>& argumentos :
         {std::vector<std::string>{"planilhas", ausente},
          std::vector<std::string>{"mostrar", ausente},
          std::vector<std::string>{"converter", "--banco", ausente, "--planilha", xlsx, "--tipo",
                                   "clientes"},
          std::vector<std::string>{"criar-banco", Arquivo("nao/ha\x1B[31m/x.fdb")},
          std::vector<std::string>{"mostrar", "--x\x1B[31m", xlsx},
          std::vector<std::string>{"comando\x1B[31m"}}) {
        SCOPED_TRACE(argumentos[0]);
        r = Conversor("C.UTF-8", pasta_.Caminho(), argumentos);
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(semControles(r.saida)) << r.saida;
        // The escaped text must still be present, so the input is shown rather than dropped.
        EXPECT_THAT(r.saida, HasSubstr("\\x1B[31m"));
    }
}

// Options are read only before the file names, and "--" ends them, so a file whose name looks like
// an option can still be reached.
TEST_F(ComandosNoTerminal, OpcoesAntesDosArquivosEDuploTracoEncerraAsOpcoes) {
    // A file whose name looks like an option, used to see whether each command takes it as one.
    std::ofstream(Arquivo("-x.csv")) << "a;b\n";
    // Each case gives the arguments, the expected status and a text the output must contain.
    // Accented texts are written as UTF-8 byte escapes, since plain literals here are not UTF-8.
    const struct {
        std::vector<std::string> argumentos;
        int status;
        const char* saida;
    } casos[] = {
        {{"criar-banco", "--help"}, 0, "Uso: conversor criar-banco ARQUIVO"},
        {{"criar-banco", "-h"}, 0, "Uso: conversor criar-banco ARQUIVO"},
        {{"criar-banco", "-x.fdb"}, 2, "Op\xC3\xA7\xC3\xA3o desconhecida: -x.fdb"},
        {{"criar-banco", "a.fdb", "b.fdb"}, 2, "Uso: conversor criar-banco ARQUIVO"},
        {{"planilhas", "--help"}, 0, "Uso: conversor planilhas ARQUIVO"},
        {{"planilhas", "-x.csv"}, 2, "Op\xC3\xA7\xC3\xA3o desconhecida: -x.csv"},
        {{"planilhas", "--", "-x.csv"}, 0, "1\t-x\t1\t2\n"},
        {{"mostrar", "--help"}, 0, "Uso: conversor mostrar ARQUIVO"},
        {{"mostrar", "-x.csv"}, 2, "Op\xC3\xA7\xC3\xA3o desconhecida: -x.csv"},
        {{"mostrar", "--aba", "1", "--", "-x.csv"}, 0, "a\tb\n"},
        {{"mostrar", "--", "-x.csv", "--aba"}, 2, "Informe um s\xC3\xB3 arquivo"},
        {{"converter", "--help"}, 0, "Uso: conversor converter --banco BANCO"},
        {{"converter", "--banco", "b.fdb", "-x"}, 2, "Op\xC3\xA7\xC3\xA3o desconhecida: -x"},
        {{"converter", "--banco", "b.fdb", "--", "-x"}, 2, "Argumento inesperado: -x"},
        {{"converter", "--banco"}, 2, "Falta o banco depois de --banco"},
    };
    // Each case runs on its own, with the joined arguments as its trace.
    for (const auto& c : casos) {
        std::string nome;
        for (const std::string& a : c.argumentos) nome += a + " ";
        SCOPED_TRACE(nome);
        const teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), c.argumentos);
        EXPECT_EQ(r.status, c.status) << r.saida;
        EXPECT_THAT(r.saida, HasSubstr(c.saida));
    }
    // Help and refused options create nothing; "--" reaches a file named like an option.
    EXPECT_FALSE(std::filesystem::exists(Arquivo("--help")));
    // These checks show that help, the unknown option and the refused criar-banco case created no
    // file.
    EXPECT_FALSE(std::filesystem::exists(Arquivo("-h")));
    EXPECT_FALSE(std::filesystem::exists(Arquivo("-x.fdb")));
    // With "--" the same name is a file name, so criar-banco creates it.
    const teste::Resultado r =
        Conversor("C.UTF-8", pasta_.Caminho(), {"criar-banco", "--", "-x.fdb"});
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_TRUE(std::filesystem::exists(Arquivo("-x.fdb")));
}

// A workbook damaged in its structure: a sheet that leads to no worksheet, a part
// missing or of another kind, a sheet list that points elsewhere in the file. Each is
// refused naming the file and the sheet before the run touches the database: read as a
// sheet without cells, it would empty the kind's tables and report success.
// A sheet or row number is read the same way by every command that takes it: digits
// only, within the option's bounds, and anything else a usage error before any file is
// opened. Accepted numbers go on to the command's own checks, which refuse without the
// usage: a report in a folder that does not exist, a sheet the workbook lacks.
TEST_F(ComandosNoTerminal, NumerosDeAbaEDeLinhaLidosDoMesmoModoPorTodosOsComandos) {
    // The workbook every command reads. Its relative name resolves inside the test folder through
    // env -C.
    std::ofstream(Arquivo("x.csv")) << "a;b\n";
    // The database is never created. The final check shows that no run here, refused or accepted,
    // got that far.
    const std::string banco = Arquivo("banco.fdb");
    // The report goes in a folder that does not exist, so converter and conferir still refuse an
    // accepted number in their own later checks.
    const std::string relatorio = Arquivo("nao-ha/r.xlsx");
    const std::vector<std::vector<std::string>> comandos = {
        {"converter", "--banco", banco, "--planilha", "x.csv", "--tipo", "clientes", "--relatorio",
         relatorio},
        {"conferir", "--banco", banco, "--planilha", "x.csv", "--tipo", "clientes", "--relatorio",
         relatorio},
        {"mostrar", "x.csv"},
        {"mapa", "--tipo", "clientes", "--planilha", "x.csv"},
    };
    // Each option with its name as messages print it, its bounds, and the commands that take it.
    const struct {
        const char* opcao;
        const char* nome;  // UTF-8
        long long minimo;
        long long maximo;
        std::vector<std::string> comandos;
    } opcoes[] = {
        {"--aba", "Aba", 1, 32767, {"converter", "conferir", "mostrar", "mapa"}},
        {"--primeira-linha", "Primeira linha", 1, 1048576, {"converter", "conferir", "mostrar"}},
        {"--ultima-linha", "\xC3\x9Altima linha", 0, 1048576, {"converter", "conferir", "mostrar"}},
        {"--linha-titulos", "Linha de t\xC3\xADtulos", 1, 1048576, {"mapa"}},
    };
    // Not all digits, an --aba value names a sheet: the workbook has none of these.
    const std::vector<std::string> naoNumeros = {"+1", "-1", "1.0", " 1", "1 ", "um", "0x1"};
    for (const auto& o : opcoes) {
        // Past what any number holds, and one past the option's bound.
        const std::string enorme(20, '9');
        // These values are always refused: the empty string, twenty nines (a 64-bit integer holds
        // at most 19 digits), and one past the maximum, e.g. "32768" for --aba.
        std::vector<std::string> recusados = {"", enorme, std::to_string(o.maximo + 1)};
        const bool nomeDeAba = std::string(o.opcao) == "--aba";
        // Texts that are not all digits are usage errors only for the row options. For --aba they
        // go to the second loop as sheet names.
        if (!nomeDeAba) recusados.insert(recusados.end(), naoNumeros.begin(), naoNumeros.end());
        // With a minimum of 1 this adds "0". --ultima-linha has a minimum of 0, and its "-1" is
        // already among the non-numbers.
        if (o.minimo > 0) recusados.push_back(std::to_string(o.minimo - 1));
        // Both bounds must be accepted, e.g. "1" and "1048576" for --primeira-linha.
        const std::vector<std::string> aceitos = {std::to_string(o.minimo),
                                                  std::to_string(o.maximo)};
        for (const std::vector<std::string>& base : comandos) {
            // Skips commands that do not take this option.
            if (std::find(o.comandos.begin(), o.comandos.end(), base[0]) == o.comandos.end())
                continue;
            for (const std::string& valor : recusados) {
                std::vector<std::string> argumentos = base;
                // The option goes last, after the file and the other options, so its position does
                // not change how it is read.
                argumentos.insert(argumentos.end(), {o.opcao, valor});
                SCOPED_TRACE(base[0] + " " + o.opcao + " '" + valor + "'");
                const teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), argumentos);
                // A refusal exits with 2 and gives the full message, e.g. "Aba inválida: ''. --aba
                // deve ser um número de 1 em diante", followed by that command's own usage.
                EXPECT_EQ(r.status, 2) << r.saida;
                EXPECT_THAT(r.saida, HasSubstr(std::string(o.nome) + U8(u8" inválida: '") + valor +
                                               "'. " + o.opcao + U8(u8" deve ser um número de ") +
                                               std::to_string(o.minimo) + " em diante"));
                EXPECT_THAT(r.saida, HasSubstr("Uso: conversor " + base[0]));
            }
            // For --aba only, the non-numbers are sheet names that x.csv lacks. They exit with 2
            // as a missing sheet, without the number message and without the usage.
            for (const std::string& valor : nomeDeAba ? naoNumeros : std::vector<std::string>{}) {
                std::vector<std::string> argumentos = base;
                argumentos.insert(argumentos.end(), {o.opcao, valor});
                SCOPED_TRACE(base[0] + " " + o.opcao + " '" + valor + "'");
                const teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), argumentos);
                EXPECT_EQ(r.status, 2) << r.saida;
                EXPECT_THAT(r.saida, Not(HasSubstr(U8(u8"inválida"))));
                EXPECT_THAT(r.saida, Not(HasSubstr("Uso: conversor")));
            }
            // Accepted values may still fail later, at the report folder or at a sheet past the
            // csv's one. So only the absence of the usage error is checked, not the status.
            for (const std::string& valor : aceitos) {
                std::vector<std::string> argumentos = base;
                argumentos.insert(argumentos.end(), {o.opcao, valor});
                SCOPED_TRACE(base[0] + " " + o.opcao + " '" + valor + "'");
                const teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), argumentos);
                EXPECT_THAT(r.saida, Not(HasSubstr(U8(u8"inválida"))));
                EXPECT_THAT(r.saida, Not(HasSubstr("Uso: conversor")));
            }
        }
    }
    // No command, whatever its value, got as far as creating the database.
    EXPECT_FALSE(std::filesystem::exists(banco));
}

// Damaged workbooks of three formats are refused, naming the file and the sheet or part, before
// the conversion touches the database.
TEST_F(ComandosNoTerminal, PastaDanificadaERecusadaSemTocarNoBanco) {
    const std::string banco = Arquivo("banco.fdb");
    // A database that the good conversion fills and that every damaged case must leave unchanged.
    teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), {"criar-banco", banco});
    ASSERT_EQ(r.status, 0) << r.saida;

    // The carriers of EscreveTransportadoras in a sound .xlsx, converted: the rows the
    // damaged workbooks must leave in place.
    const std::string xlsx = Arquivo("transportadoras.xlsx");
    {
        // The csv is split on ';' and each field is written as a text cell at its zero-based
        // column. For example, the sixth field, "Belo Horizonte", goes to column 5.
        const std::string csv = Arquivo("transportadoras.csv");
        EscreveTransportadoras(csv);
        std::ifstream entrada(csv);
        lxw_workbook* wb = workbook_new(xlsx.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Transportadoras");
        std::string linha;
        // The line index becomes the row, starting at 0.
        for (lxw_row_t l = 0; std::getline(entrada, linha); ++l) {
            lxw_col_t c = 0;
            // c counts the fields. Empty fields write no cell, so the sheet has cells only where
            // the csv has text.
            for (size_t inicio = 0;; ++c) {
                // When no ';' remains, find gives npos and substr takes the rest of the line. The
                // loop then ends after that last field.
                const size_t fim = linha.find(';', inicio);
                const std::string valor = linha.substr(inicio, fim - inicio);
                if (!valor.empty()) worksheet_write_string(ws, l, c, valor.c_str(), nullptr);
                if (fim == std::string::npos) break;
                inicio = fim + 1;
            }
        }
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    r = Conversor("C.UTF-8", pasta_.Caminho(),
                  {"converter", "--banco", banco, "--planilha", xlsx, "--tipo", "transportadoras",
                   "--cidades", CONVERSOR_TABELA_CIDADES});
    ASSERT_EQ(r.status, 0) << r.saida;
    // A snapshot of every row after a good conversion. Each damaged case must leave exactly these
    // rows.
    const std::vector<std::string> antes = LinhasDoBanco(banco);
    ASSERT_THAT(antes, Contains(HasSubstr("Transportadora 2")));

    // Copies of a sound workbook, each damaged in one way.
    const auto copia = [&](const std::string& origem, const std::string& nome) {
        const std::string destino = Arquivo(nome);
        std::filesystem::copy_file(origem, destino);
        return destino;
    };
    // Replaces only the first occurrence of `de` in one part. It fails the test when the text is
    // absent, so a case never runs with nothing damaged.
    const auto trocaNaParte = [](const std::string& pacote, const std::string& parte,
                                 const std::string& de, const std::string& para) {
        std::string conteudo = LeParte(pacote, parte);
        const size_t onde = conteudo.find(de);
        ASSERT_NE(onde, std::string::npos) << parte << ": " << de;
        TrocaParte(pacote, parte, conteudo.replace(onde, de.size(), para));
    };
    // The workbook's relationships part, through which each sheet's r:id leads to its part.
    const std::string rels = "xl/_rels/workbook.xml.rels";
    const std::string relacaoAusente = copia(xlsx, "relacao-ausente.xlsx");
    // Renames the relation, so the sheet's rId1 leads nowhere.
    trocaNaParte(relacaoAusente, rels, "Id=\"rId1\"", "Id=\"rId99\"");
    const std::string relacaoDeEstilos = copia(xlsx, "relacao-de-estilos.xlsx");
    // The relation keeps its id but becomes a styles relation pointing at styles.xml.
    trocaNaParte(relacaoDeEstilos, rels, "relationships/worksheet\" Target=\"worksheets/sheet1.xml",
                 "relationships/styles\" Target=\"styles.xml");
    const std::string alvoNosEstilos = copia(xlsx, "alvo-nos-estilos.xlsx");
    // Keeps the worksheet relation type but points it at the styles part.
    trocaNaParte(alvoNosEstilos, rels, "worksheets/sheet1.xml", "styles.xml");
    const std::string parteAusente = copia(xlsx, "parte-ausente.xlsx");
    // Removes the sheet part while the relation still names it.
    TiraParte(parteAusente, "xl/worksheets/sheet1.xml");
    const std::string parteDeGrafico = copia(xlsx, "parte-de-grafico.xlsx");
    // Puts a chartsheet root element into the part that the worksheet relation names.
    TrocaParte(parteDeGrafico, "xl/worksheets/sheet1.xml",
               "<?xml version=\"1.0\"?><chartsheet xmlns=\"http://schemas.openxmlformats.org/"
               "spreadsheetml/2006/main\"><sheetPr/></chartsheet>");

    // A minimal .ods built from a mimetype and a content.xml holding one table, "Transportadoras",
    // with one text cell. It is only the source of the two damaged copies.
    const std::string ods = Arquivo("transportadoras.ods");
    TrocaParte(ods, "mimetype", "application/vnd.oasis.opendocument.spreadsheet", true);
    TrocaParte(ods, "content.xml",
               "<?xml version=\"1.0\"?><office:document-content "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
               "<office:spreadsheet><table:table table:name=\"Transportadoras\"><table:table-row>"
               "<table:table-cell office:value-type=\"string\"><text:p>x</text:p>"
               "</table:table-cell></table:table-row></table:table></office:spreadsheet>"
               "</office:body></office:document-content>");
    const std::string odsSemConteudo = copia(ods, "sem-conteudo.ods");
    TiraParte(odsSemConteudo, "content.xml");
    const std::string odsDeTexto = copia(ods, "conteudo-de-texto.ods");
    // The text appears in both the opening and the closing tag, and each call replaces the first
    // one left. Two calls are needed to turn both into office:text.
    trocaNaParte(odsDeTexto, "content.xml", "office:spreadsheet>", "office:text>");
    trocaNaParte(odsDeTexto, "content.xml", "office:spreadsheet>", "office:text>");

    // A real .xls whose sheets are "Visible", "Hidden", "VeryHidden" and a chart: the
    // first one's start, in its BOUNDSHEET record, moved elsewhere in the stream.
    const std::string xls = std::string(CONVERSOR_PASTAS_REAIS) + "/any_sheets.xls";
    // The real file's bytes. Every damaged .xls copy starts from them.
    const std::string bytes = LeArquivo(xls);
    // The start of the BOUNDSHEET record of a sheet named in 8-bit characters.
    const auto inicioDe = [&](const std::string& nome) {
        // Looks for the name as stored: a length byte, a zero byte, then the 8-bit characters.
        // "Chart", for example, is searched as the bytes 5, 0, "Chart".
        const size_t p = bytes.find(std::string(1, static_cast<char>(nome.size())) + '\0' + nome);
        EXPECT_NE(p, std::string::npos) << nome;
        // The two bytes ten before the length byte must be 0x85 0x00, the BOUNDSHEET record type
        // in little-endian order. This confirms that the match is the record and not other text.
        EXPECT_EQ(bytes.compare(p - 10, 2, "\x85\x00", 2), 0) << nome;
        // Six bytes before the length byte lie the four bytes of the sheet's recorded start, which
        // the copies rewrite.
        return p - 6;
    };
    // Writes `inicio` over the start of sheet "Visible", lowest byte first, so 0x00FFFFFF becomes
    // FF FF FF 00.
    const auto xlsComInicio = [&](const std::string& nome, uint32_t inicio) {
        std::string alterado = bytes;
        for (int k = 0; k < 4; ++k)
            alterado[inicioDe("Visible") + k] = static_cast<char>(inicio >> (8 * k));
        std::ofstream(Arquivo(nome), std::ios::binary) << alterado;
        return Arquivo(nome);
    };
    uint32_t inicioDoGrafico = 0;
    // Rebuilds the chart sheet's start from its four bytes, highest byte first, so that "Visible"
    // can be pointed at the chart.
    for (int k = 3; k >= 0; --k)
        inicioDoGrafico =
            inicioDoGrafico << 8 | static_cast<unsigned char>(bytes[inicioDe("Chart") + k]);

    // Each damaged file paired with the message that names its sheet or part and the fault found
    // there.
    const struct {
        std::string arquivo;
        const char8_t* mensagem;
    } casos[] = {
        {relacaoAusente,
         u8"(aba 'Transportadoras'): a relação 'rId1', que leva à parte da aba, não existe"},
        {relacaoDeEstilos,
         u8"(aba 'Transportadoras'): a relação 'rId1' leva à parte 'xl/styles.xml', que não é uma "
         "planilha de células"},
        {alvoNosEstilos,
         u8"(aba 'Transportadoras'): a parte 'xl/styles.xml' não é uma planilha de células"},
        {parteAusente,
         u8"(aba 'Transportadoras'): a parte 'xl/worksheets/sheet1.xml' não existe no pacote"},
        {parteDeGrafico,
         u8"(aba 'Transportadoras'): a parte 'xl/worksheets/sheet1.xml' não é uma planilha de "
         "células (seu elemento raiz é <chartsheet>)"},
        {odsSemConteudo, u8"(parte 'content.xml'): a parte 'content.xml' não existe no pacote"},
        {odsDeTexto, u8"(parte 'content.xml'): o conteúdo não é o de uma planilha"},
        {xlsComInicio("inicio-na-pasta.xls", 0),
         u8"(planilha 'Visible'): o início registrado da planilha cai no começo da pasta"},
        {xlsComInicio("inicio-no-grafico.xls", inicioDoGrafico),
         u8"(planilha 'Visible'): o início registrado da planilha cai num gráfico"},
        {xlsComInicio("inicio-fora.xls", 0x00FFFFFF),
         u8"(planilha 'Visible'): a planilha começa fora do arquivo"},
    };
    // Every case is a full conversion into the database holding the good rows. Each must exit with
    // 2, quote the file's full path, give its message and leave the rows unchanged.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        r = Conversor("C.UTF-8", pasta_.Caminho(),
                      {"converter", "--banco", banco, "--planilha", c.arquivo, "--tipo",
                       "transportadoras", "--cidades", CONVERSOR_TABELA_CIDADES});
        EXPECT_EQ(r.status, 2) << r.saida;
        EXPECT_THAT(r.saida, HasSubstr("'" + c.arquivo + "'"));
        EXPECT_THAT(r.saida, HasSubstr(U8(c.mensagem)));
        EXPECT_EQ(LinhasDoBanco(banco), antes);
    }
}

// A workbook of three sheets: "Capa", the two carriers of EscreveTransportadoras in
// "Transportadoras", and "Açúcar".
void EscrevePastaDeTransportadoras(const std::string& arquivo) {
    // The same carriers as EscreveTransportadoras, placed behind a cover sheet and followed by a
    // sheet with an accented name, so position and name select different sheets.
    lxw_workbook* wb = workbook_new(arquivo.c_str());
    worksheet_write_string(workbook_add_worksheet(wb, "Capa"), 0, 0, "capa", nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Transportadoras");
    // The columns match EscreveTransportadoras but count from zero, so column 5 here is its sixth
    // field.
    for (lxw_row_t linha = 0; linha < 2; ++linha) {
        const std::string codigo = std::to_string(linha + 1);
        worksheet_write_string(ws, linha, 5, "Belo Horizonte", nullptr);
        worksheet_write_string(ws, linha, 13, "MG", nullptr);
        worksheet_write_string(ws, linha, 19, ("Transportadora " + codigo).c_str(), nullptr);
        worksheet_write_string(ws, linha, 25, ("3333-444" + codigo).c_str(), nullptr);
        worksheet_write_string(ws, linha, 26, codigo.c_str(), nullptr);
    }
    // The sheet name is passed as UTF-8 bytes.
    worksheet_write_string(workbook_add_worksheet(wb, U8(u8"Açúcar").c_str()), 0, 0, "doce",
                           nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// Options given as "--opção=valor", and a sheet named by its name wherever --aba goes; a
// number still means the position.
TEST_F(ComandosNoTerminal, VersaoOpcaoComIgualEAbaPeloNome) {
    // "--version" is given with no command.
    teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), {"--version"});
    EXPECT_EQ(r.status, 0) << r.saida;
    // The output must be the program's name followed by three dot-separated numbers and a single
    // newline.
    EXPECT_THAT(r.saida,
                ::testing::MatchesRegex("conversor \\(Conversor Quarel Tervalo\\) [0-9]+\\.[0-9]+"
                                        "\\.[0-9]+\n"));

    const std::string xlsx = Arquivo("transportadoras.xlsx");
    EscrevePastaDeTransportadoras(xlsx);
    const std::string banco = Arquivo("banco.fdb");
    // The city table is given in the "--opção=valor" form.
    const std::string cidades = std::string("--cidades=") + CONVERSOR_TABELA_CIDADES;
    // The cases mix both option forms. "Capa" and "Açúcar" are found by name and 3 by position.
    // Names are matched exactly, so "capa" is missing. A missing sheet's message lists every sheet
    // with its number.
    const struct {
        std::vector<std::string> argumentos;
        int status;
        std::string saida;
    } casos[] = {
        {{"mostrar", xlsx, "--aba=Capa"}, 0, "capa\n"},
        {{"mostrar", xlsx, "--aba", U8(u8"Açúcar")}, 0, "doce\n"},
        {{"mostrar", xlsx, "--aba=3"}, 0, "doce\n"},
        {{"mostrar", "--aba", "Transportadoras", "--ultima-linha=1", xlsx},
         0,
         "Transportadora 1\t"},
        {{"mapa", "--tipo=transportadoras", "--planilha=" + xlsx, U8(u8"--aba=Açúcar")},
         0,
         "', aba 3."},
        {{"mostrar", xlsx, "--aba", "Clientes"},
         2,
         U8(u8"A planilha '") + xlsx +
             U8(u8"' não tem uma aba chamada 'Clientes'. Abas: 1 'Capa', 2 'Transportadoras', 3 "
                u8"'Açúcar'.")},
        {{"mostrar", xlsx, "--aba", "capa"}, 2, U8(u8"não tem uma aba chamada 'capa'")},
        {{"mapa", "--tipo", "transportadoras", "--planilha", xlsx, "--aba=Clientes"},
         2,
         U8(u8"não tem uma aba chamada 'Clientes'")},
        {{"mostrar", "--primeira-linha=", xlsx},
         2,
         U8(u8"Falta o número depois de --primeira-linha=.")},
        {{"converter", "--banco=" + banco, "--planilha=" + xlsx, "--tipo=transportadoras",
          "--sem-ensaio=sim"},
         2,
         U8(u8"A opção --sem-ensaio não leva valor.")},
    };
    for (const auto& c : casos) {
        std::string nome;
        for (const std::string& a : c.argumentos) nome += a + " ";
        SCOPED_TRACE(nome);
        r = Conversor("C.UTF-8", pasta_.Caminho(), c.argumentos);
        EXPECT_EQ(r.status, c.status) << r.saida;
        EXPECT_THAT(r.saida, HasSubstr(c.saida));
    }

    // A fresh database for the conversions below.
    r = Conversor("C.UTF-8", pasta_.Caminho(), {"criar-banco", banco});
    ASSERT_EQ(r.status, 0) << r.saida;
    r = Conversor("C.UTF-8", pasta_.Caminho(),
                  {"converter", "--banco=" + banco, "--planilha=" + xlsx, "--tipo=transportadoras",
                   cidades, "--aba=Clientes"});
    // A missing sheet name stops the run with 2 before any carrier is written.
    EXPECT_EQ(r.status, 2) << r.saida;
    EXPECT_THAT(r.saida, HasSubstr(U8(u8"não tem uma aba chamada 'Clientes'. Abas: 1 'Capa'")));
    EXPECT_THAT(LinhasDoBanco(banco), Not(Contains(HasSubstr("Transportadora"))));
    r = Conversor("C.UTF-8", pasta_.Caminho(),
                  {"converter", "--banco=" + banco, "--planilha=" + xlsx, "--tipo=transportadoras",
                   cidades, "--aba", "Transportadoras"});
    // The same run with the sheet named in two arguments converts the two rows.
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_THAT(r.saida, HasSubstr("TRANSPT         2 linhas gravadas"));
}

// The template is written as .xlsx only: under another format's name it is refused
// before anything is written.
TEST_F(ComandosNoTerminal, ModeloSoComNomeDePastaXlsx) {
    // Names with another format's extension, no extension, or .xlsx followed by another extension
    // are all refused.
    for (const char* nome :
         {"modelo.ods", "modelo.csv", "modelo.xls", "modelo", "modelo.xlsx.ods"}) {
        SCOPED_TRACE(nome);
        const teste::Resultado r =
            Conversor("C.UTF-8", pasta_.Caminho(), {"modelo", "--tipo", "clientes", nome});
        EXPECT_EQ(r.status, 2) << r.saida;
        EXPECT_THAT(r.saida, HasSubstr(U8(u8"O modelo é gravado só como pasta .xlsx: dê ao "
                                          u8"arquivo '") +
                                       nome + "' um nome terminado em .xlsx."));
        // The refusal comes before any file is created under that name.
        EXPECT_FALSE(std::filesystem::exists(Arquivo(nome)));
    }
    const teste::Resultado r =
        Conversor("C.UTF-8", pasta_.Caminho(), {"modelo", "--tipo", "clientes", "MODELO.XLSX"});
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_TRUE(std::filesystem::exists(Arquivo("MODELO.XLSX")));
}

// Output that does not reach its file (a full disk: /dev/full) is a failure, said once.
TEST_F(ComandosNoTerminal, SaidaQueNaoSeGravaNaoPassaPorSucesso) {
    // /dev/full accepts being opened but fails every write for lack of space, which each command
    // must notice.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "sem /dev/full";
    const std::string csv = Arquivo("x.csv");
    std::ofstream(csv) << "a;b\n";
    const std::string banco = Arquivo("banco.fdb");
    ASSERT_EQ(Conversor("C.UTF-8", pasta_.Caminho(), {"criar-banco", banco}).status, 0);
    EscreveTransportadoras(Arquivo("t.csv"));
    // Every command here prints to standard output: help, version, a command's help, the column
    // listing, three readers of a workbook and a rehearsal.
    for (const std::string& comando :
         {std::string("--help"), std::string("--version"), std::string("converter --help"),
          std::string("colunas --tipo clientes"), "planilhas " + csv, "mostrar " + csv,
          "mapa --tipo clientes --planilha " + csv,
          "conferir --tipo transportadoras --banco " + banco + " --planilha " + Arquivo("t.csv") +
              " --cidades " + CONVERSOR_TABELA_CIDADES}) {
        SCOPED_TRACE(comando);
        // Standard output goes to /dev/full and standard error to a file the test reads.
        const int r = std::system((std::string(CONVERSOR_EXECUTAVEL) + " " + comando +
                                   " > /dev/full 2> " + Arquivo("erro.txt"))
                                      .c_str());
        // Exit 1 is the failure status, distinct from 0 and from the usage status 2.
        EXPECT_EQ(WIFEXITED(r) ? WEXITSTATUS(r) : -1, 1);
        const std::string erro = LeArquivo(Arquivo("erro.txt"));
        const std::string falha = U8(u8"Falha ao escrever a saída.\n");
        EXPECT_THAT(erro, HasSubstr(falha));
        // The first and last occurrences are at the same place, so the message appears exactly
        // once.
        EXPECT_EQ(erro.find(falha), erro.rfind(falha)) << erro;
    }
}

// A tmpfs mounted on a folder for the life of the object, its every byte taken.
class DiscoCheio {
public:
    explicit DiscoCheio(const std::string& pasta) : pasta_(pasta) {
        // The folder must exist before it can serve as the mount point.
        std::filesystem::create_directories(pasta_);
        // Mounting needs privilege. Without it the object keeps the error text and the test skips.
        // size=64k caps the filesystem.
        montado_ = mount("tmpfs", pasta_.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!montado_) {
            erro_ = std::strerror(errno);
            return;
        }
        // Fills the filesystem with 4096-byte blocks until a write or flush fails, so any later
        // write there runs out of space at once.
        std::FILE* f = std::fopen((pasta_ + "/enchimento").c_str(), "wb");
        const std::string bloco(4096, 'x');
        // Flushing each block makes the limit show at the write that reaches it, not later from
        // the buffer.
        while (f && std::fwrite(bloco.data(), 1, bloco.size(), f) == bloco.size() &&
               std::fflush(f) == 0) {
        }
        if (f) std::fclose(f);
    }
    ~DiscoCheio() {
        // MNT_DETACH lets the unmount go ahead even if something still has the folder open.
        if (montado_) umount2(pasta_.c_str(), MNT_DETACH);
    }
    bool Montado() const { return montado_; }
    const std::string& Erro() const { return erro_; }

private:
    std::string pasta_;
    bool montado_ = false;
    std::string erro_;
};

// A template or a report on a full disk: said in Portuguese, a failure status, and no
// cut workbook left under the name asked for.
TEST_F(ComandosNoTerminal, DiscoCheioNoModeloENoRelatorio) {
    // The database and the csv live outside the full disk. Only the template and the report are
    // written onto it.
    const std::string banco = Arquivo("banco.fdb");
    ASSERT_EQ(Conversor("C.UTF-8", pasta_.Caminho(), {"criar-banco", banco}).status, 0);
    EscreveTransportadoras(Arquivo("t.csv"));
    const DiscoCheio disco(Arquivo("disco"));
    if (!disco.Montado()) GTEST_SKIP() << "não foi possível montar um tmpfs: " << disco.Erro();
    const std::string modelo = Arquivo("disco/modelo.xlsx");
    const std::string relatorio = Arquivo("disco/relatorio.xlsx");
    const struct {
        std::vector<std::string> argumentos;
        int status;
        std::string mensagem;
    } casos[] = {
        {{"modelo", "--tipo", "clientes", modelo},
         1,
         U8(u8"O modelo '") + modelo + U8(u8"' não pode ser gravado: não há espaço livre")},
        {{"conferir", "--tipo", "transportadoras", "--banco", banco, "--planilha", Arquivo("t.csv"),
          "--cidades", CONVERSOR_TABELA_CIDADES, "--relatorio", relatorio},
         2,
         U8(u8"O relatório '") + relatorio + U8(u8"' não pode ser gravado: não há espaço livre")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos[0]);
        const teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), c.argumentos);
        // The template fails with status 1 and the report with status 2. Both messages name the
        // file and the lack of space.
        EXPECT_EQ(r.status, c.status) << r.saida;
        EXPECT_THAT(r.saida, HasSubstr(c.mensagem));
    }
    std::vector<std::string> nomes;
    // After both failures the folder holds only the filler, so no partial workbook was left under
    // either name.
    for (const auto& e : std::filesystem::directory_iterator(Arquivo("disco")))
        nomes.push_back(e.path().filename().string());
    EXPECT_THAT(nomes, ::testing::ElementsAre("enchimento"));
}

// Off a terminal a run prints nothing while it works unless --progresso asks for lines
// a log keeps; -q leaves only the errors.
TEST_F(ComandosNoTerminal, ProgressoEmLinhasESilencio) {
    const std::string banco = Arquivo("banco.fdb");
    const std::string csv = Arquivo("transportadoras.csv");
    EscreveTransportadoras(csv);
    const std::vector<std::string> converter = {
        "converter",       "--banco",   banco,
        "--planilha",      csv,         "--tipo",
        "transportadoras", "--cidades", CONVERSOR_TABELA_CIDADES};
    // Base is taken by value, so converter stays unchanged between calls.
    const auto Com = [&](std::vector<std::string> base, std::vector<std::string> mais) {
        base.insert(base.end(), mais.begin(), mais.end());
        return base;
    };
    // -q may come before the file name, and a successful run under it prints nothing.
    teste::Resultado r = Conversor("C.UTF-8", pasta_.Caminho(), {"criar-banco", "-q", banco});
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_EQ(r.saida, "");
    ASSERT_TRUE(std::filesystem::exists(banco));

    // Captured output is not a terminal, so progress appears only with --progresso. Each stage's
    // line is followed by a count, "2 de 2" for the two carriers.
    r = Conversor("C.UTF-8", pasta_.Caminho(), Com(converter, {"--progresso"}));
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_THAT(r.saida, HasSubstr("Carregando dados do Excel, aguarde!\n  2 de 2\n"));
    EXPECT_THAT(r.saida, HasSubstr("Conferindo a planilha, aguarde!\n  2 de 2\n"));
    EXPECT_THAT(r.saida, HasSubstr("Convertendo Transportador, Aguarde!\n"));
    EXPECT_THAT(r.saida, HasSubstr("TRANSPT         2 linhas gravadas"));
    // Progress is printed as lines only, with no carriage return rewriting a line, so a log keeps
    // each count.
    EXPECT_THAT(r.saida, Not(HasSubstr("\r")));

    // Without --progresso the stage lines are absent, while the final success line remains.
    r = Conversor("C.UTF-8", pasta_.Caminho(), converter);
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_THAT(r.saida, Not(HasSubstr("aguarde")));
    EXPECT_THAT(r.saida, HasSubstr(U8(u8"Conversão concluída com sucesso!")));

    // Both spellings of the silent option must behave the same.
    for (const char* q : {"-q", "--silencioso"}) {
        SCOPED_TRACE(q);
        r = Conversor("C.UTF-8", pasta_.Caminho(), Com(converter, {q}));
        EXPECT_EQ(r.status, 0) << r.saida;
        EXPECT_EQ(r.saida, "");
        // The errors still speak.
        r = Conversor("C.UTF-8", pasta_.Caminho(), Com(converter, {q, "--aba", "Clientes"}));
        EXPECT_EQ(r.status, 2) << r.saida;
        EXPECT_THAT(r.saida, HasSubstr(U8(u8"não tem uma aba chamada 'Clientes'")));
        // The template command under -q prints nothing either.
        r = Conversor("C.UTF-8", pasta_.Caminho(),
                      {"modelo", q, "--tipo", "clientes", Arquivo(std::string(q) + ".xlsx")});
        EXPECT_EQ(r.status, 0) << r.saida;
        EXPECT_EQ(r.saida, "");
    }

    // Carriers whose code 2 repeats: silent, the rehearsal lists only what would stop
    // the run.
    const std::string repetidas = Arquivo("repetidas.csv");
    {
        // Only the name and code columns are filled. Code 2 appears on both the second and third
        // lines.
        std::ofstream saida(repetidas);
        for (const char* codigo : {"1", "2", "2"}) {
            for (int coluna = 1; coluna <= 27; ++coluna) {
                if (coluna > 1) saida << ';';
                if (coluna == 20) saida << "Transportadora " << codigo;
                if (coluna == 27) saida << codigo;
            }
            saida << '\n';
        }
    }
    // conferir runs with no --cidades. Under -q it exits with 1 and prints only the failures
    // section, without the rehearsal's heading.
    r = Conversor(
        "C.UTF-8", pasta_.Caminho(),
        {"conferir", "-q", "--banco", banco, "--planilha", repetidas, "--tipo", "transportadoras"});
    EXPECT_EQ(r.status, 1) << r.saida;
    EXPECT_THAT(r.saida, HasSubstr(U8(u8"Falhas (linhas em que a conversão pararia):")));
    EXPECT_THAT(r.saida, HasSubstr(U8(u8"Código repetido")));
    EXPECT_THAT(r.saida, Not(HasSubstr(U8(u8"Conferência da planilha"))));

    // --progresso together with -q is a usage error: status 2 and converter's usage.
    r = Conversor("C.UTF-8", pasta_.Caminho(), Com(converter, {"--progresso", "-q"}));
    EXPECT_EQ(r.status, 2) << r.saida;
    EXPECT_THAT(r.saida, HasSubstr("Uso: conversor converter"));
}

// Started with no graphical session (over ssh, from a service): the window cannot open,
// and the program says so in Portuguese, points to the commands and exits 2, instead of
// Qt's abort. Each case is the session's display variables and QT_QPA_PLATFORM.
TEST_F(ComandosNoTerminal, SemTelaGraficaDizComoUsarOsComandos) {
    // Five environments: none of the variables set, xcb alone, wayland with the test folder as
    // XDG_RUNTIME_DIR, a list that tries wayland and then xcb, and xcb with only WAYLAND_DISPLAY
    // set.
    const std::vector<std::string> casos[] = {
        {},
        {"QT_QPA_PLATFORM=xcb"},
        {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=" + pasta_.Caminho()},
        {"QT_QPA_PLATFORM=wayland;xcb", "XDG_RUNTIME_DIR=" + pasta_.Caminho()},
        {"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"},
    };
    for (const std::vector<std::string>& ambiente : casos) {
        // env -u first removes the four variables, so the caller's session cannot leak in. The
        // case's own assignments are then added after the locale settings.
        std::vector<std::string> comando = {"env",
                                            "-u",
                                            "DISPLAY",
                                            "-u",
                                            "WAYLAND_DISPLAY",
                                            "-u",
                                            "QT_QPA_PLATFORM",
                                            "-u",
                                            "XDG_RUNTIME_DIR",
                                            "LANG=C.UTF-8",
                                            "LC_ALL=C.UTF-8"};
        std::string nome;
        for (const std::string& variavel : ambiente) {
            comando.push_back(variavel);
            nome += variavel + " ";
        }
        SCOPED_TRACE(nome);
        // No arguments are given, so the program goes for its window.
        comando.push_back(CONVERSOR_EXECUTAVEL);
        const teste::Resultado r = teste::Roda(comando, std::chrono::seconds(30));
        // Each case must exit with 2 and give the program's own message, which points to
        // "conversor --help".
        EXPECT_EQ(r.status, 2) << r.saida;
        EXPECT_THAT(r.saida,
                    HasSubstr(U8(u8"Não há tela gráfica para abrir a janela do conversor")));
        EXPECT_THAT(r.saida, HasSubstr("conversor --help"));
        EXPECT_THAT(r.saida, Not(HasSubstr("reinstall")));
    }
}

}  // namespace
}  // namespace conversor::app
