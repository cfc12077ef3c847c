// What the window asks of the windowing system beyond its own controls: file-open
// dialogs and modal message boxes. Tests put their own in its place.
#pragma once

#include <QPointer>
#include <QString>
#include <QTranslator>
#include <memory>

class QAbstractFileIconProvider;
class QMessageBox;
class QWidget;

namespace conversor::app {

class Dialogos {
public:
    enum class Tipo { Aviso, Erro, Informacao };
    virtual ~Dialogos() = default;
    // The chosen file, or an empty text when the user cancelled. `filtro` may hold
    // several filters separated by ";;", the first one chosen.
    virtual QString AbreArquivo(QWidget* dono, const QString& filtro) = 0;
    // A modal message box with one "OK" button.
    virtual void Mensagem(QWidget* dono, Tipo tipo, const QString& texto) = 0;
    // A message box that also offers to save a report; true when the user chose to
    // save it.
    virtual bool MensagemComRelatorio(QWidget* dono, Tipo tipo, const QString& texto) {
        Mensagem(dono, tipo, texto);
        return false;
    }
    // The question asked before a conversion is committed, with the buttons "Gravar",
    // "Cancelar" and "Salvar relatório..."; Esc and closing the box are "Cancelar".
    enum class Escolha { Gravar, Cancelar, SalvarRelatorio };
    virtual Escolha ConfirmaGravacao(QWidget* dono, const QString& texto) = 0;
    // The file to save to, `sugestao` proposed, or an empty text when the user
    // cancelled. A name typed without an extension gets the filter's, and an existing
    // file is only chosen once the user agreed to replace it.
    virtual QString SalvaArquivo(QWidget*, const QString& /*filtro*/, const QString& /*sugestao*/) {
        return {};
    }
    // A question answered "Sim" or "Não"; Enter, Esc and closing the box are "Não".
    virtual bool Pergunta(QWidget*, const QString&) { return false; }
    // A warning that waits for nobody: the window goes on with its work while it is
    // shown, and takes it away with FechaAvisoDeEspera once it no longer applies.
    virtual void AvisoDeEspera(QWidget* dono, const QString& texto) {
        Mensagem(dono, Tipo::Aviso, texto);
    }
    virtual void FechaAvisoDeEspera() {}
};

// The real dialogs: Qt's own file dialog and QMessageBox. While it lives, Qt's own
// texts (the file dialog's buttons, labels and file types, the edit boxes' context
// menu) are in Brazilian Portuguese whatever the machine's language, as the program's
// are.
class DialogosQt final : public Dialogos {
public:
    DialogosQt();
    ~DialogosQt() override;
    QString AbreArquivo(QWidget* dono, const QString& filtro) override;
    void Mensagem(QWidget* dono, Tipo tipo, const QString& texto) override;
    bool MensagemComRelatorio(QWidget* dono, Tipo tipo, const QString& texto) override;
    Escolha ConfirmaGravacao(QWidget* dono, const QString& texto) override;
    QString SalvaArquivo(QWidget* dono, const QString& filtro, const QString& sugestao) override;
    bool Pergunta(QWidget* dono, const QString& texto) override;
    void AvisoDeEspera(QWidget* dono, const QString& texto) override;
    void FechaAvisoDeEspera() override;

private:
    QTranslator traducao_;
    // The file types as the file dialog names them, in Portuguese.
    std::unique_ptr<QAbstractFileIconProvider> tipos_;
    QPointer<QMessageBox> avisoDeEspera_;
};

}  // namespace conversor::app
