// Test support: stands in for the window's file dialogs and message boxes, handing out
// queued file names and recording every message.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "app/janela/dialogos.h"

namespace conversor::teste {

class DialogosGravados final : public app::Dialogos {
public:
    QString AbreArquivo(QWidget*, const QString& filtro) override {
        filtros.push_back(filtro);
        if (arquivos.empty()) return {};
        QString r = arquivos.front();
        arquivos.pop_front();
        return r;
    }
    void Mensagem(QWidget*, Tipo tipo, const QString& texto) override {
        mensagens.emplace_back(tipo, texto);
        if (aoMostrar) aoMostrar();
    }
    // Recorded as a message; the answer is `salvarRelatorio`.
    bool MensagemComRelatorio(QWidget* dono, Tipo tipo, const QString& texto) override {
        Mensagem(dono, tipo, texto);
        ++ofertasDeRelatorio;
        return salvarRelatorio;
    }
    // Recorded; the answers are the queued `escolhas`, then `aoPerguntar`'s, or "Gravar".
    Escolha ConfirmaGravacao(QWidget* dono, const QString& texto) override {
        perguntas.push_back(texto);
        if (escolhas.empty()) return aoPerguntar ? aoPerguntar(dono, texto) : Escolha::Gravar;
        const Escolha r = escolhas.front();
        escolhas.pop_front();
        return r;
    }
    // Hands out the queued file names, as AbreArquivo does; the name proposed is kept.
    QString SalvaArquivo(QWidget* dono, const QString& filtro, const QString& sugestao) override {
        sugestoes.push_back(sugestao);
        return AbreArquivo(dono, filtro);
    }
    // Recorded; the answer is `resposta`.
    bool Pergunta(QWidget*, const QString& texto) override {
        questoes.push_back(texto);
        return resposta;
    }
    // Recorded as a warning, and open until taken away.
    void AvisoDeEspera(QWidget* dono, const QString& texto) override {
        avisoDeEsperaAberto = true;
        Mensagem(dono, Tipo::Aviso, texto);
    }
    void FechaAvisoDeEspera() override { avisoDeEsperaAberto = false; }
    std::deque<QString> arquivos;
    std::vector<QString> filtros;
    bool salvarRelatorio = false;
    int ofertasDeRelatorio = 0;
    std::deque<Escolha> escolhas;
    std::function<Escolha(QWidget*, const QString&)> aoPerguntar;
    std::vector<QString> perguntas;
    std::vector<std::pair<Tipo, QString>> mensagens;
    std::function<void()> aoMostrar;  // runs while a message is "open"
    std::vector<QString> sugestoes;
    std::vector<QString> questoes;
    bool resposta = false;
    bool avisoDeEsperaAberto = false;
};

}  // namespace conversor::teste
