#!/usr/bin/env bash
# What the Windows build needs, on Debian: the mingw-w64 cross compiler, wine to run the
# tests, zlib for mingw, and zstd, libzip, expat and libxlsxwriter cross-built static from
# Debian's own source packages into a prefix. GoogleTest comes from /usr/src/googletest
# (the tests' build takes it in), the Firebird headers from firebird-dev.
#
# Usage: scripts/windows_dependencias.sh [PREFIXO]   (default: build-win/prefix)
# A library already built into the prefix is not built again: a second run takes seconds.
set -euo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PREFIXO="${1:-$RAIZ/build-win/prefix}"
mkdir -p "$PREFIXO"
PREFIXO="$(cd "$PREFIXO" && pwd)"
FONTES="$(dirname "$PREFIXO")/fontes"
TOOLCHAIN="$RAIZ/cmake/mingw-w64-x86_64.cmake"
ALVO=x86_64-w64-mingw32

falha() {
  echo "windows_dependencias: $*" >&2
  exit 1
}

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# --- Debian packages --------------------------------------------------------------------
PACOTES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev wine wine64 dpkg-dev cmake make pkg-config firebird-dev googletest
  nlohmann-json3-dev zip unzip
)
faltam=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done
if [ ${#faltam[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=900 "${faltam[@]}" ||
    falha "não foi possível instalar: ${faltam[*]}"
fi
command -v $ALVO-g++-posix > /dev/null || falha "$ALVO-g++-posix não está instalado"

# --- Debian source packages -------------------------------------------------------------
# Source packages come from the same mirror and suites as the binary ones: where no
# deb-src entry exists, one is added beside the system's, for the same mirror.
LISTA_FONTES=/etc/apt/sources.list.d/conversor-fontes.sources
fontes_acessiveis() { apt-get source --print-uris -q zstd 2> /dev/null | grep -q "\.dsc"; }
if ! fontes_acessiveis; then
  if [ ! -f "$LISTA_FONTES" ]; then
    ORIGEM=""
    for f in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
      [ -f "$f" ] || continue
      ORIGEM=$(grep -Eo 'https?://[^ ]*/debian/?( |$)' "$f" | head -n1 | tr -d ' ' || true)
      [ -n "$ORIGEM" ] && break
    done
    [ -n "$ORIGEM" ] || ORIGEM=http://deb.debian.org/debian
    SUITE=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: %s\n' \
      "$ORIGEM" "$SUITE" "$SUITE" /usr/share/keyrings/debian-archive-keyring.gpg |
      $SUDO tee "$LISTA_FONTES" > /dev/null
  fi
  $SUDO apt-get update -q || true
  fontes_acessiveis ||
    falha "os pacotes-fonte do Debian não estão acessíveis (apt-get source zstd falhou); confira $LISTA_FONTES"
fi

# Unpacks Debian's source of $1 into $FONTES and prints its folder.
fonte() {
  local pacote="$1" pasta
  mkdir -p "$FONTES"
  pasta=$(find "$FONTES" -mindepth 1 -maxdepth 1 -type d -name "$pacote-[0-9]*" | head -n1)
  if [ -z "$pasta" ]; then
    (cd "$FONTES" && apt-get source -q "$pacote" > "$FONTES/$pacote.log" 2>&1) ||
      falha "não foi possível obter o pacote-fonte '$pacote' (veja $FONTES/$pacote.log)"
    pasta=$(find "$FONTES" -mindepth 1 -maxdepth 1 -type d -name "$pacote-[0-9]*" | head -n1)
    [ -n "$pasta" ] || falha "o pacote-fonte '$pacote' não foi desempacotado em $FONTES"
  fi
  echo "$pasta"
}

# Builds the CMake project $2 (source of package $1) static into the prefix, once.
constroi_cmake() {
  local pacote="$1" origem="$2"
  shift 2
  local versao="${origem#"$FONTES"/}"
  local marca="$PREFIXO/.feito-${versao%%/*}"
  [ -f "$marca" ] && return 0
  echo "windows_dependencias: construindo $pacote" >&2
  local obra="$FONTES/obra-$pacote"
  rm -rf "$obra"
  cmake -S "$origem" -B "$obra" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIXO" \
    -DCMAKE_PREFIX_PATH="$PREFIXO" -DBUILD_SHARED_LIBS=OFF "$@" > "$obra.log" 2>&1 ||
    falha "configuração de $pacote falhou (veja $obra.log)"
  nice -n 19 cmake --build "$obra" -j2 >> "$obra.log" 2>&1 ||
    falha "compilação de $pacote falhou (veja $obra.log)"
  cmake --install "$obra" >> "$obra.log" 2>&1 || falha "instalação de $pacote falhou (veja $obra.log)"
  touch "$marca"
}

# zlib for mingw is Debian's own (libz-mingw-w64-dev): a pkg-config file for it in the
# prefix, static.
mkdir -p "$PREFIXO/lib/pkgconfig" "$PREFIXO/include"
cat > "$PREFIXO/lib/pkgconfig/zlib.pc" << EOF
prefix=/usr/$ALVO
Name: zlib
Description: zlib (libz-mingw-w64-dev)
Version: 1.2
Libs: /usr/$ALVO/lib/libz.a
Cflags: -I/usr/$ALVO/include
EOF

ZSTD=$(fonte libzstd)
constroi_cmake zstd "$ZSTD/build/cmake" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF \
  -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF

EXPAT=$(fonte expat)
# Debian's security fixes test "XML_DTD == 1", as its autotools build defines it; the
# CMake build defines it empty: given the same value here.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$EXPAT/expat/expat_config.h.cmake"
constroi_cmake expat "$EXPAT/expat" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF \
  -DEXPAT_BUILD_FUZZERS=OFF

LIBZIP=$(fonte libzip)
constroi_cmake libzip "$LIBZIP" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_DOC=OFF -DZLIB_LIBRARY=/usr/$ALVO/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$ALVO/include

# A static libzip is declared so to its users, or zip.h asks for the DLL's symbols, and
# brings the libraries it calls into every link.
grep -q ZIP_STATIC "$PREFIXO/lib/pkgconfig/libzip.pc" ||
  sed -i -e 's/^Cflags: \(.*\)$/Cflags: \1 -DZIP_STATIC/' \
    -e 's/^Libs: \(.*\)$/Libs: \1 -lz -ladvapi32/' "$PREFIXO/lib/pkgconfig/libzip.pc"

XLSXWRITER=$(fonte libxlsxwriter)
constroi_cmake libxlsxwriter "$XLSXWRITER" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DUSE_STANDARD_TMPFILE=OFF -DZLIB_LIBRARY=/usr/$ALVO/lib/libz.a \
  -DZLIB_INCLUDE_DIR=/usr/$ALVO/include

# Firebird's public headers (firebird-dev) are the same on every system: the program is
# compiled against them and finds fbclient.dll when it runs.
mkdir -p "$PREFIXO/include/firebird-api"
cp -u /usr/include/ibase.h /usr/include/iberror.h "$PREFIXO/include/firebird-api/" 2> /dev/null ||
  cp -u /usr/include/ibase.h "$PREFIXO/include/firebird-api/"
cp -ru /usr/include/firebird "$PREFIXO/include/firebird-api/"
# The JSON library of the tests is headers only (nlohmann-json3-dev).
cp -ru /usr/include/nlohmann "$PREFIXO/include/"

echo "windows_dependencias: prefixo pronto em $PREFIXO" >&2
