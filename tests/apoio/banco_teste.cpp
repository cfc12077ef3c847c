/*
 * Builds and reads a database per test suite. SetUpTestSuite makes a temporary folder, creates the
 * Vantora schema in a file inside it and opens one static connection, which every member helper
 * queries through db::Consulta. TearDown rolls back a transaction a test left open.
 * TearDownTestSuite drops the connection before the folder, and the database file in it, is
 * removed. The free functions take any connection and turn its catalogue, rows and generators into
 * text or maps for comparison, rolling back the transaction their own reads open. The CSV writers
 * produce rows of semicolon-separated cells in the conversion's layouts.
 */
#include "apoio/banco_teste.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "db/esquema.h"

namespace conversor::teste {

// Shared by every test of a suite: set in SetUpTestSuite and reset in TearDownTestSuite, so the
// helpers below are usable only in between.
std::unique_ptr<PastaTemporaria> BancoTeste::pasta_;
std::unique_ptr<db::Conexao> BancoTeste::conexao_;

// The folder must exist before ArquivoBanco is called, since it reads pasta_; the file is created
// before the connection is pointed at it and opened.
void BancoTeste::SetUpTestSuite() {
    pasta_ = std::make_unique<PastaTemporaria>();
    db::CriaBancoVantora(ArquivoBanco());
    conexao_ = std::make_unique<db::Conexao>();
    conexao_->DefineNomeBanco(ArquivoBanco());
    conexao_->Conecta();
}

// The connection is released first, so the database file is no longer held open when remove_all
// takes the folder and everything in it.
void BancoTeste::TearDownTestSuite() {
    conexao_.reset();
    pasta_.reset();
}

// Conectado is checked first because a suite may leave the shared connection closed; only an
// active transaction is rolled back, so work committed by Executa stays for later tests.
void BancoTeste::TearDown() {
    if (conexao_->Conectado() && conexao_->DBTransaction().Ativa())
        conexao_->DBTransaction().Desfaz();
}

// Every call gives the same path, since it only joins the fixed file name to the suite's folder.
std::string BancoTeste::ArquivoBanco() { return pasta_->Arquivo("vantora.fdb"); }

// Committing makes the statement's effect visible to other connections, such as a child process,
// and keeps it out of TearDown's rollback; anything else pending in the transaction is committed
// with it.
void BancoTeste::Executa(const std::string& sql) {
    db::Consulta q(*conexao_);
    q.DefineSql(sql);
    q.Executa();
    conexao_->DBTransaction().Confirma();
}

// Reads in the shared connection's current transaction, so a test's uncommitted changes are
// counted; the table name is pasted into the SQL as given.
long long BancoTeste::ContaLinhas(const std::string& tabela) {
    db::Consulta q(*conexao_);
    q.DefineSql("select count(*) as N from " + tabela);
    q.Abre();
    return q.CampoInteiro("N");
}

// An empty result gives "", which cannot be told apart from a first value that is itself an empty
// text.
std::string BancoTeste::Valor(const std::string& sql) {
    db::Consulta q(*conexao_);
    q.DefineSql(sql);
    q.Abre();
    return q.Eof() ? "" : q.CampoTexto(q.NomeCampo(0));
}

// A system flag of 0, null counted as 0, excludes the engine's own relations, and a null view BLR
// excludes views; names are trimmed and sorted by the query.
std::vector<std::string> TabelasDoBanco(db::Conexao& conexao) {
    std::vector<std::string> tabelas;
    db::Consulta q(conexao);
    q.DefineSql(
        "select trim(RDB$RELATION_NAME) as N from RDB$RELATIONS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null order by 1");
    for (q.Abre(); !q.Eof(); q.Proximo()) tabelas.push_back(q.CampoTexto("N"));
    return tabelas;
}

// Remembers whether a transaction was already active, so the one these catalogue reads open is
// rolled back and the connection is left as it was.
std::map<std::string, long long> ValoresDosGeradores(db::Conexao& conexao) {
    const bool transacaoAntes = conexao.DBTransaction().Ativa();
    std::map<std::string, long long> valores;
    db::Consulta q(conexao);
    q.DefineSql(
        "select trim(RDB$GENERATOR_NAME) as N from RDB$GENERATORS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) <> 1");
    // Names are all collected before any value is read, because the same query object is then
    // reused for each gen_id; generators whose system flag, null counted as 0, is 1 are skipped.
    for (q.Abre(); !q.Eof(); q.Proximo()) valores[q.CampoTexto("N")] = 0;
    for (auto& [gerador, valor] : valores) {
        // An increment of 0 makes gen_id return the current value without advancing it.
        q.DefineSql("select gen_id(" + gerador + ", 0) as V from RDB$DATABASE");
        q.Abre();
        valor = q.CampoInteiro("V");
    }
    // The cursor is closed before the rollback, so no open result is left on the transaction.
    q.Fecha();
    if (!transacaoAntes) conexao.DBTransaction().Desfaz();
    return valores;
}

// For each table, builds a column list from the catalogue and then dumps the rows, sorted by the
// first column, as '|'-separated lines under a "== TABLE" heading.
std::string RetratoDoBanco(db::Conexao& conexao, bool geradores) {
    const bool transacaoAntes = conexao.DBTransaction().Ativa();
    std::string retrato;
    const std::vector<std::string> tabelas = TabelasDoBanco(conexao);
    db::Consulta q(conexao);
    for (const std::string& tabela : tabelas) {
        // Text blobs are read as long texts.
        std::string colunas;
        q.DefineSql(
            "select trim(rf.RDB$FIELD_NAME) as N, f.RDB$FIELD_TYPE as T, "
            "rf.RDB$IDENTITY_TYPE as I from RDB$RELATION_FIELDS "
            "rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where "
            "rf.RDB$RELATION_NAME = '" +
            tabela + "' order by rf.RDB$FIELD_POSITION");
        // The first column by position is kept even when it is skipped as an identity column, so
        // the row order is the same with and without generators.
        std::string primeira;
        for (q.Abre(); !q.Eof(); q.Proximo()) {
            if (primeira.empty()) primeira = q.CampoTexto("N");
            // Without geradores, columns whose identity type is not null are left out, along with
            // the generator values added below.
            if (!geradores && !q.CampoNulo("I")) continue;
            if (!colunas.empty()) colunas += ", ";
            // Field type 261 is selected as cast(X as varchar(8000)) as X, so CampoTexto can read
            // it and NomeCampo still reports X.
            colunas += q.CampoInteiro("T") == 261 ? "cast(" + q.CampoTexto("N") +
                                                        " as varchar(8000)) as " + q.CampoTexto("N")
                                                  : q.CampoTexto("N");
        }
        retrato += "== " + tabela + "\n";
        q.DefineSql("select " + colunas + " from " + tabela + " order by " + primeira);
        for (q.Abre(); !q.Eof(); q.Proximo()) {
            for (int i = 0; i < q.NumeroCampos(); ++i) {
                const std::string& campo = q.NomeCampo(i);
                // A null becomes <nulo>, so it differs from an empty text: a row (1, null, 'x')
                // becomes "1|<nulo>|x".
                retrato += (i ? "|" : "") + (q.CampoNulo(campo) ? "<nulo>" : q.CampoTexto(campo));
            }
            retrato += "\n";
        }
    }
    q.Fecha();
    // The generators are read after this rollback; ValoresDosGeradores handles its own transaction
    // the same way.
    if (!transacaoAntes) conexao.DBTransaction().Desfaz();
    if (geradores)
        for (const auto& [gerador, valor] : ValoresDosGeradores(conexao))
            retrato += "gerador " + gerador + " = " + std::to_string(valor) + "\n";
    return retrato;
}

// Each row has 27 cells and 26 semicolons; codigo is incremented before it is written, so the rows
// get codes 1, 2 and 3.
void EscreveTresTransportadoras(const std::string& arquivo) {
    std::ofstream saida(arquivo);
    int codigo = 0;
    for (const char* nome : {"Rapido Mineiro", "Expresso Paulista", "Trans Cerrado"}) {
        for (int coluna = 1; coluna <= 27; ++coluna) {
            if (coluna > 1) saida << ';';
            if (coluna == 14) saida << "MG";
            if (coluna == 20) saida << nome;
            if (coluna == 27) saida << ++codigo;
        }
        saida << '\n';
    }
}

// Each row has 132 cells, and columns missing from celulas stay empty. Values cycle with i: for i
// = 4, column 15 is 84713010 + 4 % 5 = 84713014, and columns 55 and 130 take index 4 % 3 = 1 of
// their arrays.
void EscreveProdutos(const std::string& arquivo, int linhas) {
    std::ofstream saida(arquivo);
    const char* const unidades[] = {"cx", "pc", "un"};
    const char* const fabricantes[] = {"TRAMONTINA", "TIGRE", "VONDER"};
    for (int i = 1; i <= linhas; ++i) {
        // Rebuilt for every row because several cells depend on i.
        const std::map<int, std::string> celulas = {{3, "Setor A"},
                                                    {5, "True"},
                                                    {15, std::to_string(84713010 + i % 5)},
                                                    {55, fabricantes[i % 3]},
                                                    {64, "12,5"},
                                                    {66, "Produto " + std::to_string(i)},
                                                    {96, "2,5"},
                                                    {102, "39,9"},
                                                    {111, "10"},
                                                    {129, "60"},
                                                    {130, unidades[i % 3]},
                                                    {132, "x"}};
        for (int coluna = 1; coluna <= 132; ++coluna) {
            if (coluna > 1) saida << ';';
            if (const auto c = celulas.find(coluna); c != celulas.end()) saida << c->second;
        }
        saida << '\n';
    }
}

}  // namespace conversor::teste
