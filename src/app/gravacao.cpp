#include "app/gravacao.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <random>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/caminhos.h"
#include "base/locale_na_thread.h"
#include "base/regional.h"

namespace conversor::app {

namespace {

// The few file operations that differ between the systems.
#ifdef _WIN32
constexpr int kSoDesteProcesso = O_BINARY | O_NOINHERIT;
const char* const kDispositivoNulo = "NUL";

// A new file from `modelo`, its six X before the last `sufixo` characters made unique;
// the descriptor, or -1 with errno.
int CriaArquivoUnico(std::string& modelo, size_t sufixo) {
    static const char kLetras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device acaso;
    const size_t inicio = modelo.size() - sufixo - 6;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        for (size_t i = 0; i < 6; ++i) modelo[inicio + i] = kLetras[acaso() % 36];
        const int fd = _open(modelo.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | kSoDesteProcesso,
                             _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int GravaNoDisco(int fd) { return _commit(fd); }

// Windows keeps no permission bits of the POSIX kind: the file takes its folder's.
int DaPermissoes(int, const char*) { return 0; }

// Takes the name of `alvo` for `novo`, replacing it: 0 or an errno.
int TomaONome(const std::string& novo, const std::string& alvo) {
    if (MoveFileExW(CaminhoDeUtf8(novo).c_str(), CaminhoDeUtf8(alvo).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        default:
            return EIO;
    }
}
#else
constexpr int kSoDesteProcesso = O_CLOEXEC;
const char* const kDispositivoNulo = "/dev/null";

int CriaArquivoUnico(std::string& modelo, size_t sufixo) {
    return mkstemps(modelo.data(), static_cast<int>(sufixo));
}

int GravaNoDisco(int fd) { return fsync(fd); }

// The permissions a file created by name would get, or those of the file replaced.
int DaPermissoes(int fd, const char* alvo) {
    struct stat anterior {};
    mode_t modo = 0;
    if (stat(alvo, &anterior) == 0) {
        modo = anterior.st_mode & 07777;
    } else {
        const mode_t mascara = umask(022);
        umask(mascara);
        modo = 0666 & ~mascara;
    }
    return fchmod(fd, modo);
}

int TomaONome(const std::string& novo, const std::string& alvo) {
    return std::rename(novo.c_str(), alvo.c_str()) != 0 ? errno : 0;
}
#endif

// libxlsxwriter prints its failures in English on stderr, where the person would read
// them beside our own message: while it works, stderr goes nowhere.
class ErrosCalados {
public:
    ErrosCalados() {
        std::fflush(stderr);
        copia_ = dup(STDERR_FILENO);
        const int nulo = open(kDispositivoNulo, O_WRONLY | kSoDesteProcesso);
        if (nulo >= 0) {
            dup2(nulo, STDERR_FILENO);
            close(nulo);
        }
    }
    ~ErrosCalados() {
        std::fflush(stderr);
        if (copia_ >= 0) {
            dup2(copia_, STDERR_FILENO);
            close(copia_);
        }
    }
    ErrosCalados(const ErrosCalados&) = delete;
    ErrosCalados& operator=(const ErrosCalados&) = delete;

private:
    int copia_;
};

// The library writes its numbers (column widths, margins, cell values) with the C
// library's printf, under the locale of the calling thread. The window's toolkit sets
// the process's locale from the environment at start-up, so under pt_BR every number
// would come out with a decimal comma and no spreadsheet program would open the
// workbook. The file format wants the C convention whatever the person's locale: the
// library works under the C locale, on this thread alone and only meanwhile.
LocaleNaThread NumerosEmC() { return LocaleNaThread(LocaleNaThread::kTudo, "C"); }

std::string MotivoDaBiblioteca(lxw_error erro) {
    switch (erro) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return "memória insuficiente";
        case LXW_ERROR_CREATING_TMPFILE:
            return "não foi possível criar um arquivo temporário";
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return "não foi possível montar a pasta num arquivo temporário (falta espaço "
                   "na pasta de temporários?)";
        default:
            return "falha da biblioteca de planilhas";
    }
}

// A temporary file of this computer's temporary folder, removed with the object.
class Temporario {
public:
    Temporario() {
        std::error_code erro;
        std::string modelo =
            Utf8DeCaminho(std::filesystem::temp_directory_path(erro) / "conversor-XXXXXX.xlsx");
        if (erro) modelo = "/tmp/conversor-XXXXXX.xlsx";
        const int fd = CriaArquivoUnico(modelo, 5);
        if (fd < 0) return;
        close(fd);
        caminho_ = modelo;
    }
    ~Temporario() {
        if (!caminho_.empty()) unlink(caminho_.c_str());
    }
    Temporario(const Temporario&) = delete;
    Temporario& operator=(const Temporario&) = delete;
    const std::string& Caminho() const { return caminho_; }

private:
    std::string caminho_;
};

// Copies `origem` into the open `saida`; 0 or the errno of the first read or write
// that failed.
int CopiaPara(const std::string& origem, int saida) {
    const int entrada = open(origem.c_str(), O_RDONLY | kSoDesteProcesso);
    if (entrada < 0) return errno;
    int erro = 0;
    char bloco[1 << 16];
    for (;;) {
        const ssize_t lidos = read(entrada, bloco, sizeof bloco);
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos <= 0) {
            if (lidos < 0) erro = errno;
            break;
        }
        for (ssize_t feitos = 0; feitos < lidos && !erro;) {
            const auto n = write(saida, bloco + feitos, static_cast<unsigned>(lidos - feitos));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                erro = n < 0 ? errno : ENOSPC;
            else
                feitos += n;
        }
        if (erro) break;
    }
    // A file system that keeps writes back may refuse them only here.
    if (!erro && GravaNoDisco(saida) != 0 && errno != EINVAL && errno != EROFS) erro = errno;
    close(entrada);
    return erro;
}

// Writes `origem` to a device or pipe named as the destination (/dev/stdout): it
// cannot be replaced, only written.
int CopiaSobre(const std::string& origem, const std::string& destino) {
    const int saida = open(destino.c_str(), O_WRONLY | kSoDesteProcesso);
    if (saida < 0) return errno;
    int erro = CopiaPara(origem, saida);
    if (close(saida) != 0 && !erro) erro = errno;
    return erro;
}

// Puts `origem` in place of the file `destino` all at once: the bytes go to a new file
// beside it, which takes the name only once every byte is on the disk. A disk that
// fills meanwhile leaves the folder as it was, an earlier file of that name included,
// and never a cut workbook under the name asked for.
int Substitui(const std::string& origem, const std::string& destino) {
    std::error_code erroCaminho;
    // Through a link, the file it leads to is the one replaced.
    std::filesystem::path alvo = CaminhoDeUtf8(destino);
    if (std::filesystem::is_symlink(alvo, erroCaminho)) {
        const std::filesystem::path real = std::filesystem::canonical(alvo, erroCaminho);
        if (!erroCaminho) alvo = real;
    }
    const std::string alvoUtf8 = Utf8DeCaminho(alvo);
    // A file the person may not write stays as it is, as it would were it written over.
    if (access(alvoUtf8.c_str(), F_OK) == 0 && access(alvoUtf8.c_str(), W_OK) != 0) return errno;
    const std::filesystem::path pasta = alvo.has_parent_path() ? alvo.parent_path() : ".";
    std::string novo =
        Utf8DeCaminho(pasta / CaminhoDeUtf8("." + Utf8DeCaminho(alvo.filename()) + ".XXXXXX"));
    const int saida = CriaArquivoUnico(novo, 0);
    if (saida < 0) return errno;
    int erro = DaPermissoes(saida, alvoUtf8.c_str()) != 0 ? errno : 0;
    if (!erro) erro = CopiaPara(origem, saida);
    if (close(saida) != 0 && !erro) erro = errno;
    if (!erro) erro = TomaONome(novo, alvoUtf8);
    if (erro) unlink(novo.c_str());
    return erro;
}

}  // namespace

void RecusaSobreArquivoLido(const std::string& arquivo, const std::string& nome,
                            const std::vector<ArquivoLido>& lidos) {
    for (const ArquivoLido& lido : lidos) {
        std::error_code erro;
        if (!lido.caminho.empty() &&
            std::filesystem::equivalent(CaminhoDeUtf8(arquivo), CaminhoDeUtf8(lido.caminho), erro))
            throw ErroGravacao(nome + " seria gravado sobre " + lido.papel + ".");
    }
}

std::string PorQueNaoGrava(int erro) {
    switch (erro) {
        case ENOENT:
        case ENOTDIR:
            return "a pasta não existe";
        case EACCES:
        case EPERM:
            return "sem permissão de gravação";
        case EROFS:
            return "o disco é somente leitura";
        case ENOSPC:
#ifdef EDQUOT  // a full quota: no such error on Windows
        case EDQUOT:
#endif
            return "não há espaço livre no disco";
        case EISDIR:
            return "é uma pasta";
        case EIO:
            return "erro de leitura ou gravação no disco";
        default:
            return Utf8ParaCp1252(std::strerror(erro));
    }
}

void GravaPastaXlsx(const std::string& arquivo, const std::string& nome,
                    const std::function<void(lxw_workbook*)>& preenche) {
    const Temporario temporario;
    if (temporario.Caminho().empty())
        throw ErroGravacao(nome +
                           " não pode ser gravado: não foi possível criar um arquivo "
                           "temporário.");
    lxw_error falha = LXW_NO_ERROR;
    {
        const ErrosCalados calados;
        const LocaleNaThread numerosEmC = NumerosEmC();
        lxw_workbook* pasta = workbook_new(temporario.Caminho().c_str());
        if (!pasta) {
            falha = LXW_ERROR_MEMORY_MALLOC_FAILED;
        } else {
            preenche(pasta);
            falha = workbook_close(pasta);
        }
    }
    if (falha != LXW_NO_ERROR)
        throw ErroGravacao(nome + " não pode ser gravado: " + MotivoDaBiblioteca(falha) + ".");
    std::error_code erro;
    const std::filesystem::file_status destino =
        std::filesystem::status(CaminhoDeUtf8(arquivo), erro);
    const bool regular = std::filesystem::is_regular_file(destino) ||
                         destino.type() == std::filesystem::file_type::not_found;
    if (const int e = regular ? Substitui(temporario.Caminho(), arquivo)
                              : CopiaSobre(temporario.Caminho(), arquivo);
        e != 0)
        throw ErroGravacao(nome + " não pode ser gravado: " + PorQueNaoGrava(e) + ".");
}

}  // namespace conversor::app
