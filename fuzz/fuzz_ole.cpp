// The OLE2 compound file alone: header, FAT and DIFAT, directory, mini stream. Any
// damage must come out as ErroConteinerOle, and a stream read must be its declared size.
#include <memory>

#include "apoio_fuzz.h"
#include "intake/conteiner_ole.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    using conversor::intake::ConteinerOle;
    using conversor::intake::ErroConteinerOle;
    static conversor::fuzz::ArquivoDaEntrada arquivo(".xls");
    const std::string& caminho = arquivo.Grava(dados, tamanho);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(caminho.c_str(), "rb"),
                                                      std::fclose);
    if (!f) __builtin_trap();
    try {
        const ConteinerOle ole(f.get(), tamanho);
        for (const char* nome : {"Workbook", "Book"}) {
            const auto fluxo = ole.Procura(nome);
            if (!fluxo) continue;
            try {
                if (ole.Le(*fluxo).size() != fluxo->tamanho) __builtin_trap();
            } catch (const ErroConteinerOle&) {
                // A broken stream does not keep the other from being read.
            }
        }
    } catch (const ErroConteinerOle&) {
    }
    return 0;
}
