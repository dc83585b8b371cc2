#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its tests and its benchmarks need. Idempotent.
set -euo pipefail
PKGS=(qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev odbc-postgresql libsqliteodbc tdsodbc
      libsqlite3-dev postgresql postgresql-client xvfb xauth poppler-utils libxlsxwriter-dev cmake g++ make
      pkg-config libgtest-dev fonts-dejavu-core ccache unzip qt6-translations-l10n clang libclang-rt-14-dev
      clang-format)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# The SQL Server driver entry is sometimes not registered by the package.
if ! odbcinst -q -d 2>/dev/null | grep -q '^\[FreeTDS\]' && [ -f /usr/share/tdsodbc/odbcinst.ini ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini >/dev/null || true
fi
