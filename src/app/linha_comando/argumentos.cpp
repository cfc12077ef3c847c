/*
 * Reads a command's arguments against that command's synopsis into ArgumentosLidos, then helps the
 * commands act on them. LeArgumentos makes one pass that sorts each argument into an option value
 * or a file name. A second pass over the synopsis then turns number options into numbers through
 * Natural and LeNumero. LeAba and PosicaoDaAba turn --aba into a sheet position, and
 * OpcaoQueFalta, SaiComErroDeUso and MostraUso give the required-option check and the exit
 * statuses 2 and 0.
 */
#include "app/linha_comando/argumentos.h"

#include <cstdio>

#include "app/linha_comando/terminal.h"
#include "base/regional.h"

namespace conversor::app {

namespace {

// Decimal digits only: no sign, blank or decimal point, which a sheet or row number
// never has and which would otherwise be read one way here and another there.
std::optional<long long> Natural(std::string_view texto, long long maximo) {
    if (texto.empty()) return std::nullopt;
    long long valor = 0;
    for (const char c : texto) {
        if (c < '0' || c > '9') return std::nullopt;
        valor = valor * 10 + (c - '0');
        // Checked after every digit, so the loop stops as soon as the bound is passed: "40000"
        // with maximo 32767 is refused at its fifth digit, when valor goes from 4000 to 40000.
        if (valor > maximo) return std::nullopt;
    }
    return valor;
}

long long LeNumero(const Opcao& opcao, const std::string& valor) {
    const std::optional<long long> n = Natural(valor, opcao.maximo);
    // Natural already holds the upper bound, so only the lower one is checked here: "0" is refused
    // for --aba (minimo 1) but taken for --ultima-linha (minimo 0).
    if (n && *n >= opcao.minimo) return *n;
    const std::string minimo = std::to_string(opcao.minimo);
    throw ErroUso(std::string(opcao.numero) + " inválida: '" + CaminhoParaMensagem(valor) + "'. " +
                  opcao.nome + " deve ser um número de " + minimo +
                  " em diante (só algarismos, de " + minimo + " a " + std::to_string(opcao.maximo) +
                  ")" + (opcao.ouNomeDeAba ? " ou o nome da aba." : "."));
}

// A value with anything but digits in it: for --aba, the name of a sheet.
bool ENome(const std::string& valor) {
    // Only digits keeps a value a number, so "2" is a position while "2a" or "Clientes" is a name.
    // An empty value is no name, so an empty --aba goes on to LeNumero and is refused there.
    return !valor.empty() && valor.find_first_not_of("0123456789") != std::string::npos;
}

// The option named `nome` ("--aba") or `curto` ("-q") in the command's synopsis.
const Opcao* OpcaoDoComando(const Comando& comando, std::string_view nome) {
    // Only the options in this command's synopsis are looked at, so an option that belongs to
    // another command is unknown here.
    for (const Elemento& e : comando.sinopse)
        if (e.opcao && (nome == e.opcao->nome || (e.opcao->curto && nome == e.opcao->curto)))
            return e.opcao;
    return nullptr;
}

}  // namespace

const std::string& ArgumentosLidos::Valor(const std::string& opcao) const {
    // Static, so the reference returned for an absent option stays valid after the call.
    static const std::string kNada;
    const auto i = opcoes.find(opcao);
    return i == opcoes.end() ? kNada : i->second;
}

std::optional<long long> ArgumentosLidos::Numero(const std::string& opcao) const {
    const auto i = numeros.find(opcao);
    if (i == numeros.end()) return std::nullopt;
    return i->second;
}

ArgumentosLidos LeArgumentos(const Argumentos& args, const Comando& comando) {
    ArgumentosLidos lidos;
    bool fimDasOpcoes = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is no option: it is left to be a file name.
        if (fimDasOpcoes || arg.size() < 2 || arg[0] != '-') {
            lidos.arquivos.push_back(arg);
            continue;
        }
        if (arg == "--") {
            fimDasOpcoes = true;
            continue;
        }
        // Help is recognised before the synopsis lookup, so it works for every command, including
        // those whose synopsis is empty.
        if (arg == "--help" || arg == "-h") {
            lidos.ajuda = true;
            continue;
        }
        // "--aba=2", as git and the GNU tools take it: the value is all after the "=".
        const size_t igual = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string nome = arg.substr(0, igual);
        const Opcao* opcao = OpcaoDoComando(comando, nome);
        if (!opcao) throw ErroUso("Opção desconhecida: " + CaminhoParaMensagem(nome) + ".");
        // Kept under the option's long name, however it was given.
        std::string& valor = lidos.opcoes[opcao->nome];
        if (!opcao->valor) {
            if (igual != std::string::npos)
                throw ErroUso(std::string("A opção ") + opcao->nome + " não leva valor.");
            valor.clear();
            continue;
        }
        if (igual != std::string::npos) {
            valor = arg.substr(igual + 1);
            if (valor.empty())
                throw ErroUso(std::string("Falta ") + opcao->oQueFalta + " depois de " + nome +
                              "=.");
            continue;
        }
        // The next argument is taken whatever it starts with, so "--mapa -x.csv" reads "-x.csv" as
        // the map.
        if (i + 1 >= args.size())
            throw ErroUso(std::string("Falta ") + opcao->oQueFalta + " depois de " + arg + ".");
        valor = args[++i];
    }
    // With help asked for, the numbers are not checked, so a bad value cannot hide the usage.
    if (lidos.ajuda) return lidos;
    for (const Elemento& e : comando.sinopse) {
        if (!e.opcao || !e.opcao->numero || !lidos.Tem(e.opcao->nome)) continue;
        const std::string& valor = lidos.Valor(e.opcao->nome);
        // A --aba holding any non-digit stays only in `opcoes`, where LeAba takes it as a name.
        if (e.opcao->ouNomeDeAba && ENome(valor)) continue;
        lidos.numeros[e.opcao->nome] = LeNumero(*e.opcao, valor);
    }
    return lidos;
}

AbaPedida LeAba(const ArgumentosLidos& lidos) {
    AbaPedida aba;
    // A number wins; otherwise the name is turned from UTF-8 to Windows-1252 before it is compared
    // with the sheet names.
    if (const std::optional<long long> n = lidos.Numero("--aba"))
        aba.posicao = *n;
    else if (lidos.Tem("--aba"))
        aba.nome = Utf8ParaCp1252(lidos.Valor("--aba"));
    return aba;
}

int PosicaoDaAba(const AbaPedida& aba, const std::vector<std::string>& abas,
                 const std::string& arquivo) {
    // A position is 1-based and not checked here. Names match exactly and the first match wins:
    // with the sheets {"Plan1","Clientes"}, "Clientes" gives 2.
    if (aba.nome.empty()) return static_cast<int>(aba.posicao);
    for (size_t i = 0; i < abas.size(); ++i)
        if (abas[i] == aba.nome) return static_cast<int>(i + 1);
    std::string lista;
    for (size_t i = 0; i < abas.size(); ++i)
        lista += (i ? ", " : "") + std::to_string(i + 1) + " '" + abas[i] + "'";
    throw std::runtime_error("A planilha '" + CaminhoParaMensagem(arquivo) +
                             "' não tem uma aba chamada '" + aba.nome + "'. Abas: " + lista +
                             ". --aba aceita o nome exato ou o número da aba.");
}

const char* OpcaoQueFalta(const ArgumentosLidos& lidos, const Comando& comando) {
    for (const Elemento& e : comando.sinopse)
        if (e.opcao && !e.opcional && !lidos.Tem(e.opcao->nome)) return e.opcao->nome;
    return nullptr;
}

int SaiComErroDeUso(const std::string& mensagem, const Comando& comando) {
    std::fprintf(stderr, "%s\n%s", ParaTerminal(mensagem).c_str(),
                 ParaTerminal(UsoDoComando(comando)).c_str());
    return 2;
}

int MostraUso(const Comando& comando) {
    std::fputs(ParaTerminal(UsoDoComando(comando)).c_str(), stdout);
    return 0;
}

}  // namespace conversor::app
