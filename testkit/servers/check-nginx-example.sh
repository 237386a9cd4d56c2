#!/usr/bin/env bash
# Checks that the shipped nginx site example is a valid nginx configuration (nginx -t), wrapped in
# the http block that nginx.conf gives it on Debian.
set -euo pipefail
example=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/nginx.conf" <<CONF
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
  include /etc/nginx/mime.types;
  client_body_temp_path $work/body;
  fastcgi_temp_path $work/fastcgi;
  include $example;
}
CONF
nginx -t -q -p "$work" -e "$work/error.log" -c "$work/nginx.conf"
