// The window on a screen that cannot hold the form: 1024x768 at twice the scale leaves
// 512x384 points.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "app/janela/principal.h"

namespace conversor::app {
namespace {

// Answers nothing: no file is ever chosen, messages are dropped, and any save confirmation is
// cancelled, so no modal box can block this test.
class DialogosNenhuns final : public Dialogos {
public:
    QString AbreArquivo(QWidget*, const QString&) override { return {}; }
    void Mensagem(QWidget*, Tipo, const QString&) override {}
    Escolha ConfirmaGravacao(QWidget*, const QString&) override { return Escolha::Cancelar; }
};

TEST(JanelaNaTelaPequena, CabeNaTelaERolaAteOsControles) {
    QTemporaryDir pasta;
    const QString configuracao = pasta.filePath("tela.json");
    // The offscreen platform reads this JSON and gets one 1024x768 screen at device pixel ratio 1.
    // QT_SCALE_FACTOR 2 then halves that to 512x384 logical points.
    std::ofstream(configuracao.toStdString())
        << R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1024, "height": 768,)"
           R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    // Both variables must be set before QApplication is constructed, because the platform plugin
    // and the scale are read at startup.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuracao).toUtf8());
    qputenv("QT_SCALE_FACTOR", "2");
    int argc = 1;
    char nome[] = "teste";
    char* argv[] = {nome, nullptr};
    QApplication aplicacao(argc, argv);
    const QRect disponivel = QGuiApplication::primaryScreen()->availableGeometry();
    // If the configuration were not honoured, the geometry checks below would prove nothing.
    ASSERT_EQ(disponivel.size(), QSize(512, 384));

    DialogosNenhuns dialogos;
    TFPrincipal janela(dialogos);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // frameGeometry includes the title bar and borders, so the whole window must fit the available
    // area, not just its client area.
    EXPECT_TRUE(disponivel.contains(janela.frameGeometry())) << janela.frameGeometry().width();
    // Every control can be brought into view.
    auto* rolagem = janela.findChild<QScrollArea*>();
    ASSERT_NE(rolagem, nullptr);
    for (const char* nomeControle : {"btAbrirVantora", "btSair", "edtNumLinha"}) {
        SCOPED_TRACE(nomeControle);
        auto* controle = janela.findChild<QWidget*>(nomeControle);
        rolagem->ensureWidgetVisible(controle, 0, 0);
        // Mapping through every parent, the scroll area's viewport included, gives the control's
        // place in the window after scrolling.
        const QRect naJanela(controle->mapTo(&janela, QPoint(0, 0)), controle->size());
        EXPECT_TRUE(janela.rect().contains(naJanela)) << naJanela.x() << "," << naJanela.y();
    }
}

}  // namespace
}  // namespace conversor::app
