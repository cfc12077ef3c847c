// Workbooks saved by real spreadsheet programs, each read through AbreLeitor and set
// against what independent readers found in it (expected/<file>.json beside them).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/colunas.h"
#include "base/regional.h"
#include "intake/excel.h"
#include "intake/leitor.h"
#include "intake/progresso.h"
#include "intake/tabela_temp.h"

namespace conversor::intake {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Root of the real workbooks, fixed at build time; expected/ below it holds one JSON per workbook,
// and the workbook itself is found through that JSON's "file" field.
const fs::path kPastas = CONVERSOR_PASTAS_REAIS;

// A cell's text as the driver keeps it: the mark of a character Windows-1252 cannot
// hold is "?".
std::string ComoODriverGuarda(std::string_view texto) {
    std::string r(texto);
    // Every kCaractereTrocado byte becomes '?' and the length stays the same, so the text compared
    // is the one the driver stores, not the reader's marked form.
    std::replace(r.begin(), r.end(), kCaractereTrocado, '?');
    return r;
}

// Every cell the reader hands over, by address, with the text in UTF-8.
class Coleta : public VisitanteCelulas {
public:
    // Keyed by the address text, so the map orders cells by that string rather than by row and
    // column.
    void Celula(int linha, int coluna, std::string_view texto) override {
        const std::string endereco = EnderecoCelula(linha, coluna);
        // emplace never overwrites: an address delivered twice keeps its first text and is listed
        // in repetidas, which the test requires to be empty.
        if (!celulas.emplace(endereco, Cp1252ParaUtf8(ComoODriverGuarda(texto))).second)
            repetidas.push_back(endereco);
    }
    std::map<std::string, std::string> celulas;
    std::vector<std::string> repetidas;
};

// Only .json names are taken, and they are sorted, so the test instances come out in a stable
// order whatever order the directory lists them in.
std::vector<std::string> Esperados() {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(kPastas / "expected"))
        if (e.path().extension() == ".json") nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

std::string NomeDoTeste(const testing::TestParamInfo<std::string>& info) {
    // Esperados passes only names ending in ".json", so the suffix can be cut. Every
    // non-alphanumeric character then becomes '_' to form a valid test name, e.g. "date-1904.json"
    // gives "date_1904".
    std::string nome = info.param.substr(0, info.param.size() - std::string(".json").size());
    for (char& c : nome)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return nome;
}

class PastaReal : public testing::TestWithParam<std::string> {};

TEST_P(PastaReal, LeComoOsLeitoresIndependentes) {
    std::ifstream arquivoJson(kPastas / "expected" / GetParam());
    const json esperado = json::parse(arquivoJson);
    const std::string pasta = esperado.at("file");
    SCOPED_TRACE("arquivo " + pasta);

    std::unique_ptr<LeitorPlanilha> leitor;
    try {
        leitor = AbreLeitor((kPastas / pasta).string());
    } catch (const ErroPlanilha& e) {
        // FAIL() returns from the test, so leitor is never used after a refused open.
        FAIL() << "AbreLeitor falhou: " << Cp1252ParaUtf8(e.what());
    }
    const std::vector<std::string> abas = leitor->Abas();
    const json& folhas = esperado.at("sheets");
    std::vector<std::string> nomes;
    // Sheet names come from the reader in Windows-1252 and are converted to UTF-8, as the JSON
    // holds them.
    for (const std::string& a : abas) nomes.push_back(Cp1252ParaUtf8(a));
    std::vector<std::string> nomesEsperados;
    for (const json& f : folhas) nomesEsperados.push_back(f.at("name"));
    // The whole list is compared, order included, so a missing, extra or reordered sheet fails
    // here once.
    EXPECT_EQ(nomes, nomesEsperados) << "lista de planilhas";

    for (const json& folha : folhas) {
        const int posicao = folha.at("position");
        const std::string aba = folha.at("name");
        SCOPED_TRACE("planilha " + std::to_string(posicao) + " '" + aba + "'");
        // A position beyond the sheets the reader found is not read; that difference has already
        // failed the name comparison.
        if (static_cast<size_t>(posicao) > abas.size()) continue;  // already reported above

        Coleta coleta;
        AreaUsada area;
        try {
            area = leitor->LeAba(posicao, coleta);
        } catch (const ErroPlanilha& e) {
            ADD_FAILURE() << "LeAba falhou: " << Cp1252ParaUtf8(e.what());
            continue;
        }
        EXPECT_THAT(coleta.repetidas, testing::IsEmpty()) << "celulas entregues mais de uma vez";

        // Each bound is a [min, max] pair because the independent readers may disagree on the used
        // area; e.g. [10, 12] accepts 10, 11 or 12.
        const int linhaMin = folha.at("last_row")[0], linhaMax = folha.at("last_row")[1];
        const int colunaMin = folha.at("last_column")[0], colunaMax = folha.at("last_column")[1];
        EXPECT_TRUE(area.ultimaLinha >= linhaMin && area.ultimaLinha <= linhaMax)
            << "ultima linha " << area.ultimaLinha << ", esperada entre " << linhaMin << " e "
            << linhaMax;
        EXPECT_TRUE(area.ultimaColuna >= colunaMin && area.ultimaColuna <= colunaMax)
            << "ultima coluna " << area.ultimaColuna << ", esperada entre " << colunaMin << " e "
            << colunaMax;

        const std::set<std::string> pular = folha.at("skip").get<std::set<std::string>>();
        const json& celulas = folha.at("cells");
        // Every expected cell must be read, with exactly the expected UTF-8 text.
        for (const auto& [endereco, texto] : celulas.items()) {
            const auto lida = coleta.celulas.find(endereco);
            if (lida == coleta.celulas.end())
                ADD_FAILURE() << "celula " << endereco << ": lida vazia, esperado <"
                              << texto.get<std::string>() << ">";
            else
                EXPECT_EQ(lida->second, texto.get<std::string>()) << "celula " << endereco;
        }
        // In the other direction, a non-empty cell that was read but is not expected fails unless
        // its address is in skip; empty texts are ignored, so a reader may report blank cells.
        for (const auto& [endereco, texto] : coleta.celulas) {
            if (texto.empty() || pular.count(endereco) || celulas.contains(endereco)) continue;
            ADD_FAILURE() << "celula " << endereco << ": esperada vazia, lida <" << texto << ">";
        }
    }
}

// The cells in memory (the driver's grid and the staging table loaded from it) hold
// exactly what the reader handed over: however they are packed, no cell may change,
// move or go missing. The reader's own cells, kept plainly, are the reference; a cell
// where the reader marked a lost character holds "?" there and is noted.
TEST_P(PastaReal, GradeETabelaTempGuardamCadaCelula) {
    std::ifstream arquivoJson(kPastas / "expected" / GetParam());
    const json esperado = json::parse(arquivoJson);
    const std::string pasta = (kPastas / esperado.at("file").get<std::string>()).string();
    SCOPED_TRACE("arquivo " + esperado.at("file").get<std::string>());

    std::unique_ptr<LeitorPlanilha> leitor;
    // The driver opens the same file on its own, so its grid is compared against cells the reader
    // delivered independently.
    TDMCotrolaExcel excel;
    try {
        leitor = AbreLeitor(pasta);
        excel.AbreArquivo(pasta);
    } catch (const ErroPlanilha&) {
        // The test returns silently when a file is refused, so a refused file is reported once.
        return;  // the reading test reports it
    }
    const int abas = static_cast<int>(leitor->Abas().size());
    for (int posicao = 1; posicao <= abas; ++posicao) {
        SCOPED_TRACE("planilha " + std::to_string(posicao));
        // Row by row, each row's cells by column: the order the grid keeps them in.
        class PorLinha : public VisitanteCelulas {
        public:
            void Celula(int linha, int coluna, std::string_view texto) override {
                if (texto.empty()) return;
                // The text is cut before it is stored and before the mark is searched, so a mark
                // beyond kMaxTextoCelula is neither kept nor noted.
                texto = texto.substr(0, kMaxTextoCelula);
                linhas[linha][coluna] = ComoODriverGuarda(texto);
                if (texto.find(kCaractereTrocado) != std::string_view::npos)
                    trocadas.emplace_back(linha, coluna);
            }
            std::map<int, std::map<int, std::string>> linhas;
            std::vector<std::pair<int, int>> trocadas;
        } referencia;
        std::shared_ptr<const GradePlanilha> grade;
        try {
            leitor->LeAba(posicao, referencia);
            excel.SelecionaPlanilha(posicao);
            grade = excel.Planilha();
        } catch (const ErroPlanilha&) {
            // A sheet that cannot be read is skipped here; the reading test reports it.
            continue;
        }

        std::map<int, std::map<int, std::string>> naGrade;
        // r indexes only the rows the grid keeps, and NumeroDaLinha turns it into the sheet row
        // number. Rows without cells are missing from both maps, as are empty cells.
        for (size_t r = 0; r < grade->QuantasLinhas(); ++r) {
            const LinhaPlanilha linha = grade->Linha(r);
            for (size_t k = 0; k < linha.Quantidade(); ++k)
                naGrade[grade->NumeroDaLinha(r)][linha.Coluna(k)] = std::string(linha.Texto(k));
        }
        // Comparing the nested maps as a whole catches any cell that changed, moved, went missing
        // or appeared.
        EXPECT_EQ(naGrade, referencia.linhas);
        for (const auto& [linha, coluna] : referencia.trocadas)
            EXPECT_TRUE(grade->Trocada(linha, coluna)) << EnderecoCelula(linha, coluna);

        TTabelaTemp tabela;
        ProgressoMudo mudo;
        CarregaTabelaTemp(excel, tabela, excel.UltimaLinha(), mudo);
        // ASSERT stops this sheet before the walk below could run past the last record.
        ASSERT_EQ(tabela.RecordCount(), excel.UltimaLinha());
        tabela.First();
        // Rows come in ascending order, so RecNo only has to move forward; records of rows without
        // cells are stepped over unchecked.
        for (const auto& [numero, celulas] : referencia.linhas) {
            // Records one after another, as the conversion walks them.
            while (tabela.RecNo() < numero) tabela.Next();
            // Every column of the record is checked: a column with no cell must be empty, and a
            // cell longer than kTamanhoCampo must be cut to that length.
            for (int coluna = 1; coluna <= tabela.Colunas(); ++coluna) {
                const auto celula = celulas.find(coluna);
                const std::string texto =
                    celula == celulas.end() ? std::string()
                                            : celula->second.substr(0, TTabelaTemp::kTamanhoCampo);
                ASSERT_EQ(tabela.TextoVista(coluna), texto)
                    << "celula " << EnderecoCelula(numero, coluna);
            }
        }
    }
}

// One instance per expected JSON, named by NomeDoTeste.
INSTANTIATE_TEST_SUITE_P(Arquivos, PastaReal, testing::ValuesIn(Esperados()), NomeDoTeste);

}  // namespace
}  // namespace conversor::intake
