/*
 * Opens a spreadsheet through a reader made by a factory, lists its sheets, and turns the selected
 * sheet into an in-memory grid only when a cell, the grid or the used area is first asked for. The
 * reader pushes each cell into Coletor, which enforces sheet limits and a memory cap and tracks
 * the furthest row and column seen. Selecting another sheet or opening another file drops the
 * cached grid and measured area. AreaAtual prefers the grid, then the reader's cheaper measure,
 * and reads the whole sheet only when the reader cannot measure.
 */
#include "intake/excel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "base/colunas.h"
#include "base/regional.h"

namespace conversor::intake {

namespace {

// What one sheet may hold in memory (text plus six bytes per cell). A real sheet
// stays far below; a hostile file stops here with a message instead of eating
// the machine. Also keeps every offset within 32 bits.
constexpr uint64_t kMaxBytesAba = uint64_t(2) << 30;

// Formats numbers for the Portuguese error messages.
std::string Decimal(long long n) { return std::to_string(n); }

// Clamps each coordinate to 0..kMaxLinhas or 0..kMaxColunas.
AreaUsada DentroDosLimites(AreaUsada a) {
    return {std::clamp(a.ultimaLinha, 0, kMaxLinhas), std::clamp(a.ultimaColuna, 0, kMaxColunas)};
}

}  // namespace

// Gathers the cells that the reader streams into the grid, within the limits of
// a sheet, and works out the used area.
class TDMCotrolaExcel::Coletor final : public VisitanteCelulas {
public:
    Coletor(GradePlanilha& grade, std::string onde, std::atomic<int>& linhaLida)
        : g_(grade), onde_(std::move(onde)), linhaLida_(linhaLida) {}

    void Celula(int linha, int coluna, std::string_view texto) override {
        // Rows and columns are 1-based; anything outside the sheet aborts the whole read.
        if (linha < 1 || linha > kMaxLinhas || coluna < 1 || coluna > kMaxColunas)
            throw ErroPlanilha("A célula da linha " + Decimal(linha) + ", coluna " +
                               Decimal(coluna) + " da planilha " + onde_ +
                               " está fora dos limites de uma planilha.");
        // Progress goes out only when a new furthest row appears, through a relaxed atomic that
        // AndamentoLeitura can load while the read is still running.
        if (linha > maxLinha_) {
            maxLinha_ = linha;
            linhaLida_.store(linha, std::memory_order_relaxed);
        }
        // The used area counts cells with empty text too, even though nothing is stored for them.
        maxColuna_ = std::max(maxColuna_, coluna);
        if (texto.empty()) return;
        // What a cell of the spreadsheet application can hold.
        texto = texto.substr(0, kMaxTextoCelula);
        // Checked before appending, so the grid never passes kMaxBytesAba.
        if (g_.Bytes() + texto.size() + 14 > kMaxBytesAba)
            throw ErroPlanilha("A planilha " + onde_ +
                               " é grande demais para ser lida (mais de 2 GB de dados).");
        // The marker character is replaced by '?' in a reused buffer, which `texto` then points
        // into until Anexa copies it, and the cell is flagged in the grid.
        if (texto.find(kCaractereTrocado) != std::string_view::npos) {
            semMarca_.assign(texto);
            std::replace(semMarca_.begin(), semMarca_.end(), kCaractereTrocado, '?');
            texto = semMarca_;
            g_.MarcaTrocada(linha, coluna);
        }
        g_.Anexa(linha, coluna, texto);
    }

    // The area is the larger of what the reader reports and what was seen. For example, a report
    // of row 5 with cells up to row 12 gives 12, and a report beyond kMaxLinhas is cut to
    // kMaxLinhas.
    void Termina(AreaUsada informada) {
        g_.Termina({std::max(std::clamp(informada.ultimaLinha, 0, kMaxLinhas), maxLinha_),
                    std::max(std::clamp(informada.ultimaColuna, 0, kMaxColunas), maxColuna_)});
    }

private:
    GradePlanilha& g_;
    std::string onde_;
    std::atomic<int>& linhaLida_;
    int maxLinha_ = 0;
    int maxColuna_ = 0;
    std::string semMarca_;
};

TDMCotrolaExcel::TDMCotrolaExcel() : TDMCotrolaExcel(AbreLeitor) {}

TDMCotrolaExcel::TDMCotrolaExcel(FabricaLeitor fabrica) : fabrica_(std::move(fabrica)) {}

TDMCotrolaExcel::~TDMCotrolaExcel() = default;

// The reader and its sheet list are built in locals. The object's state changes only after both
// succeed, so a failed open leaves the previous file usable.
void TDMCotrolaExcel::AbreArquivo(const std::string& caminho) {
    std::unique_ptr<LeitorPlanilha> leitor;
    std::vector<std::string> abas;
    try {
        leitor = fabrica_(caminho);
        if (!leitor)
            throw ErroPlanilha("Não foi possível abrir o arquivo '" + CaminhoParaMensagem(caminho) +
                               "'.");
        abas = leitor->Abas();
    } catch (const std::bad_alloc&) {
        // The partly opened reader is released before the message is built.
        leitor.reset();
        throw ErroPlanilha("Memória insuficiente para abrir o arquivo '" +
                           CaminhoParaMensagem(caminho) + "'.");
    }
    leitor_ = std::move(leitor);
    caminho_ = caminho;
    abas_ = std::move(abas);
    listaAbas_.clear();
    atual_ = 0;
    grade_.reset();
    area_.reset();
}

// Besides listing, this selects the last sheet, dropping the cached grid if that changes the
// selection. With no sheets it leaves nothing selected.
const std::vector<std::string>& TDMCotrolaExcel::ListaPlanilhas() {
    ExigeArquivo();
    listaAbas_ = abas_;
    const int ultima = static_cast<int>(abas_.size());
    if (ultima != atual_) {
        atual_ = ultima;
        grade_.reset();
        area_.reset();
    }
    return listaAbas_;
}

// Frees the copy handed out by ListaPlanilhas; the sheet names stay in abas_.
void TDMCotrolaExcel::LiberaLista() {
    listaAbas_.clear();
    listaAbas_.shrink_to_fit();
}

// Positions are 1-based. Reselecting the current sheet keeps its grid.
void TDMCotrolaExcel::SelecionaPlanilha(int posicao) {
    ExigeArquivo();
    const int total = static_cast<int>(abas_.size());
    if (posicao < 1 || posicao > total)
        throw ErroPlanilha("O arquivo '" + NomeArquivo() + "' não tem planilha na posição " +
                           Decimal(posicao) + " (tem " + Decimal(total) +
                           (total == 1 ? " planilha)." : " planilhas)."));
    if (posicao != atual_) {
        atual_ = posicao;
        grade_.reset();
        area_.reset();
    }
}

int TDMCotrolaExcel::UltimaLinha() { return AreaAtual().ultimaLinha; }

int TDMCotrolaExcel::UltimaColuna() { return AreaAtual().ultimaColuna; }

std::string TDMCotrolaExcel::LeCelula(int coluna, int linha) {
    const GradePlanilha& g = GradeAtual();  // no file or no sheet is the error to report first
    if (coluna < 1 || coluna > kMaxColunas || linha < 1 || linha > kMaxLinhas)
        throw ErroPlanilha("Célula inválida (coluna " + Decimal(coluna) + ", linha " +
                           Decimal(linha) + ") na planilha '" + NomeAba() + "' do arquivo '" +
                           NomeArquivo() + "'.");
    // An absent row reads as an empty string.
    const size_t r = g.ProcuraLinha(linha);
    return r == GradePlanilha::kNenhuma ? std::string() : std::string(g.Linha(r).Procura(coluna));
}

std::string TDMCotrolaExcel::LetraColuna(int coluna) {
    // Only the lower bound is checked here.
    if (coluna < 1) throw ErroPlanilha("Número de coluna inválido: " + Decimal(coluna) + ".");
    return conversor::LetraColuna(coluna);
}

// The shared pointer lets the caller keep the grid after a later selection or open drops this
// object's reference.
std::shared_ptr<const GradePlanilha> TDMCotrolaExcel::Planilha() {
    GradeAtual();
    return grade_;
}

const GradePlanilha& TDMCotrolaExcel::GradeAtual() {
    ExigePlanilha();
    // The grid is published only after LeAba and Termina succeed, so a failed read leaves grade_
    // empty and the next call reads again.
    if (!grade_) {
        try {
            auto grade = std::make_shared<GradePlanilha>();
            linhaLida_ = 0;
            // The expected row count is 0 when the area was never measured.
            linhasPrevistas_ = area_ ? area_->ultimaLinha : 0;
            Coletor coletor(*grade, "'" + NomeAba() + "' do arquivo '" + NomeArquivo() + "'",
                            linhaLida_);
            coletor.Termina(leitor_->LeAba(atual_, coletor));
            grade_ = std::move(grade);
        } catch (const std::bad_alloc&) {
            throw ErroPlanilha("Memória insuficiente para ler a planilha '" + NomeAba() +
                               "' do arquivo '" + NomeArquivo() + "'.");
        }
    }
    return *grade_;
}

TDMCotrolaExcel::Andamento TDMCotrolaExcel::AndamentoLeitura() const {
    return {linhaLida_.load(std::memory_order_relaxed),
            linhasPrevistas_.load(std::memory_order_relaxed)};
}

// The cells in memory tell the area; else the reader's measure, which keeps none; a
// reader that cannot measure has the sheet read.
AreaUsada TDMCotrolaExcel::AreaAtual() {
    ExigePlanilha();
    if (grade_) return grade_->Area();
    if (!area_) {
        std::optional<AreaUsada> medida;
        try {
            medida = leitor_->MedeAba(atual_);
        } catch (const std::bad_alloc&) {
            throw ErroPlanilha("Memória insuficiente para ler a planilha '" + NomeAba() +
                               "' do arquivo '" + NomeArquivo() + "'.");
        }
        // A reader without a measure has the whole sheet read. area_ stays unset then, and the
        // grid answers later calls.
        if (!medida) return GradeAtual().Area();
        area_ = DentroDosLimites(*medida);
    }
    return *area_;
}

void TDMCotrolaExcel::ExigePlanilha() const {
    ExigeArquivo();
    if (atual_ == 0)
        throw ErroPlanilha("Nenhuma planilha do arquivo '" + NomeArquivo() + "' foi selecionada.");
}

void TDMCotrolaExcel::ExigeArquivo() const {
    if (!leitor_) throw ErroPlanilha("Nenhum arquivo de planilha foi aberto.");
}

std::string TDMCotrolaExcel::NomeArquivo() const { return CaminhoParaMensagem(caminho_); }

// Returns "" when nothing is selected, so messages can still be built.
std::string TDMCotrolaExcel::NomeAba() const {
    return atual_ >= 1 && atual_ <= static_cast<int>(abas_.size()) ? abas_[atual_ - 1]
                                                                   : std::string();
}

}  // namespace conversor::intake
