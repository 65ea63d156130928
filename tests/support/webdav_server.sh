#!/usr/bin/env bash
# A WebDAV server over HTTPS for the cloud-save tests: Debian's lighttpd with mod_webdav, mod_openssl
# and mod_auth on 127.0.0.1, a certificate from a CA made here, and two accounts that each may reach
# only their own folder.
#
#   webdav_server.sh start DIR   sets DIR up, starts the server on a free port and writes DIR/server.env
#   webdav_server.sh stop DIR    stops the server started for DIR by its process id
#
# server.env holds shell assignments: PORT, PID, BASE (https://127.0.0.1:PORT), CA_FILE, OTHER_CA_FILE
# (a CA that signed nothing of this server), and USER1/PASS1, USER2/PASS2 with their folders
# BASE/dav/USERn/.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?the server folder}

stop() {
  local pidfile="$dir/lighttpd.pid"
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
  fi
  rm -f "$pidfile"
}

if [ "$cmd" = stop ]; then
  stop
  exit 0
fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

command -v lighttpd >/dev/null || { echo "lighttpd is not installed (tools/install-deps.sh)" >&2; exit 1; }
stop
rm -rf "$dir"
mkdir -p "$dir/dav/alice" "$dir/dav/bob" "$dir/tmp"
dir=$(cd "$dir" && pwd)

# The run's own CA and server certificate, and a CA that signed nothing.
# shellcheck source=tests/support/test_certificates.sh
source "$(dirname "$0")/test_certificates.sh"
make_test_certificates "$dir"

pass1=$(openssl rand -hex 12)
pass2=$(openssl rand -hex 12)
printf 'alice:%s\nbob:%s\n' "$pass1" "$pass2" >"$dir/users"
chmod 600 "$dir/users"

write_config() {
  cat >"$dir/lighttpd.conf" <<EOF
server.modules = ("mod_openssl", "mod_auth", "mod_authn_file", "mod_webdav")
server.document-root = "$dir/dav-root"
server.bind = "127.0.0.1"
server.port = $1
server.pid-file = "$dir/lighttpd.pid"
server.errorlog = "$dir/error.log"
server.upload-dirs = ("$dir/tmp")
server.max-request-size = 4096
ssl.engine = "enable"
ssl.pemfile = "$dir/server.pem"
ssl.privkey = "$dir/server.key"
auth.backend = "plain"
auth.backend.plain.userfile = "$dir/users"
\$HTTP["url"] =~ "^/dav/alice(/|\$)" {
  auth.require = ("" => ("method" => "basic", "realm" => "Maskfall", "require" => "user=alice"))
}
\$HTTP["url"] =~ "^/dav/bob(/|\$)" {
  auth.require = ("" => ("method" => "basic", "realm" => "Maskfall", "require" => "user=bob"))
}
\$HTTP["url"] =~ "^/dav(/|\$)" {
  webdav.activate = "enable"
  webdav.is-readonly = "disable"
  webdav.sqlite-db-name = "$dir/webdav.db"
}
EOF
}
mkdir -p "$dir/dav-root"
mv "$dir/dav" "$dir/dav-root/"

# Pick a free port; another run may take it first, so try again on a failed bind.
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 40000))
  write_config "$port"
  if lighttpd -f "$dir/lighttpd.conf" 2>>"$dir/start.log"; then
    for _ in $(seq 50); do [ -s "$dir/lighttpd.pid" ] && break; sleep 0.1; done
    if [ -s "$dir/lighttpd.pid" ]; then
      cat >"$dir/server.env" <<EOF
PORT=$port
PID=$(cat "$dir/lighttpd.pid")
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
  fi
done
echo "lighttpd did not start:" >&2
cat "$dir/start.log" "$dir/error.log" >&2 2>/dev/null || true
exit 1
