#!/usr/bin/env bash
# Starts the test VAST server in FOLDER: a certificate for 127.0.0.1 made now, the media files made
# now with FFmpeg's test sources, then the server in the background. Returns once it listens.
set -euo pipefail
folder="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -f "$folder/pid" ] && kill -0 "$(cat "$folder/pid")" 2>/dev/null; then
  kill "$(cat "$folder/pid")" || true
fi
rm -rf "$folder"
mkdir -p "$folder/media"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext "subjectAltName=IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$folder/key.pem" -out "$folder/cert.pem" >/dev/null 2>&1

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
# Three seconds of a test picture with a tone: H.264 in MP4 and VP9 in WebM.
ff -f lavfi -i "testsrc2=size=320x180:rate=30:duration=3" -f lavfi -i "sine=frequency=660:duration=3" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$folder/media/clip.mp4"
ff -f lavfi -i "testsrc=size=320x180:rate=30:duration=3" -f lavfi -i "sine=frequency=440:duration=3" \
  -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 200k -c:a libopus -shortest "$folder/media/clip.webm"
ff -f lavfi -i "smptebars=size=640x100:duration=1" -frames:v 1 "$folder/media/banner.png"
# A file that claims to be a video and is not.
head -c 4096 /dev/urandom > "$folder/media/broken.mp4"
cp "$folder/media/clip.mp4" "$folder/media/clip.flv"

nohup python3 "$here/vast_server.py" "$folder" > "$folder/server.log" 2>&1 &
for _ in $(seq 1 100); do
  [ -f "$folder/port" ] && break
  sleep 0.1
done
if [ ! -f "$folder/port" ]; then
  echo "the VAST server did not start:" >&2
  cat "$folder/server.log" >&2
  exit 1
fi

# Deployment files for the game's scenario scripts, one per rewarded-ad scenario.
base="https://127.0.0.1:$(cat "$folder/port")"
ads_file() { # NAME REWARDED_SCENARIO [placeholders]
  local key='"test-sdk-key"' inter='"inter-1"' rewarded='"rewarded-1"' rewinter='"rewinter-1"' banner='"banner-1"'
  if [ "${3:-}" = placeholders ]; then
    key='"ENTER_MAX_SDK_KEY_HERE"' rewarded='"ENTER_ANDROID_REWARD_AD_UNIT_ID_HERE"'
  fi
  cat > "$folder/ads-$1.json" <<JSON
{"adSdkKey": $key, "InterstitialAdUnitId": $inter, "RewardedAdUnitId": $rewarded,
 "RewardedInterstitialAdUnitId": $rewinter, "BannerAdUnitId": $banner,
 "vastTags": {"rewarded": "$base/vast/$2?cb=[CACHEBUSTING]", "banner": "$base/vast/inline"}}
JSON
}
ads_file inline inline
ads_file nofill nofill
ads_file backoff seq-nofill-nofill-nofill-inline-nofill
ads_file placeholders inline placeholders
