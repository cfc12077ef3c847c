#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: does nothing when all of them are already installed.
set -euo pipefail

PACOTES=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-liberation
  libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev
  libzip-dev libexpat1-dev libzstd-dev
  libshp-dev  # tests only: writes their city tables, and our dBASE reader is held to it
  libgsf-1-dev  # tests only: writes their OLE2 files, and the OLE2 reader is held to it
  libgtest-dev libgmock-dev libxlsxwriter-dev nlohmann-json3-dev
  clang libclang-rt-14-dev llvm
  lintian desktop-file-utils clang-format locales
)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# The users run pt_BR: the tests write workbooks under that locale, whose decimal comma
# must not reach the files. Generated once from the locales package's sources.
gera_locale_pt_br() {
  locale -a 2>/dev/null | grep -qix 'pt_BR.utf8' && return 0
  command -v localedef > /dev/null && [ -d /usr/share/i18n/locales ] || return 0
  $SUDO localedef -i pt_BR -f UTF-8 pt_BR.UTF-8 || echo "aviso: pt_BR.UTF-8 não gerado" >&2
}

faltam=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done
if [ ${#faltam[@]} -eq 0 ]; then
  gera_locale_pt_br
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${faltam[@]}"
gera_locale_pt_br
