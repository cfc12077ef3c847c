// Firebird's client on Windows: fbclient.dll beside the program first (a copy of the
// right version travels with it), then the installed Firebird's, then the one Windows
// finds on its own (the system folder, PATH).
#include <windows.h>

#include <string>
#include <vector>

#include "base/caminhos.h"
#include "base/regional.h"
#include "db/firebird_api.h"

namespace conversor::db::fb {

namespace {

const wchar_t kCliente[] = L"fbclient.dll";

// The installation folder of this computer's default Firebird, as its installer records
// it; "" when none is installed.
std::filesystem::path PastaDoFirebirdInstalado() {
    wchar_t pasta[MAX_PATH] = {};
    DWORD tamanho = sizeof pasta;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances",
                     L"DefaultInstance", RRF_RT_REG_SZ, nullptr, pasta, &tamanho) != ERROR_SUCCESS)
        return {};
    return std::filesystem::path(pasta);
}

struct Tentativa {
    HMODULE modulo = nullptr;
    std::filesystem::path caminho;  // the file tried, when known
    DWORD erro = ERROR_MOD_NOT_FOUND;
};

// A full path loads the DLLs it needs itself (its C runtime, ICU) from its own folder.
Tentativa Carrega(const std::filesystem::path& arquivo) {
    Tentativa t;
    t.caminho = arquivo;
    t.modulo = LoadLibraryExW(arquivo.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!t.modulo) t.erro = GetLastError();
    return t;
}

Tentativa CarregaDoSistema() {
    Tentativa t;
    t.modulo = LoadLibraryW(kCliente);
    if (!t.modulo) t.erro = GetLastError();
    std::vector<wchar_t> achado(32768);
    if (SearchPathW(nullptr, kCliente, nullptr, static_cast<DWORD>(achado.size()), achado.data(),
                    nullptr) > 0)
        t.caminho = achado.data();
    return t;
}

std::string Nome(const Tentativa& t) {
    return CaminhoParaMensagem(t.caminho.empty() ? "fbclient.dll" : Utf8DeCaminho(t.caminho));
}

const char* const kComoInstalar =
    "Instale o Firebird 3 de 64 bits (basta o cliente) ou copie o fbclient.dll de 64 bits, "
    "com as DLLs que o acompanham, para a pasta do conversor";

}  // namespace

Firebird::IMaster* InterfaceMestra() {
    std::vector<Tentativa> tentativas;
    const std::string pasta = PastaDoPrograma();
    if (!pasta.empty()) tentativas.push_back(Carrega(CaminhoDeUtf8(pasta) / kCliente));
    if (!tentativas.empty() && tentativas.back().modulo == nullptr) {
        const std::filesystem::path instalado = PastaDoFirebirdInstalado();
        if (!instalado.empty()) tentativas.push_back(Carrega(instalado / kCliente));
    }
    if (tentativas.empty() || tentativas.back().modulo == nullptr)
        tentativas.push_back(CarregaDoSistema());
    const Tentativa& carregada = tentativas.back();
    if (!carregada.modulo) {
        // A client of the wrong width found on the way says more than "not found".
        for (const Tentativa& t : tentativas)
            if (t.erro == ERROR_BAD_EXE_FORMAT)
                throw ErroBanco("O cliente do Firebird '" + Nome(t) +
                                    "' é de 32 bits, e este conversor é de 64 bits. " +
                                    kComoInstalar + " (" + CaminhoParaMensagem(pasta) + ").",
                                {}, true);
        throw ErroBanco(std::string("O cliente do Firebird (fbclient.dll) não foi encontrado. ") +
                            kComoInstalar + " (" + CaminhoParaMensagem(pasta) + ").",
                        {}, true);
    }
    using Entrada = Firebird::IMaster* (*)();
    const auto entrada = reinterpret_cast<Entrada>(
        reinterpret_cast<void*>(GetProcAddress(carregada.modulo, "fb_get_master_interface")));
    if (!entrada)
        throw ErroBanco("O cliente do Firebird '" + Nome(carregada) +
                            "' é de uma versão anterior ao Firebird 3. " + kComoInstalar + " (" +
                            CaminhoParaMensagem(pasta) + ").",
                        {}, true);
    return entrada();
}

}  // namespace conversor::db::fb
