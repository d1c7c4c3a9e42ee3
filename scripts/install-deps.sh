#!/usr/bin/env bash
# Installs every library the project builds against, from Debian's packages.
# Does nothing when all of them are present already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang clang-format libclang-rt-14-dev
  libluajit2-5.1-dev liblua5.1-0-dev lua-bitop-dev
  lua-lpeg-dev lua-cjson-dev lua-socket-dev
  libprotobuf-dev libprotoc-dev protobuf-compiler
  libboost-dev
  libcurl4-openssl-dev
  libarchive-dev
  libstb-dev
  libqrencode-dev
  libssl-dev
  nlohmann-json3-dev
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
