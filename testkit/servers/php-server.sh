#!/usr/bin/env bash
# Starts and stops nginx + php-fpm serving a published folder with server/download.php, for tests
# and benchmarks. Everything (configs, sockets, logs, pid files) lives in a state folder that the
# caller names; the machine's own nginx and php-fpm set-up is never touched.
#
#   php-server.sh start [--script PHP_FILE] [--site-limits] CONTENT_DIR STATE_DIR [OWNER_PID]
#       Prints the base address ("http://127.0.0.1:PORT/") as its only line of output. Listens on
#       127.0.0.1 only, on a free port. The servers stop by themselves when OWNER_PID (default: the
#       caller's process) has gone, or after LAUNCHER_SERVER_LIFETIME seconds (default 3600).
#       --script serves another batch script in place of server/download.php (a benchmark's
#       reference); --site-limits keeps the example's batch rate per address, which is otherwise
#       opened up for measurements.
#   php-server.sh proxy UPSTREAM STATE_DIR [OWNER_PID]
#       nginx alone as the TLS proxy of server/patch-server-tls.conf.example in front of UPSTREAM
#       ("http://127.0.0.1:PORT", a patch-server), with a self-signed certificate for 127.0.0.1
#       (STATE_DIR/tls.pem). Prints "https://127.0.0.1:PORT/"; stops as `start` does.
#   php-server.sh stop STATE_DIR
#       Stops what `start` or `proxy` started there; safe to call twice.
#
# STATE_DIR/access.log lists the requests (method, path, status, bytes) in order.
# Needs nginx, php8.2-fpm and php8.2-bz2 (scripts/install-deps.sh). As root the workers run as
# www-data, so CONTENT_DIR and its parents must be readable by everyone.
set -euo pipefail

readonly SCRIPT=$(readlink -f "${BASH_SOURCE[0]}")
readonly SCRIPT_DIR=$(dirname "$SCRIPT")
download_php=$SCRIPT_DIR/../../server/download.php
site_limits=no
readonly SITE_EXAMPLE=$SCRIPT_DIR/../../server/nginx.conf.example
readonly PROXY_EXAMPLE=$SCRIPT_DIR/../../server/patch-server-tls.conf.example
# What serves the site: the PHP site example, or the TLS proxy example (`proxy`).
site_writer=write_site_config

die() {
  echo "php-server.sh: $*" >&2
  exit 1
}

php_fpm_binary() {
  local candidate
  for candidate in php-fpm8.2 php-fpm; do
    if command -v "$candidate" >/dev/null; then
      command -v "$candidate"
      return
    fi
  done
  [[ -x /usr/sbin/php-fpm8.2 ]] && { echo /usr/sbin/php-fpm8.2; return; }
  die "php-fpm is not installed (run scripts/install-deps.sh)"
}

nginx_binary() {
  command -v nginx 2>/dev/null || { [[ -x /usr/sbin/nginx ]] && echo /usr/sbin/nginx; } ||
    die "nginx is not installed (run scripts/install-deps.sh)"
}

# As root the workers drop to www-data; as anyone else they run as that user.
worker_user() {
  if ((EUID == 0)); then echo www-data; fi
}

check_readable() {
  local content=$1 user=$2
  [[ -d $content ]] || die "$content is not a folder"
  if [[ -n $user ]] && ! runuser -u "$user" -- test -r "$content" -a -x "$content"; then
    die "$content is not readable by $user: make it and its parents readable by everyone"
  fi
}

write_fpm_config() {
  local state=$1 user=$2
  {
    echo "[global]"
    echo "pid = $state/php-fpm.pid"
    echo "error_log = $state/php-fpm.log"
    echo "daemonize = yes"
    echo "[download]"
    if [[ -n $user ]]; then
      echo "user = $user"
      echo "group = $user"
      echo "listen.owner = $user"
      echo "listen.group = $user"
    fi
    echo "listen = $state/php-fpm.sock"
    echo "listen.mode = 0660"
    echo "pm = static"
    echo "pm.max_children = 4"
    echo "catch_workers_output = yes"
    # download.php answers bodies over 16 MiB itself, from their length alone.
    echo "php_admin_value[post_max_size] = 16M"
    echo "php_admin_value[memory_limit] = 256M"
    echo "request_terminate_timeout = 120s"
    echo "php_admin_flag[display_errors] = off"
    echo "php_admin_flag[log_errors] = on"
  } >"$state/php-fpm.conf"
}

# The shipped site example, served from CONTENT_DIR at the address's root on 127.0.0.1:PORT with
# this state folder's php-fpm: its paths, port and host name replaced, the batch rate opened up
# for measurements (unless --site-limits), and its catch-all location dropped (the content location
# is "/" here).
write_site_config() {
  local state=$1 content=$2 port=$3 rate=rate=100000r/s
  if [[ $site_limits == yes ]]; then rate='&'; fi
  sed -e "s|listen 80|listen 127.0.0.1:$port|" \
    -e "s|server_name patch.example.com;|server_name 127.0.0.1 localhost;|" \
    -e "s|root /srv/patch;|root $content;|" \
    -e "s|/srv/download.php|$state/download.php|" \
    -e "s|unix:/run/php/php8.2-fpm.sock|unix:$state/php-fpm.sock|" \
    -e "s|rate=20r/s|$rate|" \
    -e 's|\$document_root/zentora|$document_root|' \
    -e '/# everything else$/d' \
    -e 's|/zentora/|/|g' \
    "$SITE_EXAMPLE" >"$state/site.conf"
}

# The shipped TLS proxy example on 127.0.0.1:PORT in front of UPSTREAM, with the state folder's
# self-signed certificate.
write_proxy_config() {
  local state=$1 upstream=$2 port=$3
  sed -e "s|listen 443 ssl|listen 127.0.0.1:$port ssl|" \
    -e "s|server_name patch.example.com;|server_name 127.0.0.1 localhost;|" \
    -e "s|/etc/letsencrypt/live/patch.example.com/fullchain.pem|$state/tls.pem|" \
    -e "s|/etc/letsencrypt/live/patch.example.com/privkey.pem|$state/tls.key|" \
    -e "s|proxy_pass http://127.0.0.1:8642;|proxy_pass $upstream;|" \
    "$PROXY_EXAMPLE" >"$state/site.conf"
}

write_nginx_config() {
  local state=$1 content=$2 port=$3 user=$4
  "$site_writer" "$state" "$content" "$port"
  {
    [[ -n $user ]] && echo "user $user;"
    cat <<EOF
worker_processes 2;
worker_rlimit_nofile 16384;
daemon on;
pid $state/nginx.pid;
error_log $state/nginx-error.log;
events { worker_connections 4096; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  log_format requests '\$request_method \$uri \$status \$body_bytes_sent';
  access_log $state/access.log requests;
  client_body_temp_path $state/body;
  fastcgi_temp_path $state/fastcgi;
  proxy_temp_path $state/proxy;
  uwsgi_temp_path $state/uwsgi;
  scgi_temp_path $state/scgi;
  include $state/site.conf;
}
EOF
  } >"$state/nginx.conf"
}

# Tries free-looking ports until nginx can bind one (its own bind is the only race-free check).
start_nginx() {
  local state=$1 content=$2 user=$3 nginx port attempt
  nginx=$(nginx_binary)
  for attempt in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    write_nginx_config "$state" "$content" "$port" "$user"
    if "$nginx" -p "$state" -e "$state/nginx-error.log" -c "$state/nginx.conf" 2>>"$state/nginx-start.log"; then
      echo "$port"
      return
    fi
  done
  cat "$state/nginx-start.log" >&2
  die "nginx could not start"
}

# Stops the servers once the owner is gone or the lifetime is over. It runs in a session of its
# own, so that whatever ends the caller's process group does not end the watchdog with it.
watch() {
  local state=$1 owner=$2 lifetime=$3
  trap '' HUP
  local end=$((SECONDS + lifetime))
  while kill -0 "$owner" 2>/dev/null && ((SECONDS < end)); do sleep 1; done
  rm -f "$state/watchdog.pid"
  stop "$state"
}

start_watchdog() {
  local state=$1 owner=$2 lifetime=$3
  setsid "$SCRIPT" watch "$state" "$owner" "$lifetime" </dev/null >/dev/null 2>&1 &
  echo $! >"$state/watchdog.pid"
}

start() {
  local content state owner user port fpm
  while [[ ${1:-} == --* ]]; do
    case $1 in
      --script) [[ -f ${2:-} ]] || die "--script needs a PHP file"; download_php=$(readlink -f "$2"); shift 2 ;;
      --site-limits) site_limits=yes; shift ;;
      *) die "unknown option $1" ;;
    esac
  done
  [[ $# -ge 2 ]] || die "usage: php-server.sh start [--script PHP_FILE] [--site-limits] CONTENT_DIR STATE_DIR [OWNER_PID]"
  content=$(cd "$1" && pwd)
  state=$2
  owner=${3:-$PPID}
  user=$(worker_user)
  check_readable "$content" "$user"
  mkdir -p "$state"
  state=$(cd "$state" && pwd)
  chmod 755 "$state"
  cp "$download_php" "$state/download.php"
  chmod 644 "$state/download.php"
  write_fpm_config "$state" "$user"
  fpm=$(php_fpm_binary)
  # Whatever started is stopped again when a later step fails.
  trap 'stop "$state"' EXIT
  "$fpm" --fpm-config "$state/php-fpm.conf" || die "php-fpm could not start"
  port=$(start_nginx "$state" "$content" "$user")
  start_watchdog "$state" "$owner" "${LAUNCHER_SERVER_LIFETIME:-3600}"
  trap - EXIT
  echo "http://127.0.0.1:$port/"
}

proxy() {
  [[ $# -ge 2 ]] || die "usage: php-server.sh proxy UPSTREAM STATE_DIR [OWNER_PID]"
  local upstream=$1 state=$2 owner=${3:-$PPID} port
  site_writer=write_proxy_config
  mkdir -p "$state"
  state=$(cd "$state" && pwd)
  chmod 755 "$state"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$state/tls.key" -out "$state/tls.pem" 2>/dev/null ||
    die "openssl could not make a certificate"
  trap 'stop "$state"' EXIT
  port=$(start_nginx "$state" "$upstream" "$(worker_user)")
  start_watchdog "$state" "$owner" "${LAUNCHER_SERVER_LIFETIME:-3600}"
  trap - EXIT
  echo "https://127.0.0.1:$port/"
}

# Ends the process named in a pid file and waits for it.
stop_pid_file() {
  local file=$1 pid
  [[ -f $file ]] || return 0
  pid=$(cat "$file")
  rm -f "$file"
  [[ -n $pid ]] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

stop() {
  local state=$1
  [[ -d $state ]] || return 0
  stop_pid_file "$state/nginx.pid"
  stop_pid_file "$state/php-fpm.pid"
  stop_pid_file "$state/watchdog.pid"
}

case "${1:-}" in
  start) shift; start "$@" ;;
  proxy) shift; proxy "$@" ;;
  stop) [[ $# -eq 2 ]] || die "usage: php-server.sh stop STATE_DIR"; stop "$2" ;;
  watch) watch "$2" "$3" "$4" ;;
  *) die "usage: php-server.sh start [--script PHP_FILE] [--site-limits] CONTENT_DIR STATE_DIR [OWNER_PID] | proxy UPSTREAM STATE_DIR [OWNER_PID] | stop STATE_DIR" ;;
esac
