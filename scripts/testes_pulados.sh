#!/usr/bin/env bash
# Says which tests a ctest run skipped, and why (the reason each GoogleTest skip gave),
# grouped by reason, from the JUnit file the run wrote (ctest --output-junit). CTest's
# summary counts a skipped test among those passed ("100% tests passed"), so a whole
# group of tests (those of the local Firebird server, say) could go unseen. Prints
# nothing when none was skipped.
# Usage: testes_pulados.sh ARQUIVO_JUNIT.xml...
set -euo pipefail
for junit in "$@"; do
  [ -f "$junit" ] || continue
  awk '
    function texto(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
      return s
    }
    /<testcase / {
      nome = $0; sub(/.*<testcase name="/, "", nome); sub(/".*/, "", nome)
      pulado = $0 ~ /status="notrun"/; motivo = ""; aviso = ""; depois = 0
      next
    }
    /<skipped message="/ {
      aviso = $0; sub(/.*<skipped message="/, "", aviso); sub(/".*/, "", aviso)
      next
    }
    {
      linha = $0; sub(/^[\t ]*<system-out>/, "", linha)
      if (depois) { motivo = texto(linha); depois = 0 }
      if (linha ~ /: Skipped$/) depois = 1
    }
    /<\/testcase>/ {
      if (pulado) {
        if (motivo == "") motivo = (aviso == "" ? "sem motivo dado" : texto(aviso))
        if (!(motivo in testes)) ordem[++motivos] = motivo
        testes[motivo] = testes[motivo] (testes[motivo] == "" ? "" : ", ") nome
        total++
      }
      pulado = 0
    }
    END {
      if (!total) exit
      printf "== ATENÇÃO: %d teste(s) PULADO(S) em %s, que o CTest conta entre os que passaram:\n", total, FILENAME
      for (i = 1; i <= motivos; i++) printf "==   %s\n==     motivo: %s\n", testes[ordem[i]], ordem[i]
    }
  ' "$junit"
done
