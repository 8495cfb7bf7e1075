#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12, and only what is missing.
# Sourced by run.sh and test.sh.
set -euo pipefail

VZ_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev
  libzip-dev libexpat1-dev libcurl4-openssl-dev libssl-dev libmspack-dev libcpp-httplib-dev
  libsodium-dev
  libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format-14
  fonts-wqy-zenhei xvfb xauth qt6-translations-l10n
  python3 python3-openpyxl python3-xlwt python3-xlrd
  gawk gcab
  dpkg-dev lintian appstream
)

vz_install_deps() {
  local missing=()
  for p in "${VZ_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
