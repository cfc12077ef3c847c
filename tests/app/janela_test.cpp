/*
 * Drives the converter's main window, TFPrincipal, through its widgets against a shared test
 * database from BancoTeste and a temporary folder that holds a three-carrier CSV, created once per
 * suite. Each test gets a fresh window in SetUp, wired to the recording dialogs DialogosGravados.
 * Tests queue file names and answers there and read back the filters, questions and messages the
 * window produced, so no real box opens. Tests that need Qt's real dialogs use DialogosQt and act
 * on them from a polling QTimer, because those calls block in their own modal loop. Runs go
 * through teste::EfetuaConversao, and their effects are checked by row counts or database
 * snapshots.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "apoio/banco_teste.h"
#include "apoio/conversao_na_janela.h"
#include "apoio/dialogos_gravados.h"
#include "app/janela/principal.h"
#include "base/regional.h"
#include "db/consulta.h"
#include "intake/excel.h"

// PrintTo has to live in QString's namespace so googletest's argument-dependent lookup finds it;
// with it, a failed comparison of QStrings prints the text.
QT_BEGIN_NAMESPACE
// Readable failures.
inline void PrintTo(const QString& texto, std::ostream* saida) { *saida << texto.toStdString(); }
QT_END_NAMESPACE

namespace conversor::app {
namespace {

using ::testing::HasSubstr;

// Test literals carry accented letters as single-byte escapes such as \xE3. Each one is converted
// with Cp1252ParaUtf8 and then decoded as UTF-8, so it compares equal to the window's own QString
// text.
QString Q(std::string_view texto) { return QString::fromUtf8(Cp1252ParaUtf8(texto)); }

// Each entry shows its patterns twice: joined by semicolons in the label the user reads, then
// space-separated in the parentheses Qt matches on. ";;" separates the four entries. It holds a
// \xED byte, so every comparison passes it through Q first.
const char* const kFiltroPlanilhas =
    "Planilha do MS Excel (*.xlsx;*.xls;*.csv) (*.xlsx *.xls *.csv);;"
    "Planilha do LibreOffice (*.ods) (*.ods);;"
    "Texto separado por ponto e v\xEDrgula (*.csv) (*.csv);;"
    "Todos os arquivos (*)";

// The message boxes of Qt visible now.
std::vector<QMessageBox*> CaixasAbertas() {
    // Only top-level boxes that are still visible are kept, so a box already dismissed but not yet
    // deleted is not taken for an open one.
    std::vector<QMessageBox*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* caixa = qobject_cast<QMessageBox*>(w); caixa && caixa->isVisible())
            r.push_back(caixa);
    return r;
}

class JanelaTeste : public teste::BancoTeste {
public:
    // The folder is created once and reached through a raw static pointer, so files one test
    // writes into it, such as duas_abas.xlsx, stay there for the tests that follow.
    static void SetUpTestSuite() {
        BancoTeste::SetUpTestSuite();
        pasta_ = new teste::PastaTemporaria();
        teste::EscreveTresTransportadoras(pasta_->Arquivo("transportadoras.csv"));
    }
    // Teardown runs in the reverse order of setup: the folder first, then the base database.
    static void TearDownTestSuite() {
        delete pasta_;
        BancoTeste::TearDownTestSuite();
    }

protected:
    void SetUp() override {
        // Each test builds its own window. setActiveWindow is called so that keyboard events such
        // as Alt shortcuts and Esc reach this window.
        janela_ = std::make_unique<TFPrincipal>(dialogos_, CONVERSOR_TABELA_CIDADES);
        janela_->show();
        QApplication::setActiveWindow(janela_.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela_.get()));
    }
    void TearDown() override {
        // The window is destroyed before the base teardown, so whatever it holds through dbVantora
        // is released before the shared database is reset.
        janela_.reset();
        BancoTeste::TearDown();
    }

    // findChild searches recursively by objectName. A missing control is reported as a non-fatal
    // failure naming it, but null is still returned, so a caller that dereferences the result
    // needs its own ASSERT, as ControlesNaAbertura has.
    template <typename T>
    T* Controle(const char* nome) {
        T* c = janela_->findChild<T*>(nome);
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // Geometry in the window's client area, whatever the control's parent.
    QRect Posicao(QWidget* w) { return QRect(w->mapTo(janela_.get(), QPoint(0, 0)), w->size()); }
    // The queued path is what the recording dialogs return to the window's next open-file request,
    // which the click on "Btabrir" triggers.
    void EscolhePlanilha() {
        dialogos_.arquivos.push_back(
            QString::fromStdString(pasta_->Arquivo("transportadoras.csv")));
        Controle<QPushButton>("Btabrir")->click();
    }
    // The same for the database: the shared test database's file is queued, then "btAbrirVantora"
    // is clicked.
    void EscolheBanco() {
        dialogos_.arquivos.push_back(QString::fromStdString(ArquivoBanco()));
        Controle<QPushButton>("btAbrirVantora")->click();
    }
    // These are the controls a run must disable and re-enable. The two path boxes are left out
    // because they are disabled at all times, as ControlesNaAbertura checks.
    std::vector<QWidget*> Entradas() {
        std::vector<QWidget*> r;
        for (const char* nome :
             {"Btabrir", "btAbrirVantora", "btOK", "btSair", "rbtProdutos", "rbtCliente",
              "rbtFornece", "rbtVendedores", "rbtTransportadoras", "MostraPlanilha", "edtNumLinha"})
            r.push_back(Controle<QWidget>(nome));
        return r;
    }

    static teste::PastaTemporaria* pasta_;
    teste::DialogosGravados dialogos_;
    std::unique_ptr<TFPrincipal> janela_;
};

teste::PastaTemporaria* JanelaTeste::pasta_ = nullptr;

TEST_F(JanelaTeste, ControlesNaAbertura) {
    EXPECT_EQ(janela_->windowTitle(), "Conversor Quarel Tervalo");
    // The size is fixed at 584x332, and minimum equal to maximum means the user cannot resize the
    // window.
    EXPECT_EQ(janela_->size(), QSize(584, 332));
    EXPECT_EQ(janela_->minimumSize(), janela_->maximumSize());
    EXPECT_FALSE(janela_->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(janela_->windowFlags() & Qt::WindowMinimizeButtonHint);

    struct Caso {
        const char* nome;
        QRect posicao;
        const char* texto;
    };
    // Rectangles are in the window's client coordinates, as Posicao gives them. Texts go through
    // Q, and "&" marks the letter used for the Alt shortcut.
    const Caso casos[] = {
        {"edtCaminhoVantora", {5, 96, 516, 19}, ""},
        {"btAbrirVantora", {525, 93, 52, 25}, "A&brir"},
        {"edtCaminhoOrigem", {5, 136, 405, 19}, ""},
        {"MostraPlanilha", {415, 136, 105, 21}, ""},
        {"Btabrir", {525, 133, 52, 25}, "&Abrir"},
        {"edtNumLinha", {266, 160, 75, 19}, ""},
        {"GroupBox2", {8, 184, 332, 61}, "| Converter |"},
        {"btOK", {351, 191, 142, 30}, "&Efetuar Convers\xE3o"},
        {"btSair", {504, 191, 78, 30}, "&Sair"},
        {"Barra", {0, 283, 583, 17}, ""},
        {"stbStatus", {0, 313, 584, 19}, ""},
        {"Image", {5, 3, 179, 68}, ""},
        {"Label1", {225, 13, 310, 16}, "Converter planilha de Excel (Microsoft Excel)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget* w = Controle<QWidget>(c.nome);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Posicao(w), c.posicao);
        QString texto;
        // At most one of these casts succeeds for a given control. For the progress bar, the
        // status bar and the image, texto stays empty and must match "".
        if (auto* b = qobject_cast<QPushButton*>(w)) texto = b->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) texto = e->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texto = g->title();
        if (auto* l = qobject_cast<QLabel*>(w)) texto = l->text();
        EXPECT_EQ(texto, Q(c.texto));
    }
    // Only the top-left corner of each radio button is checked; their sizes are left free.
    const std::pair<const char*, QPoint> radios[] = {{"rbtCliente", {24, 200}},
                                                     {"rbtFornece", {120, 200}},
                                                     {"rbtProdutos", {237, 200}},
                                                     {"rbtVendedores", {24, 220}},
                                                     {"rbtTransportadoras", {120, 221}}};
    for (const auto& [nome, ponto] : radios)
        EXPECT_EQ(Posicao(Controle<QWidget>(nome)).topLeft(), ponto) << nome;
    for (const char* rotulo : {"Label2", "Label3", "Label4", "Label5", "lblAguarde"})
        EXPECT_NE(Controle<QLabel>(rotulo), nullptr);
    EXPECT_EQ(Controle<QLabel>("lblAguarde")->text(), "...");
    EXPECT_TRUE(Controle<QRadioButton>("rbtProdutos")->isChecked());
    EXPECT_EQ(Controle<QProgressBar>("Barra")->value(), 0);
    EXPECT_EQ(Controle<QStatusBar>("stbStatus")->currentMessage(), "");
    for (QWidget* w : Entradas()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(Controle<QLineEdit>("edtCaminhoVantora")->isEnabled());
    EXPECT_FALSE(Controle<QLineEdit>("edtCaminhoOrigem")->isEnabled());
    // No database has been chosen yet, so the window starts unconnected.
    EXPECT_FALSE(janela_->dbVantora().Conectado());
}

TEST_F(JanelaTeste, TeclasDoNumeroDaLinhaEDaListaDePlanilhas) {
    auto* linha = Controle<QLineEdit>("edtNumLinha");
    // Characters other than digits are dropped as they are typed: "1a2-3 b" leaves "123".
    QTest::keyClicks(linha, "1a2-3 b");
    EXPECT_EQ(linha->text(), "123");
    QTest::keyClick(linha, Qt::Key_Backspace);
    EXPECT_EQ(linha->text(), "12");
    QTest::keyClicks(linha, "34567890");
    // "12" plus eight more digits would make ten. Only the first seven are taken, which gives the
    // nine digits "123456789".
    EXPECT_EQ(linha->text(), "123456789");  // a tenth digit is refused

    EscolhePlanilha();
    auto* lista = Controle<QComboBox>("MostraPlanilha");
    ASSERT_EQ(lista->count(), 1);
    // The single entry is the CSV's file name without its extension.
    EXPECT_EQ(lista->currentText(), "transportadoras");
    // The list is not editable: typed letters neither add an entry nor move the selection.
    QTest::keyClicks(lista, "xyz");
    EXPECT_EQ(lista->currentIndex(), 0);
    EXPECT_EQ(lista->count(), 1);
}

TEST_F(JanelaTeste, DialogosUsamOsFiltrosDoPrograma) {
    EscolheBanco();
    EscolhePlanilha();
    // Exactly two dialogs were opened, in call order: the database's, then the workbook's.
    ASSERT_EQ(dialogos_.filtros.size(), 2u);
    EXPECT_EQ(dialogos_.filtros[0], "Banco Firebird (*.FB;*.FDB;*.GDB) (*.FB *.FDB *.GDB)");
    // The Excel filter first, then LibreOffice's sheets, CSV text and any file.
    EXPECT_EQ(dialogos_.filtros[1], Q(kFiltroPlanilhas));
    EXPECT_TRUE(janela_->dbVantora().Conectado());
    // The carriers' CSV has three rows, so 3 is proposed as the last row.
    EXPECT_EQ(Controle<QLineEdit>("edtNumLinha")->text(), "3");  // proposed last row

    // Cancelling the workbook dialog empties the path and keeps the listed sheets.
    Controle<QPushButton>("Btabrir")->click();
    // Nothing is queued this time, so the recording dialog returns an empty path, just as a cancel
    // would.
    EXPECT_EQ(Controle<QLineEdit>("edtCaminhoOrigem")->text(), "");
    EXPECT_EQ(Controle<QComboBox>("MostraPlanilha")->count(), 1);
}

// Each button of the window answers to its own Alt+letter.
TEST_F(JanelaTeste, AtalhosDosBotoes) {
    struct Caso {
        Qt::Key tecla;
        const char* filtro;  // the dialog the button opens
    };
    const Caso casos[] = {
        {Qt::Key_B, "Banco Firebird (*.FB;*.FDB;*.GDB) (*.FB *.FDB *.GDB)"},
        {Qt::Key_A, kFiltroPlanilhas},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro);
        // The list is cleared on each pass so the check sees only the dialog this shortcut opened.
        dialogos_.filtros.clear();
        QTest::keyClick(janela_.get(), c.tecla, Qt::AltModifier);
        // A button answers its shortcut with an animated click.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogos_.filtros.empty(); }, 2000));
        EXPECT_THAT(dialogos_.filtros, ::testing::ElementsAre(Q(c.filtro)));
    }
    // Alt+S is "&Sair", which closes the window.
    QTest::keyClick(janela_.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !janela_->isVisible(); }, 2000));
}

// Cancelling the database dialog empties the path box, and the database goes with
// it: the next run must not write into a database the window no longer names.
TEST_F(JanelaTeste, CancelarOBancoDesconectaOAnterior) {
    // Seeding one known carrier makes any write from the run visible, either as a changed row
    // count or as a changed name.
    Executa("delete from TRANSPT");
    Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0099', 'Antiga')");
    EscolheBanco();
    ASSERT_TRUE(janela_->dbVantora().Conectado());
    // Nothing is queued, so the database dialog counts as cancelled.
    Controle<QPushButton>("btAbrirVantora")->click();  // cancelled
    EXPECT_EQ(Controle<QLineEdit>("edtCaminhoVantora")->text(), "");
    EXPECT_FALSE(janela_->dbVantora().Conectado());

    EscolhePlanilha();
    Controle<QRadioButton>("rbtTransportadoras")->setChecked(true);
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));
    ASSERT_EQ(dialogos_.mensagens.size(), 1u);
    EXPECT_EQ(dialogos_.mensagens[0].first, Dialogos::Tipo::Erro);
    EXPECT_TRUE(dialogos_.mensagens[0].second.startsWith(
        Q("Houve um erro ao realizar a convers\xE3o. Motivo: \r")));
    // One row still named "Antiga" shows the run touched nothing in the database that was
    // disconnected.
    EXPECT_EQ(ContaLinhas("TRANSPT"), 1);
    EXPECT_EQ(Valor("select NOME from TRANSPT"), "Antiga");
}

// A workbook whose first sheet holds 40 suppliers and whose last holds one row:
// the last row proposed is the shown sheet's, and follows the user's pick.
TEST_F(JanelaTeste, UltimaLinhaPropostaEDaPlanilhaEscolhida) {
    // The workbook is written into the suite's shared folder with libxlsxwriter.
    const std::string arquivo = pasta_->Arquivo("duas_abas.xlsx");
    {
        lxw_workbook* livro = workbook_new(arquivo.c_str());
        lxw_worksheet* fornecedores = workbook_add_worksheet(livro, "Fornecedores");
        // The suppliers' layout: the code in column 30, the name in 38, the state in
        // 28, the sheet as wide as column 48.
        for (int i = 1; i <= 40; ++i) {
            // libxlsxwriter rows and columns start at zero, so row i-1 is sheet row i and column
            // 29 is the thirtieth column counted above.
            const auto linha = static_cast<lxw_row_t>(i - 1);
            worksheet_write_number(fornecedores, linha, 29, i, nullptr);
            worksheet_write_string(fornecedores, linha, 37,
                                   ("Fornecedor " + std::to_string(i)).c_str(), nullptr);
            worksheet_write_string(fornecedores, linha, 27, "MG", nullptr);
            worksheet_write_string(fornecedores, linha, 47, "-", nullptr);
        }
        lxw_worksheet* resumo = workbook_add_worksheet(livro, "Resumo");
        worksheet_write_string(resumo, 0, 0, "Total: 40 fornecedores", nullptr);
        // workbook_close writes the file, and it must succeed before the window can read it.
        ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
    }
    EscolheBanco();
    dialogos_.arquivos.push_back(QString::fromStdString(arquivo));
    Controle<QPushButton>("Btabrir")->click();
    // No message at all means the workbook opened without complaint.
    ASSERT_THAT(dialogos_.mensagens, ::testing::IsEmpty());

    auto* lista = Controle<QComboBox>("MostraPlanilha");
    auto* linha = Controle<QLineEdit>("edtNumLinha");
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->currentText(), "Fornecedores");
    EXPECT_EQ(linha->text(), "40");
    struct Passo {
        int planilha;
        const char* digitado;  // typed after the pick, "" for none
        const char* linha;
    };
    // Picking "Resumo" proposes 1, and going back to "Fornecedores" proposes 40 again, twice over.
    // In the last step index 0 is already selected, so nothing changes and the typed "7" is
    // appended to "40", giving "407".
    const Passo passos[] = {
        {1, "", "1"}, {0, "", "40"}, {1, "", "1"}, {0, "", "40"}, {0, "7", "407"},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.planilha);
        lista->setCurrentIndex(p.planilha);
        QTest::keyClicks(linha, p.digitado);
        EXPECT_EQ(linha->text(), p.linha);
    }
    // Restoring 40 makes the run read exactly the suppliers' rows.
    linha->setText("40");

    Controle<QRadioButton>("rbtFornece")->setChecked(true);
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));
    ASSERT_FALSE(dialogos_.mensagens.empty());
    EXPECT_EQ(dialogos_.mensagens.back().first, Dialogos::Tipo::Informacao)
        << dialogos_.mensagens.back().second.toStdString();
    // All 40 suppliers reach FORNECE.
    EXPECT_EQ(ContaLinhas("FORNECE"), 40);
}

// Qt's own dialogs speak Portuguese like the rest of the program, whatever the
// machine's language: the labels, the buttons and the types of the files listed; the
// workbook dialog offers every kind of sheet the program reads, and any file.
TEST_F(JanelaTeste, DialogoDeArquivoEmPortugues) {
    teste::PastaTemporaria pasta;
    // A folder, an accented database file, a spreadsheet and an unknown type give the type column
    // one of each kind to name.
    std::filesystem::create_directory(pasta.Arquivo("subpasta"));
    for (const char* nome : {"banco.fdb", "planilha.ods", "notas.xyz"})
        std::ofstream(pasta.Arquivo(nome)) << "x";
    // DialogosQt shows Qt's own modal QFileDialog, so everything below happens from a timer that
    // fires inside that dialog's event loop.
    DialogosQt dialogosQt;
    std::map<std::string, QString> textos;
    QStringList filtros;
    QTimer procura;
    QObject::connect(&procura, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialogo = qobject_cast<QFileDialog*>(w);
            if (!dialogo || !dialogo->isVisible()) continue;
            if (textos.empty()) {
                dialogo->setDirectory(QString::fromStdString(pasta.Caminho()));
                textos["titulo"] = dialogo->windowTitle();
                for (const char* rotulo : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                    if (auto* l = dialogo->findChild<QLabel*>(rotulo)) textos[rotulo] = l->text();
                // The widgets are looked up by name among the dialog's children. If one is not
                // found, its key never enters textos and the later comparison reports it.
                if (auto* botoes = dialogo->findChild<QDialogButtonBox*>()) {
                    if (auto* b = botoes->button(QDialogButtonBox::Open))
                        textos["abrir"] = b->text();
                    if (auto* b = botoes->button(QDialogButtonBox::Cancel))
                        textos["cancelar"] = b->text();
                }
                filtros = dialogo->nameFilters();
                dialogo->selectNameFilter(filtros.value(filtros.size() - 1));
            }
            // The folder is read in the background: the types once it is listed.
            auto* modelo = dialogo->findChild<QFileSystemModel*>();
            if (!modelo) continue;
            for (const char* nome : {"subpasta", "banco.fdb", "planilha.ods", "notas.xyz"}) {
                // Column 2 of QFileSystemModel holds the file type's description.
                const QModelIndex i = modelo->index(QString::fromStdString(pasta.Arquivo(nome)), 2);
                if (i.isValid()) textos[nome] = i.data().toString();
            }
            // The dialog is rejected once notas.xyz has a type, since the checks need it filled,
            // or once the guard below has fired.
            if ((textos.count("notas.xyz") && !textos["notas.xyz"].isEmpty()) ||
                textos.count("desistiu"))
                dialogo->reject();
        }
    });
    // The dialog is polled every 20 ms until the folder's types are filled in.
    procura.start(20);
    // Whatever happens, the dialog does not stay open.
    QTimer::singleShot(10000, [&] {
        // The guard leaves a mark, so a dialog that never filled in its types fails on the count
        // check below instead of hanging the test.
        textos["desistiu"] = "sim";
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // A rejected dialog returns an empty path.
    EXPECT_EQ(dialogosQt.AbreArquivo(janela_.get(), Q(kFiltroPlanilhas)), "");
    procura.stop();
    const std::map<std::string, QString> esperados = {
        {"titulo", "Abrir"},
        {"lookInLabel", "Procurar em:"},
        {"fileNameLabel", "&Nome do arquivo:"},
        {"fileTypeLabel", "Arquivos do tipo:"},
        {"abrir", "Abrir"},
        {"cancelar", "Cancelar"},
        {"subpasta", "Pasta"},
        {"banco.fdb", "Banco Firebird"},
        {"planilha.ods", "Planilha do LibreOffice"},
        {"notas.xyz", "Arquivo XYZ"},
    };
    // textos[nome] inserts an empty string for a missing key, so an absent label fails this
    // comparison instead of breaking the loop.
    for (const auto& [nome, texto] : esperados) EXPECT_EQ(textos[nome], texto) << nome;
    EXPECT_EQ(textos.count("desistiu"), 0u);
    EXPECT_THAT(filtros, ::testing::ElementsAre(
                             "Planilha do MS Excel (*.xlsx;*.xls;*.csv) (*.xlsx *.xls *.csv)",
                             "Planilha do LibreOffice (*.ods) (*.ods)",
                             Q("Texto separado por ponto e v\xEDrgula (*.csv) (*.csv)"),
                             "Todos os arquivos (*)"));
}

// The report's dialog proposes a name beside the workbook, and puts ".xlsx" on a name
// typed without it before it asks about replacing a file.
TEST_F(JanelaTeste, DialogoDoRelatorioPropoeONomeEAExtensao) {
    teste::PastaTemporaria pasta;
    const QString sugestao = QString::fromStdString(pasta.Arquivo("clientes-relatorio.xlsx"));
    DialogosQt dialogosQt;
    QString extensao;
    QString diretorio;
    QStringList escolhidos;
    QTimer procura;
    QObject::connect(&procura, &QTimer::timeout, [&] {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialogo) return;
        // The timer is stopped first, so the dialog is inspected and rejected only once.
        procura.stop();
        // defaultSuffix is the extension QFileDialog appends to a name typed without one.
        extensao = dialogo->defaultSuffix();
        diretorio = dialogo->directory().absolutePath();
        escolhidos = dialogo->selectedFiles();
        dialogo->reject();
    });
    procura.start(20);
    // If the dialog is never found, any modal widget is closed after 10 s so the call returns.
    QTimer::singleShot(10000, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    EXPECT_EQ(
        dialogosQt.SalvaArquivo(janela_.get(), "Pasta de trabalho do Excel (*.xlsx)", sugestao),
        "");
    EXPECT_EQ(extensao, "xlsx");
    EXPECT_EQ(diretorio, QString::fromStdString(pasta.Caminho()));
    // The suggested full path is preselected as the file name.
    EXPECT_THAT(escolhidos, ::testing::ElementsAre(sugestao));
}

// A name typed without ".xlsx" for a file that exists with it: the window asks before
// replacing it, and keeps it unless told yes.
TEST_F(JanelaTeste, RelatorioNaoSubstituiArquivoSemPerguntar) {
    EscolheBanco();
    EscolhePlanilha();
    Controle<QRadioButton>("rbtTransportadoras")->setChecked(true);
    teste::PastaTemporaria pasta;
    const std::string existente = pasta.Arquivo("relatorio.xlsx");
    std::ofstream(existente) << "antigo";
    // With this set, each run is expected to reach the report's save dialog, which takes the
    // queued name and records the suggested one in sugestoes.
    dialogos_.salvarRelatorio = true;
    for (const bool substitui : {false, true}) {
        SCOPED_TRACE(substitui);
        dialogos_.questoes.clear();
        dialogos_.sugestoes.clear();
        // This is the answer given to the question about replacing the file.
        dialogos_.resposta = substitui;
        // The name has no extension; once ".xlsx" is appended it names the file that already
        // exists.
        dialogos_.arquivos.push_back(QString::fromStdString(pasta.Arquivo("relatorio")));
        ASSERT_TRUE(teste::EfetuaConversao(*janela_));
        ASSERT_EQ(dialogos_.questoes.size(), 1u);
        EXPECT_THAT(dialogos_.questoes[0].toStdString(),
                    HasSubstr(Q("j\xE1 existe. Deseja substitu\xED-lo?").toStdString()));
        // "antigo" is 6 bytes, so the file keeps that size only when the answer was no.
        EXPECT_EQ(std::filesystem::file_size(existente) == 6, !substitui);
        // Proposed: the workbook's name, beside it.
        EXPECT_THAT(dialogos_.sugestoes, ::testing::ElementsAre(QString::fromStdString(
                                             pasta_->Arquivo("transportadoras-relatorio.xlsx"))));
    }
}

// Enter presses the focused button, and in the last row's field starts the
// conversion; Esc closes the boxes that offer the report.
TEST_F(JanelaTeste, EnterEEscComoNosDialogos) {
    // Both the main Return key and the keypad's Enter must activate the focused button.
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        dialogos_.filtros.clear();
        auto* abrir = Controle<QPushButton>("btAbrirVantora");
        abrir->setFocus();
        QTest::keyClick(abrir, tecla);
        EXPECT_THAT(dialogos_.filtros,
                    ::testing::ElementsAre("Banco Firebird (*.FB;*.FDB;*.GDB) (*.FB *.FDB *.GDB)"));
    }

    auto* linha = Controle<QLineEdit>("edtNumLinha");
    linha->setText("3");
    linha->setFocus();
    QEventLoop espera;
    // The loop ends on ConversaoTerminada, or after 20 s at the latest.
    QObject::connect(janela_.get(), &TFPrincipal::ConversaoTerminada, &espera, &QEventLoop::quit);
    QTimer::singleShot(20000, &espera, &QEventLoop::quit);
    QTest::keyClick(linha, Qt::Key_Return);
    // exec is entered only while a run is in progress. A run that already ended has emitted its
    // signal, and waiting for it then would last until the 20 s timer.
    if (janela_->EmConversao()) espera.exec();
    ASSERT_EQ(dialogos_.mensagens.size(), 1u);
    // The number of the last row is given but no workbook has been chosen, so the run stops at
    // this check.
    EXPECT_EQ(dialogos_.mensagens[0].second,
              Q("Favor informar o caminho do arquivo a ser convertido!"));

    DialogosQt caixas;
    // Both kinds of box that offer the report must close on Esc.
    for (const Dialogos::Tipo tipo : {Dialogos::Tipo::Erro, Dialogos::Tipo::Informacao}) {
        bool socorrida = false;
        QTimer procura;
        QObject::connect(&procura, &QTimer::timeout, [&] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                procura.stop();
                QTest::keyClick(caixa, Qt::Key_Escape);
                // Still open: closed by its button, and the fault noted.
                QTimer::singleShot(500, [&socorrida, caixa = QPointer<QMessageBox>(caixa)] {
                    if (caixa && caixa->isVisible()) {
                        socorrida = true;
                        caixa->button(QMessageBox::Ok)->click();
                    }
                });
            }
        });
        procura.start(10);
        // Esc must count as declining the report, so the call returns false.
        EXPECT_FALSE(caixas.MensagemComRelatorio(janela_.get(), tipo, "Problemas"));
        EXPECT_FALSE(socorrida);
    }
}

// Firebird's English text, which the database layer puts after its Portuguese
// explanation, goes to the box's details; the box says what is wrong in Portuguese.
TEST_F(JanelaTeste, TextoDoFirebirdFicaNosDetalhes) {
    std::string semArquivo;
    // Connecting to a file that does not exist throws; its text is kept as one sample of the
    // database layer's messages.
    try {
        db::Conexao conexao;
        conexao.DefineNomeBanco(pasta_->Arquivo("nao-existe.fdb"));
        conexao.Conecta();
    } catch (const std::exception& e) {
        semArquivo = e.what();
    }
    std::string semTabela;
    // Selecting from a missing table throws as well.
    try {
        db::Consulta q(Banco());
        q.DefineSql("select X from NAO_EXISTE");
        q.Abre();
    } catch (const std::exception& e) {
        semTabela = e.what();
    }
    // The shared database's transaction is rolled back after the failed query, so the tests that
    // follow start clean.
    Banco().DBTransaction().Desfaz();
    ASSERT_FALSE(semArquivo.empty());
    ASSERT_FALSE(semTabela.empty());
    const std::string motivo = "Houve um erro ao realizar a convers\xE3o. Motivo: \r";
    struct Caso {
        std::string mensagem;
        const char* portugues;  // what the box says
        const char* ingles;     // what only its details say; "" for no details
    };
    // An empty ingles marks a message with no English part. The box must show that text untouched
    // and leave its details empty.
    const Caso casos[] = {
        {semArquivo, "banco", "I/O error"},
        {motivo + semTabela, "Uma tabela que a convers\xE3o usa n\xE3o existe", "Table unknown"},
        {motivo + "lock conflict on no wait transaction", "Motivo: veja os detalhes.",
         "lock conflict"},
        {"Favor informar o caminho do arquivo a ser convertido!", "Favor informar", ""},
    };
    DialogosQt caixas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        QString texto;
        QString detalhes;
        QTimer procura;
        QObject::connect(&procura, &QTimer::timeout, [&] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                procura.stop();
                texto = caixa->text();
                detalhes = caixa->detailedText();
                // Clicking OK lets Mensagem return so the loop can go on.
                caixa->button(QMessageBox::Ok)->click();
            }
        });
        procura.start(10);
        caixas.Mensagem(janela_.get(), Dialogos::Tipo::Erro, Q(c.mensagem));
        EXPECT_TRUE(texto.contains(Q(c.portugues))) << texto.toStdString();
        if (*c.ingles) {
            EXPECT_FALSE(texto.contains(Q(c.ingles))) << texto.toStdString();
            EXPECT_TRUE(detalhes.contains(Q(c.ingles))) << detalhes.toStdString();
        } else {
            EXPECT_EQ(texto, Q(c.mensagem));
            EXPECT_EQ(detalhes, "");
        }
    }
}

// A Firebird database without the Vantora's tables is let go at "Abrir", saying so,
// before any sheet is read.
TEST_F(JanelaTeste, BancoQueNaoEDoVantoraERecusadoAoAbrir) {
    teste::PastaTemporaria pasta;
    struct Caso {
        const char* arquivo;
        const char* script;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"outro.fdb", "create table OUTRA (X integer);\n",
         "' n\xE3o \xE9 um banco do Vantora: n\xE3o tem nenhuma das tabelas"},
        {"parcial.fdb", "create table TRANSPT (CODTRANSPT varchar(10));\n",
         "' n\xE3o tem a estrutura do Vantora que o conversor espera: faltam as tabelas "
         "UNIDADES, CIDADES,"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const std::string arquivo = pasta.Arquivo(c.arquivo);
        // A fresh database is created with only the script's tables.
        db::Conexao::CriaBanco(arquivo, c.script);
        dialogos_.mensagens.clear();
        dialogos_.arquivos.push_back(QString::fromStdString(arquivo));
        Controle<QPushButton>("btAbrirVantora")->click();
        ASSERT_EQ(dialogos_.mensagens.size(), 1u);
        EXPECT_EQ(dialogos_.mensagens[0].first, Dialogos::Tipo::Erro);
        EXPECT_THAT(dialogos_.mensagens[0].second.toStdString(),
                    HasSubstr(Q(c.mensagem).toStdString()));
        // A refused database leaves the window unconnected and its path box empty.
        EXPECT_FALSE(janela_->dbVantora().Conectado());
        EXPECT_EQ(Controle<QLineEdit>("edtCaminhoVantora")->text(), "");
    }
    // The Vantora's own is taken, with no transaction left open.
    EscolheBanco();
    EXPECT_TRUE(janela_->dbVantora().Conectado());
    // The accepted database must not leave a transaction open from its structure check.
    EXPECT_FALSE(janela_->dbVantora().DBTransaction().Ativa());
}

// Tab enters the record kinds on the checked one (the arrows move among them); a long
// sheet name is read whole in the list's tooltip and in the open list.
TEST_F(JanelaTeste, TabNoTipoMarcadoENomesLongosDePlanilha) {
    auto* linha = Controle<QLineEdit>("edtNumLinha");
    auto* produtos = Controle<QRadioButton>("rbtProdutos");
    linha->setFocus();
    // Tab from the last row's field enters the group on the checked kind, Produtos by default. The
    // next Tab skips the other kinds and goes to btOK.
    QTest::keyClick(linha, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), produtos);
    QTest::keyClick(produtos, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Controle<QWidget>("btOK"));

    auto* transportadoras = Controle<QRadioButton>("rbtTransportadoras");
    transportadoras->setChecked(true);
    // Back-tab from btOK returns to whichever kind is checked now.
    QTest::keyClick(Controle<QWidget>("btOK"), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), transportadoras);
    // The arrow keys move the check within the group, so Left from Transportadoras checks
    // Vendedores.
    QTest::keyClick(transportadoras, Qt::Key_Left);
    EXPECT_TRUE(Controle<QRadioButton>("rbtVendedores")->isChecked());
    linha->setFocus();
    QTest::keyClick(linha, Qt::Key_Tab);
    // Tab now lands on Vendedores, the kind that has just been checked.
    EXPECT_EQ(QApplication::focusWidget(), Controle<QWidget>("rbtVendedores"));

    const std::string arquivo = pasta_->Arquivo("nome_longo.xlsx");
    const char* const nome = "Cadastro de fornecedores 2024";
    {
        lxw_workbook* livro = workbook_new(arquivo.c_str());
        worksheet_write_string(workbook_add_worksheet(livro, "Curta"), 0, 0, "x", nullptr);
        worksheet_write_string(workbook_add_worksheet(livro, nome), 0, 0, "x", nullptr);
        ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
    }
    dialogos_.arquivos.push_back(QString::fromStdString(arquivo));
    Controle<QPushButton>("Btabrir")->click();
    auto* lista = Controle<QComboBox>("MostraPlanilha");
    ASSERT_EQ(lista->count(), 2);
    lista->setCurrentIndex(1);
    // The list's tooltip follows the current entry, and each entry also carries its full name as
    // its own tooltip.
    EXPECT_EQ(lista->toolTip(), nome);
    EXPECT_EQ(lista->itemData(1, Qt::ToolTipRole).toString(), nome);
    lista->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista->view()->isVisible(); }, 2000));
    // The open list must be wider than the long name as drawn in the view's font, so the name is
    // not cut.
    EXPECT_GT(lista->view()->viewport()->width(),
              lista->view()->fontMetrics().horizontalAdvance(nome));
    lista->hidePopup();
}

// Esc that closes the open list of sheets leaves the window and what was chosen in it;
// with no list open it still closes the window.
TEST_F(JanelaTeste, EscFechaSoAListaAberta) {
    EscolhePlanilha();
    auto* lista = Controle<QComboBox>("MostraPlanilha");
    lista->setFocus();
    // The key reaches the open list, or (a window manager may keep the keyboard on the
    // window) the window itself.
    for (QWindow* alvo : {static_cast<QWindow*>(nullptr), janela_->windowHandle()}) {
        lista->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return lista->view()->isVisible(); }, 2000));
        if (alvo)
            QTest::keyClick(alvo, Qt::Key_Escape);
        else
            QTest::keyClick(lista->view(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lista->view()->isVisible(); }, 2000));
        // A short wait lets any close that the Esc may have posted be processed before visibility
        // is checked.
        QTest::qWait(50);
        EXPECT_TRUE(janela_->isVisible());
        // The chosen workbook's sheet is still listed.
        EXPECT_EQ(lista->count(), 1);
    }
}

// With nothing open and no run in progress, Esc closes the window.
TEST_F(JanelaTeste, EscFechaAJanelaOciosa) {
    QTest::keyClick(janela_.get(), Qt::Key_Escape);
    EXPECT_FALSE(janela_->isVisible());
}

TEST_F(JanelaTeste, ValidacoesAvisamEFocam) {
    struct Caso {
        std::function<void()> prepara;
        const char* aviso;
        const char* foco;
    };
    // The cases run in order, each on top of the previous one's state. The first has no last row,
    // the second has a row but no workbook, and the third has a workbook but clears the sheet
    // selection to -1.
    const Caso casos[] = {
        {[] {},
         "Favor informar o numero da linha onde o \xFAltimo registro se encontra na planilha",
         "edtNumLinha"},
        {[this] { Controle<QLineEdit>("edtNumLinha")->setText("3"); },
         "Favor informar o caminho do arquivo a ser convertido!", "Btabrir"},
        {[this] {
             EscolhePlanilha();
             Controle<QComboBox>("MostraPlanilha")->setCurrentIndex(-1);
         },
         "Favor selecionar uma planilha para ser convertida!", "MostraPlanilha"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.foco);
        c.prepara();
        dialogos_.mensagens.clear();
        // Focus is set on the line field each time, so the control focused afterwards is the one
        // the warning chose.
        Controle<QLineEdit>("edtNumLinha")->setFocus();
        ASSERT_TRUE(teste::EfetuaConversao(*janela_));
        ASSERT_EQ(dialogos_.mensagens.size(), 1u);
        EXPECT_EQ(dialogos_.mensagens[0].first, Dialogos::Tipo::Aviso);
        EXPECT_EQ(dialogos_.mensagens[0].second, Q(c.aviso));
        EXPECT_EQ(QApplication::focusWidget(), Controle<QWidget>(c.foco));
    }
}

// With no database the run still loads the workbook, fails with an error, and must leave the
// window as it was before the run.
TEST_F(JanelaTeste, ConversaoSemBancoCarregaAPlanilhaEMostraOErro) {
    EscolhePlanilha();
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));
    ASSERT_EQ(dialogos_.mensagens.size(), 1u);
    EXPECT_EQ(dialogos_.mensagens[0].first, Dialogos::Tipo::Erro);
    EXPECT_TRUE(dialogos_.mensagens[0].second.startsWith(
        Q("Houve um erro ao realizar a convers\xE3o. Motivo: \r")));
    // The waiting label and the status bar are cleared, the progress bar is reset, and every input
    // is re-enabled.
    EXPECT_EQ(Controle<QLabel>("lblAguarde")->text(), "");
    EXPECT_EQ(Controle<QStatusBar>("stbStatus")->currentMessage(), "");
    EXPECT_EQ(Controle<QProgressBar>("Barra")->value(), 0);
    for (QWidget* w : Entradas()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(ContaLinhas("PRODUTO"), 0);
}

// Last row 0 would only empty the kind's tables: refused, nothing changed, and the
// field to correct is the last row.
TEST_F(JanelaTeste, SemLinhaParaGravarERecusadaSemMudarNada) {
    EscolheBanco();
    EscolhePlanilha();
    // A snapshot before the run, compared with one taken after it.
    const std::string antes = teste::RetratoDoBanco(janela_->dbVantora());
    Controle<QLineEdit>("edtNumLinha")->setText("0");
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));
    ASSERT_EQ(dialogos_.mensagens.size(), 1u);
    EXPECT_EQ(dialogos_.mensagens[0].first, Dialogos::Tipo::Erro);
    EXPECT_TRUE(dialogos_.mensagens[0].second.startsWith(
        Q("N\xE3o h\xE1 nenhuma linha para gravar: a \xFAltima linha informada (0)")))
        << dialogos_.mensagens[0].second.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), Controle<QWidget>("edtNumLinha"));
    // The refusal comes before any transaction is opened.
    EXPECT_FALSE(janela_->dbVantora().DBTransaction().Ativa());
    EXPECT_EQ(teste::RetratoDoBanco(janela_->dbVantora()), antes);
}

TEST_F(JanelaTeste, DuranteAConversaoOsCamposFicamDesabilitadosEAJanelaNaoFecha) {
    EscolheBanco();
    EscolhePlanilha();
    Controle<QRadioButton>("rbtTransportadoras")->setChecked(true);
    bool verificado = false;
    // Runs from the window's event loop while the run works.
    QTimer::singleShot(0, janela_.get(), [&] {
        verificado = true;
        for (QWidget* w : Entradas()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(janela_->EmConversao());
        // Both Esc and close() are refused during a run; the window stays visible.
        QTest::keyClick(janela_.get(), Qt::Key_Escape);
        janela_->close();
        EXPECT_TRUE(janela_->isVisible());
    });
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));
    EXPECT_TRUE(verificado);
    EXPECT_TRUE(janela_->isVisible());
    // The first message is the wait notice, prompted by the close attempt; the last is the success
    // report.
    ASSERT_GE(dialogos_.mensagens.size(), 2u);
    EXPECT_EQ(dialogos_.mensagens[0].second, Q("Aguarde o t\xE9rmino da convers\xE3o."));
    EXPECT_EQ(dialogos_.mensagens.back().first, Dialogos::Tipo::Informacao);
    for (QWidget* w : Entradas()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(ContaLinhas("TRANSPT"), 3);
}

// Closing the window during a run: the notice says to wait, and goes when the run is
// over, before its outcome is shown.
TEST_F(JanelaTeste, AvisoDeAguardarSaiQuandoAConversaoTermina) {
    // The files come from the test; the boxes are Qt's.
    class CaixasReais final : public Dialogos {
    public:
        // Open-file requests are served by the test's queue, so EscolheBanco and EscolhePlanilha
        // still work with the real boxes.
        explicit CaixasReais(teste::DialogosGravados& arquivos) : arquivos_(arquivos) {}
        QString AbreArquivo(QWidget* dono, const QString& filtro) override {
            return arquivos_.AbreArquivo(dono, filtro);
        }
        void Mensagem(QWidget* dono, Tipo tipo, const QString& texto) override {
            reais_.Mensagem(dono, tipo, texto);
        }
        bool MensagemComRelatorio(QWidget* dono, Tipo tipo, const QString& texto) override {
            return reais_.MensagemComRelatorio(dono, tipo, texto);
        }
        // Always confirming the write lets the run commit, so it ends in the success box.
        Escolha ConfirmaGravacao(QWidget*, const QString&) override { return Escolha::Gravar; }
        void AvisoDeEspera(QWidget* dono, const QString& texto) override {
            // The notice is recorded before it is shown, so one closed at once still counts.
            esperas.push_back(texto);
            reais_.AvisoDeEspera(dono, texto);
        }
        void FechaAvisoDeEspera() override { reais_.FechaAvisoDeEspera(); }
        // The notices shown: a short run may end before a timer sees one open.
        std::vector<QString> esperas;

    private:
        teste::DialogosGravados& arquivos_;
        DialogosQt reais_;
    };
    CaixasReais caixas(dialogos_);
    // This replaces SetUp's window with one that uses these dialogs; the old window is destroyed
    // by the assignment.
    janela_ = std::make_unique<TFPrincipal>(caixas, CONVERSOR_TABELA_CIDADES);
    janela_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela_.get()));
    EscolheBanco();
    EscolhePlanilha();
    Controle<QRadioButton>("rbtTransportadoras")->setChecked(true);

    const QString aguarde = Q("Aguarde o t\xE9rmino da convers\xE3o.");
    bool concluiu = false;
    bool avisoSobrou = false;
    QTimer procura;
    // The success box sets concluiu and is closed. A wait notice still open after that is a
    // leftover: it is flagged and closed so the test cannot hang on it.
    QObject::connect(&procura, &QTimer::timeout, [&] {
        for (QMessageBox* caixa : CaixasAbertas()) {
            if (caixa->text() == aguarde) {
                if (concluiu) {
                    avisoSobrou = true;
                    caixa->button(QMessageBox::Ok)->click();
                }
            } else if (caixa->text().startsWith(Q("Convers\xE3o conclu\xED"))) {
                concluiu = true;
                caixa->button(QMessageBox::Ok)->click();
            }
        }
    });
    procura.start(10);
    // The close request is posted so it runs once the conversion is under way.
    QTimer::singleShot(0, janela_.get(), [&] { janela_->close(); });
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));
    // 100 ms gives the watcher time to see any notice still left open.
    QTest::qWait(100);
    procura.stop();
    // Exactly one wait notice was shown, for the single close attempt.
    EXPECT_THAT(caixas.esperas, ::testing::ElementsAre(aguarde));
    EXPECT_TRUE(concluiu);
    EXPECT_FALSE(avisoSobrou);
    EXPECT_TRUE(janela_->isVisible());
    EXPECT_EQ(ContaLinhas("TRANSPT"), 3);
}

// A clean rehearsal asks before its transaction is committed, saying what the tables
// hold now and will hold: only "Gravar" writes. "Cancelar", Esc, Enter (the default
// keeps the tables) and closing the box leave the database as it was.
TEST_F(JanelaTeste, PerguntaAntesDeGravarESoGravarConfirma) {
    Executa("delete from TRANSPT");
    Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0099', 'Antiga')");
    const std::string antes = teste::RetratoDoBanco(Banco(), false);
    EscolheBanco();
    EscolhePlanilha();
    Controle<QRadioButton>("rbtTransportadoras")->setChecked(true);

    // The real box, answered by a key or closed once it is open.
    DialogosQt caixas;
    // NaCaixa turns a gesture into a ConfirmaGravacao answer. It starts a 10 ms timer and then
    // opens the real box; the timer fires inside the box's modal loop and applies the gesture. The
    // timer lives only for that one call.
    const auto NaCaixa = [&](std::function<void(QMessageBox*)> gesto) {
        return [&caixas, gesto](QWidget* dono, const QString& texto) {
            QTimer procura;
            QObject::connect(&procura, &QTimer::timeout, [&] {
                if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    procura.stop();
                    gesto(caixa);
                }
            });
            procura.start(10);
            return caixas.ConfirmaGravacao(dono, texto);
        };
    };
    struct Caso {
        const char* nome;
        std::function<Dialogos::Escolha(QWidget*, const QString&)> resposta;
    };
    // "Cancelar" returns its choice directly without a box. The other three answer the real box by
    // Esc, by Enter on its default button, or by closing it.
    const Caso desistencias[] = {
        {"Cancelar", [](QWidget*, const QString&) { return Dialogos::Escolha::Cancelar; }},
        {"Esc", NaCaixa([](QMessageBox* c) { QTest::keyClick(c, Qt::Key_Escape); })},
        {"Enter", NaCaixa([](QMessageBox* c) { QTest::keyClick(c, Qt::Key_Return); })},
        {"caixa fechada", NaCaixa([](QMessageBox* c) { c->close(); })},
    };
    for (const Caso& c : desistencias) {
        SCOPED_TRACE(c.nome);
        dialogos_.perguntas.clear();
        dialogos_.mensagens.clear();
        dialogos_.aoPerguntar = c.resposta;
        ASSERT_TRUE(teste::EfetuaConversao(*janela_));
        ASSERT_EQ(dialogos_.perguntas.size(), 1u);
        const QString& pergunta = dialogos_.perguntas[0];
        // The table holds one row now, and the three carriers would replace it.
        EXPECT_TRUE(pergunta.contains(Q("TRANSPT: 1 linhas agora, 3 depois da convers\xE3o")))
            << pergunta.toStdString();
        EXPECT_TRUE(pergunta.contains(Q("CIDADES: 0 linhas novas"))) << pergunta.toStdString();
        EXPECT_TRUE(dialogos_.mensagens.empty()) << dialogos_.mensagens[0].second.toStdString();
        // Every way of declining ends with this status message, no transaction open and the
        // snapshot unchanged.
        EXPECT_EQ(Controle<QStatusBar>("stbStatus")->currentMessage(),
                  Q("Convers\xE3o cancelada: nada foi alterado no banco."));
        EXPECT_FALSE(janela_->dbVantora().DBTransaction().Ativa());
        EXPECT_EQ(teste::RetratoDoBanco(Banco(), false), antes);
        for (QWidget* w : Entradas()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }

    // The report saved from the question, then "Gravar".
    const std::string relatorio = pasta_->Arquivo("pergunta.xlsx");
    dialogos_.arquivos.push_back(QString::fromStdString(relatorio));
    dialogos_.aoPerguntar = nullptr;
    // The first answer saves the report to the queued pergunta.xlsx, and the question is asked
    // again; the second answer writes. That makes two questions in all.
    dialogos_.escolhas = {Dialogos::Escolha::SalvarRelatorio, Dialogos::Escolha::Gravar};
    dialogos_.perguntas.clear();
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));
    EXPECT_EQ(dialogos_.perguntas.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(relatorio));
    EXPECT_EQ(ContaLinhas("TRANSPT"), 3);
    ASSERT_FALSE(dialogos_.mensagens.empty());
    EXPECT_TRUE(
        dialogos_.mensagens.back().second.startsWith(Q("Convers\xE3o conclu\xED"
                                                       "da com sucesso!")));
}

// After success the message gives the rows written per table and the warnings by kind,
// and offers the rehearsal's report, warnings included.
TEST_F(JanelaTeste, ConclusaoDizOQueFoiGravadoEOfereceORelatorio) {
    const std::string planilha = pasta_->Arquivo("com-cidades.csv");
    {
        std::ofstream saida(planilha);
        // Four rows of 27 columns separated by semicolons. Rows 1 and 2 hold a city in column 6, a
        // state in 14, a carrier's name in 20 and its code in 27.
        for (int linha = 1; linha <= 4; ++linha) {
            for (int coluna = 1; coluna <= 27; ++coluna) {
                if (coluna > 1) saida << ';';
                // Rows 3 and 4 are blank: no record.
                if (linha > 2) continue;
                if (coluna == 6) saida << "Cidade Nova " << linha;
                if (coluna == 14) saida << "MG";
                if (coluna == 20) saida << "Transportadora " << linha;
                if (coluna == 27) saida << linha;
            }
            saida << '\n';
        }
    }
    EscolheBanco();
    dialogos_.arquivos.push_back(QString::fromStdString(planilha));
    Controle<QPushButton>("Btabrir")->click();
    Controle<QRadioButton>("rbtTransportadoras")->setChecked(true);
    // The name has no extension; the window saves the report with ".xlsx" appended, which is why
    // it is read back under that name.
    const std::string relatorio = pasta_->Arquivo("conclusao");
    dialogos_.arquivos.push_back(QString::fromStdString(relatorio));
    dialogos_.salvarRelatorio = true;
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));

    ASSERT_EQ(dialogos_.mensagens.size(), 1u);
    // The report is offered once, with the success message.
    EXPECT_EQ(dialogos_.ofertasDeRelatorio, 1);
    EXPECT_EQ(dialogos_.mensagens[0].first, Dialogos::Tipo::Informacao);
    const QString texto = dialogos_.mensagens[0].second;
    for (const char* trecho : {"Convers\xE3o conclu\xED"
                               "da com sucesso!",
                               "TRANSPT: 2 linhas gravadas", "CIDADES: 2 linhas criadas",
                               "Linhas em branco, n\xE3o gravadas: 2 (3 a 4)",
                               "Cadastros que ser\xE3o inclu\xED"
                               "dos: 2"})
        EXPECT_TRUE(texto.contains(Q(trecho))) << trecho << "\n" << texto.toStdString();
    EXPECT_EQ(ContaLinhas("TRANSPT"), 2);

    intake::TDMCotrolaExcel excel;
    excel.AbreArquivo(relatorio + ".xlsx");
    ASSERT_THAT(excel.ListaPlanilhas(), ::testing::ElementsAre("Falhas", "Avisos"));
    excel.SelecionaPlanilha(2);
    EXPECT_GE(excel.UltimaLinha(), 4);  // the headings, two new cities, the blank rows
}

// Eleven carriers, each code repeating the row before's: rows 2 to 12 would stop the
// run, all for one cause. The message shows it once, with its first rows and count;
// the report saved holds every row.
TEST_F(JanelaTeste, EnsaioReprovadoListaOsProblemasEOfereceORelatorio) {
    const std::string planilha = pasta_->Arquivo("repetidas.csv");
    {
        std::ofstream saida(planilha);
        // Twelve rows with distinct names but the same code 7. Row 1 is taken, and rows 2 to 12
        // repeat it, which makes 11 failing rows.
        for (int linha = 1; linha <= 12; ++linha) {
            for (int coluna = 1; coluna <= 27; ++coluna) {
                if (coluna > 1) saida << ';';
                if (coluna == 20) saida << "Transportadora " << linha;
                if (coluna == 27) saida << "7";
            }
            saida << '\n';
        }
    }
    Executa("delete from TRANSPT");
    Executa("insert into TRANSPT (CODTRANSPT, NOME) values ('0099', 'Antiga')");
    const std::string antes = teste::RetratoDoBanco(Banco());
    EscolheBanco();
    dialogos_.arquivos.push_back(QString::fromStdString(planilha));
    Controle<QPushButton>("Btabrir")->click();
    Controle<QRadioButton>("rbtTransportadoras")->setChecked(true);
    const std::string relatorio = pasta_->Arquivo("relatorio");
    dialogos_.arquivos.push_back(QString::fromStdString(relatorio));
    dialogos_.salvarRelatorio = true;
    ASSERT_TRUE(teste::EfetuaConversao(*janela_));

    ASSERT_EQ(dialogos_.mensagens.size(), 1u);
    EXPECT_EQ(dialogos_.ofertasDeRelatorio, 1);
    EXPECT_EQ(dialogos_.mensagens[0].first, Dialogos::Tipo::Erro);
    const QString texto = dialogos_.mensagens[0].second;
    EXPECT_TRUE(texto.contains(Q("Nada foi alterado no banco."))) << texto.toStdString();
    // The first three rows are named and the rest counted: 11 - 3 = 8.
    EXPECT_TRUE(texto.contains(Q("\rlinhas 2, 3, 4 e mais 8: Código repetido")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q(" (11 linhas)"))) << texto.toStdString();
    // The cause is shown once for all its rows, not once per row.
    EXPECT_EQ(texto.count(Q("Código repetido")), 1) << texto.toStdString();
    EXPECT_FALSE(texto.contains(Q("linha 11: "))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(Q("e mais 1 problema(s)."))) << texto.toStdString();
    for (QWidget* w : Entradas()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // The rejected rehearsal leaves the database exactly as it was.
    EXPECT_EQ(teste::RetratoDoBanco(Banco()), antes);

    intake::TDMCotrolaExcel excel;
    excel.AbreArquivo(relatorio + ".xlsx");
    // The failures sheet has a heading row plus one row per failing sheet row, 12 rows in all: the
    // first failure is sheet row 2 and the last is sheet row 12.
    excel.SelecionaPlanilha(1);
    EXPECT_EQ(excel.UltimaLinha(), 12);
    EXPECT_EQ(excel.LeCelula(1, 2), "2");
    EXPECT_EQ(excel.LeCelula(1, 12), "12");
}

}  // namespace
}  // namespace conversor::app
