#!/usr/bin/env bash
# Starts the built program without a screen: once with no INI (it must say so and end), once on a
# fresh SQLite database (first use answered on standard input), and once more on that database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/app/contabil" "$work/contabil"
export QT_QPA_PLATFORM=offscreen CONTABIL_DIALOGS=stderr CONTABIL_EXIT_AFTER_START=1

# No INI: the message, and the program ends with a failure status.
if "$work/contabil" 2>"$work/noini.err" </dev/null; then
    echo "smoke: the program ran without its INI file" >&2
    exit 1
fi
grep -q "Parâmetros de Configuração não encontrado." "$work/noini.err" || {
    echo "smoke: missing INI message not shown" >&2
    cat "$work/noini.err" >&2
    exit 1
}

cat > "$work/contabil.INI" <<INI
[DataBase]
Protocolo=sqlite
Banco_de_Dados=$work/contabil.db
INI
printf '001\nEMPRESA DE TESTE LTDA\nSMOKE\nTeste\nsenha1\nsenha1\n' | "$work/contabil" 2>"$work/first.err" || {
    echo "smoke: first start failed" >&2
    cat "$work/first.err" >&2
    exit 1
}
[ -f "$work/contabil.db" ] || { echo "smoke: the database was not created" >&2; exit 1; }
"$work/contabil" 2>"$work/second.err" </dev/null || {
    echo "smoke: second start failed" >&2
    cat "$work/second.err" >&2
    exit 1
}
if grep -q "Nova base de dados" "$work/second.err"; then
    echo "smoke: the second start asked for a new database again" >&2
    exit 1
fi
echo "smoke: the program starts, creates its database and starts again on it"
