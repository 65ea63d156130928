# shellcheck shell=bash
# Sourced by the WebDAV test servers (webdav_server.sh, apache_webdav_server.sh).
#
#   make_test_certificates DIR
#
# A CA of our own (DIR/ca.pem, ca.key) and a server certificate for 127.0.0.1 signed by it
# (DIR/server.pem, server.key); a second CA that signed nothing (DIR/other-ca.pem), for the refusal
# case. Valid two days; the keys readable by their owner only.
make_test_certificates() {
  local dir=$1
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Maskfall test CA" \
    -keyout "$dir/ca.key" -out "$dir/ca.pem" >/dev/null 2>&1
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Some other CA" \
    -keyout "$dir/other-ca.key" -out "$dir/other-ca.pem" >/dev/null 2>&1
  openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$dir/server.key" -out "$dir/server.csr" >/dev/null 2>&1
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$dir/server.ext"
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
    -days 2 -extfile "$dir/server.ext" -out "$dir/server.pem" >/dev/null 2>&1
  chmod 600 "$dir"/*.key
}
