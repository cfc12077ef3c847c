// The column map on its own: headings matched to the layout's columns, maps read in
// any of the encodings a person's editor saves, and maps refused with the line to
// mend.
#include "convert/mapa_colunas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace conversor::convert {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Dereferences what LeiauteDoTipo returns without a check, so every call here must name a kind the
// layouts know, such as "produtos" or "clientes".
const LeiauteTipo& Leiaute(const char* tipo) { return *LeiauteDoTipo(tipo); }

// Headings as the sheet's row gives them, column A first.
TitulosPlanilha Titulos(long long linha, std::vector<std::string> textos) {
    // The number is the sheet row that holds the headings, and the texts are taken in order as
    // columns A, B, C and on. With headings in row 3, the map proposed later starts converting at
    // row 4, as the "--primeira-linha 4" check below shows.
    return {linha, std::move(textos)};
}

// Walks every layout kind, so a column added to any layout is checked here without a new case.
TEST(MapaDeColunas, CadaColunaDoLeiauteTemUmNomeSoDelaEOsTitulosUsuaisNaoSeCruzam) {
    for (const LeiauteTipo& l : Leiautes()) {
        SCOPED_TRACE(l.tipo);
        std::set<std::string> nomes;
        for (const ColunaLida& c : l.colunas) {
            EXPECT_FALSE(c.nome.empty()) << c.coluna;
            // Names are compared by their ChaveDeTitulo key, not by their raw text. Two names that
            // differ only in what the key drops count as the same and fail the test.
            EXPECT_TRUE(nomes.insert(ChaveDeTitulo(c.nome)).second) << c.nome;
            // The name reaches the column back, in any case.
            EXPECT_EQ(ColunaDoLeiaute(l, c.nome), &c);
            // Both lookups return a pointer into l.colunas, so the check compares addresses: an
            // equal copy of the column would not pass.
            EXPECT_EQ(ColunaDoTitulo(l, c.nome), &c);
            // No usual name is shadowed by another column's name or listed twice.
            for (const std::string& t : TitulosUsuais(l, c))
                EXPECT_EQ(ColunaDoTitulo(l, t), &c) << t;
        }
    }
}

TEST(MapaDeColunas, TituloEncontraSuaColuna) {
    struct Caso {
        const char* tipo;
        std::string titulo;
        int coluna;  // 0: none
    };
    // Each case gives a heading and the layout column number it must reach. Case, accents,
    // surrounding spaces, hyphens in place of spaces and a "PRODUTO." prefix are all ignored.
    // "Código" finds nothing in products, while "CNPJ" and "CPF" in clients reach two different
    // columns.
    const Caso casos[] = {
        {"produtos", "Descrição", 66},
        {"produtos", "DESCRICAO", 66},
        {"produtos", "  descrição  ", 66},
        {"produtos", "Nome do produto", 66},
        {"produtos", "PRODUTO.DESCRICAO", 66},
        {"produtos", "Preço de venda", 102},
        {"produtos", "PREÇO-DE-VENDA", 102},
        {"produtos", "% IPI", 86},
        {"produtos", "Fabricante", 55},
        {"produtos", "Un.", 130},
        {"produtos", "Código", 0},  // the product code is the row's ordinal
        {"produtos", "Observação interna", 0},
        {"produtos", "", 0},
        {"produtos", "---", 0},
        {"clientes", "CNPJ", 10},
        {"clientes", "CPF/CNPJ", 10},
        {"clientes", "CGC", 10},
        // Its own column, read where the CNPJ is blank.
        {"clientes", "CPF", 28},
        {"clientes", "Razão Social", 108},
        {"clientes", "Nº", 79},
        {"clientes", "N\xBA", 79},
        {"clientes", "Inscrição Estadual", 65},
        {"clientes", "UF", 51},
        {"clientes", "UF de entrega", 44},
        {"clientes", "e-mail", 47},
        {"fornecedores", "Complemento", 12},
        {"fornecedores", "CPF", 18},
        {"vendedores", "CPF", 20},
        {"vendedores", "Comissão (%)", 12},
        {"transportadoras", "Número", 13},
        {"transportadoras", "Município", 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " '" + c.titulo + "'");
        const ColunaLida* achada = ColunaDoTitulo(Leiaute(c.tipo), c.titulo);
        // A null result is compared as 0. Layout columns are counted from 1, as the origem[66 - 1]
        // indexing elsewhere shows, so 0 never stands for a real column.
        EXPECT_EQ(achada ? achada->coluna : 0, c.coluna);
    }
}

// What shops' sheets and other systems' exports write over their columns, with notes in
// brackets and two names joined by a slash; beside each, headings that look alike but
// hold another field, or two fields at once, and must go nowhere or to their own column.
TEST(MapaDeColunas, TitulosDeLojaComNotasEBarrasEOsParecidosQueNaoSaoOCampo) {
    struct Caso {
        const char* tipo;
        std::string titulo;
        int coluna;  // 0: none
    };
    // Bracketed text may leave the field unchanged ("Estoque (un)" to 111), move it ("Preço
    // (custo)" to 96) or take it out ("Estoque (mínimo)" to none). A slash joining two different
    // fields, as in "Custo/Venda", resolves to nothing. The same "Cód." finds nothing in products
    // yet reaches 18 in clients.
    const Caso casos[] = {
        // A hardware shop's products sheet.
        {"produtos", "Cód.", 0},
        {"produtos", "Descrição do produto", 66},
        {"produtos", "Unid", 130},
        {"produtos", "Preço Venda (R$)", 102},
        {"produtos", "NCM", 15},
        {"produtos", "Fabricante", 55},
        {"produtos", "Estoque", 111},
        // Their neighbours.
        {"produtos", "Preço de venda [R$]", 102},
        {"produtos", "Vlr. Venda (R$/un)", 102},
        {"produtos", "Preço unitário", 102},
        {"produtos", "Preço de custo (R$)", 96},
        {"produtos", "Preço de compra", 96},
        {"produtos", "Custo médio", 96},
        {"produtos", "Descrição/Produto", 66},
        {"produtos", "Descr.", 66},
        {"produtos", "Item", 66},
        {"produtos", "UN", 130},
        {"produtos", "Unid. medida", 130},
        {"produtos", "Cód. NCM", 15},
        {"produtos", "NCM/SH", 15},
        {"produtos", "Marca/Fabricante", 55},
        {"produtos", "Qtd. estoque", 111},
        {"produtos", "Estoque (un)", 111},
        {"produtos", "Saldo em estoque", 111},
        {"produtos", "Margem (%)", 64},
        {"produtos", "Markup", 64},
        {"produtos", "Peso bruto (kg)", 91},
        {"produtos", "Alíq. IPI (%)", 86},
        {"produtos", "Ref. do fabricante", 103},
        // Near misses: the words in brackets, or the other side of the slash, change the
        // field; or the heading names something the layout does not hold.
        {"produtos", "Estoque (mínimo)", 0},
        {"produtos", "Estoque mínimo", 0},
        {"produtos", "Preço (custo)", 96},
        {"produtos", "Custo/Venda", 0},
        {"produtos", "Cód./Descrição", 0},
        {"produtos", "Nome/Razão Social", 0},
        {"produtos", "Desc. (%)", 0},
        {"produtos", "Código de barras", 0},
        {"produtos", "(R$)", 0},
        {"produtos", "/", 0},

        // A clients sheet.
        {"clientes", "Nome/Razão Social", 108},
        {"clientes", "CPF/CNPJ", 10},
        {"clientes", "Telefone", 123},
        {"clientes", "E-mail", 47},
        {"clientes", "Cidade", 15},
        {"clientes", "UF", 51},
        // Their neighbours.
        {"clientes", "Razão Social/Nome", 108},
        {"clientes", "Nome / Razão social", 108},
        {"clientes", "Nome completo", 108},
        {"clientes", "CNPJ/CPF", 10},
        {"clientes", "CPF / CNPJ", 10},
        {"clientes", "CPF/CNPJ (somente números)", 10},
        {"clientes", "CNPJ", 10},
        {"clientes", "CPF", 28},
        {"clientes", "Fone", 123},
        {"clientes", "Telefone (com DDD)", 123},
        {"clientes", "Telefone fixo", 123},
        {"clientes", "Email", 47},
        {"clientes", "Endereço de e-mail", 47},
        {"clientes", "Município", 15},
        {"clientes", "Estado", 51},
        {"clientes", "Sigla do estado", 51},
        {"clientes", "Cód.", 18},
        {"clientes", "Cód. do cliente", 18},
        {"clientes", "Data de cadastro (dd/mm/aaaa)", 30},
        {"clientes", "N°", 79},
        {"clientes", "Insc. Est.", 65},
        {"clientes", "End.", 48},
        {"clientes", "Compl.", 21},
        {"clientes", "Nome (fantasia)", 76},
        {"clientes", "Endereço (entrega)", 0},
        // Near misses.
        {"clientes", "Nome/Nome fantasia", 0},
        {"clientes", "Razão Social/Nome Fantasia", 0},
        {"clientes", "Cidade/UF", 0},
        {"clientes", "Cidade (UF)", 0},
        {"clientes", "Telefone/Fax", 0},
        {"clientes", "Telefone 2", 0},
        {"clientes", "Telefone (2)", 0},
        {"clientes", "Celular", 0},
        {"clientes", "CPF/CNPJ/IE", 0},
        {"clientes", "Endereço/Nº", 0},
        {"clientes", "UF de entrega", 44},
        {"clientes", "Cidade de entrega", 41},

        // The other kinds name their fields alike.
        {"fornecedores", "Nome/Razão Social", 38},
        {"fornecedores", "CPF/CNPJ", 6},
        {"fornecedores", "Telefone", 48},
        {"fornecedores", "E-mail", 26},
        {"vendedores", "Nome/Razão Social", 40},
        {"vendedores", "Comissão (%)", 12},
        {"vendedores", "Telefone", 54},
        {"vendedores", "CPF/CNPJ", 20},
        {"transportadoras", "Nome/Razão Social", 20},
        {"transportadoras", "Cidade/UF", 0},
        {"transportadoras", "Insc. Est.", 18},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " '" + c.titulo + "'");
        // ColunaDoTitulo sees one heading and the layout only, so each case resolves on its own.
        // Choosing between two headings that reach the same column is left to PropoeMapa, tested
        // further down.
        const ColunaLida* achada = ColunaDoTitulo(Leiaute(c.tipo), c.titulo);
        EXPECT_EQ(achada ? achada->coluna : 0, c.coluna);
    }
}

// The two sheets of a shop, headings below a title row, proposed as maps.
TEST(MapaDeColunas, PropostaParaAsPlanilhasDeUmaLoja) {
    // Headings in sheet row 3, columns A to G.
    const TitulosPlanilha produtos =
        Titulos(3, {"Cód.", "Descrição do produto", "Unid", "Preço Venda (R$)", "NCM", "Fabricante",
                    "Estoque"});
    const LeiauteTipo& lp = Leiaute("produtos");
    const PropostaMapa p = PropoeMapa(lp, produtos);
    std::map<int, int> ligadas;
    // Keyed by layout column, valued by the 1-based sheet column. "Unid" in C binds both 130 and
    // 132, so the map below has two keys with value 3, and "Cód." in A binds nothing.
    for (const PropostaMapa::Ligada& l : p.ligadas) ligadas[l.coluna] = l.colunaPlanilha;
    EXPECT_EQ(ligadas, (std::map<int, int>{
                           {66, 2}, {130, 3}, {132, 3}, {102, 4}, {15, 5}, {55, 6}, {111, 7}}));
    // semLugar lists the sheet headings that went to no column. Here that is only column A, since
    // the product code is not read from the sheet.
    ASSERT_EQ(p.semLugar.size(), 1u);
    EXPECT_EQ(p.semLugar[0].colunaPlanilha, 1);
    // The map proposed names the heading as written, and reads back to the same column.
    const std::string texto = TextoDoMapa(p, lp, produtos, "ferragem.xlsx", 1);
    EXPECT_THAT(texto, HasSubstr("\nPRECO;Preço Venda (R$)\n"));
    // The last argument to ResolveMapa is the sheet's last column (7 here, G). origem is indexed
    // by layout column minus one and holds the sheet column, so origem[101] == 4 means the price
    // is read from D.
    EXPECT_EQ(ResolveMapa(LeMapa(texto, lp, "m.csv"), lp, produtos, 7).origem[102 - 1], 4);

    const TitulosPlanilha clientes =
        Titulos(1, {"Nome/Razão Social", "CPF/CNPJ", "Telefone", "E-mail", "Cidade", "UF"});
    const LeiauteTipo& lc = Leiaute("clientes");
    const PropostaMapa c = PropoeMapa(lc, clientes);
    ligadas.clear();
    for (const PropostaMapa::Ligada& l : c.ligadas) ligadas[l.coluna] = l.colunaPlanilha;
    EXPECT_EQ(ligadas,
              (std::map<int, int>{{108, 1}, {10, 2}, {123, 3}, {47, 4}, {15, 5}, {51, 6}}));
    EXPECT_TRUE(c.semLugar.empty());
    const std::string textoClientes = TextoDoMapa(c, lc, clientes, "clientes.xlsx", 1);
    EXPECT_THAT(textoClientes, HasSubstr("\nNOME;Nome/Razão Social\n"));
    // NOME is written for 108, and the slash inside the heading survives the round trip, resolving
    // back to column A.
    EXPECT_EQ(ResolveMapa(LeMapa(textoClientes, lc, "m.csv"), lc, clientes, 6).origem[108 - 1], 1);
}

TEST(MapaDeColunas, PropostaLigaCadaCampoAoPrimeiroTituloEComentaOsOutros) {
    // Column E is blank, G "Preço" would also reach 102 and H "Nome do produto" would also reach
    // 66, so the proposal has to pick one heading per field.
    const TitulosPlanilha titulos = Titulos(
        3, {"Código", "Descrição", "Un", "Preço de venda", "", "Obs.", "Preço", "Nome do produto"});
    const PropostaMapa p = PropoeMapa(Leiaute("produtos"), titulos);
    std::map<int, int> ligadas;
    for (const PropostaMapa::Ligada& l : p.ligadas) ligadas[l.coluna] = l.colunaPlanilha;
    // The unit's presence (132) goes with the unit.
    EXPECT_EQ(ligadas, (std::map<int, int>{{66, 2}, {102, 4}, {130, 3}, {132, 3}}));
    // semLugar follows sheet order and skips the blank E. A "Código" has no field (tomadaPor 0),
    // and F "Obs." has none either. G "Preço" has field 102, taken by D, so tomadaPor is 4; H has
    // field 66, taken by B, so tomadaPor is 2.
    ASSERT_EQ(p.semLugar.size(), 4u);
    EXPECT_EQ(p.semLugar[0].colunaPlanilha, 1);
    EXPECT_EQ(p.semLugar[0].tomadaPor, 0);
    EXPECT_EQ(p.semLugar[1].titulo, "Obs.");
    EXPECT_EQ(p.semLugar[2].colunaPlanilha, 7);
    EXPECT_EQ(p.semLugar[2].tomadaPor, 4);
    EXPECT_EQ(p.semLugar[2].coluna, 102);
    EXPECT_EQ(p.semLugar[3].tomadaPor, 2);

    const std::string texto = TextoDoMapa(p, Leiaute("produtos"), titulos, "loja.xlsx", 1);
    // Headings in row 3 make the first converted row 4.
    EXPECT_THAT(texto, HasSubstr("--primeira-linha 4"));
    EXPECT_THAT(texto, HasSubstr("\nDESCRICAO;Descrição\n"));
    // An unplaced heading with no field is listed as a commented line with its letter and text.
    // One whose field is taken also names the field and the column that took it.
    EXPECT_THAT(texto, HasSubstr("#   coluna A 'Código'\n"));
    EXPECT_THAT(texto, HasSubstr("#   coluna G 'Preço': também parece ser PRECO, já ligada à "
                                 "coluna D\n"));
    // Layout columns left out of the map are listed as comments with number, name and
    // table-qualified name.
    EXPECT_THAT(texto, HasSubstr("#   64 PERC_IVA (PRODUTO.PERC_IVA)\n"));
    // What it proposes reads back as the same map.
    const MapaResolvido r = ResolveMapa(LeMapa(texto, Leiaute("produtos"), "mapa.csv"),
                                        Leiaute("produtos"), titulos, 8);
    // The column count 8 passed above matches the eight headings, blank E included.
    EXPECT_EQ(r.origem[66 - 1], 2);
    EXPECT_EQ(r.origem[102 - 1], 4);
    EXPECT_EQ(r.origem[132 - 1], 3);
    // 0 in origem means no sheet column feeds that layout column.
    EXPECT_EQ(r.origem[64 - 1], 0);
}

TEST(MapaDeColunas, TituloRepetidoOuComQuebraVaiParaOMapaDeFormaQueSeRelePelaMesmaColuna) {
    // The first heading holds a line break and the second a semicolon, the map's own separator.
    // The last two differ only in case and accent, so they share one key.
    const TitulosPlanilha titulos =
        Titulos(1, {"Preço\nde venda", "Nome;apelido", "Descrição", "descricao"});
    const LeiauteTipo& l = Leiaute("produtos");
    const std::string texto = TextoDoMapa(PropoeMapa(l, titulos), l, titulos, "x.csv", 1);
    // The line break is written as a space, which keeps the map line whole. ResolveMapa still
    // matches this text to column A, whose heading has the break.
    EXPECT_THAT(texto, HasSubstr("\nPRECO;Preço de venda\n"));
    // Two headings alike: the letter says which.
    EXPECT_THAT(texto, HasSubstr("\nDESCRICAO;C\n"));
    const MapaResolvido r = ResolveMapa(LeMapa(texto, l, "m.csv"), l, titulos, 4);
    EXPECT_EQ(r.origem[102 - 1], 1);
    // DESCRICAO comes from C, the letter written in the map, not from D, whose heading has the
    // same key.
    EXPECT_EQ(r.origem[66 - 1], 3);
}

TEST(MapaDeColunas, MapaEmUtf8ComOuSemBomOuEmWindows1252) {
    const LeiauteTipo& l = Leiaute("produtos");
    const TitulosPlanilha titulos = Titulos(2, {"Código", "Descrição", "Preço de venda"});
    struct Caso {
        const char* nome;
        std::string conteudo;  // bytes as the file holds them
    };
    // Each content binds the same two columns, once by name and once by the number 102. Line ends
    // are LF, CRLF, CR alone, or none after the last line. The quoted case adds a lowercase name,
    // a blank line, a comment, a line of only separators and spaces around fields, none of which
    // adds a binding. The UTF-16 literal is built with its explicit length 80, because it holds
    // zero bytes that the pointer-only constructor would stop at.
    const Caso casos[] = {
        {"UTF-8", "DESCRICAO;Descri\xC3\xA7\xC3\xA3o\n102;Pre\xC3\xA7o de venda\n"},
        {"UTF-8 com BOM",
         "\xEF\xBB\xBF"
         "DESCRICAO;Descri\xC3\xA7\xC3\xA3o\r\n102;Pre\xC3\xA7o de venda\r\n"},
        {"Windows-1252", "DESCRICAO;Descri\xE7\xE3o\r\n102;Pre\xE7o de venda"},
        {"aspas e comentários",
         "# mapa\n\n\"descricao\";\"Descri\xE7\xE3o\"\n;;\n PRECO ; \"Pre\xE7o de venda\" ;\n"},
        // "Unicode text" of a spreadsheet, and the lone carriage returns of old editors.
        {"UTF-16 com BOM",
         std::string("\xFF\xFE"
                     "D\0E\0S\0C\0R\0I\0C\0A\0O\0;\0D\0e\0s\0c\0r\0i\0\xE7\0\xE3\0o\0\r\0\n\0"
                     "1\0\x30\0\x32\0;\0P\0r\0e\0\xE7\0o\0 \0d\0e\0 \0v\0e\0n\0d\0a\0",
                     80)},
        {"linhas terminadas só por CR", "DESCRICAO;Descri\xE7\xE3o\r102;Pre\xE7o de venda\r"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const MapaColunas mapa = LeMapa(c.conteudo, l, "mapa.csv");
        // ASSERT ends this case early if the count is off, before origem is indexed.
        ASSERT_EQ(mapa.ligacoes.size(), 2u);
        // Headings in row 2, columns A to C, so the last column is 3.
        const MapaResolvido r = ResolveMapa(mapa, l, titulos, 3);
        EXPECT_EQ(r.origem[66 - 1], 2);
        EXPECT_EQ(r.origem[102 - 1], 3);
        // Descreve tells where a layout column's value comes from, naming the sheet column by
        // letter and heading.
        EXPECT_EQ(r.Descreve(l, 66), "coluna 66 DESCRICAO, da coluna B 'Descrição' da planilha");
        EXPECT_EQ(r.Descreve(l, 64), "coluna 64 PERC_IVA, que o mapa deixa vazia");
    }
}

TEST(MapaDeColunas, MapaRecusadoNomeiaALinha) {
    // "Preço" in C and "preco" in D share a key, which makes the heading "Preço" ambiguous in a
    // map.
    const TitulosPlanilha titulos = Titulos(3, {"Código", "Descrição", "Preço", "preco"});
    struct Caso {
        const char* nome;
        std::string conteudo;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"coluna da planilha que não existe", "DESCRICAO;Descrição\nPRECO;Preço de custo\n",
         "Mapa de colunas 'mapa.csv', linha 2: a planilha não tem a coluna 'Preço de custo': "
         "nenhum título da linha 3 tem esse texto."},
        {"letra além da última coluna", "# x\nDESCRICAO;Z\n",
         "Mapa de colunas 'mapa.csv', linha 2: a planilha não tem a coluna 'Z': nenhum título da "
         "linha 3 tem esse texto, e a planilha vai só até a coluna D (4)."},
        {"título em duas colunas", "DESCRICAO;B\nPRECO;Preço\n",
         "Mapa de colunas 'mapa.csv', linha 2: o título 'Preço' está nas colunas C e D da linha 3 "
         "da planilha; use a letra da coluna."},
        {"coluna do leiaute duas vezes", "DESCRICAO;B\nPRECO;C\n66;D\n",
         "Mapa de colunas 'mapa.csv', linha 3: a coluna 66 DESCRICAO do leiaute já foi ligada na "
         "linha 1."},
        {"só colunas que o tipo não lê", "7;B\nCODCLIENTE;C\n",
         "O mapa de colunas 'mapa.csv' não liga nenhuma coluna"},
        {"nome que não é do leiaute", "DESCRICAO;B\nPRECO_VENDA;C\n",
         "Mapa de colunas 'mapa.csv', linha 2: 'PRECO_VENDA' não é coluna do leiaute de produtos "
         "(veja conversor colunas --tipo produtos)."},
        {"linha sem ponto e vírgula", "DESCRICAO B\n",
         "Mapa de colunas 'mapa.csv', linha 1: falta o ';' entre a coluna do leiaute e a coluna "
         "da planilha."},
        {"linha com três colunas", "DESCRICAO;B;C\n",
         "Mapa de colunas 'mapa.csv', linha 1: a linha tem mais de duas colunas"},
        {"coluna da planilha vazia", "DESCRICAO;\n",
         "Mapa de colunas 'mapa.csv', linha 1: falta a coluna da planilha depois do ';'."},
        {"mapa sem linhas", "# só comentários\n\n",
         "O mapa de colunas 'mapa.csv' não liga nenhuma coluna"},
        // A file that is no map is named, not echoed.
        {"linha enorme", std::string(900000, 'x') + ";B\n",
         "linha 1: '" + std::string(60, 'x') + "...' não é coluna do leiaute de produtos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both reading and resolving sit inside the try, since some cases are refused by LeMapa
        // and others only when the map meets the headings.
        try {
            ResolveMapa(LeMapa(c.conteudo, Leiaute("produtos"), "mapa.csv"), Leiaute("produtos"),
                        titulos, 4);
            ADD_FAILURE() << "aceito";
        } catch (const ErroMapa& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.mensagem));
            // The size cap holds even for the 900000-character line, whose name is cut to 60
            // characters and "..." in the message.
            EXPECT_LT(std::string(e.what()).size(), 300u);
        }
    }
    // Without headings above the first row, a heading cannot be found.
    try {
        // An empty TitulosPlanilha has no heading row, so a map line naming a heading has nothing
        // to match.
        ResolveMapa(LeMapa("DESCRICAO;Descrição\n", Leiaute("produtos"), "mapa.csv"),
                    Leiaute("produtos"), {}, 4);
        ADD_FAILURE() << "aceito";
    } catch (const ErroMapa& e) {
        EXPECT_THAT(e.what(), HasSubstr("não há linha de títulos acima da primeira linha "
                                        "convertida (veja --primeira-linha)"));
    }
}

// A map line may give every row one value instead of a sheet column: what the
// column's rule takes is accepted, what it would refuse, cut or read otherwise is
// refused with the line, and so is any value for a record's code.
TEST(MapaDeColunas, ValorFixoNoMapa) {
    struct Aceito {
        const char* tipo;
        std::string linha;  // the map's second line
        int coluna;
        const char* valor;
    };
    // A value after '=' is taken for every row. Spaces around it and quotes around the field are
    // dropped, and a decimal comma is kept as written. The CEP passes with its punctuation because
    // only its eight digits count.
    const Aceito aceitos[] = {
        {"produtos", "PERC_IVA;=0", 64, "0"},
        {"produtos", "64; = 12,5 ", 64, "12,5"},
        {"produtos", "PERC_IVA;\"=0\"", 64, "0"},
        {"produtos", "ATIVO;=VERDADEIRO", 5, "VERDADEIRO"},
        {"produtos", "ATIVO;=falso", 5, "falso"},
        {"produtos", "ATIVO;=TRUE", 5, "TRUE"},
        {"produtos", "CODTRIBUT00;=60", 129, "60"},
        {"produtos", "USA_UNIDADE;=S", 132, "S"},
        {"clientes", "ESTADO;=MG", 51, "MG"},
        {"clientes", "DT_CADASTRO;=01/02/2024", 30, "01/02/2024"},
        {"clientes", "CEP;=30.160-011", 9, "30.160-011"},  // eight digits
        {"clientes", "INSCEST;=ISENTO", 65, "ISENTO"},
    };
    for (const Aceito& a : aceitos) {
        SCOPED_TRACE(a.linha);
        const LeiauteTipo& l = Leiaute(a.tipo);
        // The first line binds a real column so the map has a sheet column to read. A map of
        // values alone is refused, as the last refused case shows.
        const std::string primeira =
            std::string(a.tipo) == "produtos" ? "DESCRICAO;B\n" : "NOME;B\n";
        const MapaColunas mapa = LeMapa(primeira + a.linha + "\n", l, "mapa.csv");
        ASSERT_EQ(mapa.ligacoes.size(), 2u);
        EXPECT_TRUE(mapa.ligacoes[1].constante);
        EXPECT_EQ(mapa.ligacoes[1].valor, a.valor);
        // Set against a sheet, the value feeds the column and no sheet column does.
        const MapaResolvido r = ResolveMapa(mapa, l, Titulos(1, {"a", "b"}), 2);
        // Two arbitrary headings are enough, since the value line needs none. It leaves origem at
        // 0 and puts its text in constantes, at the same index of column minus one.
        EXPECT_EQ(r.origem[static_cast<size_t>(a.coluna - 1)], 0);
        EXPECT_EQ(r.constantes[static_cast<size_t>(a.coluna - 1)], a.valor);
        EXPECT_EQ(r.Descreve(l, a.coluna), "coluna " + std::to_string(a.coluna) + " " +
                                               ColunaDoLeiaute(l, a.coluna)->nome +
                                               ", com o valor '" + a.valor + "' do mapa");
    }

    struct Recusado {
        const char* tipo;
        std::string conteudo;
        std::string mensagem;
    };
    const std::string m = "Mapa de colunas 'mapa.csv', linha ";
    // LeMapa alone refuses these, before any sheet is seen. The value is checked against the
    // column's type and width, and a record's code column takes no value at all.
    const Recusado recusados[] = {
        {"produtos", "DESCRICAO;B\nPERC_IVA;=\n",
         m + "2: falta o valor depois do '=' (por exemplo PERC_IVA;=0)."},
        {"produtos", "DESCRICAO;B\n# margem\nPERC_IVA;=trinta\n",
         m + "3: 'trinta' não é um número, e a coluna 64 PERC_IVA espera um número com vírgula "
             "(por exemplo =0 ou =12,5)."},
        {"produtos", "DESCRICAO;B\nATIVO;=S\n",
         m + "2: 'S' não vale para a coluna 5 ATIVO: use =VERDADEIRO (S em todas as linhas) ou "
             "=FALSO (N)."},
        {"produtos", "DESCRICAO;B\nATIVO;=1\n", m + "2: '1' não vale para a coluna 5 ATIVO"},
        // The sheet's "060" would be cut to "06" as well: refused once, not cut in each row.
        {"produtos", "DESCRICAO;B\nCODTRIBUT00;=060\n",
         m + "2: '060' tem 3 caracteres, e a coluna 129 CODTRIBUT00 guarda só 2."},
        {"clientes", "NOME;B\nESTADO;=Minas\n",
         m + "2: 'Minas' tem 5 caracteres, e a coluna 51 ESTADO guarda só 2."},
        {"clientes", "NOME;B\nCEP;=301600110\n",
         m + "2: '301600110' tem 9 dígitos, e a coluna 9 CEP guarda só 8."},
        {"clientes", "NOME;B\nDT_CADASTRO;=ontem\n",
         m + "2: 'ontem' não é uma data, e a coluna 30 DT_CADASTRO espera uma data (por exemplo "
             "=01/02/2024)."},
        {"clientes", "NOME;B\nCODCLIENTE;=1\n",
         m + "2: a coluna 18 CODCLIENTE é o código de cada registro e precisa de um valor "
             "diferente em cada linha: ligue-a a uma coluna da planilha, não a um valor."},
        {"fornecedores", "NOME;B\nCODFORNEC;=1\n", m + "2: a coluna 30 CODFORNEC é o código"},
        {"vendedores", "NOME;B\nCODVENDEDOR;=1\n", m + "2: a coluna 57 CODVENDEDOR é o código"},
        {"transportadoras", "NOME;B\nCODTRANSPT;=1\n", m + "2: a coluna 27 CODTRANSPT é o código"},
        // Values alone give no row of the sheet.
        {"produtos", "PERC_IVA;=0\nATIVO;=VERDADEIRO\n",
         "O mapa de colunas 'mapa.csv' não liga nenhuma coluna"},
    };
    for (const Recusado& r : recusados) {
        SCOPED_TRACE(r.conteudo);
        try {
            // Only LeMapa is called, so each refusal here comes from reading the map, not from
            // resolving it.
            LeMapa(r.conteudo, Leiaute(r.tipo), "mapa.csv");
            ADD_FAILURE() << "aceito";
        } catch (const ErroMapa& e) {
            EXPECT_THAT(e.what(), HasSubstr(r.mensagem));
        }
    }
}

// The proposal marks the columns without which every row fails, placed or not, and
// says what to do with those left out.
TEST(MapaDeColunas, PropostaMarcaAsColunasQueCadaLinhaPrecisaTer) {
    struct Caso {
        const char* tipo;
        std::vector<std::string> titulos;
        std::vector<std::string> marcas;  // in the map's text
        std::string foraDoMapa;           // ExigidaForaDoMapa of the kind's marked column
    };
    // Each kind has one marked column: PERC_IVA for products, which may not be empty, and the
    // record's code for the other kinds. foraDoMapa is empty in the cases where the proposal binds
    // that column. Otherwise it holds the start of the message ExigidaForaDoMapa gives.
    const Caso casos[] = {
        {"produtos",
         {"Cód.", "Descrição do produto", "Preço Venda (R$)"},
         {"#   64 PERC_IVA (não pode ficar vazia): FORA DO MAPA; ligue-a a uma coluna ou dê um "
          "valor: PERC_IVA;=0\n"},
         "A coluna 64 PERC_IVA não pode ficar vazia e ficou fora do mapa: cada linha falharia. "
         "Ligue-a a uma coluna da planilha ou dê-lhe um valor no mapa (PERC_IVA;=0)."},
        {"produtos",
         {"Descrição", "Margem (%)"},
         {"#   64 PERC_IVA (não pode ficar vazia): ligada à coluna B 'Margem (%)'\n"},
         ""},
        {"clientes",
         {"Nome/Razão Social", "CPF/CNPJ", "Cidade"},
         {"#   18 CODCLIENTE (um código diferente em cada linha): FORA DO MAPA; ligue-a à coluna "
          "dos códigos\n"},
         "A coluna 18 CODCLIENTE precisa de um código diferente em cada linha e ficou fora do "
         "mapa: todas as linhas teriam o mesmo código, e só a primeira seria gravada. Ligue-a à "
         "coluna da planilha que tem os códigos."},
        {"clientes",
         {"Cód.", "Razão social"},
         {"#   18 CODCLIENTE (um código diferente em cada linha): ligada à coluna A 'Cód.'\n"},
         ""},
        {"fornecedores", {"Fornecedor"}, {"#   30 CODFORNEC (um código diferente"}, "A coluna 30"},
        {"vendedores", {"Vendedor"}, {"#   57 CODVENDEDOR (um código diferente"}, "A coluna 57"},
        {"transportadoras",
         {"Transportadora"},
         {"#   27 CODTRANSPT (um código diferente"},
         "A coluna 27"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.titulos[0]);
        const LeiauteTipo& l = Leiaute(c.tipo);
        const TitulosPlanilha titulos = Titulos(1, c.titulos);
        const PropostaMapa p = PropoeMapa(l, titulos);
        const std::string texto = TextoDoMapa(p, l, titulos, "loja.xlsx", 1);
        // The marks sit in their own commented block of the map's text.
        EXPECT_THAT(texto, HasSubstr("\n#\n# Colunas que cada linha precisa ter preenchidas:\n"));
        for (const std::string& marca : c.marcas) EXPECT_THAT(texto, HasSubstr(marca));
        // Exactly one column of each kind is marked.
        int marcadas = 0;
        for (const ColunaLida& col : l.colunas) {
            if (col.exigencia == Exigencia::Nenhuma) {
                EXPECT_EQ(ExigidaForaDoMapa(col), "") << col.nome;
                continue;
            }
            ++marcadas;
            bool ligada = false;
            // ligada stays true once any binding names the column, whatever the later ones are.
            for (const PropostaMapa::Ligada& lg : p.ligadas)
                ligada = ligada || lg.coluna == col.coluna;
            if (!ligada) {
                // An unbound marked column must give the message. A bound one is only allowed in a
                // case whose foraDoMapa is empty, checked in the else branch.
                EXPECT_THAT(ExigidaForaDoMapa(col), HasSubstr(c.foraDoMapa));
            } else {
                EXPECT_EQ(c.foraDoMapa, "");
            }
        }
        EXPECT_EQ(marcadas, 1);
        // The marks are comments: the proposal reads back as a map (with a column).
        if (!p.ligadas.empty()) {
            // A proposal that binds nothing gives a map that LeMapa refuses for binding no column,
            // so only proposals with a binding are read back.
            EXPECT_NO_THROW(LeMapa(texto, l, "m.csv"));
        }
    }
}

// A line naming a layout column the kind does not read, by number or by a name of
// another kind's layout, is left out with a warning naming it; the other lines work.
TEST(MapaDeColunas, ColunaQueOTipoNaoLeFicaDeForaComAviso) {
    const MapaColunas mapa =
        LeMapa("7;B\nDESCRICAO;B\nCODCLIENTE;C\nPRECO;D\n", Leiaute("produtos"), "mapa.csv");
    ASSERT_EQ(mapa.ligacoes.size(), 2u);
    EXPECT_EQ(mapa.ligacoes[0].coluna, 66);
    EXPECT_EQ(mapa.ligacoes[1].coluna, 102);
    EXPECT_THAT(mapa.avisos,
                ElementsAre("Mapa de colunas 'mapa.csv', linha 1: a coluna 7 não é lida na "
                            "conversão de produtos: a linha fica de fora (veja conversor colunas "
                            "--tipo produtos).",
                            "Mapa de colunas 'mapa.csv', linha 3: 'CODCLIENTE' não é lida na "
                            "conversão de produtos: a linha fica de fora (veja conversor colunas "
                            "--tipo produtos)."));
}

}  // namespace
}  // namespace conversor::convert
