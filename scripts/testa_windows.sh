#!/usr/bin/env bash
# The Windows build from start to end, on Debian: its dependencies (windows_dependencias.sh),
# the program and the tests without a database cross-compiled with mingw-w64, the tests
# run under wine, `conversor mostrar` under wine on the sample workbooks held against the
# Linux program's output, and the package conversor-windows-x64.zip.
#
# Usage: scripts/testa_windows.sh [PASTA_LINUX]
#   PASTA_LINUX: a configured Linux build (default: build), which makes the city table
#   DCETCIDA.DBF for the package and the Linux program the outputs are held against.
# Exits non-zero at the first step that fails.
set -euo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RAIZ"
LINUX="${1:-build}"
OBRA=build-win/obra
PACOTE=build-win/conversor-windows-x64.zip
export WINEDEBUG=-all

passo() { printf '\n== %s\n' "$*"; }

passo "Dependências"
bash scripts/windows_dependencias.sh

passo "Compilação para Windows"
cmake -S . -B "$OBRA" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$OBRA.configuracao.log" 2>&1 ||
  { cat "$OBRA.configuracao.log"; exit 1; }
nice -n 19 cmake --build "$OBRA" -j2

passo "Testes sem banco sob o wine"
# One wine server for the whole script: left to itself it quits a few seconds after its
# last program ends, and a test starting at that moment loses it ("wine client error:0:
# recvmsg: Connection reset by peer").
wineserver --kill 2> /dev/null || true
wineserver --persistent
trap 'wineserver --kill 2> /dev/null || true' EXIT
wineboot --init > /dev/null 2>&1
(cd "$OBRA" && nice -n 19 ctest -j2 --timeout 300 --output-on-failure)

passo "conversor mostrar sob o wine"
[ -d "$LINUX" ] || cmake -S . -B "$LINUX" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
nice -n 19 cmake --build "$LINUX" -j2 --target conversor tabela_cidades > /dev/null
EXE="$RAIZ/$OBRA/src/conversor.exe"
iguais=0
diferentes=0
for arquivo in tests/intake/pastas/*.xlsx tests/intake/pastas/*.xls tests/intake/pastas/*.ods \
  tests/intake/pastas/*.csv; do
  windows=$(wine "$EXE" mostrar "$arquivo" 2>&1 | tr -d '\r') || true
  linux=$("$LINUX/src/conversor" mostrar "$arquivo" 2>&1) || true
  if [ "$windows" = "$linux" ]; then
    iguais=$((iguais + 1))
  else
    diferentes=$((diferentes + 1))
    echo "difere do Linux: $arquivo"
  fi
done
echo "mostrar: $iguais planilhas iguais às do Linux, $diferentes diferentes"
[ "$diferentes" -eq 0 ]

passo "Pacote"
rm -rf build-win/pacote "$PACOTE"
mkdir -p build-win/pacote
x86_64-w64-mingw32-strip -o build-win/pacote/conversor.exe "$OBRA/src/conversor.exe"
cp "$LINUX/src/DCETCIDA.DBF" pacote/windows/LEIAME.txt build-win/pacote/
(cd build-win/pacote && zip -q -9 "$RAIZ/$PACOTE" conversor.exe DCETCIDA.DBF LEIAME.txt)
# Only Windows's own DLLs: everything else is linked in.
x86_64-w64-mingw32-objdump -p build-win/pacote/conversor.exe | sed -n 's/^\s*DLL Name: /DLL: /p'
ls -l "$PACOTE" build-win/pacote/
echo "windows: pacote pronto em $PACOTE"
