// A locale of the calling thread alone, for the life of the object: the libraries that
// read the locale (the database engine naming files, the workbook writer printing
// numbers) get the one they need without changing the program's.
#pragma once

#include <locale.h>

namespace conversor {

class LocaleNaThread {
public:
    // `categorias`: LC_*_MASK; `nome`: the locale ("C", "C.UTF-8"). Where it does not
    // exist, the thread keeps the one it had.
    LocaleNaThread(int categorias, const char* nome)
        : locale_(newlocale(categorias, nome, static_cast<locale_t>(0))) {
        if (locale_) anterior_ = uselocale(locale_);
    }
    ~LocaleNaThread() {
        if (!locale_) return;
        uselocale(anterior_);
        freelocale(locale_);
    }
    LocaleNaThread(const LocaleNaThread&) = delete;
    LocaleNaThread& operator=(const LocaleNaThread&) = delete;

private:
    locale_t locale_;
    locale_t anterior_ = static_cast<locale_t>(0);
};

}  // namespace conversor
