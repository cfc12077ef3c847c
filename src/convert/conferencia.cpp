#include "convert/conferencia.h"

#include <map>
#include <string>

#include "base/regional.h"
#include "convert/limpeza.h"
#include "convert/percurso.h"
#include "intake/excel.h"

namespace conversor::convert {

namespace {

// The field each kind's records are keyed by, where the sheet gives it.
bool Chave(const ColunaLida& c) { return c.exigencia == Exigencia::Unica; }

// Why no row can be written when the column is empty in every one of them; through a
// map the fix is in the map, otherwise in the sheet.
std::string VaziaEmTodas(const ColunaLida& c, bool comMapa) {
    const std::string coluna = comMapa
                                   ? "A coluna " + std::to_string(c.coluna) + " " + c.nome
                                   : "A coluna " + intake::TDMCotrolaExcel::LetraColuna(c.coluna) +
                                         " (" + std::to_string(c.coluna) + ") " + c.nome;
    if (c.exigencia == Exigencia::Unica)
        return coluna + (comMapa ? " fica" : " está") +
               " vazia em todas as linhas, e cada linha precisa de um código próprio: " +
               (comMapa ? "ligue-a no mapa à coluna dos códigos." : "preencha-a com os códigos.");
    return coluna + (comMapa ? " fica vazia em todas as linhas: dê-lhe uma coluna ou um valor no "
                               "mapa."
                             : " está vazia em todas as linhas e não pode ficar vazia: "
                               "preencha-a.");
}

bool NumeroFiscal(const ColunaLida& c) {
    const std::string_view campo = c.campo;
    return campo.size() > 7 && campo.substr(campo.size() - 7) == ".CGCCPF";
}

std::string Digitos(std::string_view texto) {
    std::string r;
    for (char c : texto)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// What the mappings read as a number or a date: a date may also come as the
// spreadsheet's day serial ("42075") or written the ISO way ("2015-03-12 00:00").
bool LeComo(Conteudo conteudo, std::string_view texto) {
    try {
        if (conteudo == Conteudo::Numero) {
            TextoParaNumero(texto);
            return true;
        }
        const std::string t = Apara(texto);
        if (!t.empty() && t.find_first_not_of("0123456789-./: T") == std::string::npos &&
            t.find_first_of("0123456789") != std::string::npos)
            return true;
        TextoParaData(texto);
        return true;
    } catch (const ErroConversao&) {
        return false;
    }
}

bool Letra(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           static_cast<unsigned char>(c) >= 0xC0;
}

// Two letters in a row: what a heading has ("Preço", "Qtd") and an amount typed as
// text does not ("R$ 1.234,56", "15%").
bool TemPalavra(std::string_view texto) {
    for (size_t i = 0; i + 1 < texto.size(); ++i)
        if (Letra(texto[i]) && Letra(texto[i + 1])) return true;
    return false;
}

bool Campo(const ColunaLida& c, std::string_view campo) { return campo == c.campo; }

bool Estado(const ColunaLida& c) {
    const std::string_view campo = c.campo;
    return c.conteudo == Conteudo::Sigla &&
           (campo.ends_with(".ESTADO") || campo.ends_with(".ESTADOENT"));
}

// The Brazilian states, and EX for a client abroad.
bool EstadoBrasileiro(std::string_view uf) {
    static constexpr std::string_view kEstados[] = {
        "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
        "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    for (std::string_view e : kEstados)
        if (e == uf) return true;
    return false;
}

Problema Na(long long linha, int coluna, std::string_view texto, GeneroAviso genero,
            std::string motivo) {
    return {linha,
            coluna,
            intake::TDMCotrolaExcel::LetraColuna(coluna),
            std::string(texto),
            std::move(motivo),
            genero};
}

// Windows-1252 letters 0xC0 to 0xFF without their accents, in lower case.
constexpr char kSemAcento[] =
    "aaaaaaaceeeeiiiidnooooo*ouuuuyps"
    "aaaaaaaceeeeiiiidnooooo/ouuuuypy";

std::string Normaliza(std::string_view nome) {
    std::string r;
    for (char c : nome) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\t') continue;
        if (u >= 0xC0)
            r += kSemAcento[u - 0xC0];
        else if (c >= 'A' && c <= 'Z')
            r += static_cast<char>(c - 'A' + 'a');
        else
            r += c;
    }
    return r;
}

// One letter changed, added or dropped.
bool UmaLetraDeDiferenca(const std::string& a, const std::string& b) {
    if (a.size() > b.size() + 1 || b.size() > a.size() + 1) return false;
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (a.size() == b.size()) return a.compare(i + 1, std::string::npos, b, i + 1) == 0;
    const std::string& maior = a.size() > b.size() ? a : b;
    const std::string& menor = a.size() > b.size() ? b : a;
    return maior.compare(i + 1, std::string::npos, menor, i) == 0;
}

}  // namespace

std::string NomeParecido(std::string_view nome, const std::vector<std::string>& existentes) {
    const std::string alvo = Normaliza(nome);
    if (alvo.empty()) return {};
    const std::string* umaLetra = nullptr;
    for (const std::string& e : existentes) {
        if (e == nome) continue;
        const std::string n = Normaliza(e);
        if (n == alvo) return e;
        if (!umaLetra && alvo.size() >= 4 && UmaLetraDeDiferenca(n, alvo)) umaLetra = &e;
    }
    return umaLetra ? *umaLetra : std::string();
}

bool CpfValido(std::string_view d) {
    if (d.size() != 11 || d.find_first_not_of(d[0]) == std::string_view::npos) return false;
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += (d[i] - '0') * (n + 1 - i);
        const int dv = soma * 10 % 11 % 10;
        if (dv != d[n] - '0') return false;
    }
    return true;
}

bool CnpjValido(std::string_view d) {
    if (d.size() != 14 || d.find_first_not_of(d[0]) == std::string_view::npos) return false;
    static const int pesos[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    for (int n = 12; n <= 13; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += (d[i] - '0') * pesos[i + 13 - n];
        const int resto = soma % 11;
        if ((resto < 2 ? 0 : 11 - resto) != d[n] - '0') return false;
    }
    return true;
}

bool ConfereLeiaute(const LeiauteTipo& leiaute, intake::TTabelaTemp& tabela, Ensaio& ensaio,
                    intake::Progresso& progresso, bool comMapa) {
    // A run with no rows is refused before its rehearsal.
    if (tabela.RecordCount() == 0) return true;
    const int colunas = tabela.Colunas();
    const auto Celula = [&](int coluna) {
        return coluna >= 1 && coluna <= colunas ? tabela.TextoVista(coluna) : std::string_view();
    };

    // A first row of titles would be converted as a record, or stop the run. A row of
    // headings holds words where numbers and dates go and none of those values: one
    // real number or date in the row makes it a row of data, however it was typed.
    tabela.First();
    const ColunaLida* titulo = nullptr;
    bool temValor = false;
    for (const ColunaLida& c : leiaute.colunas) {
        if (c.conteudo != Conteudo::Numero && c.conteudo != Conteudo::Data) continue;
        const std::string texto = Apara(Celula(c.coluna));
        if (texto.empty()) continue;
        if (LeComo(c.conteudo, texto))
            temValor = true;
        else if (!titulo && TemPalavra(texto))
            titulo = &c;
    }
    if (titulo && !temValor) {
        const long long primeira = tabela.LinhaDaPlanilha();
        ensaio.Aviso(
            Na(primeira, titulo->coluna, Apara(Celula(titulo->coluna)), GeneroAviso::Titulos,
               std::string(primeira == 1 ? "A primeira linha" : "A primeira linha convertida") +
                   " parece ser de títulos: um texto onde a coluna espera " +
                   (titulo->conteudo == Conteudo::Numero ? "um número" : "uma data") +
                   "; ela seria convertida como um registro."));
    }

    // ATIVO left empty in every row, out of the map or never filled, stores every
    // product inactive: one warning for the sheet, not one per row.
    const ColunaLida* ativo = nullptr;
    for (const ColunaLida& c : leiaute.colunas)
        if (std::string_view(c.campo) == "PRODUTO.ATIVO") ativo = &c;
    bool ativoPreenchido = false;

    // The columns a row cannot do without, and whether any row that is no blank one
    // fills them. A sheet narrower than the layout is refused by the walk itself.
    std::vector<std::pair<const ColunaLida*, bool>> exigidas;
    if (colunas >= leiaute.UltimaColuna())
        for (const ColunaLida& c : leiaute.colunas)
            if (c.exigencia != Exigencia::Nenhuma) exigidas.emplace_back(&c, false);
    long long registros = 0;

    std::map<std::string, std::pair<long long, bool>> codigos;  // first row, "?" in it
    std::map<std::string, long long> numerosFiscais;
    // A large sheet takes a while: the gauge follows.
    progresso.Posicao(0);
    progresso.Maximo(tabela.RecordCount());
    for (tabela.First(); !tabela.Eof(); tabela.Next(), progresso.Avanca()) {
        const long long linha = tabela.LinhaDaPlanilha();
        if (ativo && !ativoPreenchido) ativoPreenchido = !Apara(Celula(ativo->coluna)).empty();
        const bool emBranco = RegistroEmBranco(tabela, leiaute);
        if (!exigidas.empty() && !emBranco) {
            ++registros;
            for (auto& [c, preenchida] : exigidas)
                preenchida = preenchida || !EmBranco(Celula(c->coluna));
        }
        for (const ColunaLida& c : leiaute.colunas) {
            if (c.coluna > colunas) continue;
            if (c.soSeVazia && !Apara(Celula(c.soSeVazia)).empty()) continue;
            const std::string_view texto = Celula(c.coluna);
            if (Apara(texto).empty()) {
                // A product or client without a name is stored, and nobody finds it.
                if (!emBranco && (Campo(c, "PRODUTO.DESCRICAO") || Campo(c, "CLIENTE.NOME")))
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::NomeVazio,
                                    Campo(c, "PRODUTO.DESCRICAO")
                                        ? "Produto sem descrição: será gravado assim."
                                        : "Cliente sem nome: será gravado assim."));
                continue;
            }
            // The database keeps Windows-1252: a character outside it is stored as "?".
            const bool trocada =
                tabela.Trocada(c.coluna) && texto.find('?') != std::string_view::npos;
            if (trocada)
                ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::CaractereTrocado,
                                "Caractere fora do Windows-1252, que o banco não guarda: será "
                                "gravado " +
                                    Aspas(Apara(texto)) + ", com \"?\" no lugar dele."));
            const std::string digitos =
                c.conteudo == Conteudo::Digitos ? Digitos(texto) : std::string();
            bool ncmErrado = false;
            if (Campo(c, "CLASFISC.CODIGONCM")) {
                // The NCM is kept as typed, its first 8 characters: dots make another
                // classification, and a lost leading zero one that does not exist.
                const std::string ncm = Apara(texto);
                if (Digitos(ncm) != ncm) {
                    ncmErrado = true;
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::NcmErrado,
                                    "O NCM deve ter só os 8 dígitos, sem pontos: será gravado " +
                                        Aspas(Primeiros(texto, 8)) + " (" + Aspas(Digitos(ncm)) +
                                        " sem os pontos)."));
                } else if (ncm.size() == 7) {
                    ncmErrado = true;
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::NcmErrado,
                                    "O NCM tem 7 dígitos: parece ter perdido o zero da frente (0" +
                                        ncm + "); será gravado como está."));
                }
            }
            if (Estado(c) && !EstadoBrasileiro(Maiusculas(Apara(texto))))
                ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::EstadoInvalido,
                                Aspas(Apara(texto)) +
                                    " não é a sigla de um estado brasileiro (UF); será gravado "
                                    "como está."));
            if (Campo(c, "PRODUTO.PRECO") || Campo(c, "MVGERAL.QUANTIDADE") ||
                Campo(c, "MVGERAL.PRECOCUSTO")) {
                double valor = 0;
                try {
                    valor = TextoParaNumero(texto);
                } catch (const ErroConversao&) {
                }
                if (valor < 0)
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::Negativo,
                                    std::string(Campo(c, "PRODUTO.PRECO")        ? "Preço"
                                                : Campo(c, "MVGERAL.QUANTIDADE") ? "Estoque"
                                                                                 : "Custo") +
                                        " negativo: será gravado assim."));
            }
            if (c.largura > 0 && c.conteudo != Conteudo::Codigo && *c.campo && !ncmErrado) {
                const size_t tamanho =
                    c.conteudo == Conteudo::Digitos ? digitos.size() : texto.size();
                if (tamanho > static_cast<size_t>(c.largura))
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::TextoCortado,
                                    std::string("Texto maior que o campo ") + c.campo + " (" +
                                        std::to_string(c.largura) +
                                        "): " + std::to_string(tamanho - c.largura) +
                                        " caractere(s) serão cortados."));
            }
            if (Chave(c)) {
                const auto [onde, novo] =
                    codigos.emplace(CodigoFixo(Apara(texto), c.largura), std::pair{linha, trocada});
                if (!novo)
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::CodigoRepetido,
                                    "Código repetido na planilha: a linha " +
                                        std::to_string(onde->second.first) + " tem o mesmo código" +
                                        (trocada || onde->second.second
                                             ? " depois da troca de caracteres por \"?\"."
                                             : ".")));
            }
            if (NumeroFiscal(c)) {
                const auto [onde, novo] = numerosFiscais.emplace(digitos, linha);
                if (!novo && !digitos.empty())
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::NumeroFiscalRepetido,
                                    std::string(digitos.size() > 11 ? "CNPJ" : "CPF") +
                                        " repetido na planilha: a linha " +
                                        std::to_string(onde->second) + " tem o mesmo número."));
                // A number the spreadsheet kept as a number loses its leading zeros.
                const std::string cpf =
                    std::string(11 - std::min<size_t>(digitos.size(), 11), '0') + digitos;
                const std::string cnpj =
                    std::string(14 - std::min<size_t>(digitos.size(), 14), '0') + digitos;
                if ((digitos.size() == 9 || digitos.size() == 10) && CpfValido(cpf))
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::ZeroPerdido,
                                    "CPF com " + std::to_string(digitos.size()) +
                                        " dígitos: parece ter perdido os zeros da frente (" + cpf +
                                        "); será gravado como está."));
                else if ((digitos.size() == 12 || digitos.size() == 13) && CnpjValido(cnpj))
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::ZeroPerdido,
                                    "CNPJ com " + std::to_string(digitos.size()) +
                                        " dígitos: parece ter perdido os zeros da frente (" + cnpj +
                                        "); será gravado como está."));
                else if (digitos.size() == 10 || digitos.size() == 13)
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::ZeroPerdido,
                                    std::string(digitos.size() == 10 ? "CPF" : "CNPJ") + " com " +
                                        std::to_string(digitos.size()) +
                                        " dígitos: falta um; será gravado como está."));
                if (digitos.size() == 11 && !CpfValido(digitos))
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::NumeroFiscal,
                                    "CPF com dígitos verificadores errados."));
                else if (digitos.size() == 14 && !CnpjValido(digitos))
                    ensaio.Aviso(Na(linha, c.coluna, texto, GeneroAviso::NumeroFiscal,
                                    "CNPJ com dígitos verificadores errados."));
            }
        }
    }
    if (ativo && !ativoPreenchido)
        ensaio.Aviso(Na(0, ativo->coluna, "", GeneroAviso::AtivoVazio,
                        std::string("A coluna ATIVO está vazia em todas as linhas: todos os "
                                    "produtos serão gravados inativos (N). Para gravá-los "
                                    "ativos, ") +
                            (comMapa ? "dê-lhe um valor no mapa (ATIVO;=VERDADEIRO)."
                                     : "ponha VERDADEIRO (ou TRUE) nessa coluna.")));
    // One cause for every row instead of a failure per row: a number read from an
    // empty cell in each, or the same empty code in each but the first.
    bool convertivel = true;
    for (const auto& [c, preenchida] : exigidas) {
        if (preenchida || registros < (c->exigencia == Exigencia::Unica ? 2 : 1)) continue;
        ensaio.Falha(Na(0, c->coluna, "", GeneroAviso::Outro, VaziaEmTodas(*c, comMapa)));
        convertivel = false;
    }
    tabela.First();
    return convertivel;
}

}  // namespace conversor::convert
