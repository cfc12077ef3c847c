#include "app/janela/principal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "app/relatorio_ensaio.h"
#include "base/regional.h"
#include "base/texto_terminal.h"
#include "db/esquema.h"

namespace conversor::app {

namespace {

// The program's texts are Windows-1252, file names in them marked as typed; Qt takes
// UTF-8.
QString Q(std::string_view texto) { return QString::fromUtf8(MensagemParaUtf8(texto)); }

// A file name as the file system spells it, whatever the locale says.
std::string Caminho(const QString& nome) { return QFile::encodeName(nome).toStdString(); }

// The Delphi-style filters of the original as Qt writes them: the same description
// text, the patterns separated by blanks.
const char* const kFiltroBanco = "Banco Firebird (*.FB;*.FDB;*.GDB) (*.FB *.FDB *.GDB)";
// The Excel filter stays the first, the one the dialog opens with; the others let a
// LibreOffice sheet or any file be picked.
const char* const kFiltroPlanilha =
    "Planilha do MS Excel (*.xlsx;*.xls;*.csv) (*.xlsx *.xls *.csv);;"
    "Planilha do LibreOffice (*.ods) (*.ods);;"
    "Texto separado por ponto e vírgula (*.csv) (*.csv);;"
    "Todos os arquivos (*)";

QPixmap Logotipo() {
    QPixmap logo(179, 68);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 179, 68);
    fundo.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    fundo.setColorAt(1, QColor(0x2E, 0x86, 0x5F));
    p.setBrush(fundo);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 177, 66), 10, 10);
    // A sheet's grid turning into a database cylinder.
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    for (int i = 0; i < 4; ++i) p.drawLine(12, 16 + i * 12, 52, 16 + i * 12);
    for (int j = 0; j < 4; ++j) p.drawLine(12 + j * 13, 16, 12 + j * 13, 52);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(128, 14, 38, 12));
    p.drawLine(128, 20, 128, 48);
    p.drawLine(166, 20, 166, 48);
    p.drawArc(QRectF(128, 42, 38, 12), 180 * 16, 180 * 16);
    p.setPen(QPen(Qt::white, 2.5));
    p.drawLine(62, 34, 116, 34);
    p.drawLine(108, 27, 116, 34);
    p.drawLine(108, 41, 116, 34);
    QFont fonte = p.font();
    fonte.setBold(true);
    fonte.setPointSize(9);
    p.setFont(fonte);
    p.drawText(QRectF(58, 8, 66, 20), Qt::AlignCenter, "QT");
    return logo;
}

template <typename T>
T* NovoControle(QWidget* pai, const char* nome, int x, int y, int w, int h) {
    T* c = new T(pai);
    c->setObjectName(nome);
    c->setGeometry(x, y, w, h);
    return c;
}

QLabel* Rotulo(QWidget* pai, const char* nome, int x, int y, const char* texto) {
    QLabel* l = new QLabel(Q(texto), pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->adjustSize();
    l->move(x, y);
    return l;
}

// SIGTERM and SIGINT reach the window through a pipe: the handler may only write to
// it, and the window reads it from its message loop, where the database may be used.
int tuboEncerramento[2] = {-1, -1};
std::atomic<int> sinalEncerramento{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: an atomic and write only.
void AoEncerrar(int sinal) {
    sinalEncerramento.store(sinal);
    const char c = 1;
    const ssize_t escrito = write(tuboEncerramento[1], &c, 1);
    (void)escrito;
}

}  // namespace

namespace {

// The file dialog's "Type" column in Portuguese: Qt's translation lacks the names it
// gives folders and unknown files, and the system's names of file types follow the
// machine's language.
class TiposDeArquivo final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return Q("Unidade");
        if (info.isDir()) return Q("Pasta");
        const QString sufixo = info.suffix().toLower();
        if (sufixo == "fdb" || sufixo == "fb" || sufixo == "gdb") return Q("Banco Firebird");
        if (sufixo == "xlsx" || sufixo == "xls") return Q("Planilha do Excel");
        if (sufixo == "ods") return Q("Planilha do LibreOffice");
        if (sufixo == "csv") return Q("Texto separado por ponto e vírgula");
        if (sufixo.isEmpty()) return Q("Arquivo");
        return Q("Arquivo ") + info.suffix().toUpper();
    }
};

// Qt's own file dialog, the same on every desktop, with the translation the program
// installs.
void PreparaDialogo(QFileDialog& dialogo, QAbstractFileIconProvider* tipos, const QString& filtro) {
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setIconProvider(tipos);
    dialogo.setNameFilter(filtro);
}

// Words of Firebird's English messages that no Portuguese sentence of the program has.
bool TemPalavraInglesa(const QString& parte) {
    static const QStringList palavras = {
        "error",  "the",     "of",        "is",          "not",       "to",         "on",
        "at",     "in",      "unknown",   "failed",      "violation", "exception",  "conflict",
        "file",   "table",   "column",    "value",       "database",  "connection", "request",
        "unable", "invalid", "operation", "transaction", "attempt",   "lock",       "defined",
        "while",  "during",  "update",    "with",        "from",      "by"};
    for (const QString& palavra :
         parte.toLower().split(QRegularExpression("[^a-z]+"), Qt::SkipEmptyParts))
        if (palavras.contains(palavra)) return true;
    return false;
}

// Firebird's own text, which the database layer appends to its Portuguese explanation
// as a part of its own: English, its lines joined by "\n-" where the program's parts
// are joined by "\r".
bool TextoDoBanco(const QString& parte) {
    if (parte.contains('\n')) return true;
    for (const QChar c : parte)
        if (c.unicode() > 0x7E) return false;
    return TemPalavraInglesa(parte);
}

// The message for the box, and Firebird's English text (for "Mostrar detalhes...")
// taken out of it; the first part is always the program's.
std::pair<QString, QString> SeparaTextoDoBanco(const QString& mensagem) {
    const QStringList partes = mensagem.split('\r');
    QStringList texto;
    QStringList detalhes;
    for (int i = 0; i < partes.size(); ++i)
        (i > 0 && TextoDoBanco(partes[i]) ? detalhes : texto) << partes[i];
    if (detalhes.isEmpty()) return {mensagem, {}};
    while (texto.size() > 1 && texto.back().trimmed().isEmpty()) texto.pop_back();
    QString principal = texto.join('\r');
    // "Motivo:" with nothing of the program's after it: the reason is in the details.
    if (principal.trimmed().endsWith(':'))
        principal = principal.trimmed() + Q(" veja os detalhes.");
    return {principal, detalhes.join('\n')};
}

QMessageBox::Icon Icone(Dialogos::Tipo tipo) {
    switch (tipo) {
        case Dialogos::Tipo::Aviso:
            return QMessageBox::Warning;
        case Dialogos::Tipo::Erro:
            return QMessageBox::Critical;
        case Dialogos::Tipo::Informacao:
            break;
    }
    return QMessageBox::Information;
}

// A box with the message, Firebird's own text in its details; Esc closes it as "OK".
void PreparaCaixa(QMessageBox& caixa, const QString& texto) {
    const auto [principal, detalhes] = SeparaTextoDoBanco(texto);
    caixa.setText(principal);
    if (!detalhes.isEmpty()) caixa.setDetailedText(detalhes);
    caixa.setDefaultButton(QMessageBox::Ok);
    caixa.setEscapeButton(QMessageBox::Ok);
}

}  // namespace

DialogosQt::DialogosQt() : tipos_(std::make_unique<TiposDeArquivo>()) {
    // Qt's translation of its own texts, from the translations of the Qt installed.
    if (traducao_.load(QStringLiteral("qtbase_pt_BR"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traducao_);
}

DialogosQt::~DialogosQt() {
    FechaAvisoDeEspera();
    QCoreApplication::removeTranslator(&traducao_);
}

QString DialogosQt::AbreArquivo(QWidget* dono, const QString& filtro) {
    QFileDialog dialogo(dono);
    PreparaDialogo(dialogo, tipos_.get(), filtro);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    if (dialogo.exec() != QDialog::Accepted) return {};
    return dialogo.selectedFiles().value(0);
}

void DialogosQt::Mensagem(QWidget* dono, Tipo tipo, const QString& texto) {
    QMessageBox caixa(Icone(tipo), QApplication::applicationDisplayName(), QString(),
                      QMessageBox::Ok, dono);
    PreparaCaixa(caixa, texto);
    caixa.exec();
}

bool DialogosQt::MensagemComRelatorio(QWidget* dono, Tipo tipo, const QString& texto) {
    QMessageBox caixa(Icone(tipo), QApplication::applicationDisplayName(), QString(),
                      QMessageBox::Ok, dono);
    const QAbstractButton* salvar =
        caixa.addButton(Q("Salvar relatório..."), QMessageBox::ActionRole);
    PreparaCaixa(caixa, texto);
    caixa.exec();
    return caixa.clickedButton() == salvar;
}

Dialogos::Escolha DialogosQt::ConfirmaGravacao(QWidget* dono, const QString& texto) {
    QMessageBox caixa(QMessageBox::Question, QApplication::applicationDisplayName(), texto,
                      QMessageBox::NoButton, dono);
    const QAbstractButton* gravar = caixa.addButton(Q("Gravar"), QMessageBox::AcceptRole);
    QPushButton* cancelar = caixa.addButton(Q("Cancelar"), QMessageBox::RejectRole);
    const QAbstractButton* salvar =
        caixa.addButton(Q("Salvar relatório..."), QMessageBox::ActionRole);
    // Enter pressed out of habit must not replace the tables: the default keeps them.
    caixa.setDefaultButton(cancelar);
    caixa.setEscapeButton(cancelar);
    caixa.exec();
    if (caixa.clickedButton() == gravar) return Escolha::Gravar;
    if (caixa.clickedButton() == salvar) return Escolha::SalvarRelatorio;
    return Escolha::Cancelar;
}

QString DialogosQt::SalvaArquivo(QWidget* dono, const QString& filtro, const QString& sugestao) {
    QFileDialog dialogo(dono);
    PreparaDialogo(dialogo, tipos_.get(), filtro);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // The filter's extension goes on a name typed without one before the dialog asks
    // about replacing an existing file, so it asks about the file that will be written.
    const QRegularExpressionMatch extensao = QRegularExpression(R"(\*\.(\w+))").match(filtro);
    if (extensao.hasMatch()) dialogo.setDefaultSuffix(extensao.captured(1));
    if (!sugestao.isEmpty()) {
        const QFileInfo sugerido(sugestao);
        dialogo.setDirectory(sugerido.absolutePath());
        dialogo.selectFile(sugerido.fileName());
    }
    if (dialogo.exec() != QDialog::Accepted) return {};
    return dialogo.selectedFiles().value(0);
}

bool DialogosQt::Pergunta(QWidget* dono, const QString& texto) {
    QMessageBox caixa(QMessageBox::Question, QApplication::applicationDisplayName(), texto,
                      QMessageBox::Yes | QMessageBox::No, dono);
    caixa.setDefaultButton(QMessageBox::No);
    caixa.setEscapeButton(QMessageBox::No);
    return caixa.exec() == QMessageBox::Yes;
}

void DialogosQt::AvisoDeEspera(QWidget* dono, const QString& texto) {
    if (avisoDeEspera_) {
        avisoDeEspera_->raise();
        avisoDeEspera_->activateWindow();
        return;
    }
    auto* caixa = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(),
                                  texto, QMessageBox::Ok, dono);
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    caixa->setEscapeButton(QMessageBox::Ok);
    avisoDeEspera_ = caixa;
    caixa->open();
}

void DialogosQt::FechaAvisoDeEspera() {
    if (avisoDeEspera_) avisoDeEspera_->close();
}

namespace {

// What closing the window during a run is told.
const char* const kAguardeOTermino = "Aguarde o término da conversão.";

// The original form's size.
constexpr QSize kTamanhoDaJanela(584, 332);

// At most this many paintings of the progress a second.
constexpr std::chrono::milliseconds kIntervaloPintura{40};

}  // namespace

// The run's progress display and messages, called on the run's thread; each reaches the
// window as a call queued to the window's thread, in the order made. The gauge and the
// status text follow every record, but go to the window at most a few dozen times a
// second (painting them for each of 100,000 records would cost more than converting
// them), and at once where a phase starts or ends. A message waits for the user's
// answer, unless the program is ending.
class TFPrincipal::PonteDaExecucao final : public intake::Progresso, public convert::Mensagens {
public:
    explicit PonteDaExecucao(TFPrincipal& janela) : janela_(janela) {}

    void Legenda(std::string_view texto) override {
        // A new phase: what the last one reached is shown before it goes.
        if (pendente_) Envia(false);
        NaJanela([this, texto = std::string(texto)] { janela_.MostraLegenda(texto); });
    }
    void Maximo(int maximo) override {
        maximo_ = maximo;
        NaJanela([this, maximo] { janela_.MostraMaximo(maximo); });
    }
    void Posicao(int posicao) override {
        posicao_ = posicao;
        // Going back to 0 ends or starts a phase: shown at once.
        if (posicao == 0)
            Envia(false);
        else
            Pendente();
    }
    void Avanca() override {
        ++posicao_;
        // A full gauge ends a phase, and the next one's start would paint over it before
        // the window's next painting: painted at once.
        if (posicao_ == maximo_)
            Envia(true);
        else
            Pendente();
    }
    void Status(std::string_view texto) override {
        status_.assign(texto);
        // An emptied status bar is the end of the work: shown at once.
        if (texto.empty())
            Envia(false);
        else
            Pendente();
    }
    void ProcessaMensagens() override {
        if (janela_.encerrando_)
            throw ErroInterrupcao("Conversão interrompida: o programa foi encerrado pelo sistema.");
    }

    void Aviso(std::string_view texto) override { Mensagem(Dialogos::Tipo::Aviso, texto); }
    void Erro(std::string_view texto) override { Mensagem(Dialogos::Tipo::Erro, texto); }
    // The run's news (its success) waits for its end, to be shown with its figures.
    void Informacao(std::string_view texto) override {
        if (janela_.encerrando_)
            Mensagem(Dialogos::Tipo::Informacao, texto);
        else
            informacoes_.emplace_back(texto);
    }
    // What the run told so far, taken; read once its thread is over.
    std::vector<std::string> TomaInformacoes() { return std::exchange(informacoes_, {}); }

    // The person's answer to the rehearsal's summary; no when the program is ending.
    bool ConfirmaGravacao(const ResultadoConversao& ensaiada) {
        bool gravar = false;
        NaJanelaEEspera([&] { gravar = janela_.ConfirmaGravacao(ensaiada); });
        return gravar && !janela_.encerrando_;
    }

    // The window's thread, once `encerrando_` is set: a message waiting for the window
    // gives up.
    void Desiste() {
        { const std::lock_guard trava(mutex_); }
        respondida_.notify_all();
    }

private:
    // What became of a message sent to the window.
    enum class Destino { Enviada, Mostrando, Respondida, Abandonada };

    // A step of work that calls no ProcessaMensagens (a count, a check of the sheet)
    // moves the gauge too.
    void Pendente() {
        pendente_ = true;
        if (std::chrono::steady_clock::now() - ultimoEnvio_ >= kIntervaloPintura) Envia(false);
    }
    template <typename F>
    void NaJanela(F&& chamada) {
        QMetaObject::invokeMethod(&janela_, std::forward<F>(chamada), Qt::QueuedConnection);
    }
    void Envia(bool agora) {
        pendente_ = false;
        ultimoEnvio_ = std::chrono::steady_clock::now();
        NaJanela([this, posicao = posicao_, status = status_, agora] {
            janela_.PintaProgresso(posicao, status, agora);
        });
    }
    // Runs `mostra` (a modal box) on the window's thread and waits for the person's
    // answer; false, without running it, when the window's loop ended first.
    bool NaJanelaEEspera(std::function<void()> mostra) {
        // The box must not sit beneath a gauge and a status text that lag behind.
        if (pendente_) Envia(false);
        auto destino = std::make_shared<Destino>(Destino::Enviada);
        NaJanela([this, mostra = std::move(mostra), destino] {
            {
                const std::lock_guard trava(mutex_);
                if (*destino == Destino::Abandonada) return;
                *destino = Destino::Mostrando;
            }
            mostra();
            {
                const std::lock_guard trava(mutex_);
                *destino = Destino::Respondida;
            }
            respondida_.notify_all();
        });
        std::unique_lock trava(mutex_);
        respondida_.wait(trava, [&] {
            return *destino == Destino::Respondida ||
                   (*destino == Destino::Enviada && janela_.encerrando_);
        });
        if (*destino == Destino::Respondida) return true;
        *destino = Destino::Abandonada;
        return false;
    }
    void Mensagem(Dialogos::Tipo tipo, std::string_view texto) {
        if (!NaJanelaEEspera(
                [this, tipo, texto = std::string(texto)] { janela_.Mensagem(tipo, texto); }))
            // The window's loop has ended: nobody is left to answer a message box; a
            // terminal may still read it.
            std::fprintf(stderr, "%s\n", ParaTerminal(texto).c_str());
    }

    TFPrincipal& janela_;
    int posicao_ = 0;
    int maximo_ = 0;
    std::string status_;
    bool pendente_ = false;
    std::chrono::steady_clock::time_point ultimoEnvio_;
    std::mutex mutex_;
    std::condition_variable respondida_;
    std::vector<std::string> informacoes_;
};

TFPrincipal::TFPrincipal(Dialogos& dialogos, std::string arquivoCidades, QWidget* parent)
    : QWidget(parent), dialogos_(dialogos) {
    setObjectName("FPrincipal");
    setWindowTitle(Q("Conversor Quarel Tervalo"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The controls are laid out for an 8-point "MS Sans Serif"; Liberation Sans at
    // 11 pixels takes the same room.
    QFont fonte("Liberation Sans");
    fonte.setPixelSize(11);
    setFont(fonte);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, paleta.color(QPalette::Light));
    setPalette(paleta);
    setAutoFillBackground(true);
    // The controls sit on a sheet of the original form's size, which scrolls in a
    // window that the screen cannot hold whole (a small screen, a large scale).
    auto* folha = new QWidget(this);
    folha->setObjectName("Folha");
    folha->setFixedSize(kTamanhoDaJanela);
    folha->setAutoFillBackground(true);

    auto* Panel1 = NovoControle<QFrame>(folha, "Panel1", 0, 0, 584, 76);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Image = NovoControle<QLabel>(folha, "Image", 5, 3, 179, 68);
    Image->setPixmap(Logotipo());
    Image->setScaledContents(true);
    Label1 = NovoControle<QLabel>(folha, "Label1", 225, 13, 310, 16);
    Label1->setText(Q("Converter planilha de Excel (Microsoft Excel)"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont titulo = Label1->font();
    titulo.setBold(true);
    titulo.setPixelSize(13);
    Label1->setFont(titulo);

    auto* Panel2 = NovoControle<QFrame>(folha, "Panel2", 0, 76, 584, 153);
    Panel2->setFrameShape(QFrame::NoFrame);
    Panel2->lower();
    Rotulo(folha, "Label4", 9, 80, "Caminho do banco Vantora:");
    edtCaminhoVantora = NovoControle<QLineEdit>(folha, "edtCaminhoVantora", 5, 96, 516, 19);
    edtCaminhoVantora->setEnabled(false);
    btAbrirVantora = NovoControle<QPushButton>(folha, "btAbrirVantora", 525, 93, 52, 25);
    // Alt+B opens the database ("banco"), Alt+A the file to convert ("arquivo").
    btAbrirVantora->setText(Q("A&brir"));
    btAbrirVantora->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Rotulo(folha, "Label2", 5, 120, "Caminho do arquivo a ser convertido:");
    edtCaminhoOrigem = NovoControle<QLineEdit>(folha, "edtCaminhoOrigem", 5, 136, 405, 19);
    edtCaminhoOrigem->setEnabled(false);
    Rotulo(folha, "Label3", 415, 119, "Escolher a planilha:");
    MostraPlanilha = NovoControle<QComboBox>(folha, "MostraPlanilha", 415, 136, 105, 21);
    MostraPlanilha->setEditable(false);
    MostraPlanilha->installEventFilter(this);
    MostraPlanilha->view()->window()->installEventFilter(this);
    Btabrir = NovoControle<QPushButton>(folha, "Btabrir", 525, 133, 52, 25);
    Btabrir->setText(Q("&Abrir"));
    Btabrir->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Rotulo(folha, "Label5", 8, 161, "Informe a linha do último registro da planilha");
    edtNumLinha = NovoControle<QLineEdit>(folha, "edtNumLinha", 266, 160, 75, 19);
    edtNumLinha->setMaxLength(9);
    edtNumLinha->installEventFilter(this);

    GroupBox2 = NovoControle<QGroupBox>(folha, "GroupBox2", 8, 184, 332, 61);
    GroupBox2->setTitle(Q("| Converter |"));
    QFont grupo = GroupBox2->font();
    grupo.setBold(true);
    GroupBox2->setFont(grupo);
    // The radio buttons sit on the window's grid (positions are window coordinates)
    // and form one exclusive group by sharing their parent.
    auto radio = [this](const char* nome, int x, int y, TipoRegistro tipo) {
        auto* r = new QRadioButton(Q(convert::Descricao(tipo).legenda), GroupBox2);
        r->setObjectName(nome);
        r->setFont(font());
        r->adjustSize();
        r->move(x - GroupBox2->x(), y - GroupBox2->y());
        escolhasDeTipo_.push_back({r, tipo});
        return r;
    };
    rbtCliente = radio("rbtCliente", 24, 200, TipoRegistro::Clientes);
    rbtFornece = radio("rbtFornece", 120, 200, TipoRegistro::Fornecedores);
    rbtProdutos = radio("rbtProdutos", 237, 200, TipoRegistro::Produtos);
    rbtVendedores = radio("rbtVendedores", 24, 220, TipoRegistro::Vendedores);
    rbtTransportadoras = radio("rbtTransportadoras", 120, 221, TipoRegistro::Transportadoras);

    btOK = NovoControle<QPushButton>(folha, "btOK", 351, 191, 142, 30);
    btOK->setText(Q("&Efetuar Conversão"));
    btOK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btSair = NovoControle<QPushButton>(folha, "btSair", 504, 191, 78, 30);
    btSair->setText(Q("&Sair"));
    btSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* Panel3 = NovoControle<QFrame>(folha, "Panel3", 0, 263, 584, 50);
    Panel3->setFrameShape(QFrame::NoFrame);
    Panel3->lower();
    lblAguarde = Rotulo(folha, "lblAguarde", 3, 266, "...");
    lblAguarde->setMinimumWidth(400);
    lblAguarde->adjustSize();
    Barra = NovoControle<QProgressBar>(folha, "Barra", 0, 283, 583, 17);
    Barra->setRange(0, 100);
    Barra->setValue(0);
    Barra->setTextVisible(false);
    stbStatus = NovoControle<QStatusBar>(folha, "stbStatus", 0, 313, 584, 19);
    stbStatus->setSizeGripEnabled(false);

    // Enter presses the button that has the focus, as in a dialog; in the last row's
    // field it starts the conversion.
    for (QPushButton* b : {btAbrirVantora, Btabrir, btOK, btSair}) b->setAutoDefault(true);
    connect(edtNumLinha, &QLineEdit::returnPressed, this, [this] {
        if (btOK->isEnabled()) btOK->click();
    });
    // Tab enters the record kinds on the one checked; the arrows move among them.
    for (const auto& [escolha, tipo] : escolhasDeTipo_)
        connect(escolha, &QRadioButton::toggled, this, [this] { TabulaNoTipoEscolhido(); });
    connect(MostraPlanilha, &QComboBox::currentTextChanged, MostraPlanilha, &QComboBox::setToolTip);

    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName("Rolagem");
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setFocusPolicy(Qt::NoFocus);
    rolagem->setWidget(folha);
    auto* leiaute = new QVBoxLayout(this);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->addWidget(rolagem);

    connect(btAbrirVantora, &QPushButton::clicked, this, [this] { btAbrirVantoraClick(); });
    connect(Btabrir, &QPushButton::clicked, this, [this] { BtabrirClick(); });
    connect(MostraPlanilha, &QComboBox::currentIndexChanged, this,
            [this] { MostraPlanilhaChange(); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btSair, &QPushButton::clicked, this, [this] { close(); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] { FormKeyDown(); });

    ponte_ = std::make_unique<PonteDaExecucao>(*this);
    execucao_ = std::make_unique<ExecucaoConversao>(dbVantora_, DMExcel_, cdsTabelaTemp_, *ponte_,
                                                    *ponte_, std::move(arquivoCidades));
    FormCreate();
    CabeNaTela();
}

TFPrincipal::~TFPrincipal() {
    // A run still under way (the program ends, or its owner lets the window go) stops
    // at its next record and undoes its transaction before anything it uses goes.
    if (fio_.joinable()) {
        Encerra();
        fio_.join();
    }
    if (avisoEncerramento_) {
        // Nobody reads the pipe any more: the signals get their default action back.
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
    }
}

void TFPrincipal::CabeNaTela() {
    QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela) {
        setFixedSize(kTamanhoDaJanela);
        return;
    }
    const QRect disponivel = tela->availableGeometry();
    // What the window manager's frame and title bar take.
    const QSize cabe = disponivel.size() - QSize(8, 32);
    if (kTamanhoDaJanela.width() <= cabe.width() && kTamanhoDaJanela.height() <= cabe.height()) {
        setFixedSize(kTamanhoDaJanela);
        move(disponivel.center() - rect().center());
        return;
    }
    // The form whole does not fit: the window as large as the screen allows, the
    // controls scrolling in it (a control that takes the focus scrolls into view).
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setMinimumSize(kTamanhoDaJanela.boundedTo(QSize(160, 120)));
    setMaximumSize(kTamanhoDaJanela);
    resize(kTamanhoDaJanela.boundedTo(cabe));
    move(disponivel.topLeft());
}

void TFPrincipal::TabulaNoTipoEscolhido() {
    for (const auto& [escolha, tipo] : escolhasDeTipo_)
        escolha->setFocusPolicy(escolha->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TFPrincipal::FormCreate() {
    HabilitaCampos();
    rbtProdutos->setChecked(true);
}

void TFPrincipal::FormKeyDown() {
    // Esc that closes the open list of sheets closes only the list.
    if (MostraPlanilha->view()->isVisible()) {
        MostraPlanilha->hidePopup();
        return;
    }
    if (QApplication::activePopupWidget()) {
        QApplication::activePopupWidget()->close();
        return;
    }
    // During a run the connection is the run's; Esc does not close the window then.
    if (emConversao_) return;
    if (!dbVantora_.DBTransaction().Ativa()) close();
}

void TFPrincipal::closeEvent(QCloseEvent* evento) {
    // The run keeps using the staging table and the connection until it ends.
    if (emConversao_) {
        evento->ignore();
        // The notice waits for nobody: the run's end takes it away, so that it does
        // not outlive the run under its outcome.
        if (encerrando_)
            Aviso(kAguardeOTermino);
        else
            dialogos_.AvisoDeEspera(this, Q(kAguardeOTermino));
        return;
    }
    evento->accept();
}

bool TFPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
    // The open list of sheets closes on Esc's shortcut check; the same Esc, checked
    // again on the closed list's frame, must not reach the window's shortcut.
    if (evento->type() == QEvent::ShortcutOverride && objeto == MostraPlanilha->view()->window() &&
        static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Cancel)) {
        evento->accept();
        return true;
    }
    if (evento->type() == QEvent::KeyPress && (objeto == edtNumLinha || objeto == MostraPlanilha)) {
        const QString texto = static_cast<QKeyEvent*>(evento)->text();
        // Only typed characters are filtered: Tab, Esc, arrows and Delete carry no
        // printable text and keep their usual roles.
        if (texto.size() == 1 && texto[0].isPrint()) {
            if (objeto == MostraPlanilha) return true;
            return !(texto[0] >= '0' && texto[0] <= '9');
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TFPrincipal::MostraErro(const std::exception& e) { Erro(e.what()); }

void TFPrincipal::btAbrirVantoraClick() {
    edtCaminhoVantora->setText(dialogos_.AbreArquivo(this, Q(kFiltroBanco)));
    try {
        // Also when the dialog was cancelled: a run must never write into a
        // database whose path the window does not show.
        if (dbVantora_.Conectado()) dbVantora_.Desconecta();
        if (!edtCaminhoVantora->text().isEmpty()) {
            dbVantora_.DefineNomeBanco(Caminho(edtCaminhoVantora->text()));
            dbVantora_.Conecta();
            RecusaBancoSemAsTabelas();
        }
    } catch (const std::exception& e) {
        MostraErro(e);
    }
    // A connection through this computer's Firebird server says so in the status line
    // until another database is chosen.
    const std::string aviso = dbVantora_.AvisoServidorLocal();
    if (!aviso.empty() || (!avisoConexao_.empty() && status_ == avisoConexao_))
        PintaProgresso(Barra->value(), aviso, false);
    avisoConexao_ = aviso;
    CapturaEncerramento();
}

void TFPrincipal::RecusaBancoSemAsTabelas() {
    const std::vector<std::string> ausentes = db::TabelasVantoraAusentes(dbVantora_);
    if (ausentes.empty()) return;
    const std::string banco = CaminhoParaMensagem(dbVantora_.NomeBanco());
    dbVantora_.Desconecta();
    edtCaminhoVantora->clear();
    std::string lista;
    for (const std::string& tabela : ausentes) lista += (lista.empty() ? "" : ", ") + tabela;
    // Refused here, before a sheet is read, so that nothing later blames the sheet.
    if (ausentes.size() == db::TabelasVantora().size())
        Erro("O banco '" + banco +
             "' não é um banco do Vantora: não tem nenhuma das tabelas de cadastro que o "
             "conversor grava (" +
             lista + "). Escolha o banco de dados do Vantora.");
    else
        Erro("O banco '" + banco +
             "' não tem a estrutura do Vantora que o conversor espera: faltam as tabelas " + lista +
             ". Escolha o banco de dados do Vantora.");
}

void TFPrincipal::CapturaEncerramento() {
    // The Firebird client puts its own SIGTERM and SIGINT handlers in place when it
    // first connects, handlers that close every connection and leave the program
    // running; so the window takes the signals back after each attempt.
    if (!avisoEncerramento_) {
        if (tuboEncerramento[0] < 0 && pipe2(tuboEncerramento, O_CLOEXEC | O_NONBLOCK) != 0) {
            tuboEncerramento[0] = tuboEncerramento[1] = -1;
            return;
        }
        avisoEncerramento_ = new QSocketNotifier(tuboEncerramento[0], QSocketNotifier::Read, this);
        connect(avisoEncerramento_, &QSocketNotifier::activated, this,
                [this] { PedidoDeEncerramento(); });
    }
    struct sigaction acao {};
    acao.sa_handler = AoEncerrar;
    sigemptyset(&acao.sa_mask);
    // SA_RESTART: the database's reads and writes carry on undisturbed.
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

void TFPrincipal::PedidoDeEncerramento() {
    char lidos[16];
    while (read(tuboEncerramento[0], lidos, sizeof lidos) > 0) {
    }
    if (encerrando_) return;
    Encerra();
    // Ends the message loop, and the message boxes' and file dialogs' own loops. A run
    // under way stops at its next record and rolls back its transaction before the
    // window goes (see the destructor); closing the connection then undoes anything
    // else left open.
    QCoreApplication::exit(128 + sinalEncerramento.load());
}

void TFPrincipal::Encerra() {
    encerrando_ = true;
    ponte_->Desiste();
}

void TFPrincipal::BtabrirClick() {
    edtCaminhoOrigem->setText(dialogos_.AbreArquivo(this, Q(kFiltroPlanilha)));
    if (edtCaminhoOrigem->text().isEmpty()) return;
    try {
        CarregaPlanilhas();
        PropoeUltimaLinha();
    } catch (const std::exception& e) {
        MostraErro(e);
    }
}

void TFPrincipal::MostraPlanilhaChange() {
    try {
        PropoeUltimaLinha();
    } catch (const std::exception& e) {
        MostraErro(e);
    }
}

void TFPrincipal::PropoeUltimaLinha() {
    const int planilha = MostraPlanilha->currentIndex();
    if (planilha < 0) return;
    // The listing leaves the driver on the last sheet; the proposal is the shown one's.
    DMExcel_.SelecionaPlanilha(planilha + 1);
    edtNumLinha->setText(QString::number(DMExcel_.UltimaLinha()));
}

void TFPrincipal::CarregaPlanilhas() {
    // Filling the list is no pick of the user's: the caller proposes the last row.
    const QSignalBlocker semEscolha(MostraPlanilha);
    MostraPlanilha->clear();
    DMExcel_.AbreArquivo(Caminho(edtCaminhoOrigem->text()));
    QStringList nomes;
    for (const std::string& nome : DMExcel_.ListaPlanilhas()) nomes << Q(nome);
    MostraPlanilha->addItems(nomes);
    DMExcel_.LiberaLista();
    MostraPlanilha->setCurrentIndex(nomes.isEmpty() ? -1 : 0);
    // A long name, cut in the closed list, is read whole in the open one, as wide as
    // it needs, and in the closed list's tooltip.
    int largura = 0;
    const QFontMetrics medida(MostraPlanilha->view()->font());
    for (int i = 0; i < nomes.size(); ++i) {
        MostraPlanilha->setItemData(i, nomes[i], Qt::ToolTipRole);
        largura = std::max(largura, medida.horizontalAdvance(nomes[i]));
    }
    MostraPlanilha->view()->setMinimumWidth(
        largura + 2 * MostraPlanilha->view()->frameWidth() +
        MostraPlanilha->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
    MostraPlanilha->setToolTip(MostraPlanilha->currentText());
}

void TFPrincipal::btOKClick() {
    if (emConversao_) return;
    PedidoConversao pedido;
    // Only digits can be typed, but anything can be pasted.
    if (const std::string numLinha = edtNumLinha->text().toStdString(); !numLinha.empty()) {
        try {
            pedido.ultimaLinha = TextoParaInteiro(numLinha);
        } catch (const ErroConversao&) {
            Erro("'" + numLinha + "' não é um número de linha válido");
            return;
        }
    }
    pedido.arquivo = Caminho(edtCaminhoOrigem->text());
    pedido.aba = MostraPlanilha->currentIndex() + 1;
    pedido.tipo = escolhasDeTipo_.back().second;
    for (const auto& [escolha, tipo] : escolhasDeTipo_)
        if (escolha->isChecked()) pedido.tipo = tipo;
    emConversao_ = true;
    DesabilitaCampos();
    fio_ = std::thread([this, pedido = std::move(pedido)] {
        auto resultado = std::make_shared<ResultadoConversao>();
        try {
            *resultado = execucao_->Converte(pedido, [this](const ResultadoConversao& ensaiada) {
                return ponte_->ConfirmaGravacao(ensaiada);
            });
        } catch (const std::exception& e) {
            // The run answers its own failures; this is one it did not foresee.
            resultado->desfecho = DesfechoConversao::Falhou;
            ponte_->Erro(e.what());
        }
        QMetaObject::invokeMethod(
            this, [this, resultado] { TerminaConversao(*resultado); }, Qt::QueuedConnection);
    });
}

void TFPrincipal::TerminaConversao(const ResultadoConversao& resultado) {
    fio_.join();
    dialogos_.FechaAvisoDeEspera();
    // The controls come back whatever happened, so the user can correct the input
    // instead of being left with a dead window.
    HabilitaCampos();
    emConversao_ = false;
    std::vector<std::string> informacoes = ponte_->TomaInformacoes();
    switch (resultado.desfecho) {
        case DesfechoConversao::Reprovada:
            MostraEnsaioReprovado(resultado.ensaio);
            break;
        case DesfechoConversao::Concluida:
            MostraConclusao(resultado, informacoes);
            informacoes.clear();
            break;
        case DesfechoConversao::Cancelada:
            PintaProgresso(0, "Conversão cancelada: nada foi alterado no banco.", true);
            break;
        default:
            break;
    }
    for (const std::string& texto : informacoes) Informacao(texto);
    Foca(resultado.campoACorrigir);
    emit ConversaoTerminada();
}

namespace {

// The problems a message box lists; the report holds them all.
constexpr size_t kProblemasNaMensagem = 10;

}  // namespace

void TFPrincipal::MostraEnsaioReprovado(const ResultadoEnsaio& ensaio) {
    const long long falhas = ensaio.totalFalhas;
    std::string texto = "A conferência da planilha encontrou " + std::to_string(falhas) +
                        " problema(s) que parariam a conversão. Nada foi alterado no banco.\r";
    // A cause met on many rows is one line with its count.
    const std::vector<GrupoDeProblemas> grupos = AgrupaProblemas(ensaio.falhas);
    long long mostradas = 0;
    for (size_t i = 0; i < grupos.size() && i < kProblemasNaMensagem; ++i) {
        texto += "\r" + DescreveGrupo(grupos[i]);
        mostradas += static_cast<long long>(grupos[i].linhas.size());
    }
    if (falhas > mostradas)
        texto += "\re mais " + std::to_string(falhas - mostradas) + " problema(s).";
    if (const long long avisos = ensaio.avisosPorGenero.Total(); avisos > 0)
        texto += "\r\rAvisos: " + std::to_string(avisos) + " (no relatório).";
    if (encerrando_) {
        Erro(texto);
        return;
    }
    if (dialogos_.MensagemComRelatorio(this, Dialogos::Tipo::Erro, Q(texto)))
        SalvaRelatorio(ensaio);
}

bool TFPrincipal::ConfirmaGravacao(const ResultadoConversao& ensaiada) {
    std::string texto =
        "A conferência não encontrou nada que pare a conversão. O banco ainda não foi "
        "alterado: Gravar confirma a conversão; Cancelar deixa o banco como está.\r";
    for (const std::string& linha : ResumoDoEnsaio(ensaiada)) texto += "\r" + linha;
    while (!encerrando_) {
        switch (dialogos_.ConfirmaGravacao(this, Q(texto))) {
            case Dialogos::Escolha::Gravar:
                return true;
            case Dialogos::Escolha::Cancelar:
                return false;
            case Dialogos::Escolha::SalvarRelatorio:
                SalvaRelatorio(ensaiada.ensaio);
                break;
        }
    }
    return false;
}

void TFPrincipal::MostraConclusao(const ResultadoConversao& resultado,
                                  const std::vector<std::string>& informacoes) {
    std::string texto;
    for (const std::string& informacao : informacoes)
        texto += (texto.empty() ? "" : "\r") + informacao;
    texto += "\r";
    for (const LinhasTabela& t : resultado.linhasGravadas)
        texto += "\r" + t.tabela + ": " + std::to_string(t.linhas) + " linhas gravadas";
    for (const LinhasTabela& t : resultado.referenciasCriadas)
        texto += "\r" + t.tabela + ": " + std::to_string(t.linhas) + " linhas criadas";
    if (!resultado.linhasEmBranco.empty())
        texto += "\r" + DescreveLinhasEmBranco(resultado.linhasEmBranco);
    const ResultadoEnsaio& ensaio = resultado.ensaio;
    texto += "\rAvisos: " + std::to_string(ensaio.avisosPorGenero.Total());
    for (const auto& [genero, quantos] : ensaio.avisosPorGenero.generos)
        texto +=
            std::string("\r  ") + convert::NomeDoGenero(genero) + ": " + std::to_string(quantos);
    if (!ensaio.feito || encerrando_) {
        Informacao(texto);
        return;
    }
    if (dialogos_.MensagemComRelatorio(this, Dialogos::Tipo::Informacao, Q(texto)))
        SalvaRelatorio(ensaio);
}

void TFPrincipal::SalvaRelatorio(const ResultadoEnsaio& ensaio) {
    // Proposed beside the workbook converted, named after it.
    QString sugestao;
    if (const QFileInfo planilha(edtCaminhoOrigem->text()); !edtCaminhoOrigem->text().isEmpty())
        sugestao = planilha.absoluteDir().filePath(planilha.completeBaseName() + "-relatorio.xlsx");
    QString arquivo =
        dialogos_.SalvaArquivo(this, Q("Pasta de trabalho do Excel (*.xlsx)"), sugestao);
    if (arquivo.isEmpty()) return;
    if (!arquivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        arquivo += QStringLiteral(".xlsx");
        // The dialog asked about the name it returned, not about this one.
        if (QFileInfo::exists(arquivo) &&
            !dialogos_.Pergunta(this, Q("O arquivo '" + CaminhoParaMensagem(Caminho(arquivo)) +
                                        "' já existe. Deseja substituí-lo?")))
            return;
    }
    try {
        ConfereDestinoDoRelatorio(
            Caminho(arquivo), {{db::ArquivoDoBancoNestaMaquina(dbVantora_.NomeBanco()), "o banco"},
                               {Caminho(edtCaminhoOrigem->text()), "a própria planilha"},
                               {execucao_->ArquivoCidades(), "a tabela de cidades"}});
        GravaRelatorioEnsaio(Caminho(arquivo), ensaio);
    } catch (const std::exception& e) {
        Erro(e.what());
    }
}

void TFPrincipal::DefineCampos(bool habilitados) {
    for (QWidget* c : std::initializer_list<QWidget*>{
             Btabrir, btAbrirVantora, btOK, btSair, rbtProdutos, rbtCliente, rbtFornece,
             rbtVendedores, rbtTransportadoras, MostraPlanilha, edtNumLinha})
        c->setEnabled(habilitados);
}

void TFPrincipal::HabilitaCampos() { DefineCampos(true); }
void TFPrincipal::DesabilitaCampos() { DefineCampos(false); }

void TFPrincipal::MostraLegenda(const std::string& texto) {
    lblAguarde->setText(Q(texto));
    lblAguarde->adjustSize();
    // A phase announced is on screen before its work goes on.
    lblAguarde->repaint();
}

void TFPrincipal::MostraMaximo(int maximo) {
    // A Qt gauge whose maximum is 0 turns into a busy indicator; an empty run shows
    // an empty gauge instead.
    Barra->setMaximum(maximo > 0 ? maximo : 1);
}

void TFPrincipal::PintaProgresso(int posicao, const std::string& status, bool agora) {
    Barra->setValue(posicao);
    status_ = status;
    stbStatus->showMessage(Q(status_));
    if (agora) {
        Barra->repaint();
        stbStatus->repaint();
    }
}

void TFPrincipal::Mensagem(Dialogos::Tipo tipo, std::string_view texto) {
    if (encerrando_) {
        // Nobody is left to answer a message box; a terminal may still read it.
        std::fprintf(stderr, "%s\n", ParaTerminal(texto).c_str());
        return;
    }
    dialogos_.Mensagem(this, tipo, Q(texto));
}
void TFPrincipal::Aviso(std::string_view texto) { Mensagem(Dialogos::Tipo::Aviso, texto); }
void TFPrincipal::Erro(std::string_view texto) { Mensagem(Dialogos::Tipo::Erro, texto); }
void TFPrincipal::Informacao(std::string_view texto) {
    Mensagem(Dialogos::Tipo::Informacao, texto);
}

void TFPrincipal::Foca(CampoPedido campo) {
    switch (campo) {
        case CampoPedido::Nenhum:
            break;
        case CampoPedido::UltimaLinha:
            edtNumLinha->setFocus();
            break;
        case CampoPedido::Arquivo:
            Btabrir->setFocus();
            break;
        case CampoPedido::Aba:
            MostraPlanilha->setFocus();
            break;
    }
}

int AbreJanela(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    QApplication::setApplicationDisplayName(Q("Conversor Quarel Tervalo"));
    DialogosQt dialogos;
    TFPrincipal janela(dialogos);
    janela.show();
    return QApplication::exec();
}

}  // namespace conversor::app
