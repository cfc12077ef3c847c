/*
 * Runs the Vantora schema script to create a database, and compares a connected database with the
 * tables that script creates. The table names are read from the script's "create table" statements
 * once, then checked against the database's system table RDB$RELATIONS.
 */
#include "db/esquema.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "db/conexao.h"
#include "db/consulta.h"

namespace conversor::db {

extern const char* const kEsquemaVantora;  // generated from schema/vantora.sql

const std::string& EsquemaVantora() {
    static const std::string esquema = kEsquemaVantora;
    return esquema;
}

void CriaBancoVantora(const std::string& nome) { Conexao::CriaBanco(nome, EsquemaVantora()); }

const std::vector<std::string>& TabelasVantora() {
    // Built on the first call only; later calls return the same list.
    static const std::vector<std::string> tabelas = [] {
        std::vector<std::string> nomes;
        const std::regex criacao(R"(create\s+table\s+(\w+))", std::regex::icase);
        const std::string& esquema = EsquemaVantora();
        for (auto i = std::sregex_iterator(esquema.begin(), esquema.end(), criacao);
             i != std::sregex_iterator(); ++i) {
            std::string nome = (*i)[1].str();
            // Upper-cased because Firebird stores unquoted identifiers in upper case, which is how
            // RDB$RELATIONS returns them.
            for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            nomes.push_back(std::move(nome));
        }
        return nomes;
    }();
    return tabelas;
}

std::vector<std::string> TabelasVantoraAusentes(Conexao& conexao) {
    std::vector<std::string> existentes;
    {
        // The guard ends with the block; this is a read-only query, so its destructor rolling the
        // transaction back loses nothing.
        GuardaTransacao transacao(conexao);
        Consulta q(conexao);
        q.DefineSql("select RDB$RELATION_NAME as NOME from RDB$RELATIONS");
        for (q.Abre(); !q.Eof(); q.Proximo()) {
            std::string nome = q.CampoTexto("NOME");
            // The names come blank-padded to the column's width, so the trailing blanks must go
            // before comparing.
            nome.erase(nome.find_last_not_of(' ') + 1);
            existentes.push_back(std::move(nome));
        }
    }
    std::vector<std::string> ausentes;
    for (const std::string& t : TabelasVantora())
        if (std::find(existentes.begin(), existentes.end(), t) == existentes.end())
            ausentes.push_back(t);
    return ausentes;
}

}  // namespace conversor::db
