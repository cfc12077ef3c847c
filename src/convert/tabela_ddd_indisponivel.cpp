// TEMPORARY: the city table where shapelib is not at hand (the Windows build), until the
// dBASE reader of our own replaces it. The table is refused as unreadable, so a run that
// needs it stops with the file named, and nothing else changes.
#include "base/caminhos.h"
#include "base/regional.h"
#include "convert/tabela_ddd.h"

namespace conversor::convert {

TabelaDDD::TabelaDDD(const std::string& arquivo) {
    throw ErroTabelaCidades("A tabela de cidades '" + CaminhoParaMensagem(arquivo) +
                            "' não pode ser lida por esta versão do conversor.");
}

std::string TabelaDDD::Procura(std::string_view, std::string_view) const { return {}; }

std::string TabelaDDD::ArquivoPadrao() {
    const std::string pasta = PastaDoPrograma();
    return pasta.empty() ? "DCETCIDA.DBF" : Utf8DeCaminho(CaminhoDeUtf8(pasta) / "DCETCIDA.DBF");
}

}  // namespace conversor::convert
