// The rehearsal of a run: the kind's mapping over the staging table in one transaction,
// each failing row noted instead of ending it; rolled back, or committed as the
// conversion when it found nothing wrong and the caller agrees.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/execucao.h"
#include "base/colunas.h"
#include "convert/conferencia.h"
#include "convert/ferramentas.h"
#include "db/erro.h"

namespace conversor::app {

namespace {

// What the user is told when the rehearsal met rows another connection holds.
std::string AvisoOcupado(const std::string& motivo) {
    return "O banco está ocupado: outra conexão não liberou, em " +
           std::to_string(db::kEsperaPorTravaSegundos) +
           " segundos, dados que a conversão precisa alterar. Nada foi alterado no banco; "
           "converta de novo quando ela terminar.\rMotivo: " +
           motivo;
}

}  // namespace

void ExecucaoConversao::Ensaia(const PedidoConversao& pedido, ResultadoConversao& conversao,
                               const ConfirmaGravacao* confirma) {
    const convert::DescricaoTipo& tipo = convert::Descricao(pedido.tipo);
    ResultadoEnsaio& resultado = conversao.ensaio;
    resultado.feito = true;
    convert::Ensaio ensaio;
    ensaio.conversao = confirma != nullptr;
    // The pass over the rows is the conversion itself when it may be kept.
    const char* const legenda = confirma ? tipo.fase : convert::kLegendaEnsaio;
    progresso_.Legenda(convert::kLegendaEnsaio);
    // A column every row needs, empty in all of them, is said once; the rows are not
    // converted only to fail on it one by one.
    const bool convertivel = convert::ConfereLeiaute(tipo.Leiaute(), cdsTabelaTemp_, ensaio,
                                                     progresso_, mapa_.has_value());
    // Rows the user left out of the run that still hold data.
    if (!pedido.ateUltimaLinhaDaAba && pedido.ultimaLinha) {
        try {
            const long long ultimaDaAba = dmExcel_.UltimaLinha();
            if (*pedido.ultimaLinha < ultimaDaAba) {
                convert::Problema problema;
                problema.linha = *pedido.ultimaLinha + 1;
                problema.motivo = "A aba tem dados até a linha " + std::to_string(ultimaDaAba) +
                                  ", depois da última linha informada (" +
                                  std::to_string(*pedido.ultimaLinha) +
                                  "): essas linhas não serão convertidas.";
                problema.genero = convert::GeneroAviso::LinhasDeFora;
                ensaio.Aviso(std::move(problema));
            }
        } catch (const std::exception&) {
            // The sheet is loaded already; its extent is only a warning's matter.
        }
    }
    for (const convert::FaixaLinhas& faixa : linhasEmBranco_) {
        convert::Problema problema;
        problema.linha = faixa.primeira;
        problema.motivo = faixa.ultima > faixa.primeira
                              ? "As linhas " + std::to_string(faixa.primeira) + " a " +
                                    std::to_string(faixa.ultima) +
                                    " estão em branco: não serão gravadas."
                              : "A linha está em branco: não será gravada.";
        problema.genero = convert::GeneroAviso::LinhasEmBranco;
        ensaio.Aviso(std::move(problema));
    }
    convert::MensagensDoEnsaio mensagens(ensaio);
    // What the rehearsal took from generators (MVGERAL's numbering, a trigger's) stays
    // taken, as after any transaction rolled back: putting a generator back would hand
    // out again the values other connections took from it meanwhile.
    std::vector<LinhasTabela> referenciasAntes;
    // Rolled back on every way out but the commit below: a failure, a stop asked, the
    // user saying no, the program killed (the database then undoes it itself).
    db::GuardaTransacao transacao(dbVantora_);
    if (convertivel) {
        // No commit of the kind's mapping ends the transaction meanwhile.
        const db::EnsaioNaConexao modo(dbVantora_);
        try {
            dbVantora_.ExigeConexao();
            resultado.linhasAntes = ContaLinhas(tipo.tabelas);
            referenciasAntes = ContaLinhas(convert::kTabelasDeReferencia);
            const std::unique_ptr<convert::TFerramentas> ferramentas =
                Ferramentas(mensagens, ensaio);
            convert::ContextoConversao contexto{dbVantora_, cdsTabelaTemp_, progresso_,
                                                mensagens,  *ferramentas,   comandosPreparados_,
                                                ensaio};
            tipo.converte(contexto);
            // Counting a table of 100,000 rows takes a while: a step of the gauge each.
            progresso_.Legenda(legenda);
            progresso_.Posicao(0);
            progresso_.Maximo(
                static_cast<int>(tipo.tabelas.size() + convert::kTabelasDeReferencia.size()));
            resultado.linhasGravadas = ContaLinhas(tipo.tabelas, true);
            resultado.referenciasCriadas = ReferenciasCriadas(referenciasAntes, true);
        } catch (const std::exception& e) {
            // What stops the run outside its rows (a sheet too narrow, a purge refused,
            // a busy database, a stop asked) ends the rehearsal too.
            if (const auto* banco = dynamic_cast<const db::ErroBanco*>(&e);
                banco && banco->Ocupado())
                resultado.bancoOcupado = e.what();
            convert::Problema problema;
            problema.linha = ensaio.linhaAtual;
            problema.motivo = e.what();
            ensaio.Falha(std::move(problema));
        }
    }
    LimpaProgresso();
    if (mapa_) {
        for (auto* problemas : {&ensaio.falhas, &ensaio.avisos})
            for (convert::Problema& p : *problemas)
                if (p.coluna > 0) {
                    p.origem = mapa_->Descreve(tipo.Leiaute(), p.coluna);
                    const size_t k = static_cast<size_t>(p.coluna - 1);
                    p.letra = k < mapa_->origem.size() && mapa_->origem[k] > 0
                                  ? LetraColuna(mapa_->origem[k])
                                  : std::string();
                }
    }
    resultado.falhas = std::move(ensaio.falhas);
    resultado.avisos = std::move(ensaio.avisos);
    resultado.totalFalhas = ensaio.totalFalhas;
    resultado.avisosPorGenero = std::move(ensaio.avisosPorGenero);

    if (!resultado.bancoOcupado.empty()) {
        mensagens_.Erro(AvisoOcupado(resultado.bancoOcupado));
        conversao.desfecho = DesfechoConversao::Ocupado;
        return;
    }
    if (resultado.totalFalhas > 0) {
        conversao.desfecho = DesfechoConversao::Reprovada;
        return;
    }
    if (!confirma) {
        conversao.desfecho = DesfechoConversao::Conferida;
        return;
    }
    try {
        if (!(*confirma)(conversao)) {
            conversao.desfecho = DesfechoConversao::Cancelada;
            return;
        }
    } catch (const std::exception& e) {
        mensagens_.Erro(e.what());
        conversao.desfecho = DesfechoConversao::Recusada;
        return;
    }
    try {
        // A stop asked while the person read the summary: nothing is written.
        progresso_.ProcessaMensagens();
    } catch (const ErroInterrupcao&) {
        conversao.desfecho = DesfechoConversao::Cancelada;
        return;
    }
    try {
        transacao.Confirma();
    } catch (const std::exception& e) {
        DizFalha(e);
        conversao.desfecho = DesfechoConversao::Falhou;
        return;
    }
    conversao.desfecho = DesfechoConversao::Concluida;
    conversao.linhasAntes = resultado.linhasAntes;
    conversao.linhasGravadas = resultado.linhasGravadas;
    conversao.referenciasCriadas = resultado.referenciasCriadas;
    mensagens_.Informacao(kConcluida);
}

}  // namespace conversor::app
