// Entry point: the main window without arguments, `conversor COMANDO ...` for the terminal.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/janela/principal.h"
#include "app/linha_comando/catalogo.h"
#include "base/regional.h"
#include "base/texto_terminal.h"

namespace {

// What the command printed must have reached its destination: a full disk or a closed
// pipe under `conversor ... > saida.txt` is a failure, not a success with the output
// lost. A command that already failed has said why, and keeps its own status.
int ConfereSaida(int status) {
    const bool escrita = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (escrita || status != 0) return status;
    std::fprintf(stderr, "%s\n", conversor::ParaTerminal("Falha ao escrever a saída.").c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return conversor::app::AbreJanela(argc, argv);
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "ajuda") == 0) {
        std::fputs(conversor::ParaTerminal(conversor::app::AjudaGeral()).c_str(), stdout);
        return ConfereSaida(0);
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("conversor (Conversor Quarel Tervalo) " CONVERSOR_VERSAO);
        return ConfereSaida(0);
    }
    for (const conversor::app::Comando& comando : conversor::app::Comandos()) {
        if (comando.executa && std::strcmp(argv[1], comando.nome) == 0)
            return ConfereSaida(comando.executa(conversor::app::Argumentos(argv + 2, argv + argc)));
    }
    const std::string mensagem = "Comando desconhecido: " + conversor::CaminhoParaMensagem(argv[1]);
    std::fprintf(stderr, "%s\nUse 'conversor --help' para ver os comandos.\n",
                 conversor::ParaTerminal(mensagem).c_str());
    return 2;
}
