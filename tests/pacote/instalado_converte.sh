#!/usr/bin/env bash
# The package as a user gets it: unpacked into an empty root, the program answers
# --help and converts a workbook from there, with the city table found beside it, for
# root and for a user who is not.
# Usage: instalado_converte.sh PACOTE.deb GERA_EXEMPLO
set -euo pipefail
pacote=$1
gera_exemplo=$2
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
dpkg-deb -x "$pacote" "$pasta/raiz"
programa="$pasta/raiz/usr/bin/conversor"
tabela="$pasta/raiz/usr/lib/conversor/DCETCIDA.DBF"
[ -L "$programa" ] || { echo "usr/bin/conversor deveria ser um link para o programa"; exit 1; }
[ -f "$tabela" ] || { echo "falta a tabela de cidades junto do programa"; exit 1; }

# Read whole before matching: grep -q would close the pipe while the help is still being
# written, and the program's broken pipe would fail the script.
ajuda=$("$programa" --help)
grep -q "conversor converter" <<< "$ajuda"

# From a folder of its own, so no city table but the package's can be found.
cd "$pasta"
"$gera_exemplo" exemplo.xlsx
"$programa" criar-banco vantora.fdb
"$programa" converter --banco vantora.fdb --planilha exemplo.xlsx --tipo clientes --aba 2

# Any user of the computer, not only root and the firebird group, whose shared lock
# folder (/tmp/firebird) the engine cannot use: a user with a home of their own, and
# one without (nobody's home does not exist), each making and converting a database.
# Run as root, the test takes the user nobody; run by another user, that user.
usuario=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "setpriv (util-linux) ausente"; exit 1; }
  usuario=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chmod 755 "$pasta"
  chmod -R a+rX "$pasta/raiz"
fi
for casa in "$pasta/casa" /nonexistent; do
  trabalho=$pasta/trabalho-$(basename "$casa")
  mkdir -p "$trabalho"
  cp exemplo.xlsx "$trabalho/"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$trabalho"
    [ "$casa" = /nonexistent ] || install -d -o nobody -g nogroup "$casa"
  fi
  (
    cd "$trabalho"
    "${usuario[@]}" env -i PATH=/usr/bin:/bin HOME="$casa" LANG=C.UTF-8 \
      "$programa" criar-banco vantora.fdb
    "${usuario[@]}" env -i PATH=/usr/bin:/bin HOME="$casa" LANG=C.UTF-8 \
      "$programa" converter --banco vantora.fdb --planilha exemplo.xlsx --tipo clientes --aba 2
  ) > "$trabalho/saida.txt" 2>&1 || {
    echo "falhou para um usuário comum (HOME=$casa):"
    cat "$trabalho/saida.txt"
    exit 1
  }
  grep -q "linhas gravadas" "$trabalho/saida.txt" || { cat "$trabalho/saida.txt"; exit 1; }
done
# A lock folder the user cannot use, named on purpose: the refusal says, in Portuguese,
# what to do.
if ! "${usuario[@]}" test -w /tmp/firebird -a -x /tmp/firebird; then
  if (cd "$pasta/trabalho-casa" && "${usuario[@]}" env -i PATH=/usr/bin:/bin HOME="$pasta/casa" \
      LANG=C.UTF-8 FIREBIRD_LOCK=/tmp/firebird "$programa" criar-banco outro.fdb) \
      > "$pasta/recusa.txt" 2>&1; then
    echo "criar-banco deveria ser recusado com FIREBIRD_LOCK=/tmp/firebird"
    exit 1
  fi
  grep -q "não tem permissão de usar a pasta /tmp/firebird" "$pasta/recusa.txt" &&
    grep -q "adduser SEU_USUÁRIO firebird" "$pasta/recusa.txt" &&
    grep -q "export FIREBIRD_LOCK=" "$pasta/recusa.txt" || { cat "$pasta/recusa.txt"; exit 1; }
fi

# The user without a home kept the locks in a folder of their own under /tmp.
if [ "$(id -u)" -eq 0 ]; then
  travas=/tmp/conversor-firebird-$(id -u nobody)
  [ -d "$travas" ] && [ "$(stat -c %U "$travas")" = nobody ] || {
    echo "faltou a pasta de travas $travas"
    exit 1
  }
  [ -d "$pasta/casa/.cache/conversor/firebird" ] || {
    echo "faltou a pasta de travas em ~/.cache"
    exit 1
  }
fi

# Without the table beside the program the same run is refused: the table it used is
# the package's.
rm "$tabela"
rm vantora.fdb
"$programa" criar-banco vantora.fdb
if "$programa" converter --banco vantora.fdb --planilha exemplo.xlsx --tipo clientes --aba 2 \
    > saida.txt 2>&1; then
  echo "a conversão deveria falhar sem a tabela de cidades"
  exit 1
fi
grep -q "usr/lib/conversor/DCETCIDA.DBF" saida.txt || { cat saida.txt; exit 1; }
