/*
 * Keeps one sheet's non-empty cells as compact rows packed into groups. Anexa encodes each
 * in-order cell into the group being filled. FechaGrupo hands a full group to a Compressor thread,
 * and Recolhe later moves the packed block back into grupos_. Cells that arrive out of order are
 * moved into loose storage by Desordena, and Termina rebuilds the grid in order from them. Termina
 * must come last while building, because it collects every pending group and ends the thread.
 * Reading a row unpacks its group into one of two cache slots and decodes it into views.
 */
#include "intake/grade.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

#include "intake/pacote_zstd.h"

namespace conversor::intake {

namespace {

// Rows are grouped until a group passes this size unpacked: big enough for the
// packing to find what repeats, small enough to unpack one quickly.
constexpr size_t kGrupo = size_t{128} << 10;
// The fastest level: it already takes most of what repeats in a sheet.
constexpr int kNivel = 1;
// Groups waiting to be packed before the reader waits for the packing.
constexpr size_t kMaxFila = 4;

// Writes n seven bits at a time, low bits first, with the high bit set on every byte but the last;
// for example, 300 becomes 0xAC 0x02.
void AnexaNumero(std::string& destino, uint32_t n) {
    while (n >= 0x80) {
        destino.push_back(static_cast<char>(n | 0x80));
        n >>= 7;
    }
    destino.push_back(static_cast<char>(n));
}

// Reverses AnexaNumero and leaves p just past the number's last byte; for example, 0xAC 0x02 gives
// 0x2C | 2<<7 = 300.
uint32_t LeNumero(const unsigned char*& p) {
    uint32_t n = 0;
    unsigned deslocamento = 0;
    unsigned char b;
    do {
        b = *p++;
        n |= uint32_t(b & 0x7F) << deslocamento;
        deslocamento += 7;
    } while (b & 0x80);
    return n;
}

// A packed group.
struct Pacote {
    // The index in grupos_ where Recolhe puts this block.
    size_t grupo = 0;
    BlocoZstd bloco;
};

}  // namespace

namespace detalhe {

// Packs the groups of one grid on a thread of its own, so that reading the sheet
// does not wait for the packing; falls back to packing on the caller's thread
// when no thread can be started.
class Compressor {
public:
    // The thread starts in the body, so every member it uses is already constructed; if it cannot
    // start, thread_ stays unjoinable and that decides which path Envia takes.
    Compressor() {
        try {
            thread_ = std::thread([this] { Trabalha(); });
        } catch (const std::system_error&) {
            // Envia packs on the caller's thread.
        }
    }

    // Trabalha returns as soon as it sees parar_, even with groups still queued; Termina therefore
    // calls Recolhe(true) before it resets the compressor.
    ~Compressor() {
        {
            std::lock_guard<std::mutex> trava(mutex_);
            parar_ = true;
        }
        temTrabalho_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Without a thread the group is packed at once into prontos_, with no lock, since only the
    // caller touches it.
    void Envia(size_t grupo, std::string bruto) {
        if (!thread_.joinable()) {
            prontos_.push_back({grupo, empacotador_.Empacota(bruto)});
            return;
        }
        std::unique_lock<std::mutex> trava(mutex_);
        // Holds back the reader while kMaxFila groups wait, so at most that many raw groups sit
        // queued; an error also ends the wait so that Recolhe can report it.
        mudou_.wait(trava, [&] { return fila_.size() < kMaxFila || erro_; });
        fila_.emplace_back(grupo, std::move(bruto));
        trava.unlock();
        temTrabalho_.notify_one();
    }

    // Hands over the groups packed so far; with `espera`, all of those sent.
    void Recolhe(std::vector<Pacote>& saida, bool espera) {
        std::unique_lock<std::mutex> trava(mutex_);
        // An empty queue alone is not enough, because the worker pops a group before packing it;
        // trabalhando_ covers that group until it is in prontos_.
        if (espera) mudou_.wait(trava, [&] { return (fila_.empty() && !trabalhando_) || erro_; });
        // erro_ is never cleared, so every later call throws it again.
        if (erro_) std::rethrow_exception(erro_);
        for (Pacote& p : prontos_) saida.push_back(std::move(p));
        prontos_.clear();
    }

private:
    // The worker has its own packer, takes one group at a time and packs it outside the lock.
    void Trabalha() {
        EmpacotadorZstd empacotador(kNivel);
        for (;;) {
            std::pair<size_t, std::string> item;
            {
                std::unique_lock<std::mutex> trava(mutex_);
                temTrabalho_.wait(trava, [&] { return parar_ || !fila_.empty(); });
                if (parar_) return;
                item = std::move(fila_.front());
                fila_.pop_front();
                trabalhando_ = true;
            }
            // Wakes an Envia that is waiting on a full queue, now that one place is free.
            mudou_.notify_all();
            try {
                Pacote p{item.first, empacotador.Empacota(item.second)};
                std::lock_guard<std::mutex> trava(mutex_);
                prontos_.push_back(std::move(p));
                trabalhando_ = false;
            } catch (...) {
                std::lock_guard<std::mutex> trava(mutex_);
                erro_ = std::current_exception();
                trabalhando_ = false;
            }
            mudou_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable temTrabalho_;
    std::condition_variable mudou_;
    std::deque<std::pair<size_t, std::string>> fila_;
    std::vector<Pacote> prontos_;
    bool trabalhando_ = false;
    bool parar_ = false;
    std::exception_ptr erro_;
    EmpacotadorZstd empacotador_{kNivel};  // only without a thread
    std::thread thread_;
};

}  // namespace detalhe

// In the example row with columns 1, 2, 3 and 5: Procura(3) hits index 2 directly. Procura(4)
// finds 5 at index 3, searches [0,3), ends at inicio 3 and returns empty.
std::string_view LinhaPlanilha::Procura(int coluna) const {
    // Columns are unique and ascending, so column k is never further than k-1
    // places in; in a full row it is exactly there.
    size_t fim = quantidade_;
    if (coluna >= 1 && static_cast<size_t>(coluna) <= quantidade_) {
        if (Coluna(static_cast<size_t>(coluna) - 1) == coluna)
            return Texto(static_cast<size_t>(coluna) - 1);
        fim = static_cast<size_t>(coluna) - 1;
    }
    size_t inicio = 0;
    while (inicio < fim) {
        const size_t meio = inicio + (fim - inicio) / 2;
        if (Coluna(meio) < coluna)
            inicio = meio + 1;
        else
            fim = meio;
    }
    return inicio < quantidade_ && Coluna(inicio) == coluna ? Texto(inicio) : std::string_view();
}

GradePlanilha::GradePlanilha() = default;
GradePlanilha::~GradePlanilha() = default;
// Members start default-initialised, then the move assignment fills them.
GradePlanilha::GradePlanilha(GradePlanilha&& outra) noexcept { *this = std::move(outra); }

// area_ is copied and the read-row vectors stay behind; the Compressor lives on the heap, so
// moving the pointer leaves its thread's this valid.
GradePlanilha& GradePlanilha::operator=(GradePlanilha&& outra) noexcept {
    if (this == &outra) return *this;
    area_ = outra.area_;
    celulas_ = std::exchange(outra.celulas_, 0);
    linhas_ = std::exchange(outra.linhas_, {});
    ultimaColuna_ = std::exchange(outra.ultimaColuna_, 0);
    bruto_ = std::exchange(outra.bruto_, {});
    grupos_ = std::exchange(outra.grupos_, {});
    bytesGuardados_ = std::exchange(outra.bytesGuardados_, 0);
    compressor_ = std::move(outra.compressor_);
    for (size_t i = 0; i < 2; ++i) cache_[i] = std::exchange(outra.cache_[i], {});
    proximoCache_ = 0;
    // The row read may lie in the group being filled, whose bytes have moved.
    linhaLida_ = outra.linhaLida_ = kNenhuma;
    soltas_ = std::move(outra.soltas_);
    textosSoltos_ = std::exchange(outra.textosSoltos_, {});
    trocadas_ = std::exchange(outra.trocadas_, {});
    return *this;
}

// This is a lower-bound search over row numbers, which Anexa keeps ascending. With rows 2, 5 and
// 9, a search for 5 gives index 1, and a search for 6 stops at 9 and gives kNenhuma.
size_t GradePlanilha::ProcuraLinha(int linha) const {
    if (linha < 1 || linhas_.size() == 0) return kNenhuma;
    size_t inicio = 0, fim = linhas_.size();
    while (inicio < fim) {
        const size_t meio = inicio + (fim - inicio) / 2;
        if (linhas_[meio].numero < static_cast<uint32_t>(linha))
            inicio = meio + 1;
        else
            fim = meio;
    }
    return inicio < linhas_.size() && linhas_[inicio].numero == static_cast<uint32_t>(linha)
               ? inicio
               : kNenhuma;
}

// Each arriving block replaces its placeholder. bytesGuardados_ drops by the block's bruto and
// rises by its tamanho, so a 131,200-byte group packed to 20,000 bytes lowers the total by
// 111,200.
void GradePlanilha::Recolhe(bool espera) const {
    if (!compressor_) return;
    std::vector<Pacote> prontos;
    compressor_->Recolhe(prontos, espera);
    for (Pacote& p : prontos) {
        Grupo& g = grupos_[p.grupo];
        g = std::move(p.bloco);
        bytesGuardados_ = bytesGuardados_ - g.bruto + g.tamanho;
    }
}

// The compressor is created only when the first group closes, so a sheet that fits in one group
// starts no thread. The placeholder is pushed first, so the index sent matches grupos_.
void GradePlanilha::FechaGrupo() {
    if (bruto_.empty()) return;
    if (!compressor_) compressor_ = std::make_unique<detalhe::Compressor>();
    Grupo g;
    g.bruto = static_cast<uint32_t>(bruto_.size());
    grupos_.push_back(std::move(g));
    bytesGuardados_ += bruto_.size() + sizeof(Grupo);
    std::string bruto;
    // The old buffer leaves whole through the swap, and bruto_ gets a fresh one. That buffer has
    // 128 KB plus a quarter, because a group closes only at a row start, once it has reached 128
    // KB, and its last row may run past that.
    bruto.reserve(kGrupo + kGrupo / 4);
    bruto.swap(bruto_);
    compressor_->Envia(grupos_.size() - 1, std::move(bruto));
    // Takes whatever is already packed without waiting.
    Recolhe(false);
}

// Index grupos_.size() is the group still being filled, which rows point at before FechaGrupo
// pushes it.
std::string_view GradePlanilha::BytesDoGrupo(size_t g) const {
    if (g == grupos_.size()) return bruto_;
    for (const Desempacotado& d : cache_)
        if (d.grupo == g) return d.bytes;
    // A group without data is still being packed, so this waits for every pending group.
    if (!grupos_[g].dados) Recolhe(true);
    static thread_local DesempacotadorZstd desempacotador;
    Desempacotado& d = cache_[proximoCache_];
    proximoCache_ = 1 - proximoCache_;
    // The slot is marked empty before unpacking, so a throwing Desempacota leaves it claiming no
    // group.
    d.grupo = kNenhuma;
    desempacotador.Desempacota(grupos_[g], d.bytes);
    d.grupo = g;
    return d.bytes;
}

// Decodes only when r differs from the last row decoded; each column is the running sum of the
// stored distances. For example, distances 2 and 3 give columns 2 and 5.
LinhaPlanilha GradePlanilha::Linha(size_t r) const {
    if (r != linhaLida_) {
        const LinhaIndice li = linhas_[r];
        const std::string_view grupo = BytesDoGrupo(li.grupo);
        // The views point into a cache slot or into bruto_, so they go stale once that slot is
        // reused.
        const auto* p = reinterpret_cast<const unsigned char*>(grupo.data()) + li.inicio;
        colunasLidas_.resize(li.celulas);
        textosLidos_.resize(li.celulas);
        int coluna = 0;
        for (uint32_t k = 0; k < li.celulas; ++k) {
            coluna += static_cast<int>(LeNumero(p));
            const uint32_t tamanho = LeNumero(p);
            colunasLidas_[k] = coluna;
            textosLidos_[k] = std::string_view(reinterpret_cast<const char*>(p), tamanho);
            p += tamanho;
        }
        linhaLida_ = r;
    }
    LinhaPlanilha linha;
    linha.colunas_ = colunasLidas_.data();
    linha.textos_ = textosLidos_.data();
    linha.quantidade_ = colunasLidas_.size();
    return linha;
}

// Copies every stored cell, in row order, into loose entries with their texts in one string. It
// then resets the grid, which also stops the thread, and keeps only the cell count and the marked
// cells.
void GradePlanilha::Desordena() {
    auto soltas = std::make_unique<std::vector<Solta>>();
    std::string textos;
    for (size_t r = 0; r < linhas_.size(); ++r) {
        const LinhaPlanilha linha = Linha(r);
        for (size_t k = 0; k < linha.Quantidade(); ++k) {
            const std::string_view t = linha.Texto(k);
            soltas->push_back({linhas_[r].numero, static_cast<uint32_t>(linha.Coluna(k)),
                               textos.size(), static_cast<uint32_t>(t.size())});
            textos += t;
        }
    }
    const size_t celulas = celulas_;
    std::vector<std::pair<uint32_t, uint32_t>> trocadas = std::move(trocadas_);
    *this = GradePlanilha();
    celulas_ = celulas;
    trocadas_ = std::move(trocadas);
    soltas_ = std::move(soltas);
    textosSoltos_ = std::move(textos);
}

// Rows must rise, and columns must rise within the row. For example, after (1,1), (1,3) and (2,2),
// a cell (2,1) or (1,5) calls Desordena and every later cell goes loose.
void GradePlanilha::Anexa(int linha, int coluna, std::string_view texto) {
    const auto l = static_cast<uint32_t>(linha);
    if (!soltas_) {
        // Adding to bruto_ can reallocate it, which would leave the decoded row's views pointing
        // at freed bytes.
        linhaLida_ = kNenhuma;
        if (linhas_.size() == 0 || l > linhas_[linhas_.size() - 1].numero) {
            // Groups close only at a row's start, so a row never spans two groups.
            if (bruto_.size() >= kGrupo) FechaGrupo();
            if (bruto_.capacity() < kGrupo) bruto_.reserve(kGrupo + kGrupo / 4);
            linhas_.push_back({l, static_cast<uint32_t>(grupos_.size()),
                               static_cast<uint32_t>(bruto_.size()), 0});
            ultimaColuna_ = 0;
        } else if (l != linhas_[linhas_.size() - 1].numero || coluna <= ultimaColuna_) {
            // From here on the cells are kept loose; Termina sorts them out.
            Desordena();
        }
    }
    ++celulas_;
    if (soltas_) {
        soltas_->push_back({l, static_cast<uint32_t>(coluna), textosSoltos_.size(),
                            static_cast<uint32_t>(texto.size())});
        textosSoltos_ += texto;
        return;
    }
    // The first cell of a row stores its column itself, since ultimaColuna_ was reset to 0.
    AnexaNumero(bruto_, static_cast<uint32_t>(coluna - ultimaColuna_));
    AnexaNumero(bruto_, static_cast<uint32_t>(texto.size()));
    bruto_ += texto;
    ultimaColuna_ = coluna;
    ++linhas_.Ultimo().celulas;
}

void GradePlanilha::Termina(AreaUsada area) {
    // Trocada relies on this sorted, duplicate-free order for its binary search.
    std::sort(trocadas_.begin(), trocadas_.end());
    trocadas_.erase(std::unique(trocadas_.begin(), trocadas_.end()), trocadas_.end());
    if (soltas_) {
        const std::vector<Solta>& soltas = *soltas_;
        const size_t n = soltas.size();
        std::vector<uint32_t> ordem(n);
        std::iota(ordem.begin(), ordem.end(), 0u);
        // The stable sort keeps equal cells in the order they were given, so skipping each cell
        // followed by one at the same place keeps the last. For example, (3,2,"a"), (1,1,"b") and
        // (3,2,"c") become b, a, c, and "a" is dropped.
        std::stable_sort(ordem.begin(), ordem.end(), [&](uint32_t a, uint32_t b) {
            if (soltas[a].linha != soltas[b].linha) return soltas[a].linha < soltas[b].linha;
            return soltas[a].coluna < soltas[b].coluna;
        });
        GradePlanilha ordenada;
        for (size_t k = 0; k < n; ++k) {
            const Solta& s = soltas[ordem[k]];
            // A cell given twice: the later one counts.
            if (k + 1 < n && soltas[ordem[k + 1]].linha == s.linha &&
                soltas[ordem[k + 1]].coluna == s.coluna)
                continue;
            // Anexa now sees the cells in order and never goes loose, and celulas_ counts each
            // cell once.
            ordenada.Anexa(static_cast<int>(s.linha), static_cast<int>(s.coluna),
                           std::string_view(textosSoltos_).substr(s.inicio, s.tamanho));
        }
        ordenada.trocadas_ = std::move(trocadas_);
        *this = std::move(ordenada);
    }
    area_ = area;
    // The group being filled stays unpacked; the packing thread has done its work.
    Recolhe(true);
    // Destroying the Compressor ends its thread; the grid is read-only from here on.
    compressor_.reset();
}

void GradePlanilha::MarcaTrocada(int linha, int coluna) {
    // Duplicates are allowed here; Termina removes them.
    trocadas_.emplace_back(static_cast<uint32_t>(linha), static_cast<uint32_t>(coluna));
}

// Correct only after Termina has sorted trocadas_.
bool GradePlanilha::Trocada(int linha, int coluna) const {
    return std::binary_search(
        trocadas_.begin(), trocadas_.end(),
        std::pair{static_cast<uint32_t>(linha), static_cast<uint32_t>(coluna)});
}

}  // namespace conversor::intake
