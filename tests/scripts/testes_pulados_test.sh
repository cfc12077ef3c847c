#!/usr/bin/env bash
# A test of the local Firebird server run where no server can be reached (a network
# namespace of its own, whose loopback is down), as on a computer where port 3050 is
# taken: under CI=true it fails, with the reason; otherwise CTest says "100% tests
# passed" and scripts/testes_pulados.sh names the test skipped and why.
# Usage: testes_pulados_test.sh TESTE_SERVIDOR TESTES_PULADOS_SH
set -euo pipefail
teste=$1
lista=$2
if [ "$(id -u)" -ne 0 ] || ! unshare -n true 2> /dev/null; then
  echo "sem unshare -n (é preciso ser root): não há como tirar o servidor do alcance"
  exit 77
fi
filtro=ServidorLocal.CaminhoDoArquivoConectaPeloServidor
motivo="a porta 3050 de 127.0.0.1 já está em uso por outro programa"
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
cat > "$pasta/sem_servidor.sh" << FIM
exec unshare -n env -u CONVERSOR_SERVIDOR_FIREBIRD QT_QPA_PLATFORM=offscreen \\
  CONVERSOR_SERVIDOR_AUSENTE="$motivo" "\$@" "$teste" --gtest_filter=$filtro
FIM

if bash "$pasta/sem_servidor.sh" env CI=true > "$pasta/ci.txt" 2>&1; then
  cat "$pasta/ci.txt"
  echo "sob CI=true e sem servidor, o teste deveria falhar"
  exit 1
fi
grep -q "CI=true: sem servidor Firebird" "$pasta/ci.txt" && grep -q "$motivo" "$pasta/ci.txt" &&
  grep -q "\[  FAILED  \] $filtro" "$pasta/ci.txt" || { cat "$pasta/ci.txt"; exit 1; }

# The same test through CTest, as gtest_discover_tests declares it.
mkdir "$pasta/projeto"
cat > "$pasta/projeto/CMakeLists.txt" << FIM
cmake_minimum_required(VERSION 3.20)
project(pulados NONE)
enable_testing()
add_test(NAME $filtro COMMAND bash "$pasta/sem_servidor.sh" env -u CI)
set_tests_properties($filtro PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")
FIM
cmake -S "$pasta/projeto" -B "$pasta/build" > /dev/null
(cd "$pasta/build" && ctest --output-junit testes.xml) > "$pasta/ctest.txt" 2>&1 ||
  { cat "$pasta/ctest.txt"; exit 1; }
grep -q "100% tests passed" "$pasta/ctest.txt" || { cat "$pasta/ctest.txt"; exit 1; }
saida=$(bash "$lista" "$pasta/build/testes.xml")
echo "$saida"
grep -q "1 teste(s) PULADO(S)" <<< "$saida"
grep -q "==   $filtro\$" <<< "$saida"
grep -qF "motivo: Nenhum servidor Firebird em localhost aceita SYSDBA ($motivo)" <<< "$saida"
