#!/usr/bin/env bash
# A second WebDAV server for the cloud-save tests: Debian's Apache with mod_dav, mod_dav_fs, mod_ssl
# and mod_auth_basic on 127.0.0.1, a private instance with its own configuration, pid file and logs
# under DIR. Apache gives weak entity tags in the second after a write, which the client must handle.
#
#   apache_webdav_server.sh start DIR   sets DIR up, starts Apache on a free port and writes DIR/server.env
#   apache_webdav_server.sh stop DIR    stops the server started for DIR by its process id
#
# server.env has the same assignments as the lighttpd fixture's (tests/support/webdav_server.sh):
# PORT, PID, BASE, CA_FILE, OTHER_CA_FILE, USER1/PASS1, USER2/PASS2 with folders BASE/dav/USERn/.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?the server folder}
modules=/usr/lib/apache2/modules

stop() {
  local pidfile="$dir/apache2.pid" pid
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    fi
    rm -f "$pidfile"
  fi
  if [ -f "$dir/served-dir" ]; then
    rm -rf "$(cat "$dir/served-dir")" "$dir/served-dir"
  fi
}

if [ "$cmd" = stop ]; then
  stop
  exit 0
fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

command -v apache2 >/dev/null || [ -x /usr/sbin/apache2 ] || {
  echo "apache2 is not installed (tools/install-deps.sh)" >&2
  exit 1
}
apache=$(command -v apache2 || echo /usr/sbin/apache2)
stop
rm -rf "$dir"
mkdir -p "$dir/run"
dir=$(cd "$dir" && pwd)

# Started as root, Apache serves from an unprivileged account, which must own what it writes and
# reach it: the build folder may sit under a folder only root can enter (a clone in mktemp -d), so
# the served files then live in a folder of their own under /tmp, removed again by stop.
served=$dir
run_as=""
if [ "$(id -u)" -eq 0 ]; then
  served=$(mktemp -d /tmp/maskfall-apache-dav.XXXXXX)
  chmod 755 "$served"
  echo "$served" >"$dir/served-dir"
  run_as=$'User www-data\nGroup www-data'
fi
mkdir -p "$served/dav-root/dav/alice" "$served/dav-root/dav/bob" "$served/lock"

# The run's own CA and server certificate, and a CA that signed nothing.
# shellcheck source=tests/support/test_certificates.sh
source "$(dirname "$0")/test_certificates.sh"
make_test_certificates "$dir"

pass1=$(openssl rand -hex 12)
pass2=$(openssl rand -hex 12)
printf 'alice:%s\nbob:%s\n' "$(openssl passwd -apr1 "$pass1")" "$(openssl passwd -apr1 "$pass2")" >"$served/users"

if [ -n "$run_as" ]; then
  chown -R www-data:www-data "$served/dav-root" "$served/lock"
  chown www-data "$served/users"
fi

write_config() {
  cat >"$dir/apache2.conf" <<EOF
ServerRoot "$dir"
ServerName 127.0.0.1
Listen 127.0.0.1:$1
PidFile "$dir/apache2.pid"
DefaultRuntimeDir "$dir/run"
Mutex file:$served/lock default
ErrorLog "$dir/error.log"
LogLevel warn
$run_as

LoadModule mpm_event_module $modules/mod_mpm_event.so
LoadModule authn_core_module $modules/mod_authn_core.so
LoadModule authn_file_module $modules/mod_authn_file.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule authz_user_module $modules/mod_authz_user.so
LoadModule auth_basic_module $modules/mod_auth_basic.so
LoadModule dav_module $modules/mod_dav.so
LoadModule dav_fs_module $modules/mod_dav_fs.so
LoadModule ssl_module $modules/mod_ssl.so

StartServers 1
ServerLimit 1
ThreadsPerChild 16
MaxRequestWorkers 16
LimitRequestBody 65536

SSLEngine on
SSLCertificateFile "$dir/server.pem"
SSLCertificateKeyFile "$dir/server.key"
SSLSessionCache none

DocumentRoot "$served/dav-root"
DavLockDB "$served/lock/DavLock"
<Directory "$served/dav-root">
  Require all denied
</Directory>
<Directory "$served/dav-root/dav">
  Dav On
  AuthType Basic
  AuthName "Maskfall"
  AuthBasicProvider file
  AuthUserFile "$served/users"
</Directory>
<Directory "$served/dav-root/dav/alice">
  Require user alice
</Directory>
<Directory "$served/dav-root/dav/bob">
  Require user bob
</Directory>
EOF
}

# Pick a free port; another run may take it first, so try again when Apache does not come up.
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 40000))
  write_config "$port"
  "$apache" -f "$dir/apache2.conf" -DFOREGROUND </dev/null >>"$dir/start.log" 2>&1 &
  for _ in $(seq 50); do
    [ -s "$dir/apache2.pid" ] && break
    kill -0 $! 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$dir/apache2.pid" ] && kill -0 "$(cat "$dir/apache2.pid")" 2>/dev/null; then
    cat >"$dir/server.env" <<EOF
PORT=$port
PID=$(cat "$dir/apache2.pid")
BASE=https://127.0.0.1:$port
CA_FILE=$dir/ca.pem
OTHER_CA_FILE=$dir/other-ca.pem
USER1=alice
PASS1=$pass1
USER2=bob
PASS2=$pass2
EOF
    exit 0
  fi
  wait $! 2>/dev/null || true
  rm -f "$dir/apache2.pid"
done
echo "apache2 did not start:" >&2
cat "$dir/start.log" "$dir/error.log" >&2 2>/dev/null || true
exit 1
