// TEMPORARY: the .xls reader where libgsf is not at hand (the Windows build), until the
// OLE2 reader of our own replaces it. A .xls workbook is refused with what to do instead.
#include "base/regional.h"
#include "intake/leitores.h"

namespace conversor::intake {

std::unique_ptr<LeitorPlanilha> AbreXls(const std::string& caminho) {
    throw ErroPlanilha("O arquivo '" + CaminhoParaMensagem(caminho) +
                       "' é uma planilha do Excel 97-2003 (.xls), que esta versão do conversor "
                       "ainda não lê: abra-a no Excel ou no LibreOffice e salve-a como .xlsx.");
}

}  // namespace conversor::intake
