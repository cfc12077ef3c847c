/*
 * Holds the table of terminal commands and builds the help texts from it. Each Opcao is defined
 * once, and the commands' synopses point at it through the elements that Exigida, Opcional and
 * Posicional make. The same synopsis both guides the argument reading and is printed as usage.
 * Comandos builds the table on its first call, and ComandoChamado finds a runnable command by
 * name. UsoDoComando and AjudaGeral lay the synopses out at 80 columns and replace {TIPOS} with
 * the kinds from convert::TiposRegistro.
 */
#include "app/linha_comando/catalogo.h"

#include <cstring>
#include <stdexcept>

#include "convert/tipos.h"
#include "intake/leitor.h"

namespace conversor::app {

namespace {

// The sheets a workbook may hold as far as --aba goes (the .xlsx reader's own bound);
// the workbook's own count is checked once it is open.
constexpr long long kMaxAbas = 32767;
// Takes the intake bound, so a row number accepted here is within what the reader allows.
constexpr long long kMaxLinhas = intake::kMaxLinhas;

// Each option once, whichever commands take it.
const Opcao kBanco{"--banco", "BANCO", "o banco"};
const Opcao kPlanilha{"--planilha", "ARQUIVO", "o arquivo"};
const Opcao kTipo{"--tipo", "TIPO", "o tipo"};
// This is the only option with ouNomeDeAba set, so it is the only one whose non-digit value is
// kept as a name.
const Opcao kAba{"--aba", "ABA", "o número", "Aba", 1, kMaxAbas, true};
const Opcao kPrimeiraLinha{"--primeira-linha", "N", "o número", "Primeira linha", 1, kMaxLinhas};
// 0: no row, as the last row of an empty sheet.
const Opcao kUltimaLinha{"--ultima-linha", "N", "o número", "Última linha", 0, kMaxLinhas};
const Opcao kLinhaTitulos{"--linha-titulos", "N", "o número", "Linha de títulos", 1, kMaxLinhas};
const Opcao kMapa{"--mapa", "MAPA.csv", "o arquivo"};
const Opcao kCidades{"--cidades", "ARQUIVO.DBF", "o arquivo"};
const Opcao kRelatorio{"--relatorio", "ARQUIVO.xlsx", "o arquivo"};
// A null placeholder makes a switch: LeArgumentos refuses "=value" for it and does not consume the
// next argument.
const Opcao kSemEnsaio{"--sem-ensaio", nullptr, nullptr};
const Opcao kProgresso{"--progresso", nullptr, nullptr};
// This is the only short name; Sinopse prints it as "-q|--silencioso".
const Opcao kSilencioso{"--silencioso", nullptr, nullptr, nullptr, 0, 0, false, "-q"};

// An optional element is shown in brackets and is skipped by OpcaoQueFalta. A positional has only
// text and is never looked up as an option, so "> mapa.csv" is just shown.
Elemento Exigida(const Opcao& opcao) { return {&opcao, nullptr, false}; }
Elemento Opcional(const Opcao& opcao) { return {&opcao, nullptr, true}; }
Elemento Posicional(const char* texto) { return {nullptr, texto, false}; }

const char* const kInicioAjuda =
    "Conversor Quarel Tervalo: leva cadastros de uma planilha para o banco do Vantora.\n"
    "\n"
    "Uso:\n";

// Appended after every command's entry in AjudaGeral, never in a single command's usage.
const char* const kFimAjuda =
    "\n"
    "As opções podem vir antes ou depois dos arquivos; \"--\" encerra as opções, e o\n"
    "que vem depois é sempre arquivo (conversor planilhas -- -arquivo.csv). Um\n"
    "argumento que começa com \"-\" e não é uma opção do comando é recusado. O valor\n"
    "de uma opção vem depois dela ou junto, com \"=\" (--aba 2 ou --aba=2).\n"
    "--aba ABA: o número da aba (1 é a primeira) ou o seu nome exato (--aba\n"
    "Clientes); um nome que a pasta não tem é recusado com a lista das abas.\n";

constexpr size_t kLargura = 80;

// `inicio` ("Uso: conversor mapa") and the synopsis after it, carried over to lines
// indented under its first element when they pass the terminal's width.
std::string Sinopse(const std::string& inicio, const Comando& comando) {
    std::string texto = inicio;
    // Wrapped lines start with recuo-1 spaces, so after the separating space each element lines up
    // under the first one. For "Uso: conversor mapa" (19 characters) that is 19 spaces, with
    // elements at column 20.
    const size_t recuo = inicio.size() + 1;
    size_t coluna = inicio.size();
    for (const Elemento& e : comando.sinopse) {
        // A switch becomes "--sem-ensaio", an option with a value "--aba ABA", the short form
        // "-q|--silencioso", and an optional element gets brackets, as in "[--aba ABA]".
        std::string elemento = e.opcao ? e.opcao->nome : e.posicional;
        if (e.opcao && e.opcao->curto) elemento = std::string(e.opcao->curto) + "|" + elemento;
        if (e.opcao && e.opcao->valor) elemento += std::string(" ") + e.opcao->valor;
        if (e.opcional) elemento = "[" + elemento + "]";
        // There is no wrap while coluna has not passed recuo. The first element therefore always
        // stays beside `inicio`, and an element too long for a fresh line is not pushed to yet
        // another empty one.
        if (coluna > recuo && coluna + 1 + elemento.size() > kLargura) {
            texto += "\n" + std::string(recuo - 1, ' ');
            coluna = recuo - 1;
        }
        texto += " " + elemento;
        coluna += 1 + elemento.size();
    }
    return texto + "\n";
}

std::string Recuado(const char* texto, const char* recuo) {
    std::string r;
    for (const char* linha = texto; *linha;) {
        const char* fim = std::strchr(linha, '\n');
        // The newline is copied with its line, so a text ending in '\n' gets no extra indented
        // empty line. A last line without a newline is still indented.
        const size_t tamanho = fim ? static_cast<size_t>(fim - linha) + 1 : std::strlen(linha);
        r += recuo;
        r.append(linha, tamanho);
        linha += tamanho;
    }
    return r;
}

}  // namespace

const std::vector<Comando>& Comandos() {
    // A function-local static, built once on first use, so references to its entries stay valid
    // for the program's life. The third text is the entry's part of the general help, and the
    // fourth is appended to the command's own usage. The entries without a function (the empty
    // name, "--help", "--version") only appear in the general help. Some help texts end with a
    // sentence about the commands just before them (exit statuses, -q), so the order of entries
    // matters.
    static const std::vector<Comando> comandos = {
        {"criar-banco",
         {Posicional("ARQUIVO"), Opcional(kSilencioso)},
         "Cria um banco Vantora vazio (Firebird, dialeto 1) em ARQUIVO.\n"
         "Recusa sobrescrever um arquivo existente.\n",
         "",
         ComandoCriarBanco},
        {"planilhas",
         {Posicional("ARQUIVO")},
         "Lista as abas de ARQUIVO, uma por linha: ordem, nome, linha final e\n"
         "coluna final, separados por TAB.\n",
         "",
         ComandoPlanilhas},
        {"mostrar",
         {Posicional("ARQUIVO"), Opcional(kAba), Opcional(kPrimeiraLinha), Opcional(kUltimaLinha),
          Opcional(kTipo), Opcional(kMapa)},
         "Mostra as linhas --primeira-linha (se omitida, 1) a --ultima-linha (se\n"
         "omitida, a final) da aba ABA (se omitida, a primeira) como a tabela de\n"
         "carga as recebe: cada coluna cortada em 100 caracteres, colunas\n"
         "separadas por TAB.\n"
         "--mapa MAPA.csv, com --tipo TIPO: mostra as linhas pelo mapa, como a\n"
         "conversão as recebe: uma coluna por coluna do leiaute do tipo, na ordem\n"
         "do leiaute, vazia onde o mapa não liga nenhuma coluna da planilha. Um\n"
         "mapa que não serve é recusado como na conversão (saída 2).\n"
         "TIPO: {TIPOS}.\n"
         "planilhas e mostrar escrevem TAB, quebras de linha, a barra invertida e\n"
         "os demais caracteres de controle como \\t, \\n, \\r, \\\\ e \\xHH.\n",
         "--mapa MAPA.csv, com --tipo TIPO: as linhas pelo mapa, como a conversão as\n"
         "recebe, uma coluna por coluna do leiaute do tipo.\n"
         "TIPO: {TIPOS}.\n",
         ComandoMostrar},
        {"mapa",
         {Exigida(kTipo), Exigida(kPlanilha), Opcional(kAba), Opcional(kLinhaTitulos),
          Posicional("> mapa.csv")},
         "Propõe, na saída, um mapa de colunas (para --mapa) de uma planilha fora do\n"
         "leiaute: liga cada título da linha --linha-titulos (se omitida, a primeira\n"
         "com mais de uma célula preenchida) à coluna do leiaute de mesmo nome ou de\n"
         "um nome usual do campo (\"Descrição\", \"Produto\"; \"CNPJ\", \"CGC\"), sem\n"
         "olhar maiúsculas, acentos, espaços e pontuação. Os títulos sem lugar ficam\n"
         "como comentários no fim; o início diz qual --primeira-linha usar. O mapa\n"
         "marca as colunas que cada linha precisa ter preenchidas (PERC_IVA dos\n"
         "produtos, o código dos demais tipos), e a saída de erros diz quais delas\n"
         "ficaram fora do mapa.\n"
         "planilhas, mostrar e mapa saem com 0 concluído, 1 falha ao escrever a\n"
         "saída, 2 erro de uso ou arquivo recusado (danificado ou não aceito, em\n"
         "qualquer formato ou parte).\n",
         "Propõe um mapa de colunas (para --mapa de converter e conferir) a partir dos\n"
         "títulos da planilha: a linha --linha-titulos ou, se omitida, a primeira com\n"
         "mais de uma célula preenchida. Os títulos sem lugar no leiaute ficam como\n"
         "comentários no fim do mapa; as colunas que cada linha precisa ter\n"
         "preenchidas e ficaram fora dele são ditas na saída de erros.\n"
         "TIPO: {TIPOS}.\n",
         ComandoMapa},
        {"converter",
         {Exigida(kBanco), Exigida(kPlanilha), Exigida(kTipo), Opcional(kAba),
          Opcional(kPrimeiraLinha), Opcional(kUltimaLinha), Opcional(kMapa), Opcional(kCidades),
          Opcional(kRelatorio), Opcional(kSemEnsaio), Opcional(kProgresso), Opcional(kSilencioso)},
         "Converte a aba ABA (se omitida, a primeira) de ARQUIVO para o banco BANCO,\n"
         "da linha --primeira-linha (se omitida, 1; as de cima, de títulos, ficam\n"
         "fora) até --ultima-linha (se omitida, a linha final da aba), como o\n"
         "botão \"Efetuar Conversão\" da janela: esvazia as tabelas do tipo e grava\n"
         "uma linha por linha da planilha. BANCO: um arquivo (.fdb) ou\n"
         "servidor:caminho. --cidades: a tabela de DDD das cidades (DCETCIDA.DBF);\n"
         "por padrão, a que está junto do programa.\n"
         "TIPO: {TIPOS}.\n"
         "A conversão é uma única transação, confirmada só no fim: se o ensaio\n"
         "encontra linhas que parariam a conversão, ele as lista todas e nada é\n"
         "alterado no banco (saída 2); senão mostra o que cada tabela tem agora e\n"
         "terá depois, e confirma. Interrompida antes disso, nada muda no banco.\n"
         "Linhas em branco nas colunas que o tipo lê não são gravadas; sem nenhuma\n"
         "linha para gravar, a conversão é recusada (saída 2). --relatorio\n"
         "ARQUIVO.xlsx grava o que o ensaio encontrou (abas Falhas e Avisos);\n"
         "--sem-ensaio converte direto: esvazia e confirma as tabelas antes das\n"
         "linhas e para na primeira linha com erro.\n"
         "--mapa MAPA.csv: a planilha não está no leiaute; cada linha do mapa liga\n"
         "uma coluna do leiaute (número ou nome, como DESCRICAO) a uma coluna da\n"
         "planilha (letra ou título, procurado na última linha preenchida acima de\n"
         "--primeira-linha), \"DESCRICAO;Descrição\", ou a um valor igual em todas\n"
         "as linhas, \"PERC_IVA;=0\"; as colunas fora do mapa ficam vazias. Um\n"
         "mapa que não serve é recusado antes de tudo (saída 2), com a\n"
         "linha a corrigir. Uma --primeira-linha depois da última é recusada.\n"
         "--progresso: fora de um terminal (num script, com a saída num arquivo),\n"
         "escreve o andamento na saída de erros, uma linha por fase e uma a cada\n"
         "segundo com a contagem de linhas; num terminal o andamento é sempre\n"
         "mostrado. -q ou --silencioso: só os erros (e a saída) dizem como foi.\n"
         "Saída: 0 concluída, 1 a conversão falhou (desfeita; com --sem-ensaio,\n"
         "desde o último commit), 2 erro de uso ou entrada recusada antes de\n"
         "converter (também pelo ensaio), 130, 143 ou 129 interrompida por Ctrl+C,\n"
         "SIGTERM ou SIGHUP (desfeita; com --sem-ensaio, desde o último commit).\n",
         "TIPO: {TIPOS}.\n"
         "--primeira-linha: a linha do primeiro registro (as de cima, de títulos, ficam\n"
         "fora); --mapa: o mapa de colunas de uma planilha fora do leiaute (veja\n"
         "conversor mapa).\n"
         "A conversão é uma única transação, confirmada só no fim: se o ensaio encontra\n"
         "linhas que a parariam, elas são listadas e nada é alterado (saída 2); senão o\n"
         "que cada tabela tem agora e terá depois é mostrado antes de confirmar.\n"
         "Interrompida antes disso, nada muda. --relatorio grava o que o ensaio\n"
         "encontrou numa planilha; --sem-ensaio converte direto, esvaziando as tabelas\n"
         "antes e parando na primeira linha com erro.\n"
         "--progresso: o andamento na saída de erros também fora de um terminal, uma\n"
         "linha por fase e uma a cada segundo; -q, --silencioso: só os erros.\n",
         ComandoConverter},
        {"conferir",
         {Exigida(kBanco), Exigida(kPlanilha), Exigida(kTipo), Opcional(kAba),
          Opcional(kPrimeiraLinha), Opcional(kUltimaLinha), Opcional(kMapa), Opcional(kCidades),
          Opcional(kRelatorio), Opcional(kProgresso), Opcional(kSilencioso)},
         "Só o ensaio de converter: mostra as linhas que cada tabela tem e teria, as\n"
         "referências que seriam criadas, as falhas (linhas em que a conversão\n"
         "pararia) e os avisos, com linha, coluna, texto e motivo; o banco fica\n"
         "como estava. --relatorio grava o mesmo numa planilha. Com --mapa, cada\n"
         "problema nomeia as duas colunas (\"coluna 66 DESCRICAO, da coluna C\n"
         "'Descrição' da planilha\"). --progresso e -q como em converter; com -q\n"
         "só as falhas são listadas.\n"
         "Saída: 0 a conversão daria certo, 1 pararia, 2 erro de uso ou entrada\n"
         "recusada.\n",
         "TIPO: {TIPOS}.\n"
         "--primeira-linha e --mapa: como em conversor converter.\n"
         "Ensaia a conversão no banco e a desfaz: lista as linhas que a parariam (falhas)\n"
         "e os avisos, sem alterar nada. Saída: 0 a conversão daria certo, 1 pararia,\n"
         "2 erro de uso ou entrada recusada.\n"
         "--progresso e -q como em conversor converter; com -q só as falhas são listadas.\n",
         ComandoConferir},
        {"colunas",
         {Exigida(kTipo)},
         "Mostra as colunas da planilha que o tipo lê, uma por linha: número,\n"
         "letra, campo do banco (TABELA.COLUNA) que ela alimenta, quantos\n"
         "caracteres são aproveitados e a regra aplicada.\n"
         "Num mapa de colunas (--mapa), cada coluna é ligada pelo número ou pelo\n"
         "nome a uma coluna da planilha (\"DESCRICAO;Descrição\") ou a um valor\n"
         "que vale para todas as linhas, depois de um = (\"PERC_IVA;=0\",\n"
         "\"ATIVO;=VERDADEIRO\", \"ESTADO;=MG\"). O valor passa pela regra da coluna:\n"
         "um número onde ela lê número, uma data onde lê data, VERDADEIRO ou FALSO\n"
         "em ATIVO, e não mais caracteres que a largura; o código de cada registro\n"
         "(CODCLIENTE, CODFORNEC, CODVENDEDOR, CODTRANSPT) não aceita valor, pois\n"
         "muda de linha a linha. Um valor que não serve recusa o mapa, com a linha.\n",
         "TIPO: {TIPOS}.\n"
         "Num mapa de colunas, uma coluna pode receber um valor igual em todas as\n"
         "linhas em vez de uma coluna da planilha: \"PERC_IVA;=0\",\n"
         "\"ATIVO;=VERDADEIRO\". O valor segue a regra da coluna (número, data,\n"
         "VERDADEIRO ou FALSO, largura); o código de cada registro não aceita valor.\n",
         ComandoColunas},
        {"modelo",
         {Exigida(kTipo), Posicional("ARQUIVO.xlsx"), Opcional(kSilencioso)},
         "Grava em ARQUIVO.xlsx uma planilha modelo do tipo: a primeira aba, vazia\n"
         "e sem linha de títulos, recebe os registros; a aba \"Colunas\" mostra o\n"
         "que cada coluna alimenta. Recusa sobrescrever um arquivo existente e um\n"
         "nome que não termine em .xlsx (o modelo é gravado só nesse formato).\n"
         "criar-banco e modelo com -q (--silencioso) só falam se der erro.\n"
         "colunas e modelo saem com 0 concluído, 1 falha ao escrever a saída ou o\n"
         "arquivo (que já existia ou não se pôde gravar), 2 erro de uso.\n",
         "TIPO: {TIPOS}.\n",
         ComandoModelo},
#ifdef CONVERSOR_SEM_JANELA
        {"", {}, "Esta versão não tem janela: use os comandos acima.\n", "", nullptr},
#else
        {"", {}, "Sem argumentos: abre a janela do conversor.\n", "", nullptr},
#endif
        {"--help",
         {},
         "Mostra esta ajuda; conversor COMANDO --help mostra o uso do comando.\n",
         "",
         nullptr},
        {"--version", {}, "Mostra o nome e a versão do programa.\n", "", nullptr},
    };
    return comandos;
}

// Only entries with a function can be found. An unknown name raises std::logic_error, not ErroUso,
// so it does not go through SaiComErroDeUso's usage path.
const Comando& ComandoChamado(std::string_view nome) {
    for (const Comando& c : Comandos())
        if (c.executa && nome == c.nome) return c;
    throw std::logic_error("comando fora da tabela: " + std::string(nome));
}

namespace {

// The texts name the kinds as --tipo takes them, from the kinds' own table.
std::string ComOsTipos(std::string texto) {
    std::string tipos;
    const std::vector<convert::DescricaoTipo>& todos = convert::TiposRegistro();
    for (size_t i = 0; i < todos.size(); ++i)
        tipos += std::string(i == 0 ? "" : i + 1 == todos.size() ? " ou " : ", ") + todos[i].nome;
    // Each search starts again from the beginning; 7 is the length of "{TIPOS}".
    for (size_t p = texto.find("{TIPOS}"); p != std::string::npos; p = texto.find("{TIPOS}"))
        texto.replace(p, 7, tipos);
    return texto;
}

}  // namespace

std::string UsoDoComando(const Comando& comando) {
    // The kinds are filled in after the usage text is joined, so a {TIPOS} in either the synopsis
    // or the usage is replaced.
    return ComOsTipos(Sinopse(std::string("Uso: conversor ") + comando.nome, comando) +
                      comando.uso);
}

std::string AjudaGeral() {
    std::string texto = kInicioAjuda;
    for (const Comando& c : Comandos()) {
        // The entry with an empty name prints as "  conversor" alone, with its empty synopsis
        // adding only the line break.
        texto += Sinopse(*c.nome ? std::string("  conversor ") + c.nome : "  conversor", c);
        texto += Recuado(c.ajuda, "      ");
    }
    return ComOsTipos(texto + kFimAjuda);
}

}  // namespace conversor::app
