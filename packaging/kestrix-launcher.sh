#!/bin/sh
# Starts the window program Kestrix from the desktop. Kestrix keeps its course
# data in its working directory, so this changes into the user's data
# directory first ($XDG_DATA_HOME/kestrix, else ~/.local/share/kestrix),
# filling it from the installed sample data on the first start. A course load
# file given as argument is passed on with its full path.
set -eu

case "${XDG_DATA_HOME:-}" in
  /*) data_home=$XDG_DATA_HOME ;;
  *) data_home=$HOME/.local/share ;;   # unset, empty or relative: the default
esac
data=$data_home/kestrix
bin=$(dirname "$(readlink -f "$0")")
sample=$bin/../share/kestrix/data

if [ ! -e "$data/sessions.txt" ]; then
  mkdir -p "$data"
  cp -R "$sample/." "$data/"
  chmod -R u+w "$data"
fi

if [ $# -ge 1 ]; then
  file=$1
  shift
  case "$file" in
    /*) ;;
    *) file=$PWD/$file ;;
  esac
  set -- "$file" "$@"
fi
cd "$data"
exec "$bin/kestrix" "$@"
