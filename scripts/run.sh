#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts the program on the embedded SQLite database under
# data/. The first start creates the database and asks for the first company and user.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exe="$root/build/app/contabil"
ini="$root/build/app/contabil.INI"
mkdir -p "$root/data"
if [ ! -f "$ini" ]; then
    # The INI holds the database password: readable by its owner only.
    (umask 077 && cat > "$ini" <<INI
[Mascaras]
Data_gravacao=dd/mm/yyyy
Data_display=dd/mm/yyyy

[DataBase]
Protocolo=sqlite
Host=
Porta=0
Banco_de_Dados=$root/data/contabil.db
Usuario=
Senha=

[Impressao]
Rota=PRN
Impressora=1
Linhas_por_pagina=56
INI
    )
fi
exec "$exe" "$@"
