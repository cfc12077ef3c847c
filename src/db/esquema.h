// The Vantora tables this program writes, for a database to try and test it on.
#pragma once

#include <string>
#include <vector>

namespace conversor::db {

// The script that creates the thirteen tables (SQL dialect 1), built into the program.
const std::string& EsquemaVantora();

// Creates an empty Vantora database file with those tables; refuses an existing file.
void CriaBancoVantora(const std::string& nome);

class Conexao;

// The tables that script creates, in its order.
const std::vector<std::string>& TabelasVantora();

// The tables of that script the connected database lacks, in the script's order: all
// of them for a Firebird database that is not the Vantora's, none for the Vantora's.
// For a connection with no transaction active: reads in one that it rolls back.
std::vector<std::string> TabelasVantoraAusentes(Conexao& conexao);

}  // namespace conversor::db
