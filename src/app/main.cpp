// Entry point: the main window without arguments, `conversor COMANDO ...` for the terminal.
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#ifndef CONVERSOR_SEM_JANELA
#include "app/janela/principal.h"
#endif
#include "app/linha_comando/catalogo.h"
#include "base/regional.h"
#include "base/texto_terminal.h"
#include "db/pasta_travas.h"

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

#ifndef CONVERSOR_SEM_JANELA
bool Definida(const char* variavel) {
    const char* valor = std::getenv(variavel);
    return valor && *valor;
}

// Why the window cannot be shown on this session, or "" when it can. Qt would abort
// (status 134) with an English hint to reinstall it, before the window's first word.
// QT_QPA_PLATFORM may name one platform or several to try in turn ("wayland;xcb"),
// each with options after ':'; those drawing off any screen (offscreen, vnc, linuxfb)
// need no display.
std::string SemTelaGrafica() {
    const char* pedida = std::getenv("QT_QPA_PLATFORM");
    const bool wayland =
        Definida("WAYLAND_DISPLAY") ||
        (Definida("XDG_RUNTIME_DIR") &&
         access((std::string(std::getenv("XDG_RUNTIME_DIR")) + "/wayland-0").c_str(), F_OK) == 0);
    if (!pedida || !*pedida) {
        if (Definida("DISPLAY") || Definida("WAYLAND_DISPLAY")) return "";
        return "nem DISPLAY nem WAYLAND_DISPLAY estão definidos";
    }
    std::string_view plataformas = pedida;
    while (!plataformas.empty()) {
        const std::string_view item = plataformas.substr(0, plataformas.find(';'));
        plataformas.remove_prefix(std::min(plataformas.size(), item.size() + 1));
        const std::string_view nome = item.substr(0, item.find(':'));
        if (nome == "xcb") {
            if (Definida("DISPLAY")) return "";
        } else if (nome.substr(0, 7) == "wayland") {
            if (wayland) return "";
        } else if (!nome.empty()) {
            return "";
        }
    }
    return std::string("QT_QPA_PLATFORM=") + pedida +
           " pede uma tela, e nenhuma está definida em DISPLAY ou WAYLAND_DISPLAY";
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The program writes UTF-8, as its process's code page is (the manifest).
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
#endif
    // Before any thread or connection: the environment the embedded engine reads.
    conversor::db::PreparaPastaTravas();
#ifdef CONVERSOR_SEM_JANELA
    if (argc < 2) {
        std::fprintf(stderr, "%s\n",
                     conversor::ParaTerminal("Esta versão do conversor não tem janela: use os "
                                             "comandos de terminal (veja 'conversor --help').")
                         .c_str());
        return 2;
    }
#else
    if (argc < 2) {
        if (const std::string motivo = SemTelaGrafica(); !motivo.empty()) {
            const std::string mensagem =
                "Não há tela gráfica para abrir a janela do conversor (" + motivo +
                "). Numa sessão sem tela, use os comandos de terminal: veja 'conversor --help'.";
            std::fprintf(stderr, "%s\n", conversor::ParaTerminal(mensagem).c_str());
            return 2;
        }
        return conversor::app::AbreJanela(argc, argv);
    }
#endif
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
