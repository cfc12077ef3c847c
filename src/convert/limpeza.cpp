/*
 * Turns a cell's text into what a field stores, through small string-to-string functions with no
 * shared state. `CodigoFixo` cuts with `Primeiros` and then pads with `CompletaZeros`.
 * `RetiraAspas` and `RetiraPontuacao` both go through `RetiraCaractere`. `TrataInscricao` ends in
 * `SomenteNumeros`. `FormataData` relies on the regional date and number helpers.
 */
#include "convert/limpeza.h"

#include <algorithm>

namespace conversor::convert {

std::string CompletaZeros(std::string_view texto, int largura) {
    std::string r;
    // Computed in long long, so a text longer than `largura`, or a negative `largura`, gives a
    // non-positive count and no padding. For example, ("42", 5) gives 3 zeros and "00042".
    const long long faltam = static_cast<long long>(largura) - static_cast<long long>(texto.size());
    if (faltam > 0) r.assign(static_cast<size_t>(faltam), '0');
    r += texto;
    return r;
}

std::string CodigoFixo(std::string_view texto, int largura) {
    // A negative width is clamped to 0 before the cut. For example, ("12", 4) pads to "0012".
    return CompletaZeros(Primeiros(texto, static_cast<size_t>(std::max(largura, 0))), largura);
}

std::string VazioOuZeros(std::string_view texto, int largura) {
    return texto.empty() ? std::string() : CompletaZeros(texto, largura);
}

std::string RetiraCaractere(std::string texto, char marca) {
    // The search restarts from the start after each removal, because the text is rebuilt and
    // trimmed each time. A text without the mark is returned untrimmed.
    for (size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca))
        texto = Apara(texto.substr(0, p) + texto.substr(p + 1, 100));
    return texto;
}

std::string RetiraAspas(std::string_view texto) { return RetiraCaractere(std::string(texto), '"'); }

std::string RetiraPontuacao(std::string_view texto) {
    std::string r(texto);
    // Each mark is removed in its own pass, and each removal applies the 100-character limit and
    // the trim again.
    for (char marca : {'(', ')', '-', '.', '/', '\''}) r = RetiraCaractere(std::move(r), marca);
    return r;
}

std::string SemApostrofos(std::string_view texto) {
    std::string r(texto);
    std::erase(r, '\'');
    return r;
}

std::string TrataInscricao(std::string_view texto) {
    const std::string t = Maiusculas(texto);
    // "ISENTO" is a valid registration and stays as the sheet wrote it; any other
    // mention of exemption means there is no number to keep.
    if (Apara(t) == "ISENTO") return t;
    // Checked after the exact "ISENTO", which this test would otherwise empty. " isento " is kept
    // as " ISENTO " (blanks included), while "ISENTA" gives an empty text.
    if (t.find("ISEN") != std::string::npos) return {};
    return SomenteNumeros(t);
}

// Only the blanks around the word are trimmed, and only ASCII letters are upper-cased, so "Sim",
// "S" and "1" are all false.
bool Verdadeiro(std::string_view texto) {
    const std::string t = Apara(texto);
    const auto Igual = [&t](std::string_view palavra) {
        if (t.size() != palavra.size()) return false;
        for (size_t i = 0; i < t.size(); ++i)
            if ((t[i] >= 'a' && t[i] <= 'z' ? char(t[i] - 'a' + 'A') : t[i]) != palavra[i])
                return false;
        return true;
    };
    return Igual("TRUE") || Igual("VERDADEIRO");
}

std::string SomenteNumeros(std::string_view texto) {
    std::string r;
    for (char c : texto)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

std::string FormataData(std::string& data) {
    // The branches are exclusive and the first match wins, so a text that already uses dots is
    // returned unchanged.
    if (data.empty() || data == "  -   -") {
        // No date in the sheet (or an empty date mask): the record is dated today.
        data = DataParaTexto(Hoje());
    } else if (data.find('/') != std::string::npos) {
        for (char& c : data)
            if (c == '/') c = '.';
    } else if (data.find('-') != std::string::npos) {
        for (char& c : data)
            if (c == '-') c = '.';
    } else if (data.find('.') == std::string::npos) {
        // A bare number is the spreadsheet's day serial.
        try {
            data = FormataDataHora("dd/mm/yyyy", TextoParaNumero(data));
        } catch (const ErroConversao&) {
            // A text with no separators that is not a number ends empty, not dated today.
            data.clear();
        }
    }
    return data;
}

std::string_view SemBrancosNoFim(std::string_view texto) {
    // Only spaces are stripped; a text of spaces alone gives an empty view.
    const size_t fim = texto.find_last_not_of(' ');
    return texto.substr(0, fim == std::string_view::npos ? 0 : fim + 1);
}

}  // namespace conversor::convert
