/*
 * Writes the trial run's report as an xlsx workbook with a "Falhas" and an "Avisos" sheet, and
 * turns the same results into text: per-table row counts, a count of blank rows, and problem
 * lines. ConfereDestinoDoRelatorio is meant to run before the work, so an unwritable destination
 * is refused early; GravaRelatorioEnsaio then fills the workbook through EscreveAba.
 * AgrupaProblemas merges problems that differ only in their row, and DescreveGrupo, DescreveLinhas
 * and DescreveProblema word each group, sharing LugarEMotivo for the part after the row.
 */
#include "app/relatorio_ensaio.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "base/caminhos.h"
#include "base/regional.h"

namespace conversor::app {

namespace {

// Warnings carry their kind in a last column, to filter by it.
void EscreveAba(lxw_workbook* pasta, const char* nome,
                const std::vector<convert::Problema>& problemas, long long total, bool comGenero) {
    lxw_worksheet* aba = workbook_add_worksheet(pasta, nome);
    lxw_format* negrito = workbook_add_format(pasta);
    format_set_bold(negrito);
    const char* const titulos[] = {"Linha", "Coluna", "Letra", "Texto", "Motivo", "Tipo"};
    // The sixth heading, "Tipo", is written only when comGenero asks for the kind column, so the
    // Falhas sheet has five columns.
    const lxw_col_t colunas = comGenero ? 6 : 5;
    for (lxw_col_t k = 0; k < colunas; ++k) worksheet_write_string(aba, 0, k, titulos[k], negrito);
    worksheet_set_column(aba, 0, 2, 8, nullptr);
    worksheet_set_column(aba, 3, 3, 30, nullptr);
    worksheet_set_column(aba, 4, 4, 80, nullptr);
    worksheet_set_column(aba, 5, 5, 28, nullptr);
    lxw_row_t linha = 0;
    for (const convert::Problema& p : problemas) {
        // Row 0 holds the headings, so the first problem lands on row 1. After the loop, linha is
        // the last row written, or 0 with no problems.
        ++linha;
        // A problem of the sheet as a whole, or of a column not known, leaves its cell blank.
        if (p.linha > 0)
            worksheet_write_number(aba, linha, 0, static_cast<double>(p.linha), nullptr);
        // Through a column map the layout's column number means nothing in the
        // person's sheet: the column names both places, the letter is the sheet's.
        if (!p.origem.empty())
            worksheet_write_string(aba, linha, 1, Cp1252ParaUtf8(p.origem).c_str(), nullptr);
        else if (p.coluna > 0)
            worksheet_write_number(aba, linha, 1, p.coluna, nullptr);
        if (!p.letra.empty()) worksheet_write_string(aba, linha, 2, p.letra.c_str(), nullptr);
        if (!p.texto.empty())
            worksheet_write_string(aba, linha, 3, Cp1252ParaUtf8(p.texto).c_str(), nullptr);
        std::string motivo = MensagemParaUtf8(p.motivo);
        // A '\r' becomes '\n' so that the break shows as a new line inside the cell.
        for (char& c : motivo)
            if (c == '\r') c = '\n';
        worksheet_write_string(aba, linha, 4, motivo.c_str(), nullptr);
        if (comGenero)
            worksheet_write_string(
                aba, linha, 5, MensagemParaUtf8(convert::NomeDoGenero(p.genero)).c_str(), nullptr);
    }
    // The filter spans the headings and every problem row. With an empty list it covers the
    // headings alone.
    worksheet_autofilter(aba, 0, 0, linha, colunas - 1);
    worksheet_freeze_panes(aba, 1, 0);
    // Below the filtered rows: how many the list left out.
    if (const long long fora = total - static_cast<long long>(problemas.size()); fora > 0) {
        const std::string texto = "E mais " + std::to_string(fora) +
                                  " problema(s) não listados: a lista traz só os "
                                  "primeiros " +
                                  std::to_string(convert::Ensaio::kMaxPorGenero) + " de cada tipo.";
        // linha + 2 leaves one blank row under the list, and the note sits in the Motivo column.
        // For example, a total of 250 with 200 listed reads "E mais 50".
        worksheet_write_string(aba, linha + 2, 4, MensagemParaUtf8(texto).c_str(), nullptr);
    }
}

}  // namespace

// Refuses a destination that is one of the files read, or that is a folder. Opening it in append
// mode proves it can be written without truncating an existing report. A file that did not exist
// before is removed again, so the check leaves nothing behind.
void ConfereDestinoDoRelatorio(const std::string& arquivo, const std::vector<ArquivoLido>& lidos) {
    namespace fs = std::filesystem;
    const std::string nome = "O relatório '" + CaminhoParaMensagem(arquivo) + "'";
    RecusaSobreArquivoLido(arquivo, nome, lidos);
    std::error_code erro;
    const fs::path caminho = CaminhoDeUtf8(arquivo);
    if (fs::is_directory(caminho, erro)) throw ErroGravacao(nome + " é uma pasta.");
    const bool existia = fs::exists(caminho, erro);
    std::FILE* f = std::fopen(arquivo.c_str(), "ab");
    if (!f) throw ErroGravacao(nome + " não pode ser gravado: " + PorQueNaoGrava(errno) + ".");
    std::fclose(f);
    if (!existia) fs::remove(caminho, erro);
}

// Failures are counted by totalFalhas and warnings by the sum over their kinds. Each total is set
// against its listed rows for the "E mais" note.
void GravaRelatorioEnsaio(const std::string& arquivo, const ResultadoEnsaio& ensaio) {
    GravaPastaXlsx(arquivo, "O relatório '" + CaminhoParaMensagem(arquivo) + "'",
                   [&ensaio](lxw_workbook* pasta) {
                       EscreveAba(pasta, "Falhas", ensaio.falhas, ensaio.totalFalhas, false);
                       EscreveAba(pasta, "Avisos", ensaio.avisos, ensaio.avisosPorGenero.Total(),
                                  true);
                   });
}

std::vector<std::string> ResumoDoEnsaio(const ResultadoConversao& resultado) {
    const ResultadoEnsaio& ensaio = resultado.ensaio;
    std::vector<std::string> linhas;
    // Gives one line per table written. The earlier count is inserted only for a table found in
    // linhasAntes, e.g. "T: 10 linhas agora, 25 depois da conversão".
    for (const LinhasTabela& depois : ensaio.linhasGravadas) {
        std::string texto = depois.tabela + ": ";
        // A table that could not be counted before has no figure to set beside.
        for (const LinhasTabela& antes : ensaio.linhasAntes)
            if (antes.tabela == depois.tabela)
                texto += std::to_string(antes.linhas) + " linhas agora, ";
        linhas.push_back(texto + std::to_string(depois.linhas) + " depois da conversão");
    }
    for (const LinhasTabela& t : ensaio.referenciasCriadas)
        linhas.push_back(t.tabela + ": " + std::to_string(t.linhas) + " linhas novas");
    if (!resultado.linhasEmBranco.empty())
        linhas.push_back(DescreveLinhasEmBranco(resultado.linhasEmBranco));
    linhas.push_back("Falhas: " + std::to_string(ensaio.totalFalhas));
    linhas.push_back("Avisos: " + std::to_string(ensaio.avisosPorGenero.Total()));
    // Adds one indented line per warning kind, under the total.
    for (const auto& [genero, quantos] : ensaio.avisosPorGenero.generos)
        linhas.push_back(std::string("  ") + convert::NomeDoGenero(genero) + ": " +
                         std::to_string(quantos));
    return linhas;
}

std::string DescreveLinhasEmBranco(const std::vector<convert::FaixaLinhas>& faixas) {
    // With no blank rows there is nothing to say, and the empty string is returned.
    if (faixas.empty()) return {};
    return "Linhas em branco, não gravadas: " + std::to_string(convert::ContaLinhas(faixas)) +
           " (" + convert::DescreveFaixas(faixas, 5) + ")";
}

namespace {

// Where and why, after the row: ", coluna BL (64), '12abc': motivo".
std::string LugarEMotivo(const convert::Problema& p) {
    // The mapped column's name takes the place of the letter and number, e.g. ", coluna BL (64),
    // '12abc': motivo" without a map.
    std::string r;
    if (!p.origem.empty())
        r += ", " + p.origem;
    else if (p.coluna > 0)
        r += ", coluna " + p.letra + " (" + std::to_string(p.coluna) + ")";
    if (!p.texto.empty()) r += ", '" + p.texto + "'";
    return r + ": " + p.motivo;
}

// The rows shown before "e mais".
constexpr size_t kLinhasDoGrupo = 3;

}  // namespace

std::string DescreveProblema(const convert::Problema& p) {
    // A problem with no row (0 or less) is placed on the "planilha" instead.
    return (p.linha > 0 ? "linha " + std::to_string(p.linha) : std::string("planilha")) +
           LugarEMotivo(p);
}

std::vector<GrupoDeProblemas> AgrupaProblemas(const std::vector<convert::Problema>& problemas) {
    std::vector<GrupoDeProblemas> grupos;
    std::unordered_map<std::string, size_t> indice;
    for (const convert::Problema& p : problemas) {
        // Problems without a row are never merged: each gets a group of its own.
        if (p.linha <= 0) {
            grupos.push_back({&p, {p.linha}});
            continue;
        }
        // The fields apart by a character no text of the list holds.
        std::string chave = std::to_string(p.coluna) + '\0' + p.letra + '\0' + p.origem + '\0' +
                            p.texto + '\0' + p.motivo + '\0' +
                            std::to_string(static_cast<int>(p.genero));
        // emplace leaves an existing key untouched and returns its group's index, so a repeat only
        // adds its row.
        const auto [onde, novo] = indice.emplace(std::move(chave), grupos.size());
        if (novo)
            grupos.push_back({&p, {p.linha}});
        else
            grupos[onde->second].linhas.push_back(p.linha);
    }
    return grupos;
}

std::string DescreveLinhas(const GrupoDeProblemas& grupo) {
    const std::vector<long long>& linhas = grupo.linhas;
    std::string r;
    const size_t mostradas = std::min(linhas.size(), kLinhasDoGrupo);
    for (size_t i = 0; i < mostradas; ++i) {
        // The last shown row gets " e " only when it is the group's last row. For example, {4,7}
        // gives "4 e 7", {4,7,9} gives "4, 7 e 9", and {4,7,9,12,15} gives "4, 7, 9" followed by "
        // e mais 2".
        if (i > 0) r += i + 1 == linhas.size() ? " e " : ", ";
        r += std::to_string(linhas[i]);
    }
    if (linhas.size() > mostradas) r += " e mais " + std::to_string(linhas.size() - mostradas);
    return r;
}

std::string DescreveGrupo(const GrupoDeProblemas& grupo) {
    // A single-row group, rowless ones included, reads as its lone problem. Larger groups read
    // e.g. "linhas 4, 7 e 9, 'x': motivo (3 linhas)".
    if (grupo.linhas.size() == 1) return DescreveProblema(*grupo.primeiro);
    return "linhas " + DescreveLinhas(grupo) + LugarEMotivo(*grupo.primeiro) + " (" +
           std::to_string(grupo.linhas.size()) + " linhas)";
}

}  // namespace conversor::app
