// A locale of the calling thread alone, for the life of the object: the libraries that
// read the locale (the database engine naming files, the workbook writer printing
// numbers) get the one they need without changing the program's.
#pragma once

#include <locale.h>

#ifdef _WIN32
#include <string>
#endif

namespace conversor {

class LocaleNaThread {
public:
#ifdef _WIN32
    // The C library of Windows changes one thread's locale once the thread is put on a
    // locale of its own.
    static constexpr int kTudo = LC_ALL;
    static constexpr int kCaracteres = LC_CTYPE;
#else
    static constexpr int kTudo = LC_ALL_MASK;
    static constexpr int kCaracteres = LC_CTYPE_MASK;
#endif

    // `categorias`: kTudo or kCaracteres; `nome`: the locale ("C", "C.UTF-8"). Where it
    // does not exist, the thread keeps the one it had.
    LocaleNaThread(int categorias, const char* nome)
#ifdef _WIN32
        : categoria_(categorias), modoAnterior_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
        if (const char* atual = setlocale(categoria_, nullptr)) anterior_ = atual;
        trocado_ = !anterior_.empty() && setlocale(categoria_, nome) != nullptr;
    }
#else
        : locale_(newlocale(categorias, nome, static_cast<locale_t>(0))) {
        if (locale_) anterior_ = uselocale(locale_);
    }
#endif
    ~LocaleNaThread() {
#ifdef _WIN32
        if (trocado_) setlocale(categoria_, anterior_.c_str());
        if (modoAnterior_ > 0) _configthreadlocale(modoAnterior_);
#else
        if (!locale_) return;
        uselocale(anterior_);
        freelocale(locale_);
#endif
    }
    LocaleNaThread(const LocaleNaThread&) = delete;
    LocaleNaThread& operator=(const LocaleNaThread&) = delete;

private:
#ifdef _WIN32
    int categoria_;
    int modoAnterior_;
    std::string anterior_;
    bool trocado_ = false;
#else
    locale_t locale_;
    locale_t anterior_ = static_cast<locale_t>(0);
#endif
};

}  // namespace conversor
