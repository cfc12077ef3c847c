// Our OLE2 reader held to libgsf, which the .xls reader used before: the same workbook
// stream out of every .xls the tests keep (real workbooks, regression fixtures, fuzz
// seeds), out of containers libgsf writes with either sector size, and out of real
// workbooks damaged at random; and hand-made damaged containers refused, saying why.
#include "intake/conteiner_ole.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "apoio/banco_teste.h"
#include "intake/leitor.h"
#include "intake/leitores.h"

namespace conversor::intake {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const char kAssinatura[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

std::string LeArquivo(const fs::path& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), {}};
}

void GravaArquivo(const std::string& caminho, const std::string& bytes) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << bytes;
}

// The workbook stream, or why it could not be taken out.
struct Extraido {
    bool ok = false;
    std::string bytes;
    std::string erro;
};

struct LiberaGObject {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, LiberaGObject>;

void Cala(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// As the .xls reader took it with libgsf: the first top-level entry named "Workbook",
// else "Book", in either case, read whole.
Extraido PorGsf(const std::string& caminho) {
    static const bool iniciado = [] {
        gsf_init();
        g_log_set_default_handler(Cala, nullptr);  // its English warnings on damaged files
        return true;
    }();
    (void)iniciado;
    Ref<GsfInput> entrada(gsf_input_stdio_new(caminho.c_str(), nullptr));
    if (!entrada) return {false, {}, "não abre"};
    Ref<GsfInfile> ole(gsf_infile_msole_new(entrada.get(), nullptr));
    if (!ole) return {false, {}, "contêiner recusado"};
    Ref<GsfInput> fluxo;
    for (const char* procurado : {"Workbook", "Book"}) {
        const int n = gsf_infile_num_children(ole.get());
        for (int i = 0; i < n && !fluxo; ++i) {
            const char* nome = gsf_infile_name_by_index(ole.get(), i);
            if (nome && g_ascii_strcasecmp(nome, procurado) == 0)
                fluxo.reset(gsf_infile_child_by_index(ole.get(), i));
        }
        if (fluxo) break;
    }
    if (!fluxo) return {false, {}, "sem pasta de trabalho"};
    const gsf_off_t tamanho = gsf_input_size(fluxo.get());
    if (tamanho < 0 || static_cast<uintmax_t>(tamanho) > fs::file_size(caminho))
        return {false, {}, "tamanho impossível"};
    std::string bytes(static_cast<size_t>(tamanho), '\0');
    if (tamanho > 0 &&
        !gsf_input_read(fluxo.get(), bytes.size(), reinterpret_cast<guint8*>(bytes.data())))
        return {false, {}, "leitura falhou"};
    return {true, bytes, {}};
}

Extraido PorNos(const std::string& caminho) {
    const Arquivo arquivo = AbreParaLeitura(caminho, caminho);
    try {
        const ConteinerOle ole(arquivo.get(), fs::file_size(caminho));
        std::optional<FluxoOle> fluxo = ole.Procura("Workbook");
        if (!fluxo) fluxo = ole.Procura("Book");
        if (!fluxo) return {false, {}, "sem pasta de trabalho"};
        return {true, ole.Le(*fluxo), {}};
    } catch (const ErroConteinerOle& e) {
        return {false, {}, e.what()};
    }
}

// Every OLE2 file among the .xls the tests keep.
std::vector<fs::path> XlsGuardados() {
    std::vector<fs::path> arquivos;
    for (const fs::path& pasta :
         {fs::path(CONVERSOR_PASTAS_REAIS), fs::path(CONVERSOR_REGRESSAO) / "fuzz_xls",
          fs::path(CONVERSOR_REGRESSAO) / "fuzz_ole", fs::path(CONVERSOR_SEMENTES) / "fuzz_xls",
          fs::path(CONVERSOR_SEMENTES) / "fuzz_ole"}) {
        if (!fs::is_directory(pasta)) continue;
        for (const auto& e : fs::directory_iterator(pasta))
            if (e.is_regular_file() && LeArquivo(e.path()).rfind(kAssinatura, 0) == 0)
                arquivos.push_back(e.path());
    }
    std::sort(arquivos.begin(), arquivos.end());
    return arquivos;
}

// Where both take the stream out, the bytes are the same; what libgsf refuses, ours
// refuses too.
void ConfereComGsf(const std::string& caminho, const Extraido& gsf, const Extraido& nos) {
    if (gsf.ok) {
        if (nos.ok) {
            EXPECT_TRUE(gsf.bytes == nos.bytes) << "bytes diferentes";
        }
    } else {
        EXPECT_FALSE(nos.ok) << "libgsf recusa (" << gsf.erro << "), o nosso aceita "
                             << nos.bytes.size() << " bytes: " << caminho;
    }
}

TEST(ConteinerOleComoGsf, MesmaPastaDeTrabalhoEmCadaXlsGuardado) {
    const std::vector<fs::path> arquivos = XlsGuardados();
    ASSERT_GE(arquivos.size(), 10u);
    int iguais = 0, lidosPeloGsf = 0;
    for (const fs::path& arquivo : arquivos) {
        SCOPED_TRACE(arquivo.filename().string());
        const Extraido gsf = PorGsf(arquivo.string());
        const Extraido nos = PorNos(arquivo.string());
        ConfereComGsf(arquivo.string(), gsf, nos);
        // Only the fixtures made for a damaged container are refused.
        if (gsf.ok) {
            EXPECT_TRUE(nos.ok) << nos.erro;
        }
        lidosPeloGsf += gsf.ok;
        iguais += gsf.ok && nos.ok && gsf.bytes == nos.bytes;
    }
    EXPECT_GE(lidosPeloGsf, 10);
    EXPECT_EQ(iguais, lidosPeloGsf);
}

// A container as libgsf writes it, with either sector size: the workbook stream among
// others, of sizes on both sides of the mini stream's cutoff; a stream big enough to
// need FAT sectors listed beyond the header (the DIFAT).
TEST(ConteinerOleComoGsf, ConteineresGravadosPeloGsfEmSetoresDe512E4096) {
    teste::PastaTemporaria pasta;
    std::mt19937 aleatorio(11);
    const auto bytes = [&](size_t n) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(aleatorio());
        return s;
    };
    const std::string caminho = pasta.Arquivo("gravado.xls");
    for (const unsigned setor : {512u, 4096u}) {
        for (const size_t tamanho :
             {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{4095}, size_t{4096},
              size_t{4097}, size_t{100000}, size_t{8} << 20}) {
            SCOPED_TRACE(std::to_string(setor) + " " + std::to_string(tamanho));
            const std::string pastaDeTrabalho = bytes(tamanho);
            {
                Ref<GsfOutput> saida(gsf_output_stdio_new(caminho.c_str(), nullptr));
                ASSERT_TRUE(saida);
                Ref<GsfOutfile> ole(gsf_outfile_msole_new_full(saida.get(), setor, 64));
                for (const auto& [nome, conteudo] :
                     std::vector<std::pair<const char*, std::string>>{
                         {"\x05SummaryInformation", bytes(300)},
                         {"workbook", pastaDeTrabalho},
                         {"Ctls", bytes(5000)},
                         {"CompObj", bytes(100)}}) {
                    Ref<GsfOutput> filho(gsf_outfile_new_child(ole.get(), nome, FALSE));
                    gsf_output_write(filho.get(), conteudo.size(),
                                     reinterpret_cast<const guint8*>(conteudo.data()));
                    gsf_output_close(filho.get());
                }
                gsf_output_close(GSF_OUTPUT(ole.get()));
                gsf_output_close(saida.get());
            }
            const Extraido gsf = PorGsf(caminho);
            const Extraido nos = PorNos(caminho);
            ASSERT_TRUE(gsf.ok) << gsf.erro;
            ASSERT_TRUE(nos.ok) << nos.erro;
            EXPECT_TRUE(nos.bytes == pastaDeTrabalho);
            EXPECT_TRUE(gsf.bytes == nos.bytes);
        }
    }
}

// Real workbooks cut short or with bytes changed, half of the changes in the header:
// what libgsf refuses is refused, what both read is the same. Ours refuses more: damage
// libgsf looks past when the workbook stream is not behind it (a directory whose last
// sectors are cut off, a broken or looping sibling link, a cutoff or byte order other
// than the format's) is damage all the same.
TEST(ConteinerOleComoGsf, ArquivosAlteradosRecusadosComoNoGsfOuIguais) {
    teste::PastaTemporaria pasta;
    std::mt19937 aleatorio(2025);
    const std::string caminho = pasta.Arquivo("alterado.xls");
    int recusados = 0, lidos = 0;
    for (const fs::path& arquivo : XlsGuardados()) {
        const std::string original = LeArquivo(arquivo);
        SCOPED_TRACE(arquivo.filename().string());
        for (int vez = 0; vez < 150; ++vez) {
            std::string bytes = original;
            if (vez % 5 == 0) {
                bytes.resize(512 + aleatorio() % (bytes.size() - 512));
            } else {
                const int trocas = 1 + static_cast<int>(aleatorio() % 4);
                for (int t = 0; t < trocas; ++t) {
                    // The header's fields, or any byte of the file.
                    const size_t lugar =
                        vez % 2 ? 0x1C + aleatorio() % (512 - 0x1C) : aleatorio() % bytes.size();
                    bytes[lugar] = static_cast<char>(aleatorio());
                }
            }
            GravaArquivo(caminho, bytes);
            const Extraido gsf = PorGsf(caminho);
            const Extraido nos = PorNos(caminho);
            SCOPED_TRACE(vez);
            ConfereComGsf(caminho, gsf, nos);
            recusados += !nos.ok;
            lidos += nos.ok;
        }
    }
    EXPECT_GT(recusados, 0);
    EXPECT_GT(lidos, 0);
}

// ---------------------------------------------------------------- hand-made containers

constexpr uint32_t kLivre = 0xFFFFFFFF, kFim = 0xFFFFFFFE, kDaFat = 0xFFFFFFFD;

// A container of 512-byte sectors made here, holding the stream "Workbook": sector 0
// the FAT, 1 the directory (the root, the stream), 2 the mini FAT, and from 3 the
// stream's own sectors (4096 bytes and over) or the mini stream.
struct Molde {
    std::string bytes;

    static size_t Setor(uint32_t s) { return (size_t{s} + 1) * 512; }
    void Poe(size_t lugar, uint32_t v, int largura = 4) {
        if (bytes.size() < lugar + static_cast<size_t>(largura)) bytes.resize(lugar + 4, '\0');
        for (int i = 0; i < largura; ++i)
            bytes[lugar + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    }
    void Cabecalho(size_t campo, uint32_t v, int largura = 4) { Poe(campo, v, largura); }
    void Fat(uint32_t s, uint32_t v) { Poe(Setor(0) + 4 * size_t{s}, v); }
    void MiniFat(uint32_t s, uint32_t v) { Poe(Setor(2) + 4 * size_t{s}, v); }
    void Entrada(uint32_t i, size_t campo, uint32_t v, int largura = 4) {
        Poe(Setor(1) + 128 * size_t{i} + campo, v, largura);
    }
    // Chains sectors (or mini sectors) `de` to `ate` - 1.
    template <typename Poe>
    static void Encadeia(Poe poe, uint32_t de, uint32_t ate) {
        for (uint32_t s = de; s < ate; ++s) poe(s, s + 1 < ate ? s + 1 : kFim);
    }
};

Molde Monta(const std::string& fluxo) {
    Molde m;
    m.bytes.assign(Molde::Setor(3), '\0');
    m.bytes.replace(0, 8, kAssinatura, 8);
    m.Cabecalho(0x18, 0x3E, 2);
    m.Cabecalho(0x1A, 3, 2);
    m.Cabecalho(0x1C, 0xFFFE, 2);
    m.Cabecalho(0x1E, 9, 2);
    m.Cabecalho(0x20, 6, 2);
    m.Cabecalho(0x2C, 1);  // FAT sectors
    m.Cabecalho(0x30, 1);  // the directory's first sector
    m.Cabecalho(0x38, 4096);
    m.Cabecalho(0x44, kFim);  // no DIFAT sector
    m.Cabecalho(0x48, 0);
    for (size_t i = 0; i < 109; ++i) m.Cabecalho(0x4C + 4 * i, i == 0 ? 0 : kLivre);
    for (uint32_t s = 0; s < 128; ++s) m.Fat(s, kLivre);
    m.Fat(0, kDaFat);
    m.Fat(1, kFim);
    for (uint32_t i = 0; i < 4; ++i)
        for (const size_t campo : {0x44, 0x48, 0x4C}) m.Entrada(i, campo, kLivre);
    const auto nome = [&](uint32_t i, const std::string& texto) {
        for (size_t k = 0; k < texto.size(); ++k) m.Entrada(i, 2 * k, uint8_t(texto[k]), 2);
        m.Entrada(i, 0x40, static_cast<uint32_t>(2 * texto.size() + 2), 2);
    };
    nome(0, "Root Entry");
    m.Entrada(0, 0x42, 5, 1);
    m.Entrada(0, 0x4C, 1);  // the stream, the root's only child
    nome(1, "Workbook");
    m.Entrada(1, 0x42, 2, 1);
    m.Entrada(1, 0x78, static_cast<uint32_t>(fluxo.size()));
    const auto setores = [](size_t n, size_t tamanho) {
        return static_cast<uint32_t>((n + tamanho - 1) / tamanho);
    };
    std::string dados = fluxo;
    if (fluxo.size() >= 4096) {
        m.Cabecalho(0x3C, kFim);  // no mini FAT
        m.Entrada(0, 0x74, kFim);
        m.Entrada(1, 0x74, 3);
        Molde::Encadeia([&](uint32_t s, uint32_t v) { m.Fat(s, v); }, 3,
                        3 + setores(dados.size(), 512));
    } else {
        m.Cabecalho(0x3C, 2);
        m.Cabecalho(0x40, 1);
        m.Fat(2, kFim);
        for (uint32_t s = 0; s < 128; ++s) m.MiniFat(s, kLivre);
        const uint32_t minis = setores(dados.size(), 64);
        Molde::Encadeia([&](uint32_t s, uint32_t v) { m.MiniFat(s, v); }, 0, minis);
        dados.resize(size_t{minis} * 64, '\0');
        m.Entrada(0, 0x74, 3);
        m.Entrada(0, 0x78, static_cast<uint32_t>(dados.size()));
        m.Entrada(1, 0x74, 0);
        Molde::Encadeia([&](uint32_t s, uint32_t v) { m.Fat(s, v); }, 3,
                        3 + setores(dados.size(), 512));
    }
    dados.resize(size_t{setores(dados.size(), 512)} * 512, '\0');
    m.bytes.resize(Molde::Setor(3));
    m.bytes += dados;
    return m;
}

std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 31 + i / 251);
    return s;
}

const std::string kGrande = Bytes(5000);  // 10 sectors: 3 to 12
const std::string kPequeno = Bytes(600);  // 10 mini sectors in sectors 3 and 4

struct CasoMolde {
    const char* nome;
    const std::string* fluxo;
    std::function<void(Molde&)> estraga;
    const char* trecho;  // in our message
    bool gsfRecusa;      // libgsf refuses it too; where not, it looks past the damage
};

void PrintTo(const CasoMolde& caso, std::ostream* saida) { *saida << caso.nome; }

class MoldeDanificado : public testing::TestWithParam<CasoMolde> {};

TEST(MoldeIntacto, LidoPorAmbos) {
    teste::PastaTemporaria pasta;
    for (const std::string* fluxo : {&kGrande, &kPequeno}) {
        const std::string caminho = pasta.Arquivo("intacto.xls");
        GravaArquivo(caminho, Monta(*fluxo).bytes);
        const Extraido gsf = PorGsf(caminho), nos = PorNos(caminho);
        ASSERT_TRUE(gsf.ok) << gsf.erro;
        ASSERT_TRUE(nos.ok) << nos.erro;
        EXPECT_TRUE(gsf.bytes == *fluxo);
        EXPECT_TRUE(nos.bytes == *fluxo);
    }
}

TEST_P(MoldeDanificado, RecusadoDizendoODefeito) {
    teste::PastaTemporaria pasta;
    const std::string caminho = pasta.Arquivo("danificado.xls");
    Molde m = Monta(*GetParam().fluxo);
    GetParam().estraga(m);
    GravaArquivo(caminho, m.bytes);
    const Extraido nos = PorNos(caminho);
    EXPECT_FALSE(nos.ok);
    EXPECT_THAT(nos.erro, HasSubstr(GetParam().trecho));
    EXPECT_EQ(!PorGsf(caminho).ok, GetParam().gsfRecusa);

    // The .xls reader words it for the user, naming the file.
    EXPECT_THAT(
        [&] {
            try {
                AbreLeitor(caminho);
            } catch (const ErroPlanilha& e) {
                return std::string(e.what());
            }
            return std::string();
        }(),
        testing::AllOf(HasSubstr("danificado.xls"), HasSubstr(GetParam().trecho)));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MoldeDanificado,
    testing::Values(
        CasoMolde{"CicloNaFat", &kGrande, [](Molde& m) { m.Fat(5, 3); }, "volta ao setor 3", true},
        CasoMolde{"SetorAlemDoFim", &kGrande, [](Molde& m) { m.Fat(4, 100); },
                  "aponta para o setor 100, que não existe", true},
        CasoMolde{"CadeiaCurta", &kGrande, [](Molde& m) { m.Fat(6, kFim); },
                  "acaba em 4 setores, antes do tamanho declarado", true},
        CasoMolde{"FluxoCortadoNoFim", &kGrande,
                  [](Molde& m) { m.bytes.resize(Molde::Setor(12) + 200); },
                  "o arquivo acaba no byte", true},
        CasoMolde{"MinifluxoMenorQueOFluxo", &kPequeno, [](Molde& m) { m.Entrada(0, 0x78, 320); },
                  "minissetores", true},
        CasoMolde{"MinifluxoCortado", &kPequeno, [](Molde& m) { m.bytes.resize(Molde::Setor(4)); },
                  "a cadeia do minifluxo aponta para o setor 4", true},
        CasoMolde{"CicloNaMiniFat", &kPequeno, [](Molde& m) { m.MiniFat(3, 1); },
                  "a cadeia de minissetores do fluxo volta ao setor 1", true},
        CasoMolde{"CicloNoDiretorio", &kGrande, [](Molde& m) { m.Entrada(1, 0x48, 1); },
                  "volta à entrada 1", false},
        CasoMolde{"EntradaAlemDoDiretorio", &kGrande, [](Molde& m) { m.Entrada(0, 0x4C, 99); },
                  "aponta para a entrada 99", true},
        CasoMolde{"CicloNaCadeiaDoDiretorio", &kGrande, [](Molde& m) { m.Fat(1, 1); },
                  "a cadeia do diretório volta ao setor 1", false},
        CasoMolde{"FatComValorImpossivel", &kGrande, [](Molde& m) { m.Fat(50, 0xFFFFFFFA); },
                  "o valor impossível", true},
        CasoMolde{"SetorDaFatAlemDoFim", &kGrande, [](Molde& m) { m.Cabecalho(0x4C, 200); },
                  "além do fim do arquivo", true},
        CasoMolde{"SetorDeTamanhoImpossivel", &kGrande, [](Molde& m) { m.Cabecalho(0x1E, 10, 2); },
                  "tamanho de setor impossível", true},
        CasoMolde{"NomeDeTamanhoImpossivel", &kGrande, [](Molde& m) { m.Entrada(1, 0x40, 200, 2); },
                  "nome de tamanho impossível", true},
        CasoMolde{"OutroLimiteDoMinifluxo", &kPequeno, [](Molde& m) { m.Cabecalho(0x38, 512); },
                  "não 4096", true},
        // 110 FAT sectors declared (the header lists 109, all sector 0) and two DIFAT
        // sectors, the first one naming itself as the next.
        CasoMolde{"CicloNaDifat", &kGrande,
                  [](Molde& m) {
                      m.bytes.resize(Molde::Setor(200), '\0');
                      m.Cabecalho(0x2C, 110);
                      for (size_t i = 0; i < 109; ++i) m.Cabecalho(0x4C + 4 * i, 0);
                      m.Cabecalho(0x44, 150);
                      m.Cabecalho(0x48, 2);
                      m.Poe(Molde::Setor(150) + 508, 150);
                  },
                  "(DIFAT) volta ao setor 150", true}),
    [](const testing::TestParamInfo<CasoMolde>& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace conversor::intake
