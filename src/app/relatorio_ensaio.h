// The rehearsal's findings as a workbook, to filter in a spreadsheet: one sheet of
// failures ("Falhas"), one of warnings ("Avisos"), one row per problem.
#pragma once

#include <string>
#include <vector>

#include "app/execucao.h"
#include "app/gravacao.h"

namespace conversor::app {

// Makes sure the report can be written to `arquivo` before any work, so a run is not
// spent for a report that cannot be saved: the folder must exist and take the file,
// and the file must not be one the run reads (`lidos`: the database, the workbook, the
// city table, the map). Raises ErroGravacao; leaves no file behind.
void ConfereDestinoDoRelatorio(const std::string& arquivo, const std::vector<ArquivoLido>& lidos);

// Writes `arquivo` (replacing a file of that name). Raises ErroGravacao when it
// cannot be written.
void GravaRelatorioEnsaio(const std::string& arquivo, const ResultadoEnsaio& ensaio);

// What the rehearsal of a run would make of the database, one line each
// (Windows-1252): per table of the kind the rows it holds now and would hold after,
// the reference rows to be created, the blank rows left out, the failures, and the
// warnings by kind (indented).
std::vector<std::string> ResumoDoEnsaio(const ResultadoConversao& resultado);

// "Linhas em branco, não gravadas: 5 (20 a 24)"; empty when there are none.
std::string DescreveLinhasEmBranco(const std::vector<convert::FaixaLinhas>& faixas);

// One problem on one line, as the terminal and the message box show it:
// "linha 15, coluna BL (64), '12abc': motivo". Windows-1252.
std::string DescreveProblema(const convert::Problema& problema);

// Problems of one column and one cause (the same column, text and reason) in a list:
// the terminal and the message box show each group on one line, however many rows it
// covers, while the report keeps a row per problem. A problem of the sheet as a whole
// is a group of its own.
struct GrupoDeProblemas {
    const convert::Problema* primeiro;
    std::vector<long long> linhas;  // the sheet rows, in the list's order
};

// The groups in the order their first problems come.
std::vector<GrupoDeProblemas> AgrupaProblemas(const std::vector<convert::Problema>& problemas);

// The rows of a group as a person reads them: "3", "3, 4 e 5", "3, 4, 5 e mais 612".
std::string DescreveLinhas(const GrupoDeProblemas& grupo);

// A group on one line: for one problem, DescreveProblema; for more, "linhas 3, 4, 5 e
// mais 612, coluna BL (64): motivo (615 linhas)". Windows-1252.
std::string DescreveGrupo(const GrupoDeProblemas& grupo);

}  // namespace conversor::app
